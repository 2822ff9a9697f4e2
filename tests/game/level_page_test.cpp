/*
 * Drives the level selection page through the shared screens fixture: tests write stored values
 * where they need them, build a page with open(), then find nodes by name, tap them and step time.
 * Stored values must be written before open(), because the tests expect the new page to show them
 * at once. LevelPage also keeps static state that outlives a page, so a test can fill levelStars
 * before any page exists. Page indices start at 0, while level numbers and page labels start at 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridges/web_pages.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/page_view.h"
#include "game/screens_fixture.h"
#include "screens/game_over_page.h"
#include "screens/level_page.h"

namespace {

class LevelPageTest : public mqtest::ScreensTest {
  protected:
    // Runs a new scene and returns its first child, which has to be the page. Take the pointer
    // afresh after each call, since the next open() runs another scene.
    LevelPage* open() {
        harness_.run(LevelPage::createScene());
        return dynamic_cast<LevelPage*>(running()->getChildren().front());
    }
    // Reads the labels in the order of their node names, "1lable" to "5lable"; the spelling must
    // match the names the page gives. Label i shows page index + i - 1 - 1, or ":" when that falls
    // outside 1 to 18. At index 1 this gives 0, 1, 2, 3, 4, so the row reads ":", "1", "2", "3",
    // "4".
    std::vector<std::string> labels() {
        std::vector<std::string> texts;
        for (int i = 1; i <= 5; ++i)
            texts.push_back(find<eng::Label*>(std::to_string(i) + "lable")->getString());
        return texts;
    }
    eng::Button* button(const char* name) { return find<eng::Button*>(name); }
    // The level button of a 1-based level number, on its page.
    eng::Button* levelButton(LevelPage* page, int level) {
        // Level 24 gives k = 23, so page 23 / 20 = 1 and the button at index 23 % 20 = 3 on that
        // page.
        const int k = level - 1;
        eng::Node* holder = page->pageView->getPage(k / 20);
        int index = k % 20;
        // Only buttons use up the index: the cast is tested first, so for any other child index--
        // is not evaluated.
        for (eng::Node* child : holder->getChildren())
            if (dynamic_cast<eng::Button*>(child) && index-- == 0)
                return static_cast<eng::Button*>(child);
        // Reached when the page holds too few buttons for the index.
        return nullptr;
    }
};

TEST_F(LevelPageTest, FirstStart) {
    LevelPage* page = open();
    EXPECT_EQ(LevelPage::unlockedLevelNo, 1);
    // At 20 levels a page, 360 levels fill 18 pages.
    EXPECT_EQ(page->pageView->getPageCount(), 18);
    EXPECT_EQ(page->pageView->getCurrentPageIndex(), 0);
    EXPECT_EQ(labels(), (std::vector<std::string>{":", ":", "1", "2", "3"}));
    EXPECT_FALSE(button("prevLevelBtn")->isEnabled());
    EXPECT_TRUE(button("nextLevelBtn")->isEnabled());

    eng::Button* first = levelButton(page, 1);
    EXPECT_EQ(first->getNormalFile(), "unlocked.png");
    EXPECT_EQ(first->getName(), "button 0");
    ASSERT_NE(find("movesLable", first), nullptr);
    EXPECT_EQ(find<eng::Label*>("movesLable", first)->getString(), "1");
    EXPECT_EQ(first->getChildren().size(), 1u);  // the number, no star
    // The first locked level, one in the middle of the page, the last on the first page and the
    // last of all.
    for (int level : {2, 5, 20, 360}) {
        SCOPED_TRACE(level);
        eng::Button* locked = levelButton(page, level);
        EXPECT_EQ(locked->getNormalFile(), "locked.png");
        EXPECT_TRUE(locked->getChildren().empty());
    }
    // Button names restart on every page, so a name alone does not identify a level: level 24 is
    // "button 3" of the second page.
    EXPECT_EQ(levelButton(page, 24)->getName(), "button 3");
}

TEST_F(LevelPageTest, OpensOnThePageOfTheHighestUnlockedLevel) {
    struct Case {
        int unlocked, page;
        std::vector<std::string> labels;
        bool prev, next;
    };
    // The page is (unlocked - 1) / 20: 20 gives 19 / 20 = 0, while 21 gives 20 / 20 = 1. The rows
    // stand on both sides of a page boundary and at the last page, where the next button is off.
    const Case cases[] = {
        {20, 0, {":", ":", "1", "2", "3"}, false, true},
        {21, 1, {":", "1", "2", "3", "4"}, true, true},
        {40, 1, {":", "1", "2", "3", "4"}, true, true},
        {360, 17, {"16", "17", "18", ":", ":"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlocked);
        store()->setIntegerForKey("unlockedLevels", c.unlocked);
        LevelPage* page = open();
        EXPECT_EQ(page->pageView->getCurrentPageIndex(), c.page);
        EXPECT_EQ(labels(), c.labels);
        EXPECT_EQ(button("prevLevelBtn")->isEnabled(), c.prev);
        EXPECT_EQ(button("nextLevelBtn")->isEnabled(), c.next);
        EXPECT_EQ(levelButton(page, c.unlocked)->getNormalFile(), "unlocked.png");
        // Level 360 is the last, so it has no following button to look up.
        if (c.unlocked < 360) {
            EXPECT_EQ(levelButton(page, c.unlocked + 1)->getNormalFile(), "locked.png");
        }
    }
}

TEST_F(LevelPageTest, StarsFromAStoredTableReadOverTheOneInMemory) {
    store()->setIntegerForKey("unlockedLevels", 6);
    // Pieces go by position: "3" sets level 1, the empty piece leaves level 2 at its 1, "x" ends
    // as 0 and "2" sets level 4. Levels 5 and 6 have no piece and keep the values from memory, 2
    // and 0.
    store()->setStringForKey("StarValues", "3,,x,2");
    LevelPage::levelStars.assign(360, 0);
    LevelPage::levelStars[1] = 1;  // level 2, kept by the empty piece
    LevelPage::levelStars[4] = 2;  // level 5, past the last piece
    LevelPage* page = open();
    EXPECT_EQ(std::vector<int>(LevelPage::levelStars.begin(), LevelPage::levelStars.begin() + 6),
              (std::vector<int>{3, 1, 0, 2, 2, 0}));
    // Null stands for a level without a star picture.
    const char* expected[] = {"star3.png", "star1.png", nullptr, "star2.png", "star2.png", nullptr};
    for (int level = 1; level <= 6; ++level) {
        SCOPED_TRACE(level);
        eng::Button* b = levelButton(page, level);
        const char* star = expected[level - 1];
        // All three pictures are looked up for each level, so a second star beside the right one
        // fails too. The null test comes first in the condition because a std::string must not be
        // built from a null pointer.
        for (const char* name : {"star1.png", "star2.png", "star3.png"})
            EXPECT_EQ(find(name, b) != nullptr, star && std::string(star) == name);
    }
}

TEST_F(LevelPageTest, PagingButtonsAndLabelTaps) {
    LevelPage* page = open();
    tap(button("nextLevelBtn"));
    EXPECT_EQ(count("sound_btn.mp3"), 1);
    // The index is read only after half a second, to give the page turn time to end.
    harness_.stepSeconds(0.5);
    EXPECT_EQ(page->pageView->getCurrentPageIndex(), 1);
    EXPECT_EQ(labels(), (std::vector<std::string>{":", "1", "2", "3", "4"}));
    EXPECT_TRUE(button("prevLevelBtn")->isEnabled());

    // The label showing 4 turns to page index 3; the row follows the turn.
    tap(find("5lable"));
    harness_.stepSeconds(0.5);
    EXPECT_EQ(page->pageView->getCurrentPageIndex(), 3);
    EXPECT_EQ(labels(), (std::vector<std::string>{"2", "3", "4", "5", "6"}));

    tap(button("prevLevelBtn"));
    harness_.stepSeconds(0.5);
    EXPECT_EQ(page->pageView->getCurrentPageIndex(), 2);
    // Two presses with no wait between them must both count, taking the page from index 2 to 0.
    tap(button("prevLevelBtn"));
    tap(button("prevLevelBtn"));
    harness_.stepSeconds(0.8);
    EXPECT_EQ(page->pageView->getCurrentPageIndex(), 0);
    EXPECT_FALSE(button("prevLevelBtn")->isEnabled());

    // A label showing ":" does nothing.
    tap(find("1lable"));
    harness_.stepSeconds(0.5);
    EXPECT_EQ(page->pageView->getCurrentPageIndex(), 0);
}

// Each label's tap area lies over the label whatever its text: ":" at the first pages, two
// digits further on (the area stayed where ":" was, left of "10").
TEST_F(LevelPageTest, PageLabelTapAreasFollowTheirLabels) {
    // The three values open page indices 0, 9 and 17, so the labels read ":" on the left, then 8
    // to 12, then ":" on the right. That covers one character, two digits and a mix of both.
    for (int unlocked : {1, 200, 360}) {
        SCOPED_TRACE(unlocked);
        store()->setIntegerForKey("unlockedLevels", unlocked);
        open();
        for (int i = 1; i <= 5; ++i) {
            auto* label = find<eng::Label*>(std::to_string(i) + "lable");
            ASSERT_NE(label, nullptr);
            // Searched under its own label, because all five areas share one name.
            eng::Node* area = find("pageTap", label);
            ASSERT_NE(area, nullptr);
            const eng::Vec2 at = centreOf(area), want = centreOf(label);
            EXPECT_NEAR(at.x, want.x, 0.5f) << label->getString();
            EXPECT_NEAR(at.y, want.y, 0.5f) << label->getString();
        }
    }
    // A tap on the middle of "11" turns to page 11.
    store()->setIntegerForKey("unlockedLevels", 200);
    // Level 200 opens index 199 / 20 = 9, where the third label shows 10 and the fourth 11, which
    // is page index 10.
    LevelPage* page = open();
    ASSERT_EQ(find<eng::Label*>("4lable")->getString(), "11");
    tap(find("4lable"));
    harness_.stepSeconds(0.5);
    EXPECT_EQ(page->pageView->getCurrentPageIndex(), 10);
}

TEST_F(LevelPageTest, LastPageDisablesNext) {
    // 339 / 20 = 16, the last page but one, so a single press reaches the end.
    store()->setIntegerForKey("unlockedLevels", 340);
    LevelPage* page = open();
    EXPECT_EQ(page->pageView->getCurrentPageIndex(), 16);
    tap(button("nextLevelBtn"));
    harness_.stepSeconds(0.5);
    EXPECT_EQ(page->pageView->getCurrentPageIndex(), 17);
    EXPECT_FALSE(button("nextLevelBtn")->isEnabled());
    // A press on the disabled button must leave the index at 17.
    tap(button("nextLevelBtn"));
    harness_.stepSeconds(0.5);
    EXPECT_EQ(page->pageView->getCurrentPageIndex(), 17);
}

TEST_F(LevelPageTest, LockedLevelOnlyClicksAndUnlockedOneOpensItsIntro) {
    store()->setIntegerForKey("unlockedLevels", 2);
    LevelPage* page = open();
    // With two levels unlocked, level 3 is the first locked one: its tap is heard but opens no
    // panel.
    tap(levelButton(page, 3));
    EXPECT_EQ(count("sound_btn.mp3"), 1);
    EXPECT_EQ(find("basePanel"), nullptr);

    tap(levelButton(page, 2));
    EXPECT_EQ(count("sound_btn.mp3"), 2);
    ASSERT_NE(find("basePanel"), nullptr);
    // The panel sits two nodes below the intro layer, so a change in that nesting breaks this
    // lookup.
    eng::Node* intro = find("basePanel")->getParent()->getParent();
    EXPECT_NE(dynamic_cast<GameOverPage*>(intro), nullptr);
    EXPECT_EQ(intro->getParent(), page);
    EXPECT_EQ(intro->getLocalZOrder(), 3);
    EXPECT_EQ(GameOverPage::levelNumber, 2);
}

TEST_F(LevelPageTest, CrossPromotionByTheGamesInstalled) {
    struct Case {
        const char* installed;
        bool panel;
        // A lone tile stands at 0.55 of the panel's width; a pair stands at 0.5 and 0.8.
        std::vector<std::pair<std::string, float>> tiles;  // icon frame, x as a share of panel
    };
    const Case cases[] = {
        {"", true, {{"GWK1.png", 0.5f}, {"Tandrel1.png", 0.8f}}},
        {"com.kestrawyn.glimmerwick", true, {{"Tandrel1.png", 0.55f}}},
        {"com.kestrawyn.pellucidor.tandrel.free", true, {{"GWK1.png", 0.55f}}},
        {"com.kestrawyn.glimmerwick,com.kestrawyn.pellucidor.tandrel.free", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installed);
        store()->setStringForKey("installedApps", c.installed);
        LevelPage* page = open();
        eng::Node* panel = find("adPanel");
        EXPECT_EQ(panel != nullptr, c.panel);
        eng::Node* back = find("backHome");
        ASSERT_NE(back, nullptr);
        // With both games installed there is no panel: the back button hangs on the page's content
        // at a smaller scale, and the tile checks below, which need a panel, are skipped.
        if (!panel) {
            EXPECT_EQ(back->getParent(), page->content_);
            EXPECT_FLOAT_EQ(back->getScale(), 0.5f);
            EXPECT_EQ(find("promo com.kestrawyn.glimmerwick"), nullptr);
            continue;
        }
        EXPECT_EQ(back->getParent(), panel);
        EXPECT_FLOAT_EQ(back->getScale(), 0.8f);
        std::vector<std::pair<std::string, float>> tiles;
        // A tile is known by its name, "promo " followed by the game's id. The frame name is
        // derived from that, so the comparison covers which tiles exist, their order and their
        // place.
        for (eng::Node* child : panel->getChildren())
            if (child->getName().rfind("promo ", 0) == 0)
                tiles.emplace_back(child->getName() == "promo com.kestrawyn.glimmerwick"
                                       ? "GWK1.png"
                                       : "Tandrel1.png",
                                   child->getPositionX() / panel->getContentSize().width);
        ASSERT_EQ(tiles.size(), c.tiles.size());
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_EQ(tiles[i].first, c.tiles[i].first);
            EXPECT_NEAR(tiles[i].second, c.tiles[i].second, 1e-4);
        }
    }
}

TEST_F(LevelPageTest, PromotionTileOpensTheStorePage) {
    open();
    eng::Node* tile = find("promo com.kestrawyn.glimmerwick");
    ASSERT_NE(tile, nullptr);
    tap(tile);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], webpages::address(webpages::Page::FirstPromotedGame));
    // Unlike the page's buttons, a tile opens its page without a click sound.
    EXPECT_EQ(count("sound_btn.mp3"), 0);
}

TEST_F(LevelPageTest, RatePrompt) {
    struct Case {
        int rateUs, userRated;
        bool shown;
    };
    // The prompt starts at a count of 5 and stays due above it, unless the player has already
    // rated.
    for (const Case& c :
         {Case{4, 0, false}, Case{5, 0, true}, Case{12, 0, true}, Case{9, 1, false}}) {
        SCOPED_TRACE(c.rateUs);
        store()->setIntegerForKey("rateUs", c.rateUs);
        store()->setIntegerForKey("userRated", c.userRated);
        open();
        EXPECT_EQ(find("rateBg") != nullptr, c.shown);
    }

    // Later: the count starts again. The prompt slides in first.
    store()->setIntegerForKey("userRated", 0);
    store()->setIntegerForKey("rateUs", 5);
    open();
    // Time for the slide to end, so that the tap meets the button at its final place.
    harness_.stepSeconds(2.5);
    ASSERT_NE(find("rateBg"), nullptr);
    tap(find("laterBtn"));
    EXPECT_EQ(store()->getIntegerForKey("rateUs"), 0);
    EXPECT_EQ(find("rateBg"), nullptr);
    EXPECT_EQ(find("rateShade"), nullptr);

    // Rate: never again, and the game's store page opens.
    store()->setIntegerForKey("rateUs", 7);
    open();
    harness_.stepSeconds(2.5);
    tap(find("rateBtn"));
    EXPECT_EQ(store()->getIntegerForKey("userRated"), 1);
    EXPECT_EQ(opened, (std::vector<std::string>{webpages::address(webpages::Page::AppStore)}));
    EXPECT_EQ(find("rateBg"), nullptr);
    // A new page shows that the stored mark, and not just the removal of the old node, keeps the
    // prompt away.
    open();
    EXPECT_EQ(find("rateBg"), nullptr);
}

TEST_F(LevelPageTest, RatePromptClaimsTouchesBelowIt) {
    store()->setIntegerForKey("unlockedLevels", 3);
    store()->setIntegerForKey("rateUs", 5);
    LevelPage* page = open();
    harness_.stepSeconds(2.5);
    // Level 1 is unlocked, so without the prompt this tap would open the intro.
    tap(levelButton(page, 1));
    EXPECT_EQ(find("basePanel"), nullptr);
}

TEST_F(LevelPageTest, BackKeyAndBackButtonLeaveForTheTitle) {
    for (bool key : {true, false}) {
        SCOPED_TRACE(key);
        // Kept only to compare addresses at the end; the scene may be gone by then, so do not read
        // through it.
        eng::Node* scene = open()->getParent();  // the page goes with its scene
        if (key) {
            harness_.pressBack();
        } else {
            tap(find("backHome"));
            EXPECT_EQ(count("sound_btn.mp3"), 1);
            sounds.clear();
        }
        harness_.stepSeconds(1.2);
        EXPECT_EQ(find("pageView"), nullptr);
        EXPECT_NE(running(), scene);
    }
}

}  // namespace
