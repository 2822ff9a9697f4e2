// The popups over a level: pause (close, back key, the switches, the two ways out, the full-page
// ad on even levels, the promoted games) and the out-of-bubbles offer (video once, give up, the
// back key that does nothing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/level.h"
#include "board/my_game_scene.h"
#include "bridges/ads_handler.h"
#include "bridges/desktop_host.h"
#include "engine/assets/texture2d.h"
#include "engine/audio/audio_engine.h"
#include "engine/platform/java_bridge.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "engine/ui/button.h"
#include "game/screens_fixture.h"
#include "play/game_screens.h"
#include "play/hello_world.h"
#include "screens/bonus_screen.h"
#include "screens/custom_button.h"
#include "screens/game_screens_install.h"
#include "screens/level_page.h"
#include "screens/main_page.h"
#include "screens/pause_screen.h"

namespace {

using Key = eng::EventKeyboard::KeyCode;

class LevelPopupsTest : public mqtest::ScreensTest {
  protected:
    void SetUp() override {
        ScreensTest::SetUp();
        installGameScreens();
        // Count the host calls the popups make, on top of the desktop host's own.
        auto& bridge = eng::JavaBridge::getInstance();
        for (const char* method :
             {"hideNativeAdsPause", "showNativeAdsPause", "hideNativeAdsWinLoose"})
            bridge.registerStaticMethod(AdsHandler::kAdsManagerClass, method, "()V",
                                        [this, method](const std::vector<eng::JavaValue>&) {
                                            calls.push_back(method);
                                            return eng::JavaValue();
                                        });
        bridge.registerStaticMethod(AdsHandler::kHostActivityClass, "fullPageAd", "()V",
                                    [this](const std::vector<eng::JavaValue>&) {
                                        calls.push_back("fullPageAd");
                                        return eng::JavaValue();
                                    });
    }
    void TearDown() override {
        GameScreens::levelSelection = nullptr;
        GameScreens::pause = nullptr;
        GameScreens::bonusOffer = nullptr;
        GameScreens::result = nullptr;
        DesktopHost::setRewardVideoLoaded(false);
        ScreensTest::TearDown();
    }

    // Level `n` of the shipped levels on the stage, with the music on.
    HelloWorld* startLevel(int n) {
        MainPage::soundManager.loadSwitches(true, true);
        MainPage::soundManager.playBgmusic(true);
        std::string error;
        eng::Scene* scene = createLevelScene(n, levelFileName(n), &error);
        EXPECT_NE(scene, nullptr) << error;
        if (!scene) return nullptr;
        harness_.run(scene);
        return dynamic_cast<HelloWorld*>(scene->getChildByName("scrollLayer"));
    }
    PauseScreen* pauseOf(HelloWorld* level) {
        return dynamic_cast<PauseScreen*>(level->getChildByName("pauseScreen"));
    }
    static BonusScreen* offerOf(HelloWorld* level) {
        for (eng::Node* child : level->getChildren())
            if (auto* offer = dynamic_cast<BonusScreen*>(child)) return offer;
        return nullptr;
    }
    int calls_of(const std::string& name) const {
        int n = 0;
        for (const std::string& c : calls) n += c == name;
        return n;
    }
    bool musicPlaying() { return eng::AudioEngine::getInstance().isBackgroundMusicPlaying(); }
    // Whether level selection has taken the stage (after its transition).
    bool onLevelSelection() {
        harness_.stepSeconds(0.3);
        eng::Scene* scene = running();
        return scene && !scene->getChildren().empty() &&
               dynamic_cast<LevelPage*>(scene->getChildren().front()) != nullptr;
    }

    std::vector<std::string> calls;
};

TEST_F(LevelPopupsTest, PauseOpensOnceAndBothWaysOfClosingLeaveTheSameState) {
    for (const bool byBack : {false, true}) {
        HelloWorld* level = startLevel(1);
        ASSERT_NE(level, nullptr);
        sounds.clear();
        calls.clear();
        level->pauseButtonPressed();
        level->pauseButtonPressed();
        PauseScreen* pause = pauseOf(level);
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(pause->getLocalZOrder(), 100);
        int popups = 0;
        for (eng::Node* child : level->getChildren()) popups += child->getName() == "pauseScreen";
        EXPECT_EQ(popups, 1);
        EXPECT_EQ(count("sound_btn.mp3"), 2);
        EXPECT_EQ(count("pause music"), 1);
        EXPECT_EQ(calls_of("showNativeAdsPause"), 1);
        harness_.stepSeconds(0.6);  // the panel has slid in
        if (byBack)
            harness_.pressBack();
        else
            tap(find("closeBtn", pause));
        EXPECT_EQ(pauseOf(level), nullptr) << byBack;
        EXPECT_EQ(calls_of("hideNativeAdsPause"), 1) << byBack;
        EXPECT_EQ(count("resume music"), 1) << byBack;
        EXPECT_TRUE(musicPlaying()) << byBack;
        EXPECT_EQ(count("sound_btn.mp3"), 2) << "closing plays no click";
        EXPECT_EQ(running()->getChildByName("scrollLayer"), level) << "the level goes on";
    }
}

TEST_F(LevelPopupsTest, WithTheMusicOffPauseNeitherPausesNorResumesIt) {
    HelloWorld* level = startLevel(1);
    ASSERT_NE(level, nullptr);
    MainPage::soundManager.playBgmusic(false);
    level->pauseButtonPressed();
    auto* music = find<CustomButton*>(MainPage::kMusicName, pauseOf(level));
    ASSERT_NE(music, nullptr);
    ASSERT_NE(music->getSprite(), nullptr);
    EXPECT_NE(music->getSprite()->getTexture()->getPath().find("offmusic.png"), std::string::npos);
    harness_.pressBack();
    EXPECT_EQ(count("pause music"), 0);
    EXPECT_EQ(count("resume music"), 0);
    EXPECT_FALSE(musicPlaying());
}

TEST_F(LevelPopupsTest, LeavingGoesToLevelSelectionOnceAndEvenLevelsAskForTheFullPageAd) {
    struct Case {
        int level;
        const char* button;
        int fullPageAds;
    };
    for (const Case& c :
         {Case{4, "restartBtn", 1}, Case{5, "restartBtn", 0}, Case{4, "homeBtn", 0}}) {
        HelloWorld* level = startLevel(c.level);
        ASSERT_NE(level, nullptr);
        calls.clear();
        level->pauseButtonPressed();
        PauseScreen* pause = pauseOf(level);
        auto* button = find<eng::Button*>(c.button, pause);
        ASSERT_NE(button, nullptr);
        harness_.stepSeconds(0.6);
        eng::Scene* before = running();
        // A double press, faster than the transition: one scene change, one ad.
        harness_.tap(centreOf(button));
        if (c.button == std::string("restartBtn"))
            pause->restartGame(nullptr);
        else
            pause->goHome(nullptr);
        EXPECT_EQ(calls_of("fullPageAd"), c.fullPageAds) << c.level << c.button;
        EXPECT_EQ(pause->tapCount, 2);
        harness_.step();
        auto* transition = dynamic_cast<eng::TransitionScene*>(running());
        ASSERT_NE(transition, nullptr) << c.button;
        EXPECT_EQ(transition->getOutScene(), before);
        EXPECT_TRUE(onLevelSelection()) << c.level << c.button;
        EXPECT_TRUE(musicPlaying());
    }
}

TEST_F(LevelPopupsTest, PauseShowsTheGamesThePlayerDoesNotHave) {
    struct Case {
        const char* installed;
        int tiles;
    };
    for (const Case& c :
         {Case{"", 2}, Case{"com.kestrawyn.glimmerwick", 1},
          Case{"com.kestrawyn.glimmerwick,com.kestrawyn.pellucidor.tandrel.free", 0}}) {
        store()->setStringForKey("installedApps", c.installed);
        HelloWorld* level = startLevel(1);
        ASSERT_NE(level, nullptr);
        level->pauseButtonPressed();
        int tiles = 0;
        // The tiles are the sprites in the popup's fitted root beside the panel.
        eng::Node* root = pauseOf(level)->getChildren().front();
        for (eng::Node* child : root->getChildren()) tiles += child->getName() != "pausePanel";
        EXPECT_EQ(tiles, c.tiles) << c.installed;
        harness_.pressBack();
    }
}

TEST_F(LevelPopupsTest, OfferStartsTheVideoOnceAndTheRewardGivesTenMoves) {
    HelloWorld* level = startLevel(1);
    ASSERT_NE(level, nullptr);
    DesktopHost::setRewardVideoLoaded(true);
    level->gameScene->level->movesLeft = 0;
    level->callForBousBubbles();
    BonusScreen* offer = offerOf(level);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getLocalZOrder(), 100);
    EXPECT_EQ(count("pause music"), 1);
    harness_.stepSeconds(0.6);
    // The back key does nothing: the offer stays, the level stays.
    harness_.pressBack();
    EXPECT_EQ(offer->getParent(), level);
    EXPECT_EQ(pauseOf(level), nullptr);
    // Nor does the desktop's pause key: the offer covers the pause button.
    harness_.pressKey(Key::KEY_P);
    EXPECT_EQ(pauseOf(level), nullptr);
    // Pressed twice: one video.
    offer->retain();
    offer->getReward();
    offer->getReward();
    EXPECT_EQ(offer->getParent(), nullptr);
    offer->release();
    EXPECT_EQ(count("resume music"), 1);
    ASSERT_NE(running()->getChildByName(DesktopHost::kVideoNodeName), nullptr);
    harness_.stepSeconds(DesktopHost::kVideoSeconds + 0.1);
    EXPECT_EQ(level->gameScene->level->movesLeft, 10);
    EXPECT_TRUE(level->bonusOfferUsed);
}

TEST_F(LevelPopupsTest, GivingUpLosesTheLevelWithTheMusicPlaying) {
    HelloWorld* level = startLevel(1);
    ASSERT_NE(level, nullptr);
    level->gameScene->level->movesLeft = 0;
    level->callForBousBubbles();
    BonusScreen* offer = offerOf(level);
    ASSERT_NE(offer, nullptr);
    harness_.stepSeconds(0.6);
    tap(find("giveUpBtn", offer));
    EXPECT_EQ(find("giveUpBtn"), nullptr);
    EXPECT_TRUE(musicPlaying());
    EXPECT_EQ(count("sound_btn.mp3"), 0);
    ASSERT_TRUE(
        harness_.stepUntil([&] { return level->outcome == HelloWorld::Outcome::Lost; }, 200));
    // The result covers the pause button: the pause key opens nothing under it.
    harness_.pressKey(Key::KEY_P);
    EXPECT_EQ(pauseOf(level), nullptr);
}

TEST_F(LevelPopupsTest, AWinLandingWhileThePauseWayOutFadesLeavesTheMusicOn) {
    // The winning shot has landed and the player leaves by the pause popup's home button just
    // before the result opens: the result lands on the fading scene and goes with it, unanswered.
    HelloWorld* level = startLevel(1);
    ASSERT_NE(level, nullptr);
    level->pauseButtonPressed();
    harness_.stepSeconds(0.6);
    PauseScreen* pause = pauseOf(level);
    ASSERT_NE(pause, nullptr);
    level->setWinGameOver(true);
    harness_.stepSeconds(0.9);
    calls.clear();
    pause->goHome(nullptr);
    ASSERT_TRUE(onLevelSelection());
    EXPECT_EQ(count("levelcleared.mp3"), 1) << "the result opened during the fade";
    EXPECT_TRUE(musicPlaying());
    EXPECT_EQ(calls_of("hideNativeAdsWinLoose"), 1);
    EXPECT_EQ(store()->getIntegerForKey("unlockedLevels", 1), 2) << "the win is kept";
}

TEST_F(LevelPopupsTest, APausePopupLeftUnderTheResultHidesItsAd) {
    // The level ends while the pause popup is open: the result opens over it and its next button
    // leaves the level, taking the pause popup with it.
    HelloWorld* level = startLevel(1);
    ASSERT_NE(level, nullptr);
    level->pauseButtonPressed();
    level->setWinGameOver(true);
    harness_.stepSeconds(1.1);
    calls.clear();
    harness_.pressKey(Key::KEY_ENTER);  // the result's next button, its default
    ASSERT_TRUE(onLevelSelection());
    EXPECT_EQ(calls_of("hideNativeAdsPause"), 1);
    EXPECT_TRUE(musicPlaying());
}

}  // namespace
