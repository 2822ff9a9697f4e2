#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/bubble.h"
#include "board/level_read_from_json.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture2d.h"
#include "engine/scene/sprite.h"
#include "game/board_fixture.h"
#include "play/bubble_cannon.h"
#include "play/my_ray.h"
#include "support/harness.h"

namespace {

using eng::Vec2;
using Rows = std::vector<std::vector<int>>;

using mqtest::addFrame;

// On a 768 x 1024 frame the scale is 1: dots 50 apart, cells 57 wide and 50 high, the design
// rectangle from 56.5 to 711.5, so the mirror lines are at 84.5 (left) and 683.5 (right).
constexpr float kLeftMirror = 56.5f + 28;
constexpr float kDesignRight = 711.5f;

class AimingGuideTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No asset root or search paths left by an earlier test: the cannon's pictures are the
        // frames below, not the shipped files of the same names.
        eng::FileUtils::destroyInstance();
        addFrame("cannon-newtop.png", 60, 100);  // 80 high at the cannon's scale
        addFrame("particle.png", 8, 8);
        for (int c = 0; c < 9; ++c) addFrame(std::to_string(c) + ".png", 57, 57);
    }
    void TearDown() override { eng::SpriteFrameCache::getInstance()->removeSpriteFrames(); }

    // A board of `rows` with the aiming guide starting at `origin` (the cannon position).
    HelloWorld* build(const Rows& rows, Vec2 origin) {
        scene = board.build(2, rows);
        scene->cannon = BubbleCannon::create("cannon-newtop.png", "leg-new.png");
        scene->cannon->spawnCannon(origin + Vec2(0, 80), scene);
        scene->ray.add_AimHelper(scene);
        board.stage();
        return scene;
    }
    MyRay& ray() { return scene->ray; }
    // Index of the first hidden dot (15 when all are visible).
    int firstHidden() {
        int i = 0;
        while (i < MyRay::totalcirclePoints && ray().dots[i]->getOpacity() == 255) ++i;
        for (int j = i; j < MyRay::totalcirclePoints; ++j)
            EXPECT_EQ(ray().dots[j]->getOpacity(), 0) << "dot " << j << " after the cut";
        return i;
    }
    static Vec2 cellCentre(int column, int row) {
        return Bubble::calculate_Spritepos(Vec2(float(column), float(row)));
    }

    mqtest::BoardTest board;
    HelloWorld* scene = nullptr;
};

Rows emptyRows(int n) {
    return Rows(n, std::vector<int>(11, 0));
}

TEST_F(AimingGuideTest, DotsStartStraightUpFromTheCannonAndPulse) {
    build(emptyRows(3), Vec2(384, 200));
    EXPECT_EQ(ray().origin, Vec2(384, 200));
    ASSERT_EQ(ray().dots.size(), 15u);
    ASSERT_EQ(ray().dotPositions.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(ray().dotPositions[i], Vec2(384, 200 + 50.0f * i));
        EXPECT_EQ(ray().dots[i]->getParent(), scene);
        EXPECT_EQ(ray().dots[i]->getLocalZOrder(), 1);
        EXPECT_EQ(ray().dots[i]->getNumberOfRunningActions(), 1u);
    }
    ray().add_AimHelper(scene);  // once per scene
    EXPECT_EQ(ray().dots.size(), 15u);
    EXPECT_EQ(scene->getChildrenCount(), 15u + 4u);  // dots, board layer, legs, barrel, base
}

TEST_F(AimingGuideTest, StraightUpOnAnEmptyBoardShowsEveryDot) {
    build(emptyRows(3), Vec2(384, 200));
    ray().hideRay();
    ray().unhideRay();
    ray().update(scene, 90, nullptr);
    EXPECT_EQ(firstHidden(), 15);
    for (int i = 0; i < 15; ++i) {
        EXPECT_NEAR(ray().dots[i]->getPositionX(), 384, 1e-3) << i;
        EXPECT_NEAR(ray().dots[i]->getPositionY(), 200 + 50.0f * i, 1e-3) << i;
    }
    ray().hideRay();
    for (eng::Sprite* dot : ray().dots) EXPECT_EQ(dot->getOpacity(), 0);
    ray().unhideRay();
    for (eng::Sprite* dot : ray().dots) EXPECT_EQ(dot->getOpacity(), 255);
}

TEST_F(AimingGuideTest, DotsPastASideAreMirroredOnceAtIt) {
    struct Case {
        float angle;
        float originX;
        int dot;
        float expectedX;  // < 0: the unmirrored point
    };
    const auto raw = [](float angle, float x0, int i) {
        return x0 + 50.0f * i * std::cos(angle * 0.017453292f);
    };
    const Case cases[] = {
        {160, 384, 5, -1},                                      // not yet at the side
        {160, 384, 7, 2 * kLeftMirror - raw(160, 384, 7)},      // left bank
        {20, 384, 7, 2 * kDesignRight - 57 - raw(20, 384, 7)},  // right bank
        {180, 100, 1, 2 * kLeftMirror - 50},                    // left of the left line
        {180, 100, 14, 2 * kLeftMirror - raw(180, 100, 14)},    // lands past the right: kept
    };
    for (const Case& c : cases) {
        build(emptyRows(3), Vec2(c.originX, 200));
        ray().update(scene, c.angle, nullptr);
        const float expected = c.expectedX < 0 ? raw(c.angle, c.originX, c.dot) : c.expectedX;
        const eng::Sprite* dot = ray().dots[c.dot];
        EXPECT_NEAR(dot->getPositionX(), expected, 1e-2) << c.angle << " dot " << c.dot;
        EXPECT_NEAR(dot->getPositionY(), 200 + 50.0f * c.dot * std::sin(c.angle * 0.017453292f),
                    1e-2);
        EXPECT_EQ(firstHidden(), 15) << "dots off the board stay visible";
    }
    EXPECT_GT(ray().dots[14]->getPositionX(), kDesignRight);  // no second mirror
}

TEST_F(AimingGuideTest, TheLineStopsAtTheFirstDotInOrBesideABubble) {
    struct Case {
        const char* what;
        int column, row;  // the one bubble of the board
        Vec2 origin;
        int firstHidden;
    };
    // Straight up; a bubble's centre is 819 high in row 2, 370.25 across in column 5.
    constexpr float kColumn5 = 56.75f + 5.5f * 57;
    const Case cases[] = {
        // Dot 3 lands in the bubble's cell, 20 below its centre; dot 2 is 70 away.
        {"on the line", 5, 2, Vec2(kColumn5, 819 - 170), 3},
        // Dot 3 passes 47 beside the bubble (closer than 55); dot 2 is 69 away.
        {"beside the line", 6, 2, Vec2(380, 819 - 150), 3},
        // Dot 3 is 29 below the bubble but in no cell of the board (below the last row): it
        // stays, and dot 4 in the bubble's cell ends the line.
        {"below the board", 5, 2, Vec2(kColumn5, 790 - 150), 4},
    };
    for (const Case& c : cases) {
        Rows rows = emptyRows(3);
        rows[c.row][c.column] = 3;
        build(rows, c.origin);
        ASSERT_EQ(LevelReadFromJson::total_row, 3);
        ASSERT_EQ(cellCentre(5, 2), Vec2(kColumn5, 819));
        ray().update(scene, 90, nullptr);
        EXPECT_EQ(firstHidden(), c.firstHidden) << c.what;
    }
}

}  // namespace
