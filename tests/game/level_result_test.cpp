/*
 * Exercises the result layer shown when a level ends: what a win stores, how stars and score
 * appear over time, and where the buttons lead. Most tests put the layer on an empty scene with
 * show(); one plays from level selection into a level and waits for the result to open by itself.
 * In the layer's arguments, state 1 is a win and 0 a loss. Progress exists both in the store and
 * in LevelPage's static tables, so the tests set the two apart where it matters which one is used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/level.h"
#include "board/my_game_scene.h"
#include "engine/devtools/scene_dump.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "game/screens_fixture.h"
#include "play/hello_world.h"
#include "screens/game_screens_install.h"
#include "screens/level_page.h"
#include "screens/win_loose.h"

namespace {

class LevelResultTest : public mqtest::ScreensTest {
  protected:
    void SetUp() override {
        ScreensTest::SetUp();
        installGameScreens();
        // These tables are static and outlive a test, so each test starts from 360 empty entries
        // and only level 1 unlocked.
        LevelPage::levelStars.assign(360, 0);
        LevelPage::levelBestScores.assign(360, 0);
        LevelPage::unlockedLevelNo = 1;
    }
    // Runs a fresh empty scene for each layer, so a test can call it in a loop. Use levels 1 to
    // 360 only: createLayer returns null for others, and the result is added to the scene without
    // a check.
    WinLoose* show(int level, int score, int state, int stars) {
        harness_.run(eng::Scene::create());
        WinLoose* popup = WinLoose::createLayer(level, score, state, stars);
        running()->addChild(popup, 100);
        return popup;
    }
    // Keeps the order of playing. Searching backwards from position 0 can only match at the start,
    // which makes this a prefix test.
    std::vector<std::string> starSounds() const {
        std::vector<std::string> out;
        for (const std::string& s : sounds)
            if (s.rfind("star_", 0) == 0) out.push_back(s);
        return out;
    }
    // The stars shown (scale 1 once popped in) along the panel's top edge.
    int starsShown(WinLoose* popup) {
        int n = 0;
        for (int j = 0; j < 3; ++j) {
            // An unearned star has another name, such as "Panel/starblank2.png", and is not found
            // here. The scale test leaves out a star that is still popping in.
            eng::Node* star = find("Panel/star" + std::to_string(j) + ".png", popup);
            if (star && star->getScale() > 0.99f) ++n;
        }
        return n;
    }
};

TEST_F(LevelResultTest, FirstWinSavesAndRevealsTheStarsOneByOne) {
    WinLoose* popup = show(1, 1500, 1, 2);
    EXPECT_EQ(store()->getIntegerForKey("unlockedLevels"), 2);
    const std::string stars = store()->getStringForKey("StarValues");
    const std::string scores = store()->getStringForKey("BestScores");
    EXPECT_EQ(stars.rfind("2,0,0,", 0), 0u);
    EXPECT_EQ(scores.rfind("1500,0,0,", 0), 0u);
    // 359 commas separate 360 entries: the whole table is written, not just the level played.
    EXPECT_EQ(std::count(stars.begin(), stars.end(), ','), 359);
    EXPECT_EQ(std::count(scores.begin(), scores.end(), ','), 359);
    EXPECT_EQ(count("levelcleared.mp3"), 1);
    EXPECT_NE(eng::sceneToJson(find("resultTitle", popup)).find("\"Panel/completed.png\""),
              std::string::npos);

    // The first star pops in after 0.6 s with its sound, the second 0.6 s later; the score
    // counts up to 1500.
    harness_.stepSeconds(0.65);
    // 0.65 s is just past the first star's 0.6 s and well before the second's 1.2 s.
    EXPECT_EQ(starsShown(popup), 1);
    EXPECT_EQ(starSounds(), (std::vector<std::string>{"star_1.mp3"}));
    harness_.stepSeconds(0.6);
    EXPECT_EQ(starsShown(popup), 2);
    EXPECT_EQ(starSounds(), (std::vector<std::string>{"star_1.mp3", "star_2.mp3"}));
    // This brings the total to 2.25 s. A third star at the same pace would have come at 1.8 s, so
    // its absence below is not a matter of waiting too briefly.
    harness_.stepSeconds(1.0);
    EXPECT_EQ(find<eng::Label*>("scoreLable", popup)->getString(), "1500");
    EXPECT_EQ(find("Panel/star2.png", popup), nullptr);
    EXPECT_NE(find("Panel/starblank2.png", popup), nullptr);
}

TEST_F(LevelResultTest, LowerWinKeepsTheBestAndStillWritesTheKeys) {
    // The best is what the store holds; the tables in memory are not what the win goes over.
    store()->setStringForKey("StarValues", "3");
    // A single piece is enough as stored input; the table written back has zeros for the levels
    // after it.
    store()->setStringForKey("BestScores", "9000");
    store()->setIntegerForKey("unlockedLevels", 9);
    // Memory is set below the store on purpose. Going by memory, this win would write 1 star and
    // unlock level 2; going by the store, it keeps 3 stars and level 9.
    LevelPage::levelStars[0] = 0;
    LevelPage::unlockedLevelNo = 1;
    WinLoose* popup = show(1, 1500, 1, 1);
    EXPECT_EQ(store()->getIntegerForKey("unlockedLevels"), 9);
    EXPECT_EQ(store()->getStringForKey("StarValues").rfind("3,0,", 0), 0u);
    EXPECT_EQ(store()->getStringForKey("BestScores").rfind("9000,0,", 0), 0u);
    harness_.stepSeconds(2.5);
    EXPECT_EQ(starsShown(popup), 3);  // the stored best
}

TEST_F(LevelResultTest, LossShowsTheStoredStarsAndSavesNothing) {
    struct Case {
        int storedStars;
        std::vector<std::string> starSounds;
    };
    for (const Case& c : {Case{3, {"star_1.mp3", "star_2.mp3", "star_3.mp3"}}, Case{0, {}}}) {
        SCOPED_TRACE(c.storedStars);
        // Sounds pile up across the cases, and the counts below are for one layer.
        sounds.clear();
        // Index 4 is level 5. The layer is given 0 stars, so any that appear must come from this
        // table.
        LevelPage::levelStars[4] = c.storedStars;
        WinLoose* popup = show(5, 700, 0, 0);
        // Checks for the key itself, since a default read could not tell an unwritten value from a
        // stored one.
        EXPECT_FALSE(store()->hasKey("StarValues"));
        EXPECT_FALSE(store()->hasKey("unlockedLevels"));
        EXPECT_EQ(count("levelfailed.mp3"), 1);
        EXPECT_NE(find("homeBtn", popup), nullptr);
        EXPECT_NE(find("reloadBtn", popup), nullptr);
        EXPECT_EQ(find("nextBtn", popup), nullptr);
        EXPECT_NE(eng::sceneToJson(find("resultTitle", popup)).find("\"Panel/failed.png\""),
                  std::string::npos);
        harness_.stepSeconds(2.5);
        EXPECT_EQ(starsShown(popup), c.storedStars);
        EXPECT_EQ(starSounds(), c.starSounds);
        // The score passed in was 700, but a loss shows 0.
        EXPECT_EQ(find<eng::Label*>("scoreLable", popup)->getString(), "0");
    }
}

TEST_F(LevelResultTest, LeavingActsOnceAndLeadsToLevelSelection) {
    // Next (won), reload and home (lost), and the back key: each pressed twice.
    struct Case {
        int state;
        const char* button;  // null: the back key
    };
    for (const Case& c :
         {Case{1, "nextBtn"}, Case{0, "reloadBtn"}, Case{0, "homeBtn"}, Case{1, nullptr}}) {
        SCOPED_TRACE(c.button ? c.button : "back key");
        WinLoose* popup = show(2, 100, c.state, 1);
        eng::Scene* scene = running();
        sounds.clear();
        // Both presses come before the wait for the scene change, so the second still finds the
        // button. A single click sound shows that only the first one acted.
        for (int press = 0; press < 2; ++press) {
            if (c.button)
                tap(find(c.button, popup));
            else
                harness_.pressBack();
        }
        EXPECT_EQ(count("sound_btn.mp3"), 1);
        harness_.stepSeconds(0.5);
        EXPECT_NE(running(), scene);
        EXPECT_NE(find("pageView"), nullptr);
        EXPECT_EQ(find("resultTitle"), nullptr);
    }
}

TEST_F(LevelResultTest, EnterPressesNextOnAWinAndReloadOnALoss) {
    for (const auto& [state, button] : {std::pair{1, "nextBtn"}, std::pair{0, "reloadBtn"}}) {
        SCOPED_TRACE(button);
        WinLoose* popup = show(2, 100, state, 1);
        // Stops the test here if no default button is set, as the next check reads its name.
        ASSERT_NE(popup->getDefaultButton(), nullptr);
        EXPECT_EQ(popup->getDefaultButton()->getName(), button);
        eng::Scene* scene = running();
        sounds.clear();
        // Enter is sent twice to check that the default button, too, acts only once.
        harness_.pressKey(eng::EventKeyboard::KeyCode::KEY_ENTER);
        harness_.pressKey(eng::EventKeyboard::KeyCode::KEY_ENTER);
        EXPECT_EQ(count("sound_btn.mp3"), 1);
        harness_.stepSeconds(0.5);
        EXPECT_NE(running(), scene);
        EXPECT_NE(find("pageView"), nullptr);
    }
}

TEST_F(LevelResultTest, ResultForALevelOutsideTheLevelsIsNotShown) {
    mqtest::LogCapture log;
    // The numbers just outside 1 to 360. Both are passed as three-star wins, so the checks below
    // also show that nothing is saved for a refused level.
    for (int level : {0, 361}) EXPECT_EQ(WinLoose::createLayer(level, 10, 1, 3), nullptr);
    EXPECT_EQ(LevelPage::unlockedLevelNo, 1);
    EXPECT_FALSE(store()->hasKey("StarValues"));
}

// From level selection through the intro into level 1, then the level's own win and loss paths:
// the result opens over the game-play scene and its next button returns to level selection with
// the progress saved.
TEST_F(LevelResultTest, LevelOneFromSelectionToResultAndBack) {
    struct Play {
        bool win;
        int score;
        int stars;
    };
    // The order matters, because the store carries over from one play to the next. The first win
    // sets 1500 points and 2 stars; the weaker win and the loss after it must leave both as they
    // are, so the same values are expected each time.
    for (const Play& play : {Play{true, 1500, 2}, Play{true, 900, 1}, Play{false, 50, 0}}) {
        SCOPED_TRACE(play.score);
        harness_.run(LevelPage::createScene());
        eng::Node* levelOne = nullptr;
        // Goes down to the first page's children, because "button 0" exists on every page and only
        // the first page's is level 1.
        for (eng::Node* b :
             find("pageView")->getChildren().front()->getChildren().front()->getChildren())
            if (b->getName() == "button 0") {
                levelOne = b;
                break;
            }
        ASSERT_NE(levelOne, nullptr);
        tap(levelOne);
        tap(find("playBtn"));
        harness_.stepSeconds(0.7);
        auto* layer = dynamic_cast<HelloWorld*>(running()->getChildByName("scrollLayer"));
        ASSERT_NE(layer, nullptr);

        // The level as it ends: target met with no moves left, or out of moves without it.
        Level* level = layer->gameScene->level;
        // Both endings have no moves left; what decides is whether collectedTargets reaches the
        // level's target.
        level->movesLeft = 0;
        layer->collectedTargets = play.win ? level->target : 0;
        layer->score = play.score;
        layer->starCount = play.stars;
        // The level notices its end by itself while it runs, so this steps until the title
        // appears, giving up after 400.
        ASSERT_TRUE(harness_.stepUntil([&] { return find("resultTitle") != nullptr; }, 400));
        WinLoose* popup = nullptr;
        // Climbs from the title to the layer that holds it, whatever the depth between them.
        for (eng::Node* n = find("resultTitle"); n && !popup; n = n->getParent())
            popup = dynamic_cast<WinLoose*>(n);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getParent(), running());
        // A win opens at order 100 and a loss at 10.
        EXPECT_EQ(popup->getLocalZOrder(), play.win ? 100 : 10);
        tap(find(play.win ? "nextBtn" : "reloadBtn", popup));
        harness_.stepSeconds(0.5);
        ASSERT_NE(find("pageView"), nullptr);

        EXPECT_EQ(store()->getIntegerForKey("unlockedLevels"), 2);
        EXPECT_EQ(store()->getStringForKey("StarValues").rfind("2,0,0,", 0), 0u);
        EXPECT_EQ(store()->getStringForKey("BestScores").rfind("1500,0,0,", 0), 0u);
    }
}

TEST_F(LevelResultTest, WinShowsTilesOfTheGamesNotInstalledBesideNext) {
    struct Case {
        const char* installed;
        bool first, second;
    };
    for (const Case& c :
         {Case{"", true, true}, Case{"com.kestrawyn.glimmerwick", false, true},
          Case{"com.kestrawyn.pellucidor.tandrel.free", true, false},
          Case{"com.kestrawyn.glimmerwick,com.kestrawyn.pellucidor.tandrel.free", false, false}}) {
        SCOPED_TRACE(c.installed);
        store()->setStringForKey("installedApps", c.installed);
        WinLoose* popup = show(3, 100, 1, 1);
        eng::Node* next = find("nextBtn", popup);
        eng::Node* first = find("promo com.kestrawyn.glimmerwick", popup);
        eng::Node* second = find("promo com.kestrawyn.pellucidor.tandrel.free", popup);
        EXPECT_EQ(first != nullptr, c.first);
        EXPECT_EQ(second != nullptr, c.second);
        // The tiles stand one button width to the left and right of the next button. Each keeps
        // its own side when the other is missing.
        const float step = next->getBoundingBox().size.width;
        if (first) {
            EXPECT_FLOAT_EQ(first->getPositionX(), next->getPositionX() - step);
        }
        if (second) {
            EXPECT_FLOAT_EQ(second->getPositionX(), next->getPositionX() + step);
        }
        // A loss shows none.
        WinLoose* lost = show(3, 100, 0, 1);
        // Tells most when this game is not installed, since a win would then show its tile.
        EXPECT_EQ(find("promo com.kestrawyn.glimmerwick", lost), nullptr);
    }
}

}  // namespace
