// Play on a frame wider than the design's 3:4, where the visible origin sits above y 0: a shot
// lands in the cell under it and settles on that cell's point, the one row height below the row
// it hangs from, and the aiming guide stops short of the first bubble on its line, as on the
// default frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/level.h"
#include "engine/scene/layer.h"
#include "game/play_fixture.h"
#include "play/bubble_cannon.h"
#include "play/my_ray.h"

namespace {

using eng::Vec2;
using Rows = std::vector<std::vector<int>>;

// Two colours side by side along the top row, so that no landing under it makes a group; the
// rest empty.
Rows stripedTop() {
    Rows rows(6, std::vector<int>(11, 0));
    for (int c = 0; c < 11; ++c) rows[0][c] = 1 + c % 2;
    return rows;
}

const eng::Size kFrames[] = {eng::Size(768, 1024), eng::Size(600, 768)};

TEST(WideFrame, AShotSettlesOnTheCellItLandsIn) {
    for (eng::Size frame : kFrames) {
        SCOPED_TRACE(frame.width);
        mqtest::PlayTest play(1, stripedTop(), 20, frame);
        ASSERT_NE(play.layer(), nullptr);
        if (frame.width == 600) {
            EXPECT_GT(g_visibleframeRect.visibleOrigin.y, 20);
        }
        HelloWorld* scene = play.layer();
        eng::Layer* board = play.board()->bubbleLayer;
        play.harness().stepSeconds(1);

        const Vec2 from = scene->cannon->getCannonPosition();
        ASSERT_TRUE(play.harness().tap(from + Vec2(0, 400)));
        ASSERT_EQ(scene->shotsInFlight.size(), 1u);
        Bubble* shot = scene->shotsInFlight.front();
        shot->retain();
        ASSERT_TRUE(play.harness().stepUntil([&] { return scene->shotsInFlight.empty(); }, 600));
        play.harness().stepSeconds(0.5);  // the settling move

        ASSERT_EQ(shot->getParent(), board);
        EXPECT_EQ(shot->row, 1);
        const Vec2 cell(static_cast<float>(shot->column), static_cast<float>(shot->row));
        const Vec2 at = shot->getPosition();
        EXPECT_NEAR(at.distance(Bubble::calculate_Spritepos(cell)), 0, 0.01f);
        EXPECT_EQ(Bubble::getPosition_InGrid(at), cell);
        // One row height under the bubbles of row 0, as a bubble placed in that cell would be.
        const Bubble* above = play.at(0, 0);
        EXPECT_NEAR(above->getPositionY() - at.y, Bubble::rowHeight(), 0.01f);
        Bubble* placed = Bubble::create();
        placed->init_Bubble(shot->row, shot->column, 1);
        placed->set_BubblePosition();
        EXPECT_NEAR(placed->getPosition().distance(at), 0, 0.01f);
        shot->release();
    }
}

TEST(WideFrame, TheAimingGuideStopsShortOfTheFirstBubbleOnItsLine) {
    for (eng::Size frame : kFrames) {
        SCOPED_TRACE(frame.width);
        // A column of bubbles hanging down to row 3 over the cannon.
        Rows rows = stripedTop();
        for (int r = 1; r <= 3; ++r) rows[r][5] = 1 + r % 2;
        mqtest::PlayTest play(1, rows, 20, frame);
        ASSERT_NE(play.layer(), nullptr);
        HelloWorld* scene = play.layer();
        eng::Layer* board = play.board()->bubbleLayer;
        const float s = g_visibleframeRect.scaleFactor;

        for (float angle : {90.0f, 80.0f, 100.0f}) {
            SCOPED_TRACE(angle);
            scene->ray.unhideRay();
            scene->ray.update(scene, angle, nullptr);
            // The first dot closer to a bubble of the board than a bubble's reach (or inside
            // one) is where the line ends; every dot before it shows.
            int expected = MyRay::totalcirclePoints;
            for (int i = 0; i < MyRay::totalcirclePoints && expected == MyRay::totalcirclePoints;
                 ++i) {
                const Vec2 dot = board->convertToNodeSpace(
                    scene->convertToWorldSpace(scene->ray.dots[i]->getPosition()));
                for (const auto& line : play.level()->bubbleMatrix)
                    for (const Bubble* b : line)
                        if (b && b->getPosition().distance(dot) < 50 * s + 5) expected = i;
            }
            ASSERT_LT(expected, MyRay::totalcirclePoints);
            ASSERT_GT(expected, 2);
            for (int i = 0; i < MyRay::totalcirclePoints; ++i)
                EXPECT_EQ(scene->ray.dots[i]->getOpacity(), i < expected ? 255 : 0) << "dot " << i;
        }
    }
}

// Frames too wide for the board are refused, not letterboxed; the widest one of a height leaves
// the top bar, the eleven rows shown and the cannon strip their room.
TEST(WideFrame, TheWidestPlayableFrameOfAHeight) {
    EXPECT_EQ(widestPlayableFrameWidth(768), 601);
    EXPECT_EQ(widestPlayableFrameWidth(1024), 802);
    EXPECT_GE(widestPlayableFrameWidth(960), 540);
    EXPECT_LT(widestPlayableFrameWidth(700), 600);
}

}  // namespace
