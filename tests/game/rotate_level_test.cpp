// The rotating level on small type-3 boards: the stepless physics scene, the turn of the board
// about its hub (and a turn that takes over a running one), the wall check's four lines, the
// growth that lowers the row gap, and the shot that leaves the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/level.h"
#include "board/level_read_from_json.h"
#include "board/my_game_scene.h"
#include "bridges/sound_manager.h"
#include "engine/assets/animation_cache.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/silent/silent_audio_backend.h"
#include "engine/input/event_dispatcher.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/user_default.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "game/board_fixture.h"
#include "headless/shot_planner.h"
#include "play/bubble_cannon.h"
#include "play/level_scene_factory.h"
#include "play/rotate_level.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using eng::Vec2;
using Rows = std::vector<std::vector<int>>;

namespace {

constexpr int kColumns = 15;

// Rows 0 to 4 empty (the top wall line runs through row 0), a hub at (8, 5) and what `extra`
// adds, as (column, row, file value).
Rows hubBoard(const std::vector<std::vector<int>>& extra, int rows = 7) {
    Rows board(static_cast<std::size_t>(rows), std::vector<int>(kColumns, 0));
    board[5][8] = 12;
    for (const auto& e : extra) board[e[1]][e[0]] = e[2];
    return board;
}

int bubblesOnBoard(const Level* level) {
    int count = 0;
    for (const auto& line : level->bubbleMatrix)
        for (const Bubble* b : line) count += b ? 1 : 0;
    return count;
}

// A rotating level read from a board given row by row, on the stage of a headless director
// with the game's generated art, the store in a temporary directory.
class RotatePlay {
  public:
    explicit RotatePlay(const Rows& rows, int moves = 20, eng::Size frame = eng::Size(768, 1024))
        : harness_(frame) {
        dataDir_ = fs::temp_directory_path() /
                   ("mq_rotate_test_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        eng::UserDefault::setDataDirectory(dataDir_.string());
        eng::FileUtils::getInstance()->setAssetRoot(MQ_TEST_ASSETS);
        Bubble::resetStaticElements();
        applyLaunchSettings();
        auto* frames = eng::SpriteFrameCache::getInstance();
        for (const char* sheet :
             {"animations/Bubbles.plist", "Panel/Panels.plist", "animations/bubblenewbirst.plist"})
            frames->addSpriteFramesWithFile(sheet);
        eng::AnimationCache::getInstance()->addAnimationsWithFile("animations/animations.plist");
        LevelReadFromJson::readFromText(mqtest::levelText(3, rows, moves), "test level");
        scene_ = createLoadedLevelScene(1);
        if (scene_) {
            harness_.run(scene_);
            layer_ = dynamic_cast<RotateLevel*>(scene_->getChildByName("scrollLayer"));
        }
    }
    ~RotatePlay() {
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
        Bubble::resetStaticElements();
        eng::UserDefault::destroyInstance();
        std::error_code ignored;
        fs::remove_all(dataDir_, ignored);
    }

    eng::Scene* scene() const { return scene_; }
    RotateLevel* layer() const { return layer_; }
    Level* level() const { return layer_->gameScene->level; }
    eng::Layer* board() const { return layer_->gameScene->bubbleLayer; }
    Bubble* at(int column, int row) const { return level()->bubbleAt(row, column); }
    mqtest::Harness& harness() { return harness_; }
    Vec2 worldOf(const Bubble* b) const { return board()->convertToWorldSpace(b->getPosition()); }

    // Aims at `angle` degrees and lets go, as a finger does.
    void fire(float angle) {
        const Vec2 from = layer_->cannon->getCannonPosition();
        const float a = angle * 3.14159265f / 180.0f;
        harness_.tap(from + Vec2(std::cos(a), std::sin(a)) * 300.0f);
    }
    // Frames until the shot in flight has landed or gone.
    bool untilShotEnds(int maxFrames = 240) {
        return harness_.stepUntil([this] { return layer_->shotsInFlight.empty(); }, maxFrames);
    }

  private:
    mqtest::LogCapture quiet_;
    mqtest::Harness harness_;
    fs::path dataDir_;
    eng::Scene* scene_ = nullptr;
    RotateLevel* layer_ = nullptr;
};

// Also on a frame wider than the design's 3:4, whose visible origin is above y 0.
TEST(RotateLevel, SceneDoesNotStepAndTheBoardTurnsAboutTheHub) {
    for (eng::Size frame : {eng::Size(768, 1024), eng::Size(600, 768)}) {
        SCOPED_TRACE(frame.width);
        RotatePlay play(hubBoard({{9, 5, 3}, {7, 5, 3}}), 20, frame);
        ASSERT_NE(play.layer(), nullptr);
        ASSERT_NE(play.scene()->getPhysicsWorld(), nullptr);
        EXPECT_FALSE(play.scene()->getPhysicsWorld()->isAutoStep());
        EXPECT_EQ(Bubble::column_offset, 3);
        EXPECT_EQ(Bubble::column_rightoffset, 1);
        EXPECT_TRUE(play.layer()->isScheduled("chkWallCollision"));
        EXPECT_TRUE(play.layer()->isScheduled("special_floatingBubbles"));

        Bubble* hub = play.at(8, 5);
        ASSERT_NE(hub, nullptr);
        const Vec2 before = play.worldOf(hub);
        const Vec2 neighbour = play.worldOf(play.at(9, 5));
        play.board()->setRotation(90);
        const Vec2 after = play.worldOf(hub);
        EXPECT_NEAR(after.x, before.x, 0.01f);
        EXPECT_NEAR(after.y, before.y, 0.01f);
        // The right neighbour swings a quarter turn clockwise, to below the hub.
        EXPECT_NEAR(play.worldOf(play.at(9, 5)).y, before.y - (neighbour.x - before.x), 0.05f);
    }
}

TEST(RotateLevel, FactoryPicksTheVariantByLevelType) {
    RotatePlay play(hubBoard({{9, 5, 3}}));
    LevelReadFromJson::readFromText(mqtest::levelText(2, Rows(3, std::vector<int>(11, 1))), "t2");
    eng::Scene* scroll = createLoadedLevelScene(2);
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(dynamic_cast<RotateLevel*>(scroll->getChildByName("scrollLayer")), nullptr);
    EXPECT_NE(dynamic_cast<HelloWorld*>(scroll->getChildByName("scrollLayer")), nullptr);
    LevelReadFromJson::levelType = 7;
    EXPECT_EQ(createLoadedLevelScene(3), nullptr);
}

// The turn of the board: -0.5 x w degrees over 2 s, w = c x r, its sign flipped for a shot above
// the hub that moved toward the touched bubble's side.
TEST(RotateLevel, TurnFollowsTheShotsSideAndDirection) {
    struct Case {
        const char* what;
        Vec2 direction;
        Vec2 shotOffset;  // from the hub, world space
        bool leftOfTouched;
        float sign;  // of the turn, times 0.5 x |c| x r
    };
    const float k = std::sqrt(0.5f);
    const Case cases[] = {
        {"straight up", Vec2(0, 1), Vec2(-40, -90), true, 0},
        {"right, below the hub", Vec2(k, k), Vec2(-40, -90), true, -1},
        {"right, above, left of the touched", Vec2(k, k), Vec2(-40, 90), true, +1},
        {"right, above, right of the touched", Vec2(k, k), Vec2(140, 90), false, -1},
        {"left, above, right of the touched", Vec2(-k, k), Vec2(140, 90), false, -1},
        {"left, below the hub", Vec2(-k, k), Vec2(140, -90), false, +1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RotatePlay play(hubBoard({{9, 5, 3}, {9, 4, 3}}));
        RotateLevel* layer = play.layer();
        ASSERT_NE(layer, nullptr);
        const Vec2 hub = play.worldOf(play.at(8, 5));
        // Touched: the bubble at (9, 4), up and right of the hub; the shot sits on the layer.
        const Vec2 touched = play.worldOf(play.at(9, 4));
        Bubble* shot = Bubble::create();
        shot->setPosition(hub + c.shotOffset);
        layer->addChild(shot);
        ASSERT_EQ(shot->getPositionX() <= touched.x, c.leftOfTouched);
        *layer->shotDirection = c.direction;
        const Vec2 cell(9, 4);
        layer->rotate_Layer(&cell, shot);
        play.harness().stepSeconds(2.1);
        const float r = c.shotOffset.length();
        EXPECT_NEAR(play.board()->getRotation(), c.sign * 0.5f * std::fabs(c.direction.x) * r,
                    0.01f);
        // Straight up leaves the board exactly where it was.
        if (c.sign == 0) {
            EXPECT_EQ(play.board()->getRotation(), 0.0f);
        }
    }
}

TEST(RotateLevel, ALaterTurnTakesOverFromTheAngleOfItsStart) {
    RotatePlay play(hubBoard({{9, 5, 3}, {9, 4, 3}}));
    RotateLevel* layer = play.layer();
    ASSERT_NE(layer, nullptr);
    const Vec2 hub = play.worldOf(play.at(8, 5));
    const Vec2 cell(9, 4);
    Bubble* shot = Bubble::create();
    layer->addChild(shot);
    // Straight right, 80 below the hub: a turn of -40 degrees.
    *layer->shotDirection = Vec2(1, 0);
    shot->setPosition(hub + Vec2(0, -80));
    layer->rotate_Layer(&cell, shot);
    play.harness().stepSeconds(1.0);
    const float midway = play.board()->getRotation();
    // Half the time of a quadratic ease-out: three quarters of the turn.
    EXPECT_NEAR(midway, -30.0f, 1.0f);
    // Straight left from the same place: +40 degrees, from where the board is now.
    *layer->shotDirection = Vec2(-1, 0);
    layer->rotate_Layer(&cell, shot);
    play.harness().stepSeconds(1.5);
    EXPECT_LT(play.board()->getRotation(), midway + 40.0f);
    play.harness().stepSeconds(0.6);
    EXPECT_NEAR(play.board()->getRotation(), midway + 40.0f, 0.01f);
    EXPECT_EQ(play.board()->getNumberOfRunningActions(), 0u);
}

TEST(RotateLevel, ATurnNeedsTheHubOnTheBoard) {
    RotatePlay play(hubBoard({{9, 5, 3}, {9, 4, 3}}));
    RotateLevel* layer = play.layer();
    ASSERT_NE(layer, nullptr);
    Bubble* shot = Bubble::create();
    shot->setPosition(play.worldOf(play.at(8, 5)) + Vec2(0, -80));
    layer->addChild(shot);
    *layer->shotDirection = Vec2(1, 0);
    // The hub cut free: its cell is empty.
    Bubble* hub = play.at(8, 5);
    play.level()->bubbleMatrix[5][8] = nullptr;
    hub->removeFromParent();
    const Vec2 cell(9, 4);
    layer->rotate_Layer(&cell, shot);
    play.harness().stepSeconds(2.1);
    EXPECT_EQ(play.board()->getRotation(), 0.0f);
}

// Each case puts a bubble that hangs on the hub at a world point and runs one wall check.
TEST(RotateLevel, WallCheckDestroysBubblesAtTheFourLines) {
    // The frame is set up by each level's start, so the lines are read when a case runs.
    const AppVisibleGameFrame& f = g_visibleframeRect;
    auto h = [&] { return 50 * f.scaleFactor; };
    auto top = [&] { return f.visibleOrigin.y + f.visibleHeight - 2 * h(); };
    auto bottom8 = [&] { return f.visibleOrigin.y + 8 * h(); };
    struct Case {
        const char* what;
        std::function<Vec2(Vec2 own)> where;
        bool bursting;
        int rowGap;
        bool destroyed;
    };
    const Case cases[] = {
        {"29.9 from the left line", [&](Vec2 p) { return Vec2(f.visibleOrigin.x + 29.9f, p.y); },
         false, 8, true},
        {"30.1 from the left line", [&](Vec2 p) { return Vec2(f.visibleOrigin.x + 30.1f, p.y); },
         false, 8, false},
        {"at the left line, bursting", [&](Vec2 p) { return Vec2(f.visibleOrigin.x, p.y); }, true,
         8, false},
        {"20 beyond the right line",
         [&](Vec2 p) { return Vec2(RotateLevel::rightWallX() + 20, p.y); }, false, 8, true},
        {"29.9 under the top line", [&](Vec2 p) { return Vec2(p.x, top() - 29.9f); }, false, 8,
         true},
        {"30.1 under the top line", [&](Vec2 p) { return Vec2(p.x, top() - 30.1f); }, false, 8,
         false},
        {"39.9 above the bottom line", [&](Vec2 p) { return Vec2(p.x, bottom8() + 39.9f); }, false,
         8, true},
        {"40.1 above the bottom line", [&](Vec2 p) { return Vec2(p.x, bottom8() + 40.1f); }, false,
         8, false},
        {"a row below the line of gap 8", [&](Vec2 p) { return Vec2(p.x, bottom8() - h()); }, false,
         8, false},
        {"the same point with a gap of 7", [&](Vec2 p) { return Vec2(p.x, bottom8() - h()); },
         false, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RotatePlay play(hubBoard({{9, 5, 3}, {9, 6, 3}}));
        RotateLevel* layer = play.layer();
        ASSERT_NE(layer, nullptr);
        Bubble::ROW_GAP = c.rowGap;
        // On a turned board, so that the board's space and the screen's differ.
        play.board()->setRotation(30);
        Bubble* b = play.at(9, 6);
        ASSERT_NE(b, nullptr);
        b->isBursting = c.bursting;
        b->setPosition(play.board()->convertToNodeSpace(c.where(play.worldOf(b))));
        b->retain();
        auto particlesAt = [&](Vec2 p) {
            int n = 0;
            for (const eng::Node* child : play.board()->getChildren())
                if (dynamic_cast<const eng::ParticleSystemQuad*>(child) &&
                    child->getPosition().distance(p) < 0.01f)
                    ++n;
            return n;
        };
        layer->chkWallCollision(0);
        EXPECT_EQ(play.at(9, 6) == nullptr, c.destroyed);
        EXPECT_EQ(b->getParent() == nullptr, c.destroyed);
        // A destroyed bubble goes up in particles where it was, on the board.
        EXPECT_EQ(particlesAt(b->getPosition()), c.destroyed ? 1 : 0);
        EXPECT_NE(play.at(9, 5), nullptr);
        b->release();
    }
}

TEST(RotateLevel, WallCheckDropsWhatNoLongerHangsOnTheHub) {
    // (9, 6) touches the hub; (9, 7) hangs on it only through (9, 6).
    RotatePlay play(hubBoard({{9, 6, 3}, {9, 7, 4}}, 8));
    RotateLevel* layer = play.layer();
    ASSERT_NE(layer, nullptr);
    Bubble* link = play.at(9, 6);
    link->setPosition(play.board()->convertToNodeSpace(
        Vec2(g_visibleframeRect.visibleOrigin.x + 10, link->getPositionY())));
    Bubble* loose = play.at(9, 7);
    loose->retain();
    layer->chkWallCollision(0);
    EXPECT_EQ(play.at(9, 6), nullptr);
    EXPECT_EQ(play.at(9, 7), nullptr);
    EXPECT_NE(play.at(8, 5), nullptr);

    // The loose bubble does not hang where it came off (the physics world still does not step):
    // kicked upwards, it falls away under the scene's gravity and leaves the screen.
    ASSERT_EQ(loose->getParent(), layer);
    EXPECT_EQ(loose->getName(), "fallingbubble");
    const float start = loose->getPositionY();
    play.harness().stepSeconds(0.1);
    EXPECT_GT(loose->getPositionY(), start);
    EXPECT_TRUE(play.harness().stepUntil([&] { return loose->getParent() == nullptr; }, 60 * 4));
    EXPECT_FALSE(play.scene()->getPhysicsWorld()->isAutoStep());
    loose->release();
}

TEST(RotateLevel, LandingOnAFullLastRowAddsARowAndLowersTheRowGap) {
    // A shot straight up touches (8, 6) in the last row.
    RotatePlay play(hubBoard({{8, 6, 4}, {7, 6, 4}}));
    RotateLevel* layer = play.layer();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(LevelReadFromJson::total_row, 7);
    const float stripBefore = HelloWorld::lowerStripLimit();
    play.fire(90);
    ASSERT_TRUE(play.untilShotEnds());
    EXPECT_EQ(Bubble::ROW_GAP, 7);
    EXPECT_EQ(LevelReadFromJson::total_row, 8);
    EXPECT_EQ(play.level()->bubbleMatrix.size(), 8u);
    EXPECT_NEAR(RotateLevel::bottomWallY(), 7 * Bubble::rowHeight(), 0.01f);
    EXPECT_LT(HelloWorld::lowerStripLimit(), stripBefore);
    // The shot sits on the board beside the bubble it touched.
    EXPECT_EQ(bubblesOnBoard(play.level()), 4);
}

// The row gap stops falling while the cannon strip still holds the swap button and the holder:
// after the board has grown twice a tap on the swap button still swaps instead of firing.
TEST(RotateLevel, GrowthKeepsTheSwapButtonInTheCannonStrip) {
    // Hurdles in the last row; the one colour bubble stays apart, so no shot makes a group.
    RotatePlay play(hubBoard({{8, 6, 10}, {7, 6, 10}, {9, 4, 4}}));
    RotateLevel* layer = play.layer();
    ASSERT_NE(layer, nullptr);
    // Straight up three times: the first and the third land while the last row is occupied.
    for (int shot = 1; shot <= 3; ++shot) {
        SCOPED_TRACE(shot);
        ASSERT_TRUE(play.harness().stepUntil([&] { return !layer->cannon->isBusy; }, 120));
        play.fire(90);
        ASSERT_TRUE(play.untilShotEnds());
    }
    ASSERT_EQ(play.level()->bubbleMatrix.size(), 9u);
    EXPECT_EQ(Bubble::ROW_GAP, 7);
    const eng::Node* button = layer->getChildByName("swapButton");
    ASSERT_NE(button, nullptr);
    EXPECT_GE(HelloWorld::lowerStripLimit(), button->getBoundingBox().getMaxY());

    ASSERT_TRUE(play.harness().stepUntil(
        [&] { return !layer->cannon->isBusy && layer->burstQueue.empty(); }, 120));
    ASSERT_EQ(layer->cannon->magazine.size(), 2u);
    const Bubble* loaded = layer->cannon->magazine.front();
    const int moves = play.level()->movesLeft;
    const eng::Rect box = button->getBoundingBox();
    play.harness().tap(Vec2(box.getMidX(), box.getMidY()));
    EXPECT_TRUE(layer->shotsInFlight.empty());
    EXPECT_EQ(play.level()->movesLeft, moves);
    EXPECT_EQ(layer->cannon->magazine.back(), loaded);
}

TEST(RotateLevel, AShotThatLeavesTheScreenIsLostAndPlayGoesOn) {
    RotatePlay play(hubBoard({{9, 5, 4}}));
    RotateLevel* layer = play.layer();
    ASSERT_NE(layer, nullptr);
    const int moves = play.level()->movesLeft;
    play.fire(60);
    ASSERT_FALSE(layer->shotsInFlight.empty());
    Bubble* shot = layer->shotsInFlight.front();
    shot->retain();
    ASSERT_TRUE(play.untilShotEnds(200));
    EXPECT_EQ(shot->getParent(), nullptr);
    shot->release();
    EXPECT_EQ(play.level()->movesLeft, moves - 1);
    // The board did not turn and the cannon takes the next shot once it has reloaded.
    EXPECT_EQ(play.board()->getRotation(), 0.0f);
    play.harness().stepSeconds(0.3);
    play.fire(100);
    EXPECT_FALSE(layer->shotsInFlight.empty());
}

// A shot that turns into a zombie dissolves its zombie group when the group counts five.
TEST(RotateLevel, ZombieGroupOfFiveDissolvesFourDoesNot) {
    for (int zombies : {3, 4}) {
        SCOPED_TRACE(zombies);
        // Zombies in row 6 from column 8 leftward; the only colour on the board (4) is far
        // from where the shot lands, so the shot makes no group of its own.
        std::vector<std::vector<int>> extra = {{9, 4, 4}};
        for (int i = 0; i < zombies; ++i) extra.push_back({8 - i, 6, 14});
        RotatePlay play(hubBoard(extra));
        RotateLevel* layer = play.layer();
        ASSERT_NE(layer, nullptr);
        play.fire(90);
        ASSERT_TRUE(play.untilShotEnds());
        int left = 0;
        for (const auto& line : play.level()->bubbleMatrix)
            for (Bubble* b : line) left += (b && b->image_id == BubbleKind::ZOMBIE) ? 1 : 0;
        // The shot is a zombie too: four stay, five go.
        EXPECT_EQ(left, zombies + 1 >= 5 ? 0 : zombies + 1);
    }
}

// Counts the zombie sound (id 13) the game plays.
class ZombieSoundCount : public eng::SilentAudioBackend {
  public:
    explicit ZombieSoundCount(int* count) : count_(count) {}
    int playEffect(const std::string& path, bool, float, float, float) override {
        if (fs::path(path).filename() ==
            fs::path(SoundManager::soundFile(Sound::LazyBubbleHit)).filename())
            ++*count_;
        return 0;
    }

  private:
    int* count_;
};

// Every zombie beside the shot turns it, as on scrolling boards: two zombie neighbours, two
// conversions (and two zombie sounds); a group of four dissolves nothing.
TEST(RotateLevel, EachZombieNeighbourTurnsTheShot) {
    RotatePlay play(hubBoard({{9, 4, 4}, {7, 6, 14}, {8, 6, 14}, {9, 6, 14}}));
    RotateLevel* layer = play.layer();
    ASSERT_NE(layer, nullptr);
    int sounds = 0;
    eng::AudioEngine::getInstance().setBackend(std::make_unique<ZombieSoundCount>(&sounds));
    play.fire(90);
    const bool ended = play.untilShotEnds();
    eng::AudioEngine::getInstance().setBackend(nullptr);
    ASSERT_TRUE(ended);
    int zombies = 0, beside = 0;
    Bubble* shot = nullptr;
    for (const auto& line : play.level()->bubbleMatrix)
        for (Bubble* b : line)
            if (b && b->image_id == 14 && b->row == 7) shot = b;
    ASSERT_NE(shot, nullptr);
    for (Bubble* n : layer->neighbour_BubblesList(shot->row, shot->column))
        beside += (n && n->image_id == BubbleKind::ZOMBIE) ? 1 : 0;
    for (const auto& line : play.level()->bubbleMatrix)
        for (Bubble* b : line) zombies += (b && b->image_id == BubbleKind::ZOMBIE) ? 1 : 0;
    EXPECT_EQ(beside, 2);
    EXPECT_EQ(sounds, 2);
    EXPECT_EQ(zombies, 4);
}

// Neither a gabriz bubble nor a reaper's cage reacts to a shot beside it on this board.
TEST(RotateLevel, GabrizAndReaperCageDoNotReactOnThisBoard) {
    {
        SCOPED_TRACE("gabriz");
        RotatePlay play(hubBoard({{8, 6, 24}, {9, 4, 4}}));
        RotateLevel* layer = play.layer();
        ASSERT_NE(layer, nullptr);
        play.fire(90);
        ASSERT_TRUE(play.untilShotEnds());
        Bubble* gabriz = play.at(8, 6);
        ASSERT_NE(gabriz, nullptr);
        ASSERT_NE(gabriz->getChildByTag(24), nullptr);
        EXPECT_EQ(gabriz->getChildByTag(24)->getName(), "gabrizchild1.png");
        // The hub, the gabriz, the colour bubble and the shot.
        EXPECT_EQ(bubblesOnBoard(play.level()), 4);
    }
    {
        SCOPED_TRACE("reaper's cage");
        // A reaper at (8, 7) caged by its six neighbours, two of them beside the hub; the cage
        // cells give the only colour, 0, so the shot is of colour 0, the one that frees a reaper
        // on scrolling boards.
        RotatePlay play(hubBoard({{8, 7, 32}}, 10));
        RotateLevel* layer = play.layer();
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->cannon->magazine.front()->image_id, 0);
        play.fire(90);
        ASSERT_TRUE(play.untilShotEnds());
        play.harness().stepSeconds(0.5);
        ASSERT_NE(play.at(8, 7), nullptr);
        EXPECT_EQ(play.at(8, 7)->image_id, BubbleKind::REAPER);
        EXPECT_EQ(layer->collectedTargets, 0);
        // The hub, the reaper, its six cage cells and the shot.
        EXPECT_EQ(bubblesOnBoard(play.level()), 9);
    }
}

}  // namespace

namespace {

// The hub's last two neighbours, a plain 5 and a spelled 45, and a shot of colour 5 between them:
// the three burst (the spelled one too), the hub is cut free and the level is won.
TEST(RotateLevel, CuttingTheHubFreeWinsEvenWithASpelledNeighbour) {
    RotatePlay play(hubBoard({{8, 6, 5}, {9, 6, 45}}), 3);
    RotateLevel* layer = play.layer();
    ASSERT_NE(layer, nullptr);
    play.fire(90);
    ASSERT_TRUE(play.untilShotEnds());
    ASSERT_TRUE(play.harness().stepUntil(
        [&] { return layer->outcome != HelloWorld::Outcome::Playing; }, 60 * 30));
    EXPECT_EQ(layer->outcome, HelloWorld::Outcome::Won);
    EXPECT_EQ(layer->collectedTargets, 1);
    EXPECT_EQ(play.at(9, 6), nullptr);
    EXPECT_EQ(play.at(8, 5), nullptr);
}

}  // namespace

namespace {

// The automatic player's planner on a board already turned about its hub: the cell it predicts
// is the cell the shot settles in.
TEST(RotateLevel, PlannerPredictsLandingsOnATurnedBoard) {
    for (float turn : {0.0f, 35.0f, -120.0f}) {
        for (double angle : {70.0, 84.0, 90.0, 97.5, 112.0}) {
            SCOPED_TRACE(std::to_string(turn) + " / " + std::to_string(angle));
            RotatePlay play(hubBoard({{9, 5, 3},
                                      {9, 4, 4},
                                      {8, 4, 3},
                                      {7, 5, 4},
                                      {8, 6, 3},
                                      {9, 6, 4},
                                      {10, 6, 3},
                                      {7, 6, 4}}));
            RotateLevel* layer = play.layer();
            ASSERT_NE(layer, nullptr);
            play.board()->setRotation(turn);
            ShotPlanner planner(layer);
            Vec2 touch;
            ASSERT_TRUE(planner.touchPointFor(angle, &touch));
            const ShotPlanner::Flight flight = planner.predict(touch);
            mqtest::Harness& h = play.harness();
            auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
            dispatcher->dispatchTouch(eng::TouchPhase::Began, touch);
            dispatcher->dispatchTouch(eng::TouchPhase::Ended, touch);
            ASSERT_FALSE(layer->shotsInFlight.empty());
            Bubble* shot = layer->shotsInFlight.front();
            shot->retain();
            ASSERT_TRUE(h.stepUntil([&] { return layer->shotsInFlight.empty(); }, 600));
            const bool onBoard = shot->getParent() == play.board();
            EXPECT_EQ(onBoard, flight.lands);
            if (onBoard && flight.lands) {
                EXPECT_EQ(shot->column, static_cast<int>(flight.cell.x));
                EXPECT_EQ(shot->row, static_cast<int>(flight.cell.y));
            }
            shot->release();
        }
    }
}

}  // namespace
