#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/button.h"
#include "game/screens_fixture.h"
#include "play/hello_world.h"
#include "play/rotate_level.h"
#include "play/scroll_level.h"
#include "screens/game_over_page.h"
#include "screens/level_page.h"

namespace {

class LevelIntroTest : public mqtest::ScreensTest {
  protected:
    // Level selection with `unlocked` levels open, and the intro of `level` over it.
    GameOverPage* openIntro(int level, int unlocked = 3) {
        store()->setIntegerForKey("unlockedLevels", unlocked);
        harness_.run(LevelPage::createScene());
        page_ = dynamic_cast<LevelPage*>(running()->getChildren().front());
        GameOverPage* intro = GameOverPage::createLayer(level, 0);
        page_->addChild(intro, 3);
        harness_.step();
        return intro;
    }
    LevelPage* page_ = nullptr;
};

TEST_F(LevelIntroTest, GoalAndIllustrationByLevelType) {
    struct Case {
        int level;
        const char* goal;
        bool atom;  // the atomic animation on the layer; else the crying panda in the panel
    };
    for (const Case& c :
         {Case{1, "Clear The Top", true}, Case{2, "FreePandaCubs", false}, Case{3, " ", false}}) {
        SCOPED_TRACE(c.level);
        GameOverPage* intro = openIntro(c.level);
        EXPECT_EQ(GameOverPage::levelNumber, c.level);
        eng::Node* panel = find("basePanel", intro);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(find<eng::Label*>("goalLable", panel)->getString(), c.goal);
        eng::Node* icon = find("targeticon", intro);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getParent(),
                  c.atom ? panel->getParent() : panel);  // beside the panel, or on it
        EXPECT_EQ(dynamic_cast<eng::SkeletonAnimation*>(icon) != nullptr, !c.atom);
        // The play button hangs below the panel's lower edge.
        auto* play = find<eng::Button*>("playBtn", panel);
        ASSERT_NE(play, nullptr);
        EXPECT_LT(play->getPositionY(), 0.0f);
    }
}

TEST_F(LevelIntroTest, PlayCountsTheStartUntilThePlayerHasRated) {
    struct Case {
        int userRated, rateUs, after;
    };
    for (const Case& c : {Case{0, 4, 5}, Case{0, 0, 1}, Case{1, 4, 4}}) {
        SCOPED_TRACE(c.rateUs);
        store()->setIntegerForKey("userRated", c.userRated);
        store()->setIntegerForKey("rateUs", c.rateUs);
        GameOverPage* intro = openIntro(1);
        intro->playGame(nullptr);
        EXPECT_EQ(store()->getIntegerForKey("rateUs"), c.after);
        harness_.stepSeconds(0.7);
    }
}

TEST_F(LevelIntroTest, PlayStartsTheVariantOfTheLevelTypeOnce) {
    struct Case {
        int level;
        bool rotating;
    };
    for (const Case& c : {Case{1, false}, Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.level);
        GameOverPage* intro = openIntro(c.level);
        eng::Node* play = find("playBtn", intro);
        tap(play);
        tap(play);  // a second press while the fade runs does nothing
        EXPECT_EQ(count("sound_btn.mp3"), 1);
        sounds.clear();
        harness_.stepSeconds(0.7);
        auto* layer = dynamic_cast<HelloWorld*>(running()->getChildByName("scrollLayer"));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->levelNumber, c.level);
        EXPECT_EQ(dynamic_cast<RotateLevel*>(layer) != nullptr, c.rotating);
        EXPECT_EQ(dynamic_cast<ScrollLevel*>(layer) != nullptr, !c.rotating);
        EXPECT_EQ(store()->getIntegerForKey("rateUs"), 0 + 1);
        store()->setIntegerForKey("rateUs", 0);
    }
}

TEST_F(LevelIntroTest, TouchOutsideThePanelOrBackKeyCloses) {
    GameOverPage* intro = openIntro(1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "pause music"), 1);
    eng::Node* panel = find("basePanel", intro);
    // Inside the panel (on the part of the play button over it, too): it stays.
    harness_.tap(centreOf(panel));
    const eng::Rect box = panel->getBoundingBox();
    harness_.tap(eng::Vec2(box.getMidX(), box.getMinY() + 2));
    EXPECT_EQ(find("basePanel"), panel);
    EXPECT_EQ(count("sound_btn.mp3"), 0);

    // Outside: closed without a sound, the music back, level selection still there.
    sounds.clear();
    harness_.tap(eng::Vec2(box.getMidX(), g_visibleframeRect.bottomCenter.y + 5));
    EXPECT_EQ(find("basePanel"), nullptr);
    EXPECT_EQ(count("sound_btn.mp3"), 0);
    EXPECT_EQ(count("resume music"), 1);
    EXPECT_NE(find("pageView"), nullptr);

    // The back key closes the intro only (with a click); the next one leaves level selection.
    openIntro(2);
    harness_.pressBack();
    EXPECT_EQ(find("basePanel"), nullptr);
    EXPECT_EQ(count("sound_btn.mp3"), 1);
    harness_.stepSeconds(0.2);
    EXPECT_NE(find("pageView"), nullptr);
}

TEST_F(LevelIntroTest, ALevelThatCannotBeReadSaysSoOnThePanel) {
    // Every level of the map ships its file: the one past the last has none.
    mqtest::LogCapture log;
    GameOverPage* intro = openIntro(361, 360);
    eng::Node* panel = find("basePanel", intro);
    ASSERT_NE(panel, nullptr);
    auto* problem = find<eng::Label*>("levelProblem", panel);
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->getString(), "This level cannot be read");
    // Inside the panel, and no play button that could only do nothing.
    const eng::Rect box = problem->getBoundingBox();
    EXPECT_GE(box.getMinX(), 0.0f);
    EXPECT_LE(box.getMaxX(), panel->getContentSize().width);
    EXPECT_EQ(find("playBtn", intro), nullptr);
    EXPECT_EQ(find("targeticon", intro), nullptr);
    EXPECT_TRUE(log.contains("cannot be read"));
    harness_.pressBack();
    EXPECT_EQ(find("basePanel"), nullptr);
}

}  // namespace
