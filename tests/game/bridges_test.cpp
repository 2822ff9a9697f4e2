/*
 * Checks the calls that leave the game for its host: sounds, music, ads and questions to the Java
 * side, and the reward calls that come back in. The fixture swaps the audio backend for one that
 * writes each request to a list, and the tests compare that list with what was asked. Java methods
 * are played by lambdas registered on the bridge. The audio engine, settings, file lookup and
 * bridge are process-wide, so they are set up before a test and put back after it.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/bubble.h"
#include "board/level_read_from_json.h"
#include "board/my_game_scene.h"
#include "bridges/ads_handler.h"
#include "bridges/sound_manager.h"
#include "engine/assets/file_utils.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/silent/silent_audio_backend.h"
#include "engine/platform/java_bridge.h"
#include "engine/platform/user_default.h"
#include "engine/scene/scene.h"
#include "game/board_fixture.h"
#include "play/hello_world.h"
#include "play/level_scene_factory.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

// Records what the game asked the audio engine to do.
class RecordingAudio : public eng::SilentAudioBackend {
  public:
    // The log is borrowed, so it has to outlive this backend.
    explicit RecordingAudio(std::vector<std::string>* log) : log_(log) {}
    void preloadEffect(const std::string& p) override { log_->push_back("preload " + name(p)); }
    // Nothing is passed on to the silent backend; the fixed 1 serves as the id of the started
    // effect.
    int playEffect(const std::string& p, bool loop, float, float, float) override {
        log_->push_back(std::string(loop ? "loop " : "play ") + name(p));
        return 1;
    }
    void playMusic(const std::string& p, bool loop) override {
        // The base class is called too, because isBackgroundMusicPlaying is asked later and needs
        // the playing state kept up to date.
        SilentAudioBackend::playMusic(p, loop);
        log_->push_back("music " + name(p));
    }
    void stopMusic(bool release) override {
        SilentAudioBackend::stopMusic(release);
        log_->push_back("stop music");
    }

  private:
    // Only the file name is logged, so the expected lists do not depend on the temporary directory
    // of the test.
    static std::string name(const std::string& p) { return fs::path(p).filename().string(); }
    std::vector<std::string>* log_;
};

// Gives each test its own directory of stub sounds and settings, named after the test, and a fresh
// list of recorded audio calls.
class BridgesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               (std::string("mq_bridges_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left its files here, and old settings would spoil the
        // checks of the default switches.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "assets" / "GameSounds");
        for (int id = 1; id <= 22; ++id)
            std::ofstream(dir_ / "assets" / SoundManager::soundFile(id)) << "x";
        std::ofstream(dir_ / "assets" / SoundManager::kMusicFile) << "x";
        eng::FileUtils::getInstance()->setAssetRoot((dir_ / "assets").string());
        // The old settings object goes first, so that the next getInstance starts from the new
        // directory.
        eng::UserDefault::destroyInstance();
        eng::UserDefault::setDataDirectory((dir_ / "data").string());
        eng::AudioEngine::getInstance().setBackend(std::make_unique<RecordingAudio>(&calls_));
        eng::JavaBridge::getInstance().unregisterAll();
    }
    void TearDown() override {
        // The recorder holds a pointer to calls_, so it is taken out of the engine before the
        // fixture and its list are destroyed.
        eng::AudioEngine::getInstance().setBackend(nullptr);
        eng::UserDefault::destroyInstance();
        eng::FileUtils::destroyInstance();
        eng::JavaBridge::getInstance().unregisterAll();
        fs::remove_all(dir_);
    }

    fs::path dir_;
    std::vector<std::string> calls_;
};

TEST_F(BridgesTest, SoundSwitchAndUnknownIds) {
    SoundManager sound;
    // 0 and 23 lie just outside the valid ids 1 to 22, and a negative id is refused as well.
    sound.playSound(0);
    sound.playSound(23);
    sound.playSound(-4);
    EXPECT_TRUE(calls_.empty());

    sound.setPlaySound(false);
    sound.playSound(Sound::BubblePop);
    EXPECT_TRUE(calls_.empty());
    // The default passed is true, so false can only come from the value that setPlaySound stored.
    EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey("Sounds", true));

    sound.setPlaySound(true);
    sound.playSound(Sound::BubblePop);
    sound.playSound(Sound::Go);
    EXPECT_EQ(calls_, (std::vector<std::string>{"play bubblepop2.ogg", "play go.ogg"}));
}

TEST_F(BridgesTest, PreloadOrderSkipsTheButtonClick) {
    SoundManager().PreloadAllSoundEffets();
    // The music comes first, then 21 effects: the 22 ids less the button click. The size is
    // asserted because fixed positions are read below.
    ASSERT_EQ(calls_.size(), 22u);
    EXPECT_EQ(calls_.front(), "preload bgmusic.mp3");
    EXPECT_EQ(calls_[1], "preload hitsimplebubble.ogg");
    EXPECT_EQ(calls_[16], "preload specialobject.ogg");
    EXPECT_EQ(calls_[17], "preload star_1.mp3");
    EXPECT_EQ(calls_.back(), "preload go.ogg");
    for (const auto& c : calls_) EXPECT_EQ(c.find("sound_btn"), std::string::npos);
}

TEST_F(BridgesTest, MusicStoppedIsNotResumed) {
    SoundManager sound;
    EXPECT_TRUE(sound.isBgMusicPlaying());  // a fresh install starts with both switches on
    EXPECT_TRUE(sound.isPlayingSounds());
    sound.playBgmusic(true);
    EXPECT_TRUE(eng::AudioEngine::getInstance().isBackgroundMusicPlaying());
    sound.playBgmusic(false);
    EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey("BgMusic", true));
    // Resuming looks at the switch that playBgmusic(false) turned off, so the list below gains no
    // second music entry.
    sound.resumeBgMusic();
    EXPECT_FALSE(eng::AudioEngine::getInstance().isBackgroundMusicPlaying());
    EXPECT_EQ(calls_, (std::vector<std::string>{"music bgmusic.mp3", "stop music"}));
}

TEST_F(BridgesTest, InterstitialEverySecondRequestAndMissingMethods) {
    int shown = 0;
    // The lambda holds a reference to the local counter, so it must not stay registered beyond
    // this test; TearDown removes it.
    eng::JavaBridge::getInstance().registerStaticMethod(AdsHandler::kAdsManagerClass,
                                                        "showInterstitialAds", "()V",
                                                        [&](const std::vector<eng::JavaValue>&) {
                                                            ++shown;
                                                            return eng::JavaValue{};
                                                        });
    // The counter is static and keeps its value between tests. From 0, requests one, two and three
    // leave the shown total at 0, 1 and 1.
    AdsHandler::shoWinterStitialCounter = 0;
    AdsHandler* ads = AdsHandler::getInstance();
    ads->showInterstial();
    EXPECT_EQ(shown, 0);
    ads->showInterstial();
    EXPECT_EQ(shown, 1);
    ads->showInterstial();
    EXPECT_EQ(shown, 1);

    // Nobody answers these on this host: false, not a crash.
    EXPECT_FALSE(ads->isRewardVideoLoaded());
    EXPECT_FALSE(ads->isAppInstalled("com.example.other"));
    // An int method that nobody registered answers 0.
    EXPECT_EQ(eng::JavaBridge::getInstance().callStaticIntMethod(AdsHandler::kAppActivityClass,
                                                                 "getAppVersionCode", "()I"),
              0);
}

TEST_F(BridgesTest, AppInstalledPassesThePackageName) {
    eng::JavaBridge::getInstance().registerStaticMethod(
        AdsHandler::kAppActivityClass, "isAppInstalled", "(Ljava/lang/String;)Z",
        [](const std::vector<eng::JavaValue>& args) {
            // The count is checked before args[0] is read. The second question below gets its
            // false from this lambda, not from a missing method.
            return eng::JavaValue::ofBool(args.size() == 1 && args[0].s == "com.talvix.glimmer");
        });
    EXPECT_TRUE(AdsHandler::getInstance()->isAppInstalled("com.talvix.glimmer"));
    EXPECT_FALSE(AdsHandler::getInstance()->isAppInstalled("com.talvix.other"));
}

// The host's reward calls find the level's layer by name on a rotating board as on a scrolling
// one, and do nothing once the player has left the level.
TEST(RewardEntryPoints, ReachARotatingLevelAndNothingAfterTheLevelIsLeft) {
    mqtest::Harness harness;
    // The process id in the name keeps test processes that run at the same time out of each
    // other's settings.
    const fs::path dataDir =
        fs::temp_directory_path() / ("mq_reward_entry_points_" + std::to_string(::getpid()));
    eng::UserDefault::setDataDirectory(dataDir.string());
    eng::FileUtils::getInstance()->setAssetRoot(MQ_TEST_ASSETS);
    applyLaunchSettings();
    // A small rotating board: code 12 in the middle of a 3x15 grid, with a coloured bubble on
    // either side.
    std::vector<std::vector<int>> rows(3, std::vector<int>(15, 0));
    rows[1][7] = 12;
    rows[1][6] = 2;
    rows[1][8] = 3;
    // The level text has to be read first, since createLoadedLevelScene builds from the level that
    // is already loaded.
    LevelReadFromJson::readFromText(mqtest::levelText(3, rows, 0), "rotating level");
    eng::Scene* level = createLoadedLevelScene(1);
    ASSERT_NE(level, nullptr);
    harness.run(level);
    auto* layer = dynamic_cast<HelloWorld*>(level->getChildByName("scrollLayer"));
    ASSERT_NE(layer, nullptr);
    Java_com_talvix_marrowquintel_AdsManager_awardBonus(nullptr, nullptr);
    // The award brings the moves to 10 and marks the offer as used.
    EXPECT_EQ(layer->gameScene->level->movesLeft, 10);
    EXPECT_TRUE(layer->bonusOfferUsed);

    // The player is back on another screen: neither call finds a level, neither breaks.
    harness.run(eng::Scene::create());
    Java_com_talvix_marrowquintel_AdsManager_awardBonus(nullptr, nullptr);
    Java_com_talvix_marrowquintel_AppActivity_AdsManager_awardBonusFailed(nullptr, nullptr);
    harness.step(2);
    // An empty scene that stays empty shows that neither call added anything to it.
    EXPECT_EQ(harness.director()->getRunningScene()->getChildrenCount(), 0u);

    // This test has no fixture to tidy up after it, so the shared state is reset by hand for the
    // tests that follow.
    Bubble::resetStaticElements();
    eng::UserDefault::destroyInstance();
    eng::FileUtils::destroyInstance();
    fs::remove_all(dataDir);
}

}  // namespace
