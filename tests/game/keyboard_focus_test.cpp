// The keyboard's focus on the screens: where it starts, how the arrows, Tab and the pages move it,
// that Enter and Space press as a tap would, that the popup on top has it and that the mouse
// hides its ring until the next key. A level with no popup keeps its keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/devtools/scene_dump.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/page_view.h"
#include "game/screens_fixture.h"
#include "screens/game_over_page.h"
#include "screens/level_page.h"
#include "screens/main_page.h"

namespace {

using K = eng::EventKeyboard::KeyCode;

class KeyboardFocusTest : public mqtest::ScreensTest {
  protected:
    static eng::FocusNavigator* focus() { return eng::FocusNavigator::current(); }
    static std::string focused() {
        eng::Button* b = focus()->getFocused();
        return b ? b->getName() : "";
    }
    // The names of the buttons Tab visits from the start, once round.
    std::vector<std::string> tabRound() {
        std::vector<std::string> names;
        const std::string first = focused();
        do {
            names.push_back(focused());
            harness_.pressKey(K::KEY_TAB);
        } while (focused() != first && names.size() < 40);
        return names;
    }
    LevelPage* openLevelPage() {
        harness_.run(LevelPage::createScene());
        return dynamic_cast<LevelPage*>(running()->getChildren().front());
    }
    // The level a focused level button opens, read from its number label (0 for a locked one).
    static int focusedLevel() {
        eng::Button* b = focus()->getFocused();
        auto* number = b ? find<eng::Label*>("movesLable", b) : nullptr;
        return number ? std::stoi(number->getString()) : 0;
    }
};

TEST_F(KeyboardFocusTest, TheTitleIsPlayedFromTheKeysInReadingOrder) {
    harness_.run(MainPage::createScene());
    harness_.step();
    // The ring waits for the first key; the first arrow shows it on play without moving.
    EXPECT_FALSE(focus()->isRingShown());
    EXPECT_EQ(focus()->getRing(), nullptr);
    harness_.pressKey(K::KEY_DOWN_ARROW);
    EXPECT_TRUE(focus()->isRingShown());
    ASSERT_NE(focus()->getRing(), nullptr);
    EXPECT_EQ(focused(), MainPage::kPlayName);

    EXPECT_EQ(tabRound(),
              (std::vector<std::string>{MainPage::kPlayName, "privacyBtn", "moreGamesBtn",
                                        MainPage::kMusicName, MainPage::kSoundName, "rateBtn"}));
    harness_.pressKey(K::KEY_BACKTAB);
    EXPECT_EQ(focused(), "rateBtn") << "Shift+Tab goes round backwards";

    // The arrows go to the nearest button that way, and stop where there is none.
    struct Step {
        K key;
        const char* to;
    };
    for (const Step& step :
         {Step{K::KEY_LEFT_ARROW, MainPage::kSoundName},
          Step{K::KEY_LEFT_ARROW, MainPage::kMusicName}, Step{K::KEY_UP_ARROW, "privacyBtn"},
          Step{K::KEY_UP_ARROW, MainPage::kPlayName}, Step{K::KEY_UP_ARROW, MainPage::kPlayName},
          Step{K::KEY_DOWN_ARROW, "privacyBtn"}, Step{K::KEY_DOWN_ARROW, nullptr}}) {
        harness_.pressKey(step.key);
        if (step.to) {
            EXPECT_EQ(focused(), step.to);
        }
    }
    EXPECT_NE(focused(), "privacyBtn") << "down from the privacy button reaches the row";

    // Enter and Space press as a tap does: the same switch, the same click.
    harness_.pressKey(K::KEY_TAB);
    while (focused() != MainPage::kMusicName) harness_.pressKey(K::KEY_TAB);
    const bool music = MainPage::soundManager.isBgMusicPlaying();
    const std::size_t played = sounds.size();
    harness_.pressKey(K::KEY_ENTER);
    EXPECT_NE(MainPage::soundManager.isBgMusicPlaying(), music);
    EXPECT_EQ(sounds.size(), played + 1) << "the click";
    harness_.pressKey(K::KEY_SPACE);
    EXPECT_EQ(MainPage::soundManager.isBgMusicPlaying(), music);

    // The mouse hides the ring; the next key shows it again where it was.
    harness_.tap(eng::Vec2(5, 5));
    EXPECT_FALSE(focus()->isRingShown());
    EXPECT_EQ(focus()->getRing(), nullptr);
    harness_.pressKey(K::KEY_RIGHT_ARROW);
    EXPECT_TRUE(focus()->isRingShown());
    EXPECT_EQ(focused(), MainPage::kMusicName);

    // The back key keeps its meaning: the exit popup, which then has the focus, on its close
    // button; closing it gives the title its focus back where it was.
    harness_.pressBack();
    ASSERT_NE(find(MainPage::kExitName), nullptr);
    harness_.stepSeconds(0.5);
    harness_.pressKey(K::KEY_DOWN_ARROW);
    EXPECT_EQ(focused(), "closeBtn");
    harness_.pressKey(K::KEY_ENTER);
    harness_.step();
    EXPECT_EQ(find(MainPage::kExitName), nullptr);
    harness_.step();
    EXPECT_EQ(focused(), MainPage::kMusicName);
    EXPECT_TRUE(focus()->isRingShown());
}

TEST_F(KeyboardFocusTest, TheLevelMapStartsAtTheLevelReachedAndTurnsItsPagesAtTheEdges) {
    store()->setIntegerForKey("unlockedLevels", 23);
    LevelPage* page = openLevelPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->pageView->getCurrentPageIndex(), 1);
    harness_.pressKey(K::KEY_RIGHT_ARROW);
    EXPECT_EQ(focusedLevel(), 23) << "the ring shows on the highest unlocked level";

    // Level 23 is the third of the first row of page 2: left twice reaches 21, the row's first;
    // one more turns back to page 1 and lands on that row's last button, level 4.
    harness_.pressKey(K::KEY_LEFT_ARROW);
    harness_.pressKey(K::KEY_LEFT_ARROW);
    EXPECT_EQ(focusedLevel(), 21);
    harness_.pressKey(K::KEY_LEFT_ARROW);
    EXPECT_EQ(page->pageView->getCurrentPageIndex(), 0);
    EXPECT_EQ(focusedLevel(), 4);
    harness_.stepSeconds(0.5);
    // Down a row: level 8; right at the row's end turns on to page 2's row, level 25 (locked).
    harness_.pressKey(K::KEY_DOWN_ARROW);
    EXPECT_EQ(focusedLevel(), 8);
    harness_.pressKey(K::KEY_RIGHT_ARROW);
    EXPECT_EQ(page->pageView->getCurrentPageIndex(), 1);
    EXPECT_EQ(focusedLevel(), 0);
    EXPECT_EQ(focus()->getFocused()->getNormalFile(), "locked.png");
    harness_.stepSeconds(0.5);
    // A locked level does what a tap on it does: the click, and no intro panel.
    const std::size_t before = sounds.size();
    harness_.pressKey(K::KEY_ENTER);
    EXPECT_GT(sounds.size(), before);
    EXPECT_EQ(find("basePanel"), nullptr);

    // Page Up and Page Down keep the place on the page; no page before the first.
    harness_.pressKey(K::KEY_PAGE_UP);
    EXPECT_EQ(page->pageView->getCurrentPageIndex(), 0);
    EXPECT_EQ(focusedLevel(), 5);
    harness_.stepSeconds(0.5);
    harness_.pressKey(K::KEY_PAGE_UP);
    EXPECT_EQ(page->pageView->getCurrentPageIndex(), 0);
    harness_.pressKey(K::KEY_PAGE_DOWN);
    harness_.stepSeconds(0.5);
    EXPECT_EQ(page->pageView->getCurrentPageIndex(), 1);

    // Enter on an unlocked level opens its intro panel, which then has the focus (on play);
    // Escape closes it and gives the map its focus back.
    harness_.pressKey(K::KEY_UP_ARROW);
    EXPECT_EQ(focusedLevel(), 21);
    harness_.pressKey(K::KEY_ENTER);
    ASSERT_NE(find("basePanel"), nullptr);
    EXPECT_NE(focus()->currentScope(), page);
    harness_.step();
    EXPECT_EQ(focused(), "playBtn");
    harness_.pressKey(K::KEY_ESCAPE);
    harness_.step();
    EXPECT_EQ(find("basePanel"), nullptr);
    EXPECT_EQ(focus()->currentScope(), page);
    EXPECT_EQ(focusedLevel(), 21) << "where it was before the panel opened";
}

TEST_F(KeyboardFocusTest, OnlyButtonsThatCanBePressedTakeTheFocus) {
    harness_.run(MainPage::createScene());
    harness_.step();
    auto* privacy = find<eng::Button*>("privacyBtn");
    auto* rate = find<eng::Button*>("rateBtn");
    ASSERT_TRUE(privacy && rate);
    privacy->setEnabled(false);
    rate->setVisible(false);
    harness_.pressKey(K::KEY_TAB);
    const std::vector<std::string> round = tabRound();
    EXPECT_EQ(std::count(round.begin(), round.end(), "privacyBtn"), 0);
    EXPECT_EQ(std::count(round.begin(), round.end(), "rateBtn"), 0);
    EXPECT_EQ(round.size(), 4u);
    // The focused button switched off: the focus starts again on play.
    harness_.pressKey(K::KEY_TAB);
    eng::Button* was = focus()->getFocused();
    was->setEnabled(false);
    harness_.step();
    EXPECT_NE(focus()->getFocused(), was);
}

// The ring stands round the focused button, with a gap, and stays on the screen even for a
// button at its very edge.
TEST_F(KeyboardFocusTest, TheRingSurroundsTheButtonAndIsNeverCutOff) {
    harness_.run(MainPage::createScene());
    harness_.step();
    harness_.pressKey(K::KEY_DOWN_ARROW);
    auto ringBox = [] {
        eng::Rect box = eng::worldBoundingBox(focus()->getRing()->getChildren().front());
        for (eng::Node* bar : focus()->getRing()->getChildren()) {
            const eng::Rect b = eng::worldBoundingBox(bar);
            const float left = std::min(box.getMinX(), b.getMinX());
            const float bottom = std::min(box.getMinY(), b.getMinY());
            box = eng::Rect(left, bottom, std::max(box.getMaxX(), b.getMaxX()) - left,
                            std::max(box.getMaxY(), b.getMaxY()) - bottom);
        }
        return box;
    };
    ASSERT_NE(focus()->getRing(), nullptr);
    const eng::Rect button = eng::worldBoundingBox(focus()->getFocused());
    const eng::Rect ring = ringBox();
    EXPECT_LT(ring.getMinX(), button.getMinX());
    EXPECT_LT(ring.getMinY(), button.getMinY());
    EXPECT_GT(ring.getMaxX(), button.getMaxX());
    EXPECT_GT(ring.getMaxY(), button.getMaxY());

    // Play pushed half off the bottom left corner: the ring keeps to the visible frame.
    eng::Button* play = focus()->getFocused();
    play->setPosition(
        play->getParent()->convertToNodeSpace(eng::Director::getInstance()->getVisibleOrigin()));
    harness_.step();
    const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Rect edge = ringBox();
    EXPECT_GE(edge.getMinX(), origin.x);
    EXPECT_GE(edge.getMinY(), origin.y);
    EXPECT_LE(edge.getMaxX(), origin.x + visible.width);
    EXPECT_LE(edge.getMaxY(), origin.y + visible.height);
    EXPECT_GT(edge.getMaxX(), eng::worldBoundingBox(play).getMaxX()) << "it still goes round";
}

}  // namespace
