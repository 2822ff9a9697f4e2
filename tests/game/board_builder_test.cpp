/*
 * Builds small boards from literal rows and checks what MyGameScene makes of them: grid geometry,
 * top markers, decorations, the list of colours, cage cells, gear rings and recolouring.
 * BoardTest::build turns the rows into level text, reads it and creates a fresh scene, whose Level
 * holds the bubbles that the tests then look up. Rows are written as rows[row][column] while at()
 * and the Vec2 cells put the column first, so the two orders are easy to swap. Bubble keeps the
 * origin, row offset and column offsets in statics, so some tests set Bubble::rowOffset directly
 * to scroll rows out, and BoardTest resets the statics around its own life.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/my_game_scene.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/base/clock.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/board_fixture.h"

namespace {

using eng::Vec2;
using Cells = std::vector<Vec2>;
using Rows = std::vector<std::vector<int>>;

// The default of 11 columns suits the scrolling types; the rotating tests pass 15. The level text
// is one flat list of values, so the row width is not recorded in it.
Rows emptyRows(int rows, int columns = 11) {
    return Rows(rows, std::vector<int>(columns, 0));
}

TEST(BoardBuilder, BoardLayerSizesTheGridAndHoldsEveryBubble) {
    mqtest::BoardTest board;
    Rows rows = emptyRows(2);
    rows[0] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2};
    rows[1][3] = 4;
    HelloWorld* scene = board.build(1, rows);
    MyGameScene* builder = board.board();
    EXPECT_EQ(scene->getChildByName("bubbleLayer"), builder->bubbleLayer);
    EXPECT_EQ(builder->bubbleLayer->getTag(), 10);
    EXPECT_EQ(Bubble::usable_ScreenRows, 11);
    // 11.5 cells of 57 centred on the visible centre.
    EXPECT_FLOAT_EQ(Bubble::BubbleGrid_OriginX, 384 - (11 * 57) / 2 - 0.25f * 57);
    // Eleven cells of 57 make 627, and the half-cell shift adds 57 / 2 taken as a whole number,
    // 28. The origin above divides in integers too: 627 / 2 is 313, which puts it at 56.75.
    EXPECT_FLOAT_EQ(g_visibleframeRect.designRect.size.width, 655);
    // The 9 in the top row is a bubble of colour 0, not an empty cell, so the count is 11 + 1.
    EXPECT_EQ(builder->bubbleLayer->getChildrenCount(), 12u);
    EXPECT_EQ(board.at(3, 1)->getParent(), builder->bubbleLayer);
    // Column 3 has its centre 3.5 cells from the origin, and the odd row adds another half, giving
    // 4. Rows are 50 high, so the middle of row 1 is 50 + 25 below the top line.
    EXPECT_EQ(board.at(3, 1)->getPosition(),
              Vec2(Bubble::BubbleGrid_OriginX + 4 * 57, Bubble::topLine() - 75));
}

TEST(BoardBuilder, RotatingBoardIsElevenAndAHalfCellsWide) {
    mqtest::BoardTest board;
    board.build(3, emptyRows(2, 15));
    EXPECT_FLOAT_EQ(g_visibleframeRect.designRect.size.width, 11 * 57 + 28);
    // The origin is 384 - 342 - 14.25 = 27.75, further left than the scrolling board's 56.75
    // although the design width is the same 655.
    EXPECT_FLOAT_EQ(Bubble::BubbleGrid_OriginX, 384 - (12 * 57) / 2 - 0.25f * 57);
}

TEST(BoardBuilder, RowOffsetOnlyForBoardsTallerThanTheScreen) {
    mqtest::BoardTest board;
    board.build(1, emptyRows(11));
    board.board()->set_Rowoffset();
    EXPECT_EQ(Bubble::rowOffset, 0);
    board.build(1, emptyRows(14));
    board.board()->set_Rowoffset();
    // 14 rows against 11 usable ones leave 3 above the screen; exactly 11 rows is the largest
    // board that still gives 0.
    EXPECT_EQ(Bubble::rowOffset, 3);
}

TEST(BoardBuilder, ClearTheTopMarksEveryEmptyTopCell) {
    mqtest::BoardTest board;
    Rows rows = emptyRows(2);
    rows[0] = {1, 0, 2, 2, 0, 3, 3, 0, 4, 0, 4};
    HelloWorld* scene = board.build(1, rows);
    const auto& markers = board.level()->topMarkers;
    ASSERT_EQ(markers.size(), 11u);
    // The list is indexed by column and keeps a null where the top cell is filled. Columns 1, 4, 7
    // and 9 are empty, hence 7 nulls and a collectedTargets of 4 before any shot.
    EXPECT_EQ(std::count(markers.begin(), markers.end(), nullptr), 7);
    EXPECT_EQ(scene->collectedTargets, 4);
    ASSERT_NE(markers[1], nullptr);
    EXPECT_EQ(markers[1]->getParent(), board.board()->bubbleLayer);
    EXPECT_FLOAT_EQ(markers[1]->getScale(), 0.6f);
    EXPECT_EQ(markers[1]->getPosition(), Bubble::calculate_Spritepos(Vec2(1, 0)));

    board.build(2, rows);  // other types place none
    // The reference taken above belongs to the previous level, so the list is fetched again
    // through level().
    EXPECT_TRUE(board.level()->topMarkers.empty());
}

TEST(BoardBuilder, DecorationsOfHiddenGabrizRowEliminatorAndPanda) {
    eng::FileUtils::getInstance()->setAssetRoot(MQ_TEST_ASSETS);  // the cub's skeleton
    mqtest::BoardTest board;
    Rows rows = emptyRows(2);
    rows[0] = {11, 11, 24, 20, 30, 1, 1, 1, 1, 1, 1};
    board.build(2, rows);
    board.stage();
    EXPECT_FLOAT_EQ(board.at(5, 0)->getScale(), g_visibleframeRect.scaleFactor);
    Bubble* hidden = board.at(0, 0);
    ASSERT_EQ(hidden->getChildrenCount(), 1u);
    eng::Node* back = hidden->getChildren()[0];
    EXPECT_EQ(back->getLocalZOrder(), hidden->getLocalZOrder() - 1);
    EXPECT_EQ(back->getNumberOfRunningActions(), 1u);
    // Each hidden bubble's back turns at its own pace.
    eng::Node* otherBack = board.at(1, 0)->getChildren()[0];
    board.harness().step(10);
    const float turned = back->getRotation();
    // Only movement is checked here, as the sense of the turn is left open; the gabriz child below
    // must turn the positive way.
    EXPECT_NE(turned, 0);
    EXPECT_NE(turned, otherBack->getRotation());

    Bubble* gabriz = board.at(2, 0);
    ASSERT_EQ(gabriz->getChildrenCount(), 2u);
    // The child carries the bubble's own file value, 24, as its tag.
    eng::Node* child = gabriz->getChildByTag(24);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getName(), "gabrizchild1.png");
    board.harness().step(3);
    EXPECT_GT(child->getRotation(), 0);

    Bubble* eliminator = board.at(3, 0);
    ASSERT_EQ(eliminator->getChildrenCount(), 1u);
    EXPECT_EQ(eliminator->getChildren()[0]->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(eliminator->getChildren()[0]->getScale(), 1.3f);

    // The caged cub cries under its glass, drawn before it.
    Bubble* panda = board.at(4, 0);
    auto* cub = panda->getChildByName<eng::SkeletonAnimation*>("pikaachoo");
    ASSERT_NE(cub, nullptr);
    EXPECT_FLOAT_EQ(cub->getScale(), 0.2f);
    EXPECT_EQ(cub->getPosition(), eng::Vec2(panda->getContentSize().width / 2, 0));
    ASSERT_NE(cub->getCurrent(0), nullptr);
    EXPECT_EQ(cub->getCurrent(0)->animation, "baby-panda-cry");
    EXPECT_TRUE(cub->getCurrent(0)->loop);
    ASSERT_EQ(panda->getChildrenCount(), 2u);
    EXPECT_EQ(panda->getChildren()[1]->getName(), "emptyBubble");
    // The file utilities are a singleton, so the asset root set above would otherwise stay in
    // force for later tests.
    eng::FileUtils::destroyInstance();
}

TEST(BoardBuilder, ColourListWalksTheVisibleRowsFromTheBottom) {
    mqtest::BoardTest board;
    Rows rows = emptyRows(3);
    rows[0] = {43, 57, 0, 0, 31, 0, 0, 0, 0, 0, 0};  // the cage gives (3, 1) and (4, 1) cells
    rows[2] = {3, 7, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    board.build(2, rows);
    EXPECT_EQ(board.at(3, 1)->image_id, BubbleKind::CAGE_CELL);
    // Colours appear once, in the order they are met: the bottom row gives 3 and 7, and its second
    // 3 adds nothing. The spelled 43 and the 57 in the top row add no entries of their own.
    EXPECT_EQ(board.board()->getBubbleTypeinMainbubbleMatrix(), (std::vector<int>{3, 7, 0}));

    // Bursting bubbles and rows scrolled out above the board do not count; with nothing left
    // the list is the magazine's, and a scene without a cannon has none.
    for (auto& line : board.level()->bubbleMatrix)
        for (Bubble* b : line)
            if (b && b->row > 0) b->isBursting = true;
    // Row 0 was not marked as bursting, so only this offset keeps its bubbles out of the list.
    Bubble::rowOffset = 1;
    EXPECT_TRUE(board.board()->getBubbleTypeinMainbubbleMatrix().empty());
}

TEST(BoardBuilder, CannonBubbleIsOneOfTheGivenColours) {
    mqtest::BoardTest board;
    board.build(1, emptyRows(1));
    for (int i = 0; i < 30; ++i) {
        // The colour pick is drawn from the engine clock, so time has to move between calls for
        // the picks to vary.
        eng::advanceClock(0.37);
        Bubble* b = board.board()->createSimpleBubble({2, 5, 6});
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->image_id == 2 || b->image_id == 5 || b->image_id == 6);
        // Row and column -1 with no parent mean the bubble is not on the board yet; placing it is
        // left to the caller.
        EXPECT_EQ(b->row, -1);
        EXPECT_EQ(b->column, -1);
        EXPECT_EQ(b->getParent(), nullptr);
    }
    mqtest::LogCapture log;
    // With no colours to choose from the call still returns a bubble, of code 0, rather than null.
    EXPECT_EQ(board.board()->createSimpleBubble({})->image_id, 0);
}

TEST(BoardBuilder, PivotAnchorIsTheHubsPositionOverTheWindow) {
    mqtest::BoardTest board;
    Rows rows = emptyRows(3, 15);
    rows[1][7] = 12;
    board.build(3, rows);
    board.board()->setLayer_AnchorPoint(Vec2(7, 1));
    const Vec2 at = board.at(7, 1)->getPosition();
    // The anchor is a fraction of the 768 x 1024 frame, not of the layer's content size.
    EXPECT_EQ(board.board()->bubbleLayer->getAnchorPoint(), Vec2(at.x / 768, at.y / 1024));
}

// -- special bubbles

TEST(SpecialBubbles, BigCagesTakeTheirCells) {
    mqtest::BoardTest board;
    Rows rows = emptyRows(6);
    rows[3][5] = 32;  // reaper on an odd row
    rows[2][6] = 4;   // a simple bubble in its cage
    rows[2][1] = 33;  // base on an even row
    rows[5][8] = 33;  // base on an odd row, its last cell below the board
    rows[0][9] = 31;  // hexagon cage in the top row
    board.build(2, rows);
    auto code = [&](int c, int r) { return board.at(c, r) ? board.at(c, r)->image_id : -1; };
    // Odd rows sit half a cell to the right, so the neighbours of (5, 3) above and below are in
    // columns 5 and 6. The 4 placed at (6, 2) is among them and is replaced by a cage cell.
    for (Vec2 cell : Cells{{6, 3}, {6, 2}, {5, 2}, {4, 3}, {5, 4}, {6, 4}}) {
        EXPECT_EQ(code(cell.x, cell.y), 60) << cell.x << "," << cell.y;
        EXPECT_EQ(board.at(cell.x, cell.y)->category, 6);
        EXPECT_EQ(board.at(cell.x, cell.y)->row, cell.y);
    }
    for (Vec2 cell : Cells{{0, 1}, {0, 2}, {0, 3}}) EXPECT_EQ(code(cell.x, cell.y), 60);
    // On an odd row the base takes the cells to its right, on an even row those to its left. For
    // (8, 5) that would be (9, 4), (9, 5) and (9, 6); the last is dropped and the matrix must not
    // grow a seventh row for it.
    EXPECT_EQ(code(9, 4), 60);
    EXPECT_EQ(code(9, 5), 60);
    EXPECT_EQ(board.level()->bubbleMatrix.size(), 6u);
    // The top-row hexagon gets only its cells inside the board.
    for (Vec2 cell : Cells{{10, 0}, {8, 0}, {8, 1}, {9, 1}}) EXPECT_EQ(code(cell.x, cell.y), 60);
    // Only the cells the cages were placed at are recorded, row by row from the top, not the cells
    // they take.
    EXPECT_EQ(board.level()->bigCageCells, (Cells{{9, 0}, {1, 2}, {5, 3}, {8, 5}}));
    // Cage cells have no picture but are on the board.
    EXPECT_EQ(board.at(6, 2)->getParent(), board.board()->bubbleLayer);

    Bubble probe;
    // init_Bubble takes the row before the column, the reverse of the cells returned. The probe is
    // never put on the board: its row, column and code are enough for the answer, and code 30
    // takes no further cells.
    probe.init_Bubble(2, 4, 33);
    EXPECT_EQ(board.board()->getGroupBubblesPos_CageBubble(&probe),
              (Cells{{3, 1}, {3, 2}, {3, 3}}));
    probe.init_Bubble(3, 4, 33);
    EXPECT_EQ(board.board()->getGroupBubblesPos_CageBubble(&probe),
              (Cells{{5, 2}, {5, 3}, {5, 4}}));
    probe.init_Bubble(3, 4, 30);
    EXPECT_TRUE(board.board()->getGroupBubblesPos_CageBubble(&probe).empty());
}

TEST(SpecialBubbles, TouchingGearsTurnTheirWholeRingOnce) {
    mqtest::BoardTest board;
    Rows rows = emptyRows(4);
    rows[1][4] = 15;
    rows[1][5] = 15;
    rows[0][4] = 2;
    rows[2][4] = 3;
    board.build(1, rows);
    Cells toMove, empty, gears;
    // The walk goes into a touching gear as soon as it meets one, so the cells around (5, 1) are
    // listed before the rest of those around (4, 1). A cell shared by both rings is listed once.
    board.board()->processBubbleGear(board.at(4, 1), &toMove, &empty, &gears);
    EXPECT_EQ(gears, (Cells{{4, 1}, {5, 1}}));
    // Around (4, 1) [odd]: (5,1) gear, (5,0), (4,0) bubble, (3,1), (4,2) bubble, (5,2);
    // around (5, 1): (6,1), (6,0), (5,0) seen, (4,1) marked, (5,2) seen, (6,2).
    EXPECT_EQ(toMove, (Cells{{6, 1}, {6, 0}, {5, 0}, {5, 2}, {6, 2}, {4, 0}, {3, 1}, {4, 2}}));
    // The empty cells are a subset of toMove: its eight cells without (4, 0) and (4, 2), which
    // hold bubbles.
    EXPECT_EQ(empty, (Cells{{6, 1}, {6, 0}, {5, 0}, {5, 2}, {6, 2}, {3, 1}}));
    EXPECT_TRUE(board.at(4, 0)->isGearMoved);
    EXPECT_TRUE(board.at(5, 1)->isGearMoved);

    // A gear already marked is not visited again.
    Cells again, againEmpty, againGears;
    // The marks stay on the bubbles, so fresh lists do not restart the walk: the starting gear is
    // listed, but its marked neighbour (5, 1) is not followed.
    board.board()->processBubbleGear(board.at(4, 1), &again, &againEmpty, &againGears);
    EXPECT_EQ(againGears, (Cells{{4, 1}}));
}

class Recolouring : public ::testing::Test {
  protected:
    void SetUp() override {
        mqtest::addTestFrames({"2.png", "5.png", "6.png", "spelled.png", "emptybubble.png"});
    }
    void TearDown() override { eng::SpriteFrameCache::getInstance()->removeSpriteFrames(); }
    // Tests compare frame pointers, and two nulls would compare equal, so a missing frame has to
    // fail here under its name.
    eng::SpriteFrame* frame(const char* name) {
        eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
    // As a member, the board is constructed before SetUp adds the frames and destroyed after
    // TearDown removes them.
    mqtest::BoardTest board;
};

TEST_F(Recolouring, SpelledBubblesTakeAColourOfTheBoard) {
    Rows rows = emptyRows(2);
    rows[0] = {41, 47, 43, 2, 5, 2, 5, 0, 0, 0, 0};
    rows[1] = {2, 5, 2, 5, 0, 0, 0, 0, 0, 0, 0};
    board.build(1, rows);
    EXPECT_EQ(board.at(0, 0)->getSpriteFrame(), frame("spelled.png"));
    // Take the spelled colours out of the list: only 2 and 5 remain on the visible board.
    Bubble::rowOffset = 1;
    board.board()->spelled();
    for (int c = 0; c < 3; ++c) {
        Bubble* b = board.at(c, 0);
        // The new code is 40 plus the chosen colour, so 2 becomes 42 and 5 becomes 45. The bubble
        // stays in category 4 but now shows the plain colour's picture. Row 0 is recoloured even
        // though the offset hides it from the colour list.
        EXPECT_TRUE(b->image_id == 42 || b->image_id == 45) << b->image_id;
        EXPECT_EQ(b->category, 4);
        EXPECT_EQ(b->getSpriteFrame(), frame(b->image_id == 42 ? "2.png" : "5.png"));
    }
}

TEST_F(Recolouring, HiddenAndQuestionBubblesReveal) {
    Rows rows = emptyRows(2);
    rows[0] = {11, 23, 2, 2, 0, 0, 0, 0, 0, 0, 0};
    rows[1] = {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    board.build(1, rows);
    board.board()->hiddenBubbleToSimpleBubble(board.at(1, 0), 6);
    EXPECT_EQ(board.at(1, 0)->image_id, 6);
    EXPECT_EQ(board.at(1, 0)->category, 0);
    EXPECT_EQ(board.at(1, 0)->getSpriteFrame(), frame("6.png"));
    // Without a colour argument one is picked from the board. 6 is a valid result only because the
    // question bubble was turned into a 6 just before.
    board.board()->hiddenBubbleToSimpleBubble(board.at(0, 0));
    const int revealed = board.at(0, 0)->image_id;
    EXPECT_TRUE(revealed == 5 || revealed == 2 || revealed == 6) << revealed;
    EXPECT_EQ(board.at(0, 0)->category, 0);
}

}  // namespace
