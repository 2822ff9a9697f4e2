#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "bridges/desktop_host.h"
#include "bridges/web_pages.h"
#include "engine/assets/bitmap_font.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/silent/silent_audio_backend.h"
#include "engine/platform/java_bridge.h"
#include "engine/platform/url_opener.h"
#include "engine/platform/user_default.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/game_state.h"
#include "screens/level_page.h"
#include "screens/level_start.h"
#include "support/harness.h"

namespace mqtest {

// Remembers the sound effects played and what the music was asked to do.
class SoundLog : public eng::SilentAudioBackend {
  public:
    explicit SoundLog(std::vector<std::string>* out) : out_(out) {}
    int playEffect(const std::string& path, bool, float, float, float) override {
        out_->push_back(std::filesystem::path(path).filename().string());
        return 1;
    }
    void pauseMusic() override {
        SilentAudioBackend::pauseMusic();
        out_->push_back("pause music");
    }
    void resumeMusic() override {
        SilentAudioBackend::resumeMusic();
        out_->push_back("resume music");
    }

  private:
    std::vector<std::string>* out_;
};

// The game's screens on a headless director with a 540x960 window (a visible frame of 576x1024
// design units), the generated art and the desktop host, the store in a temporary directory and
// the sound effects recorded in `sounds`.
class ScreensTest : public ::testing::Test {
  protected:
    explicit ScreensTest(eng::Size frame = eng::Size(540, 960)) : harness_(frame) {}

    void SetUp() override {
        // One directory per test and suite: ctest runs tests side by side.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("mq_screens_") + test->test_suite_name() + "_" + test->name() + "_" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        eng::UserDefault::destroyInstance();
        eng::UserDefault::setDataDirectory(dir_.string());
        eng::FileUtils::getInstance()->setAssetRoot(MQ_TEST_ASSETS);
        eng::AudioEngine::getInstance().setBackend(std::make_unique<SoundLog>(&sounds));
        eng::UrlOpener::setLauncher([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return true;
        });
        Bubble::resetStaticElements();
        // The progress in memory as a fresh start has it: an empty store keeps what the tables
        // hold, and a test before this one in the same process may have filled them.
        LevelPage::levelStars.assign(LevelPage::total_levels, 0);
        LevelPage::levelBestScores.assign(LevelPage::total_levels, 0);
        LevelPage::unlockedLevelNo = 0;
        applyLaunchSettings();
        loadGameArt();
        DesktopHost::install();
        // Every page with an address, as a build that sets them has it.
        for (int page = 0; page <= int(webpages::Page::Privacy); ++page)
            webpages::standInAddress(webpages::Page(page),
                                     "https://pages.example/" + std::to_string(page));
    }
    void TearDown() override {
        for (int page = 0; page <= int(webpages::Page::Privacy); ++page)
            webpages::standInAddress(webpages::Page(page), std::nullopt);
        eng::UrlOpener::setLauncher(nullptr);
        eng::JavaBridge::getInstance().unregisterAll();
        eng::AudioEngine::getInstance().setBackend(nullptr);
        eng::Director::reset();
        mqtest::forgetGameState(dir_);
    }

    static eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
    static eng::Scene* running() { return eng::Director::getInstance()->getRunningScene(); }

    // The first node of that name under `root` (the running scene by default), depth first in
    // drawing order; null if none.
    static eng::Node* find(const std::string& name, eng::Node* root = nullptr) {
        if (!root) root = running();
        if (!root) return nullptr;
        for (eng::Node* child : root->getChildren()) {
            if (child->getName() == name) return child;
            if (eng::Node* deeper = find(name, child)) return deeper;
        }
        return nullptr;
    }
    template <typename T>
    static T find(const std::string& name, eng::Node* root = nullptr) {
        return dynamic_cast<T>(find(name, root));
    }
    // The centre of a node's box in the world.
    static eng::Vec2 centreOf(const eng::Node* node) {
        const eng::Size size = node->getContentSize();
        return node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    }
    void tap(const eng::Node* node) {
        ASSERT_NE(node, nullptr);
        harness_.tap(centreOf(node));
    }
    int count(const std::string& sound) const {
        int n = 0;
        for (const std::string& s : sounds) n += s == sound;
        return n;
    }

    Harness harness_;
    std::filesystem::path dir_;
    std::vector<std::string> sounds;
    std::vector<std::string> opened;
};

}  // namespace mqtest
