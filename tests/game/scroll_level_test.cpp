// The scrolling level's landing pass on small boards: the mascot's cheer for a big group, the
// thaw of freezed members, the neighbour reactions of a shot that made no group (zombie, gabriz,
// a reaper's cage), the top-row markers of "Clear The Top" and the growth of the board.
#include <gtest/gtest.h>

#include <vector>

#include "board/bubble.h"
#include "board/level.h"
#include "engine/scene/layer.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/play_fixture.h"
#include "play/scroll_level.h"

namespace {

using Rows = std::vector<std::vector<int>>;
using eng::Vec2;

// `rows` empty rows of 11 cells with the given (column, row, file value) cells.
Rows board(int rows, const std::vector<std::tuple<int, int, int>>& cells) {
    Rows r(static_cast<std::size_t>(rows), std::vector<int>(11, 0));
    for (auto [column, row, value] : cells) r[row][column] = value;
    return r;
}

// A shot of `code` flying upward, put just inside the free cell `cell` a little toward the
// bubble in `toward` (close enough to touch it); it lands in the frame that follows.
Bubble* landBeside(mqtest::PlayTest& play, int code, Vec2 cell, Vec2 toward) {
    HelloWorld* scene = play.layer();
    eng::Layer* layer = play.board()->bubbleLayer;
    const Vec2 a = Bubble::calculate_Spritepos(cell);
    const Vec2 b = Bubble::calculate_Spritepos(toward);
    const Vec2 d = b - a;
    const Vec2 p = a + d * (10.0f / d.length());
    Bubble* shot = Bubble::create();
    shot->init_Bubble(-1, -1, code);
    shot->showOwnPicture();
    shot->setPosition(scene->convertToNodeSpace(layer->convertToWorldSpace(p)));
    scene->addChild(shot);
    scene->shotsInFlight.push_back(shot);
    *scene->shotDirection = Vec2(0, 1);
    play.harness().step();
    return shot;
}

// The same for a shot that has reached the top row at `cell`.
Bubble* landAtTop(mqtest::PlayTest& play, int code, Vec2 cell) {
    HelloWorld* scene = play.layer();
    eng::Layer* layer = play.board()->bubbleLayer;
    Bubble* shot = Bubble::create();
    shot->init_Bubble(-1, -1, code);
    shot->setPosition(
        scene->convertToNodeSpace(layer->convertToWorldSpace(Bubble::calculate_Spritepos(cell))));
    scene->addChild(shot);
    scene->shotsInFlight.push_back(shot);
    *scene->shotDirection = Vec2(0, 1);
    play.harness().step();
    return shot;
}

TEST(ScrollLanding, AGroupOfFiveCheersTheMascotAndAGroupOfFourDoesNot) {
    for (int members : {4, 5}) {
        SCOPED_TRACE(members);
        std::vector<std::tuple<int, int, int>> cells;
        for (int c = 0; c < members - 1; ++c) cells.emplace_back(c, 0, 1);
        cells.emplace_back(10, 0, 2);
        mqtest::PlayTest play(2, board(4, cells));
        ASSERT_NE(play.layer(), nullptr);
        auto* mascot = play.layer()->getChildByName<eng::SkeletonAnimation*>("bunnymother");
        ASSERT_NE(mascot, nullptr);
        play.harness().stepSeconds(8);  // past the start-up cheer
        const std::size_t queued = mascot->getQueuedCount();
        Bubble* shot = landBeside(play, 1, Vec2(0, 1), Vec2(0, 0));
        EXPECT_TRUE(shot->isBursting);
        EXPECT_EQ(mascot->getQueuedCount(), queued + (members >= 5 ? 2u : 0u));
    }
}

TEST(ScrollLanding, AFreezedMemberThawsAndTheOthersBurst) {
    // Colour 1, a freezed colour 1 (code 51), and the shot of colour 1 under the first.
    mqtest::PlayTest play(2, board(4, {{0, 0, 1}, {1, 0, 51}, {10, 0, 2}}));
    ASSERT_NE(play.layer(), nullptr);
    Bubble* freezed = play.at(1, 0);
    ASSERT_EQ(freezed->category, 5);
    Bubble* shot = landBeside(play, 1, Vec2(0, 1), Vec2(0, 0));
    EXPECT_TRUE(shot->isBursting);
    EXPECT_FALSE(freezed->isBursting);
    EXPECT_EQ(freezed->image_id, 1);
    EXPECT_EQ(freezed->category, 0);
    play.harness().stepSeconds(2);
    EXPECT_EQ(play.at(1, 0), freezed);
    EXPECT_EQ(play.at(0, 0), nullptr);
}

TEST(ScrollLanding, NeighboursReactOnlyToAShotThatMadeNoGroup) {
    // A zombie beside the landing cell (0, 1); two of the shot's colour above it make a group.
    for (bool group : {false, true}) {
        SCOPED_TRACE(group ? "group" : "no group");
        std::vector<std::tuple<int, int, int>> cells = {{1, 1, 14}, {10, 0, 2}};
        if (group)
            cells.insert(cells.end(), {{0, 0, 3}, {1, 0, 3}});
        else
            cells.insert(cells.end(), {{0, 0, 2}, {1, 0, 2}});
        mqtest::PlayTest play(2, board(4, cells));
        ASSERT_NE(play.layer(), nullptr);
        Bubble* shot = landBeside(play, 3, Vec2(0, 1), Vec2(0, 0));
        ASSERT_EQ(play.at(0, 1), shot);
        EXPECT_EQ(shot->image_id, group ? 3 : 14);
        EXPECT_EQ(shot->category, group ? 0 : 1);
    }
}

TEST(ScrollLanding, AGabrizSwallowsThreeShotsAndBurstsOnTheThird) {
    mqtest::PlayTest play(2, board(4, {{0, 0, 1}, {1, 0, 24}, {10, 0, 2}}));
    ASSERT_NE(play.layer(), nullptr);
    HelloWorld* scene = play.layer();
    Bubble* gabriz = play.at(1, 0);
    ASSERT_NE(gabriz->getChildByTag(24), nullptr);
    for (int n = 2; n <= 3; ++n) {
        landBeside(play, 3, Vec2(1, 1), Vec2(1, 0));
        EXPECT_EQ(play.at(1, 1), nullptr);
        EXPECT_TRUE(scene->shotsInFlight.empty());
        EXPECT_EQ(gabriz->getChildByTag(24)->getName(), "gabrizchild" + std::to_string(n) + ".png");
        play.harness().stepSeconds(0.5);  // the recoil is over
    }
    gabriz->retain();
    landBeside(play, 3, Vec2(1, 1), Vec2(1, 0));
    EXPECT_EQ(play.at(1, 1), nullptr);
    EXPECT_EQ(play.at(1, 0), nullptr);
    EXPECT_EQ(gabriz->getParent(), nullptr);
    gabriz->release();
}

TEST(ScrollLanding, OnlyAShotOfColourZeroFreesAReaperFromItsCage) {
    // A reaper (code 32) with its cage cells hangs from the top row; the shot lands under the
    // cage cell to the lower left of the reaper.
    for (int code : {0, 2}) {
        SCOPED_TRACE(code);
        Rows rows = board(7, {{10, 0, 3}});
        for (int c = 0; c < 10; ++c) rows[0][c] = 1;
        rows[2][5] = 32;
        mqtest::PlayTest play(1, rows);
        ASSERT_NE(play.layer(), nullptr);
        ASSERT_EQ(play.level()->reaperCells.size(), 1u);
        Bubble* reaper = play.at(5, 2);
        ASSERT_NE(reaper, nullptr);
        // The cage cell to the reaper's lower left on an even row is (4, 3).
        Bubble* cage = play.at(4, 3);
        ASSERT_NE(cage, nullptr);
        ASSERT_EQ(cage->category, 6);
        reaper->retain();
        landBeside(play, code, Vec2(4, 4), Vec2(4, 3));
        if (code == 0) {
            EXPECT_EQ(play.at(5, 2), nullptr);
            EXPECT_TRUE(play.level()->reaperCells.empty());
        } else {
            EXPECT_EQ(play.at(5, 2), reaper);
        }
        reaper->release();
    }
}

TEST(ScrollLanding, ATopCellLandingTakesItsMarkerAndTheCounterNeverGoesBelowZero) {
    for (int collected : {2, 0}) {
        SCOPED_TRACE(collected);
        mqtest::PlayTest play(1, board(4, {{0, 0, 1}, {1, 0, 1}, {2, 0, 2}}));
        ASSERT_NE(play.layer(), nullptr);
        ASSERT_NE(play.level()->topMarkers.at(5), nullptr);
        eng::Node* marker = play.level()->topMarkers[5];
        marker->retain();
        play.layer()->collectedTargets = collected;
        Bubble* shot = landAtTop(play, 3, Vec2(5, 0));
        EXPECT_EQ(play.at(5, 0), shot);
        EXPECT_EQ(play.level()->topMarkers[5], nullptr);
        EXPECT_EQ(marker->getParent(), nullptr);
        EXPECT_EQ(play.layer()->collectedTargets, collected > 0 ? collected - 1 : 0);
        marker->release();
    }
}

TEST(ScrollLanding, AShotInTheLastRowAddsARowAndAFullScreenScrollsUpOne) {
    // Boards of 4 and of 11 rows with a bubble in column 0 of every row but the last.
    for (int rows : {4, 11}) {
        SCOPED_TRACE(rows);
        Rows r = board(rows, {{10, 0, 2}});
        for (int row = 0; row < rows - 1; ++row) r[row][0] = 1 + row % 2;
        mqtest::PlayTest play(2, r);
        ASSERT_NE(play.layer(), nullptr);
        EXPECT_EQ(Bubble::rowOffset, 0);
        eng::Layer* layer = play.board()->bubbleLayer;
        play.harness().stepSeconds(1);
        const float startY = layer->getPositionY();
        landBeside(play, 3, Vec2(0, rows - 1), Vec2(0, rows - 2));
        ASSERT_NE(play.at(0, rows - 1), nullptr);
        EXPECT_EQ(play.level()->bubbleMatrix.size(), static_cast<std::size_t>(rows + 1));
        EXPECT_TRUE(play.layer()->islast_RowEmpty());
        play.harness().stepSeconds(0.2);
        const bool full = rows >= Bubble::usable_ScreenRows;
        EXPECT_EQ(Bubble::rowOffset, full ? 1 : 0);
        EXPECT_FLOAT_EQ(layer->getPositionY(),
                        startY + (full ? 50 * g_visibleframeRect.scaleFactor : 0));
    }
}

}  // namespace
