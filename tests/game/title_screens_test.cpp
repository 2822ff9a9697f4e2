// The loading and title screens and the exit popup, as a player meets them: the update prompt,
// the switches, play pressed twice, the back key, quitting with the store on disk.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "bridges/desktop_host.h"
#include "bridges/web_pages.h"
#include "engine/assets/animation_cache.h"
#include "engine/assets/bitmap_font.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture2d.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/silent/silent_audio_backend.h"
#include "engine/platform/java_bridge.h"
#include "engine/platform/url_opener.h"
#include "engine/platform/user_default.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "engine/ui/button.h"
#include "game/game_state.h"
#include "play/game_screens.h"
#include "screens/custom_button.h"
#include "screens/exit_screen.h"
#include "screens/game_screens_install.h"
#include "screens/loading.h"
#include "screens/main_page.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

// Counts what the game asked of the audio engine.
class CountingAudio : public eng::SilentAudioBackend {
  public:
    explicit CountingAudio(std::vector<std::string>* log) : log_(log) {}
    int playEffect(const std::string& p, bool, float, float, float) override {
        log_->push_back("play " + fs::path(p).filename().string());
        return 1;
    }
    void pauseMusic() override {
        SilentAudioBackend::pauseMusic();
        log_->push_back("pause music");
    }
    void resumeMusic() override {
        SilentAudioBackend::resumeMusic();
        log_->push_back("resume music");
    }

  private:
    std::vector<std::string>* log_;
};

// A headless game at 768 x 1024 with the generated assets, the desktop host, the screens
// installed, a fresh store in a temporary directory, a recording audio backend and a URL opener
// that only records.
class TitleScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dataDir_ = fs::temp_directory_path() /
                   (std::string("mq_title_") +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                    std::to_string(::getpid()));
        fs::remove_all(dataDir_);
        eng::UserDefault::setDataDirectory(dataDir_.string());
        eng::FileUtils::getInstance()->setAssetRoot(MQ_TEST_ASSETS);
        Bubble::resetStaticElements();
        applyLaunchSettings();
        DesktopHost::install();
        installGameScreens();
        eng::AudioEngine::getInstance().setBackend(std::make_unique<CountingAudio>(&audio_));
        eng::UrlOpener::setLaunchingEnabled(true);
        eng::UrlOpener::setLauncher([this](const std::vector<std::string>& argv) {
            opened_.push_back(argv.back());
            return true;
        });
        // Every page with an address, as a build that sets them has it.
        for (int page = 0; page <= int(webpages::Page::Privacy); ++page)
            webpages::standInAddress(webpages::Page(page),
                                     "https://pages.example/" + std::to_string(page));
    }
    void TearDown() override {
        for (int page = 0; page <= int(webpages::Page::Privacy); ++page)
            webpages::standInAddress(webpages::Page(page), std::nullopt);
        eng::UrlOpener::setLauncher({});
        eng::AudioEngine::getInstance().setBackend(nullptr);
        GameScreens::levelSelection = nullptr;
        GameScreens::pause = nullptr;
        GameScreens::bonusOffer = nullptr;
        eng::JavaBridge::getInstance().unregisterAll();
        eng::AnimationCache::destroyInstance();
        mqtest::forgetGameState(dataDir_);
    }

    eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
    eng::Scene* running() { return harness_.director()->getRunningScene(); }
    MainPage* title() {
        eng::Scene* scene = running();
        if (!scene) return nullptr;
        for (eng::Node* child : scene->getChildren())
            if (auto* page = dynamic_cast<MainPage*>(child)) return page;
        return nullptr;
    }
    // The first node named `name` under `root`, depth first.
    static eng::Node* find(eng::Node* root, const std::string& name) {
        if (!root) return nullptr;
        if (root->getName() == name) return root;
        for (eng::Node* child : root->getChildren())
            if (eng::Node* hit = find(child, name)) return hit;
        return nullptr;
    }
    // Taps the centre of the node named `name` on the running scene.
    bool tapNode(const std::string& name) {
        eng::Node* node = find(running(), name);
        if (!node) {
            ADD_FAILURE() << "no node named " << name;
            return false;
        }
        const eng::Size size = node->getContentSize();
        return harness_.tap(node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    }
    std::string iconOf(const std::string& name) {
        auto* button = dynamic_cast<CustomButton*>(find(running(), name));
        if (!button || !button->getSprite() || !button->getSprite()->getTexture()) return "";
        return button->getSprite()->getTexture()->getPath();
    }
    int count(const std::string& line) const {
        return int(std::count(audio_.begin(), audio_.end(), line));
    }
    // Runs the title from a fresh start: the loading screen, its 2 s and the fade.
    void reachTitle() {
        harness_.run(Loading::createScene());
        ASSERT_TRUE(harness_.stepUntil(
            [this] { return title() && !dynamic_cast<eng::TransitionScene*>(running()); }, 400));
    }

    mqtest::Harness harness_;
    fs::path dataDir_;
    std::vector<std::string> audio_;
    std::vector<std::string> opened_;
};

TEST_F(TitleScreensTest, LoadingGoesToTheTitleAfterItsTwoSecondsUnlessAnUpdateIsOut) {
    struct Case {
        int stored;   // "app_version"; the installed version code is MQ_VERSION_CODE
        bool prompt;  // the update prompt shows
    };
    for (const Case& c :
         {Case{0, false}, Case{MQ_VERSION_CODE, false}, Case{MQ_VERSION_CODE + 1, true}}) {
        store()->setIntegerForKey("app_version", c.stored);
        harness_.run(Loading::createScene());
        eng::Node* prompt = find(running(), Loading::kPromptName);
        EXPECT_EQ(prompt != nullptr, c.prompt) << c.stored;
        harness_.stepSeconds(3.0);
        EXPECT_EQ(title() != nullptr, !c.prompt) << c.stored;
    }
    // The prompt slid in from above the frame to its centre after 1 s + 1 s.
    eng::Node* prompt = find(running(), Loading::kPromptName);
    ASSERT_NE(prompt, nullptr);
    EXPECT_NEAR(prompt->getPositionY(), g_visibleframeRect.center.y, 0.5f);
    // Update opens the store page and stays; later loads and goes on to the title.
    tapNode("updateBtn");
    EXPECT_EQ(opened_.size(), 1u);
    harness_.stepSeconds(3.0);
    EXPECT_EQ(title(), nullptr);
    EXPECT_NE(find(running(), Loading::kPromptName), nullptr);
    tapNode("laterBtn");
    EXPECT_EQ(find(running(), Loading::kPromptName), nullptr);
    EXPECT_TRUE(eng::SpriteFrameCache::getInstance()->hasSpriteFrame("GWK1.png"));
    harness_.stepSeconds(3.0);
    EXPECT_NE(title(), nullptr);
}

// Loading has no back key: pressed there (with and without the update prompt), it neither leaves
// nor queues an exit popup for the title that follows.
TEST_F(TitleScreensTest, TheBackKeyDuringLoadingDoesNothing) {
    for (bool prompt : {false, true}) {
        SCOPED_TRACE(prompt ? "update prompt" : "loading");
        store()->setIntegerForKey("app_version", prompt ? MQ_VERSION_CODE + 1 : 0);
        harness_.run(Loading::createScene());
        eng::Scene* loading = running();
        harness_.stepSeconds(0.5);
        harness_.pressBack();
        harness_.stepSeconds(1.0);
        EXPECT_EQ(running(), loading);
        EXPECT_EQ(find(running(), Loading::kPromptName) != nullptr, prompt);
        if (prompt) {
            harness_.stepSeconds(1.0);  // the prompt has slid in
            harness_.pressBack();
            EXPECT_NE(find(running(), Loading::kPromptName), nullptr);
            tapNode("laterBtn");
        }
        harness_.stepSeconds(3.0);
        ASSERT_NE(title(), nullptr);
        EXPECT_EQ(title()->getChildByName(MainPage::kExitName), nullptr);
        EXPECT_FALSE(harness_.director()->isEnded());
    }
}

TEST_F(TitleScreensTest, TitleFollowsTheStoredMusicSwitch) {
    for (bool on : {false, true}) {
        store()->setBoolForKey("BgMusic", on);
        harness_.run(MainPage::createScene());
        EXPECT_EQ(MainPage::soundManager.isBgMusicPlaying(), on);
        EXPECT_EQ(eng::AudioEngine::getInstance().isBackgroundMusicPlaying(), on);
        EXPECT_NE(iconOf(MainPage::kMusicName).find(on ? "/music.png" : "/offmusic.png"),
                  std::string::npos)
            << iconOf(MainPage::kMusicName);
    }
    // The switch buttons flip, save and show it.
    tapNode(MainPage::kMusicName);
    EXPECT_FALSE(store()->getBoolForKey("BgMusic", true));
    EXPECT_FALSE(eng::AudioEngine::getInstance().isBackgroundMusicPlaying());
    EXPECT_NE(iconOf(MainPage::kMusicName).find("/offmusic.png"), std::string::npos);
    const int clicks = count("play sound_btn.mp3");
    tapNode(MainPage::kSoundName);  // the click, then silence
    EXPECT_FALSE(store()->getBoolForKey("Sounds", true));
    tapNode(MainPage::kSoundName);  // silent, then on
    EXPECT_TRUE(store()->getBoolForKey("Sounds", false));
    EXPECT_EQ(count("play sound_btn.mp3"), clicks + 1);
    EXPECT_NE(iconOf(MainPage::kSoundName).find("/sound.png"), std::string::npos);
}

TEST_F(TitleScreensTest, PlayPressedTwiceChangesTheSceneOnce) {
    reachTitle();
    MainPage* page = title();
    ASSERT_NE(page, nullptr);
    eng::Scene* before = running();
    // Two presses in one frame, as a quick double click gives them.
    page->goToLevelPage(nullptr);
    page->goToLevelPage(nullptr);
    harness_.step();
    auto* fade = dynamic_cast<eng::TransitionFade*>(running());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getOutScene(), before);
    EXPECT_EQ(count("play sound_btn.mp3"), 1);
    eng::Scene* levels = fade->getInScene();  // the fade goes when it is done
    harness_.stepSeconds(0.6);
    EXPECT_EQ(running(), levels);
}

TEST_F(TitleScreensTest, BackOpensTheExitPopupAndBackAgainClosesIt) {
    reachTitle();
    MainPage* page = title();
    harness_.pressBack();
    auto* exit = dynamic_cast<ExitScreen*>(page->getChildByName(MainPage::kExitName));
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->getLocalZOrder(), 20);
    EXPECT_EQ(count("pause music"), 1);
    // It slides in from the left in 0.3 s.
    eng::Node* panel = find(exit, ExitScreen::kPanelName);
    EXPECT_LT(panel->getPositionX(), 0);
    harness_.stepSeconds(0.35);
    EXPECT_FLOAT_EQ(panel->getPositionX(), g_visibleframeRect.center.x);
    // A touch on the title under it does nothing.
    harness_.tap(find(page, MainPage::kPlayName)->getPosition());
    EXPECT_EQ(page->tapCount, 0);
    harness_.pressBack();
    EXPECT_EQ(page->getChildByName(MainPage::kExitName), nullptr);
    EXPECT_EQ(count("play sound_btn.mp3"), 1);
    EXPECT_EQ(count("resume music"), 1);
    // And the close button does the same, and Enter (the close button is the default).
    harness_.pressBack();
    tapNode("closeBtn");
    EXPECT_EQ(page->getChildByName(MainPage::kExitName), nullptr);
    harness_.pressBack();
    harness_.keyDown(eng::EventKeyboard::KeyCode::KEY_ENTER);
    harness_.keyUp(eng::EventKeyboard::KeyCode::KEY_ENTER);
    EXPECT_EQ(page->getChildByName(MainPage::kExitName), nullptr);
    EXPECT_FALSE(harness_.director()->isEnded());
}

TEST_F(TitleScreensTest, QuitEndsTheLoopWithTheSwitchesAlreadyOnDisk) {
    reachTitle();
    tapNode(MainPage::kMusicName);  // music off, saved as it happens
    harness_.pressBack();
    harness_.stepSeconds(0.35);
    tapNode("exitBtn");
    EXPECT_TRUE(harness_.director()->isEnded());
    EXPECT_EQ(harness_.loop().run(100), 0u);  // the loop stops at once
    std::ifstream file(dataDir_ / "store.xml");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("BgMusic"), std::string::npos) << text.str();
}

TEST_F(TitleScreensTest, LinksOpenTheirPagesWithoutAClick) {
    harness_.run(MainPage::createScene());
    for (const char* name : {"privacyBtn", "moreGamesBtn", "rateBtn"}) tapNode(name);
    ASSERT_EQ(opened_.size(), 3u);
    for (const std::string& url : opened_) EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    EXPECT_EQ(count("play sound_btn.mp3"), 0);  // the links play no click
}

}  // namespace

namespace {

// A build that sets no address shows no button that would open nothing; the privacy policy is
// still there, the game's own page.
TEST_F(TitleScreensTest, ALinkWithNoAddressHasNoButton) {
    for (webpages::Page page : {webpages::Page::Developer, webpages::Page::AppStore})
        webpages::standInAddress(page, "");
    webpages::standInAddress(webpages::Page::Privacy, "file:///usr/share/doc/mq/privacy.html");
    harness_.run(MainPage::createScene());
    EXPECT_EQ(find(running(), "moreGamesBtn"), nullptr);
    EXPECT_EQ(find(running(), "rateBtn"), nullptr);
    tapNode("privacyBtn");
    EXPECT_EQ(opened_, (std::vector<std::string>{"file:///usr/share/doc/mq/privacy.html"}));

    webpages::standInAddress(webpages::Page::Privacy, "");
    harness_.run(MainPage::createScene());
    EXPECT_EQ(find(running(), "privacyBtn"), nullptr);
}

// The privacy page installed with the game is found from the executable, in the build tree and
// in an installed tree (bin/ or games/ beside share/), as a file:// address.
TEST(WebPages, ThePrivacyPageIsFoundBesideTheExecutable) {
    const fs::path root = fs::temp_directory_path() / ("mq privacy " + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path doc = "share/doc/marrowquintel";
    fs::create_directories(root / "build" / doc);
    fs::create_directories(root / "usr" / doc);
    fs::create_directories(root / "usr/games");
    std::ofstream(root / "build" / doc / "privacy.html") << "<html></html>";
    std::ofstream(root / "usr" / doc / "privacy.html") << "<html></html>";
    const std::string encoded = eng::UrlOpener::fileUrl(root.string());
    EXPECT_EQ(webpages::installedPrivacyPage((root / "build/marrowquintel").string()),
              encoded + "/build/share/doc/marrowquintel/privacy.html");
    EXPECT_EQ(webpages::installedPrivacyPage((root / "usr/games/marrowquintel").string()),
              encoded + "/usr/share/doc/marrowquintel/privacy.html");
    EXPECT_NE(encoded.find("mq%20privacy"), std::string::npos);
    EXPECT_EQ(webpages::installedPrivacyPage((root / "elsewhere/marrowquintel").string()), "");
    EXPECT_EQ(webpages::installedPrivacyPage(""), "");
    fs::remove_all(root);
}

}  // namespace
