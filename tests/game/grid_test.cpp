#include <gtest/gtest.h>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/level_read_from_json.h"
#include "engine/assets/file_utils.h"
#include "game/board_fixture.h"
#include "play/hello_world.h"

namespace {

using eng::Vec2;

TEST(VisibleFrame, TallPhoneScalesTheBoardDown) {
    mqtest::BoardTest board(eng::Size(576, 1024));
    const AppVisibleGameFrame& f = g_visibleframeRect;
    EXPECT_FLOAT_EQ(f.visibleWidth, 576);
    EXPECT_FLOAT_EQ(f.scaleFactor, 576.0f / 655.0f);
    EXPECT_EQ(Bubble::cellWidth(), 50);
    EXPECT_FLOAT_EQ(f.designRect.size.width, 575);
    EXPECT_FLOAT_EQ(f.designRect.size.height, 1024);
    EXPECT_FLOAT_EQ(f.designRect.getMidX(), f.center.x);
    EXPECT_FLOAT_EQ(f.designRect.getMidY(), f.center.y);
    EXPECT_FLOAT_EQ(f.topRight.x, f.visibleOrigin.x + 576);
    EXPECT_FLOAT_EQ(f.bottomCenter.y, f.visibleOrigin.y);
}

TEST(VisibleFrame, WideFrameNeverScalesUpAndTheLastDesignRectWins) {
    mqtest::BoardTest board(eng::Size(768, 1024));
    AppVisibleGameFrame& f = g_visibleframeRect;
    EXPECT_FLOAT_EQ(f.scaleFactor, 1);
    EXPECT_EQ(Bubble::cellWidth(), 57);
    EXPECT_FLOAT_EQ(f.designRect.size.width, 655);
    EXPECT_DOUBLE_EQ(eng::Director::getInstance()->getAnimationInterval(), 1.0 / 60);
    f.setDesignRect(eng::Size(100, 200));
    f.setDesignRect(eng::Size(300, 400));
    EXPECT_EQ(f.designRect, eng::Rect(f.center.x - 150, f.center.y - 200, 300, 400));
    EXPECT_EQ(f.designSize, eng::Size(300, 400));
}

// The launch's search paths find the files the scenes name without their folder: the pandas'
// skeletons, the level-selection and pause pictures.
TEST(VisibleFrame, LaunchSearchPathsFindTheSkeletonsAndScreenPictures) {
    eng::FileUtils::getInstance()->setAssetRoot(MQ_TEST_ASSETS);
    mqtest::BoardTest board(eng::Size(768, 1024));
    auto* files = eng::FileUtils::getInstance();
    for (const char* name :
         {"Small-panda/small-panda.json", "Big-panda-animations/big-panda-animations.atlas",
          "pp.png", "locked.png"})
        EXPECT_NE(files->fullPathForFilename(name), "") << name;
    eng::FileUtils::destroyInstance();
}

// The same rule on the design's frame and on a wider one, whose visible origin is above y 0:
// the top line stands on the visible top, and a cell's point is counted from it alone.
TEST(GridGeometry, CellsAndPointsMapBothWays) {
    for (eng::Size frame : {eng::Size(768, 1024), eng::Size(600, 768)}) {
        SCOPED_TRACE(frame.width);
        mqtest::BoardTest board(frame);
        Bubble::BubbleGrid_OriginX = 40;
        const float top = Bubble::topLine();
        EXPECT_FLOAT_EQ(top,
                        g_visibleframeRect.visibleOrigin.y + g_visibleframeRect.visibleHeight - 80);
        EXPECT_EQ(Bubble::calculate_Spritepos(Vec2(0, 0)), Vec2(40 + 28.5f, top - 25));
        EXPECT_EQ(Bubble::calculate_Spritepos(Vec2(0, 1)), Vec2(40 + 57, top - 75));
        // A point between cells: the parity is the whole row's, the height the exact row's.
        EXPECT_EQ(Bubble::calculate_Spritepos(Vec2(0.5f, 1.5f)), Vec2(40 + 85.5f, top - 100));
        EXPECT_EQ(Bubble::getPosition_InGrid(Vec2(40 + 28.5f, top - 25)), Vec2(0, 0));
        EXPECT_EQ(Bubble::getPosition_InGrid(Vec2(40 + 57, top - 75)), Vec2(0, 1));
        // Just above the top line the truncation still gives row 0.
        EXPECT_EQ(Bubble::getPosition_InGrid(Vec2(40 + 28.5f, top + 10)).y, 0);

        // A bubble's own position is its cell's point and follows the column offset.
        Bubble::column_offset = 3;
        Bubble* b = Bubble::create();
        b->init_Bubble(1, 5, 2);
        b->set_BubblePosition();
        EXPECT_EQ(b->getPosition(), Vec2(40 + (5 + 1.0f) * 57 - 3 * 57, top - 75));
        EXPECT_EQ(b->getPosition(), Bubble::calculate_Spritepos(Vec2(5, 1)));
        EXPECT_EQ(Bubble::getPosition_InGrid(b->getPosition()), Vec2(5, 1));
    }
}

// A 3-row, 11-column board of one bubble in (0, 0) for the neighbour queries.
class GridQueries : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = board.build(1, {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    }
    mqtest::BoardTest board;
    HelloWorld* scene = nullptr;
};

TEST_F(GridQueries, NeighbourCellsFollowTheRowShift) {
    const Vec2 none(-1, -1);
    using Cells = std::vector<Vec2>;
    EXPECT_EQ(scene->neighbour_BubblesPositionList(0, 0),
              (Cells{{1, 0}, none, none, none, none, {0, 1}}));
    EXPECT_EQ(scene->neighbour_BubblesPositionList(1, 0),
              (Cells{{1, 1}, {1, 0}, {0, 0}, none, {0, 2}, {1, 2}}));
    // Last column of an odd row: right, upper-right and lower-right are outside.
    EXPECT_EQ(scene->neighbour_BubblesPositionList(1, 10),
              (Cells{none, none, {10, 0}, {9, 1}, {10, 2}, none}));
    // First column of an even row: left, upper-left and lower-left are outside.
    EXPECT_EQ(scene->neighbour_BubblesPositionList(2, 0),
              (Cells{{1, 2}, {0, 1}, none, none, none, none}));

    LevelReadFromJson::total_row = 2;  // a board of exactly two rows
    auto two = scene->neighbour_BubblesPositionList(1, 0);
    EXPECT_EQ(two[4], none);
    EXPECT_EQ(two[5], none);
}

TEST_F(GridQueries, NeighbourBubblesKeepEmptyCellsAndSkipOutsideOnes) {
    auto inner = scene->neighbour_BubblesList(1, 5);
    EXPECT_EQ(inner.size(), 6u);
    for (Bubble* b : inner) EXPECT_EQ(b, nullptr);
    auto corner = scene->neighbour_BubblesList(1, 0);
    ASSERT_EQ(corner.size(), 5u);
    EXPECT_EQ(corner[2], board.at(0, 0));  // upper-left of (row 1, column 0) is (0, 0)
}

TEST_F(GridQueries, BoundsAndNudges) {
    const float c = static_cast<float>(LevelReadFromJson::total_column);
    const float r = static_cast<float>(LevelReadFromJson::total_row);
    EXPECT_TRUE(scene->check_IsvalidPosition(Vec2(c - 1, r - 1)));
    EXPECT_FALSE(scene->check_IsvalidPosition(Vec2(c - 0.5f, 0)));
    EXPECT_TRUE(scene->check_IsvalidPosition(Vec2(-0.0f, 0)));
    EXPECT_FALSE(scene->check_IsvalidPosition(Vec2(0, r)));
    EXPECT_EQ(scene->correct_If_Invalid_Position(Vec2(-1, -1)), Vec2(0, 0));
    EXPECT_EQ(scene->correct_If_Invalid_Position(Vec2(c, 5)), Vec2(c - 1, 5));
    EXPECT_EQ(scene->correct_If_Invalid_Position(Vec2(2, r)), Vec2(2, r));
    EXPECT_EQ(scene->correct_If_Invalid_Position(Vec2(c + 3, -4)), Vec2(c + 2, -3));
}

TEST_F(GridQueries, RowOffsetComesBackOneRowShortOfTheEmptyRows) {
    struct Case {
        int emptyRows, returned, left;
    };
    for (const Case& k : {Case{2, 1, 2}, Case{10, 3, 0}, Case{1, 0, 3}, Case{0, 0, 3}}) {
        Bubble::rowOffset = 3;
        EXPECT_EQ(scene->getShift_rowOffset(k.emptyRows), k.returned) << k.emptyRows;
        EXPECT_EQ(Bubble::rowOffset, k.left) << k.emptyRows;
    }
}

TEST_F(GridQueries, LastRowEmptyAndAngles) {
    EXPECT_TRUE(scene->islast_RowEmpty());
    board.level()->bubbleMatrix.back()[4] = board.at(0, 0);
    EXPECT_FALSE(scene->islast_RowEmpty());
    board.level()->bubbleMatrix.back()[4] = nullptr;

    EXPECT_NEAR(HelloWorld::getAngleOfTwoVectors(Vec2(10, 10), Vec2(20, 10)), 0, 1e-4);
    EXPECT_NEAR(HelloWorld::getAngleOfTwoVectors(Vec2(10, 10), Vec2(10, 50)), 90, 1e-4);
    EXPECT_NEAR(HelloWorld::getAngleOfTwoVectors(Vec2(0, 0), Vec2(-1, 1)), 135, 1e-3);
}

}  // namespace
