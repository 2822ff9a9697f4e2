#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/level.h"
#include "board/level_read_from_json.h"
#include "board/my_game_scene.h"
#include "engine/assets/animation_cache.h"
#include "engine/assets/bitmap_font.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/platform/java_bridge.h"
#include "engine/platform/user_default.h"
#include "engine/scene/scene.h"
#include "game/board_fixture.h"
#include "game/game_state.h"
#include "play/game_screens.h"
#include "play/scroll_level.h"
#include "support/harness.h"

namespace mqtest {

// A scrolling level on the stage of a headless director, built from a board given row by row
// (file values: 0 empty, 9 colour 0), with the game's generated art and animations loaded and
// the store in a temporary directory. The level's layer is the scene's "scrollLayer".
class PlayTest {
  public:
    PlayTest(int type, const std::vector<std::vector<int>>& rows, int moves = 20,
             eng::Size frame = eng::Size(768, 1024))
        : harness_(frame) {
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("mq_play_test_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        eng::UserDefault::setDataDirectory(dataDir_.string());
        eng::FileUtils::getInstance()->setAssetRoot(MQ_TEST_ASSETS);
        Bubble::resetStaticElements();
        Bubble::BubbleGrid_OriginX = 0;
        // No screens above the level (a test before this one in the same process may have
        // installed them): the offer would otherwise come up as a popup and take the taps.
        GameScreens::levelSelection = nullptr;
        GameScreens::pause = nullptr;
        GameScreens::bonusOffer = nullptr;
        GameScreens::result = nullptr;
        applyLaunchSettings();
        loadArt();
        LevelReadFromJson::readFromText(levelText(type, rows, moves), "test level");
        scene_ = ScrollLevel::createScene(static_cast<Level::GAMETYPE>(type), 1);
        if (scene_) {
            harness_.run(scene_);
            layer_ = dynamic_cast<ScrollLevel*>(scene_->getChildByName("scrollLayer"));
        }
    }
    ~PlayTest() {
        eng::JavaBridge::getInstance().unregisterAll();
        mqtest::forgetGameState(dataDir_);
    }

    ScrollLevel* layer() const { return layer_; }
    Level* level() const { return layer_->gameScene->level; }
    MyGameScene* board() const { return layer_->gameScene; }
    Bubble* at(int column, int row) const { return level()->bubbleAt(row, column); }
    Harness& harness() { return harness_; }
    // The ads manager of the host says whether a rewarded video is ready.
    void setVideoLoaded(bool loaded) {
        eng::JavaBridge::getInstance().registerStaticMethod(
            "com/talvix/marrowquintel/AdsManager", "isRewardVideoLoaded", "()Z",
            [loaded](const std::vector<eng::JavaValue>&) {
                return eng::JavaValue::ofBool(loaded);
            });
    }

  private:
    static void loadArt() {
        auto* frames = eng::SpriteFrameCache::getInstance();
        for (const char* sheet :
             {"animations/Bubbles.plist", "Panel/Panels.plist", "animations/bubblenewbirst.plist",
              "animations/glare-reveal.plist", "animations/boombastic-wh.plist",
              "animations/blastcircular.plist", "animations/newlightining.plist",
              "animations/bubbleseteffect.plist", "animations/electric-ball.plist"})
            frames->addSpriteFramesWithFile(sheet);
        eng::AnimationCache::getInstance()->addAnimationsWithFile("animations/animations.plist");
    }

    Harness harness_;
    std::filesystem::path dataDir_;
    eng::Scene* scene_ = nullptr;
    ScrollLevel* layer_ = nullptr;
};

}  // namespace mqtest
