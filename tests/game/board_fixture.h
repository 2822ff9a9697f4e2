#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/level_read_from_json.h"
#include "board/my_game_scene.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture2d.h"
#include "engine/scene/scene.h"
#include "play/hello_world.h"
#include "support/harness.h"

namespace mqtest {

// Puts 57 x 57 frames of the given names into the sprite-frame cache (one small texture), as
// the game's sheets would. Tests remove them with removeSpriteFrames().
inline void addTestFrames(const std::vector<std::string>& names) {
    auto* texture = new eng::Texture2D();
    texture->initWithRgba(57, 57, std::vector<std::uint8_t>(57 * 57 * 4, 255));
    for (const std::string& name : names)
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(
            eng::SpriteFrame::create(texture, eng::Rect(0, 0, 57, 57)), name);
    texture->release();
}

// Level text for a board given row by row in file values (0 empty, 9 colour 0).
inline std::string levelText(int type, const std::vector<std::vector<int>>& rows, int moves = 20) {
    std::string text = "{\"leveltype\": " + std::to_string(type) +
                       ", \"move\": " + std::to_string(moves) + ", \"a\": [";
    bool first = true;
    for (const auto& row : rows)
        for (int v : row) {
            if (!first) text += ", ";
            text += std::to_string(v);
            first = false;
        }
    return text + "]}";
}

// A headless director at a visible frame, the launch settings applied, and the grid statics as
// a level start leaves them.
class BoardTest {
  public:
    explicit BoardTest(eng::Size frame = eng::Size(768, 1024)) : harness_(frame) {
        Bubble::resetStaticElements();
        Bubble::BubbleGrid_OriginX = 0;
        applyLaunchSettings();
    }
    ~BoardTest() {
        if (scene_) scene_->release();
        Bubble::resetStaticElements();
    }

    // Reads the board and builds it as a scrolling (types 1, 2) or rotating (type 3) level does.
    HelloWorld* build(int type, const std::vector<std::vector<int>>& rows, bool images = true) {
        LevelReadFromJson::readFromText(levelText(type, rows), "test level");
        const bool rotating = type == 3;
        Bubble::column_offset = rotating ? 3 : 0;
        Bubble::column_rightoffset = rotating ? 1 : 0;
        if (scene_) scene_->release();
        scene_ = new HelloWorld(1);
        scene_->init();
        scene_->gameScene =
            new MyGameScene(scene_, 1, static_cast<Level::GAMETYPE>(LevelReadFromJson::levelType));
        if (images) scene_->gameScene->add_Images_For_Bubbles();
        return scene_;
    }
    // Puts the level's layer on the stage, so that its nodes enter and their actions run.
    void stage() {
        eng::Scene* stageScene = eng::Scene::create();
        stageScene->addChild(scene_);
        harness_.run(stageScene);
    }
    MyGameScene* board() const { return scene_->gameScene; }
    Level* level() const { return scene_->gameScene->level; }
    Bubble* at(int column, int row) const { return level()->bubbleAt(row, column); }
    Harness& harness() { return harness_; }

  private:
    Harness harness_;
    HelloWorld* scene_ = nullptr;
};

}  // namespace mqtest
