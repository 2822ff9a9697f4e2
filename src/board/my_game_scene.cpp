/*
 * Puts a level's bubble matrix on screen and picks colours for new bubbles. The constructor makes
 * the layer, then the level, then sizes the grid; add_Images_For_Bubbles later goes through the
 * matrix, places and decorates each bubble and hangs it on the layer. Level::bubbleMatrix is the
 * shared state: a null entry is an empty cell and row 0 is the top. Part of the layout lives in
 * static Bubble fields, so it is common to all boards, and rowOffset among them decides which rows
 * the colour search sees.
 */
#include "board/my_game_scene.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/frame_animation.h"
#include "board/level_read_from_json.h"
#include "board/play_scene.h"
#include "engine/actions/actions.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/skeleton_animation.h"

namespace {

constexpr int kBubbleLayerTag = 10;

// A sprite showing a cached frame; when the cache lacks the frame the sprite stays empty.
eng::Sprite* frameSprite(const std::string& frameName) {
    eng::Sprite* sprite = eng::Sprite::create();
    if (sprite) sprite->setSpriteFrame(frameName);
    return sprite;
}

// The middle of the node's box measured from the box's own corner, used to place children: a 60 by
// 60 box gives (30, 30).
eng::Vec2 centreOf(eng::Node* node) {
    const eng::Rect box = node->getBoundingBox();
    return {box.size.width / 2, box.size.height / 2};
}

// The staggered board is centred: even rows start a quarter cell right of the grid origin.
constexpr float kStaggerShiftCells = 0.25f;
// A gabriz bubble's inner wheel turns 2 degrees every 0.01 s.
constexpr float kGabrizTurnSeconds = 0.01f;
// Together these make 200 degrees a second, a full turn in 1.8 s.
constexpr int kGabrizTurnDegrees = 2;
// Decorations: the row eliminator's sparks, the caged cub, the markers over empty top cells.
constexpr float kSparkScale = 1.3f;
constexpr float kCagedCubScale = 0.2f;
constexpr float kTopMarkerScale = 0.6f;

}  // namespace

// The scene may be null: the layer then gets no parent here. Sizing comes last and reads the
// global LevelReadFromJson::total_column, which must hold this level's width by then.
MyGameScene::MyGameScene(PlayScene* scene, int levelNumber, Level::GAMETYPE type) : scene_(scene) {
    bubbleLayer = eng::Layer::create();
    bubbleLayer->setName("bubbleLayer");
    bubbleLayer->setTag(kBubbleLayerTag);
    if (scene_) scene_->addChild(bubbleLayer);
    level = new Level(levelNumber, type);
    setGrid_Dimensions();
}

MyGameScene::~MyGameScene() {
    delete level;
}

// With 12 columns, no offsets and 60-unit cells the origin lies 360 + 15 = 375 left of the centre
// and the width is 720 + 30 = 750, so the board is centred. The extra half cell in the width makes
// room for the staggered rows.
void MyGameScene::setGrid_Dimensions() {
    Bubble::usable_ScreenRows = Bubble::kShownRows;
    const int c = Bubble::cellWidth();
    const int columns = LevelReadFromJson::total_column;
    Bubble::BubbleGrid_OriginX = g_visibleframeRect.center.x -
                                 static_cast<float>(((columns - Bubble::column_offset) * c) / 2) -
                                 kStaggerShiftCells * c;
    const int width = (columns - Bubble::column_offset - Bubble::column_rightoffset) * c + c / 2;
    g_visibleframeRect.setDesignRect(
        eng::Size(static_cast<float>(width), g_visibleframeRect.visibleHeight));
}

void MyGameScene::add_Images_For_Bubbles() {
    // Goes first: it fills empty slots around big cages with new bubbles, which the loop below
    // must place and add, and which must not count as empty top cells.
    editNeighboursofBigCageBubble();
    for (auto& line : level->bubbleMatrix) {
        for (Bubble* bubble : line) {
            if (!bubble) continue;
            bubble->set_BubblePosition();
            // Cage cells get a position and a parent but no picture or decoration of their own.
            if (bubble->category != BubbleKind::CAGE_CATEGORY) {
                bubble->showOwnPicture();
                decorate(bubble);
            }
            bubbleLayer->addChild(bubble);
        }
    }
    if (level->gameType == Level::CLEAR_THE_TOP) placeTopMarkers();
}

void MyGameScene::decorate(Bubble* bubble) {
    const eng::Vec2 centre = centreOf(bubble);
    switch (bubble->image_id) {
        case BubbleKind::GABRIZ: {
            eng::Sprite* child = frameSprite("gabrizchild1.png");
            child->setPosition(centre);
            child->runAction(eng::RepeatForever::create(
                eng::RotateBy::create(kGabrizTurnSeconds, kGabrizTurnDegrees)));
            child->setName("gabrizchild1.png");
            child->setTag(BubbleKind::GABRIZ);
            bubble->addChild(child);
            eng::Sprite* cover = frameSprite("emptybubble.png");
            cover->setPosition(centre);
            bubble->addChild(cover);
            break;
        }
        case BubbleKind::ROW_ELIMINATOR: {
            eng::Sprite* elec = frameSprite("elec0.png");
            elec->setScale(kSparkScale);
            elec->setPosition(centre);
            bubble->addChild(elec, 1);
            runFrameAnimationForever(elec, "electriccloth");
            break;
        }
        case BubbleKind::ZOMBIE:
            bubble->simpleToZombiebubble();
            break;
        case BubbleKind::BOMB:
            runFrameAnimationForever(bubble, "bomb");
            break;
        case BubbleKind::HIDDEN: {
            eng::Sprite* back = frameSprite("back.png");
            back->setPosition(centre);
            // Each hidden bubble turns at its own pace.
            const double u = static_cast<double>(eng::sharedRandom()()) / 4294967296.0;
            // For a draw below 2^32, u runs from 0 to just under 1, so a step lasts 0.2 to 1 s.
            // With u = 0.5 and 12 degrees the sprite turns 12 degrees in 0.6 s, or 20 a second.
            const float stepTime = static_cast<float>(0.2 + 0.8 * u);
            const int degrees = eng::randomInt(5, 20);
            back->runAction(eng::RepeatForever::create(
                eng::RotateBy::create(stepTime, static_cast<float>(degrees))));
            // One below the bubble's own order: a bubble at 0 gives -1, under children added at 0.
            bubble->addChild(back, bubble->getLocalZOrder() - 1);
            break;
        }
        case BubbleKind::PANDA: {
            // The crying cub under its glass.
            if (auto* cub = eng::SkeletonAnimation::createWithJsonFile(
                    "Small-panda/small-panda.json", "Small-panda/small-panda.atlas", 1.0f)) {
                cub->setName("pikaachoo");
                cub->setAnimation(0, "baby-panda-cry", true);
                cub->setPosition(bubble->getContentSize().width / 2, 0);
                bubble->addChild(cub);
                cub->setScale(kCagedCubScale);
            }
            // The glass is added even when the cub's skeleton could not be made.
            eng::Sprite* glass = frameSprite("emptybubble.png");
            glass->setName("emptyBubble");
            glass->setPosition(centre);
            bubble->addChild(glass);
            break;
        }
        default:
            break;
    }
}

// Adds one topMarkers entry per top cell, null where a bubble sits, so that an index in the list
// is a column when the list starts empty. A row of bubble, empty, bubble gives null, marker, null.
void MyGameScene::placeTopMarkers() {
    if (level->bubbleMatrix.empty()) return;
    const auto& top = level->bubbleMatrix[0];
    for (std::size_t c = 0; c < top.size(); ++c) {
        if (top[c]) {
            level->topMarkers.push_back(nullptr);
            continue;
        }
        eng::Sprite* marker = frameSprite("atomic0.png");
        marker->setScale(kTopMarkerScale);
        marker->setPosition(Bubble::calculate_Spritepos(eng::Vec2(static_cast<float>(c), 0)));
        bubbleLayer->addChild(marker);
        runFrameAnimationForever(marker, "atomic");
        level->topMarkers.push_back(marker);
        // A top cell that is empty from the start counts as a target already collected.
        if (scene_) scene_->collectedTargets += 1;
    }
}

// Hides the rows that do not fit: 14 rows with 10 usable give an offset of 4. A board that fits
// leaves rowOffset as it was.
void MyGameScene::set_Rowoffset() {
    const int rows = static_cast<int>(level->bubbleMatrix.size());
    if (rows > Bubble::usable_ScreenRows) Bubble::rowOffset = rows - Bubble::usable_ScreenRows;
}

// The cell is (column, row), not (row, column). The anchor is a fraction of the window size: a
// pivot at (180, 400) in a 720 by 1280 window gives (0.25, 0.3125).
void MyGameScene::setLayer_AnchorPoint(const eng::Vec2& cell) {
    const int column = static_cast<int>(cell.x);
    const int row = static_cast<int>(cell.y);
    eng::Vec2 at;
    if (Bubble* pivot = level->bubbleAt(row, column)) {
        at = pivot->getPosition();
    } else {
        eng::log::warning("no bubble in the pivot cell (" + std::to_string(column) + ", " +
                          std::to_string(row) + "); turning about the cell's point");
        at = Bubble::calculate_Spritepos(
            eng::Vec2(static_cast<float>(column), static_cast<float>(row)));
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // Without a real window size the division below has no meaning, so the old anchor stays.
    if (win.width <= 0 || win.height <= 0) return;
    bubbleLayer->setAnchorPoint(eng::Vec2(at.x / win.width, at.y / win.height));
}

// The list is taken by value, so the shuffle does not disturb the caller's order.
Bubble* MyGameScene::createSimpleBubble(std::vector<int> colours) {
    if (colours.empty()) {
        eng::log::error("a cannon bubble was asked for with no colours; using colour 0");
        colours.push_back(0);
    }
    // The cannon's pick is shuffled apart from the game's shared generator, seeded from the
    // engine clock's count of microseconds (simulated headless, so a headless run repeats).
    const auto now = static_cast<std::uint32_t>(static_cast<std::uint64_t>(eng::clockNow() * 1e6));
    constexpr auto kModulus = std::minstd_rand::modulus;
    // This generator only multiplies its state, so a state of 0 would stay 0; a clock count that
    // is a multiple of the modulus therefore seeds 1.
    std::minstd_rand pick(now % kModulus == 0 ? 1u : now % kModulus);
    // Each step swaps in a random entry from i to the end; only the front one is used. Duplicates
    // add weight: from 2, 2, 5 the colour 2 comes up two times in three.
    for (std::size_t i = 0; i + 1 < colours.size(); ++i) {
        std::uniform_int_distribution<std::size_t> at(i, colours.size() - 1);
        std::swap(colours[i], colours[at(pick)]);
    }
    Bubble* bubble = Bubble::create();
    if (!bubble) return nullptr;
    // The -1 values stand for no grid cell, as the bubble is not in the matrix.
    bubble->init_Bubble(-1, -1, colours.front());
    bubble->showOwnPicture();
    return bubble;
}

std::vector<int> MyGameScene::getBubbleTypeinMainbubbleMatrix() {
    std::vector<int> colours;
    const auto& matrix = level->bubbleMatrix;
    // The index is signed so that it can pass below 0. With 14 rows and rowOffset 4 it visits rows
    // 13 down to 4.
    for (int r = static_cast<int>(matrix.size()) - 1; r >= Bubble::rowOffset && r >= 0; --r) {
        for (Bubble* bubble : matrix[r]) {
            if (!bubble || bubble->isBursting) continue;
            const int colour = BubbleKind::colourOf(bubble->image_id, bubble->category);
            if (colour < 0) continue;
            if (std::find(colours.begin(), colours.end(), colour) == colours.end())
                colours.push_back(colour);
        }
    }
    // The result can still be empty, so callers have to check before picking from it.
    if (colours.empty() && scene_) colours = scene_->cannonMagazineCodes();
    return colours;
}
