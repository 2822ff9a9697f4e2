/*
 * Runs the matching rules on small boards inside a full play scene: finding colour groups,
 * bursting them from a queue, dropping what no longer hangs from the top, trimming empty rows,
 * scrolling and recoil. Tests lay out a board, call one scene method directly and then step frames
 * until its timed effects are done. A burst group travels from findLinked_Bubble through
 * burstQueue to the scene's per-frame work, which in turn releases the bubbles left floating. The
 * scene, the Level's matrix and static values such as Bubble::rowOffset are all part of the state
 * being checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/bubble.h"
#include "board/level.h"
#include "board/level_read_from_json.h"
#include "board/my_game_scene.h"
#include "effects/falling_effect.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/layer.h"
#include "game/play_fixture.h"
#include "play/scroll_level.h"

namespace {

using Rows = std::vector<std::vector<int>>;

// Cells are given as (column, row, value) but stored as r[row][column]. Cells not named stay 0,
// which is empty, and a later entry for the same cell wins. Indices are not checked, so they must
// lie inside `rows` and the 11 columns.
Rows board(int rows, const std::vector<std::tuple<int, int, int>>& cells) {
    Rows r(rows, std::vector<int>(11, 0));
    for (auto [column, row, value] : cells) r[row][column] = value;
    return r;
}

// A level where the win/loss check never decides, so the board can be watched alone.
void keepPlaying(mqtest::PlayTest& play) {
    // The goal is far beyond what these boards can yield and moves remain, so neither a win nor a
    // loss comes due during the test.
    play.level()->target = 99;
    play.level()->movesLeft = 20;
}

// Queues a group for bursting as a landed shot does.
void queueGroup(HelloWorld* scene, const std::vector<Bubble*>& group) {
    // The group goes in front of whatever is queued, in its own order. The loop then marks the
    // entire queue, including bubbles that were waiting before.
    scene->burstQueue.insert(scene->burstQueue.begin(), group.begin(), group.end());
    for (Bubble* b : scene->burstQueue) b->isBursting = true;
}

bool quiet(HelloWorld* scene) {
    // An empty queue is not enough, because burst bubbles and score labels live on as named nodes
    // until their effects end. Both the scene and the bubble layer are searched, as such nodes may
    // sit under either.
    return scene->burstQueue.empty() && !scene->getChildByName("simplebubble") &&
           !scene->gameScene->bubbleLayer->getChildByName("simplebubble") &&
           !scene->gameScene->bubbleLayer->getChildByName("popScore");
}

TEST(Matching, GroupsOfTheShotsColour) {
    struct Case {
        const char* what;
        std::vector<int> topRow;
        std::size_t groupSize;
    };
    const std::vector<Case> cases = {
        {"two of a colour are no group", {1, 1, 2}, 0},
        {"three of a colour are", {1, 1, 1, 2}, 3},
        {"a spelled 45 joins a group of 5", {5, 45, 5}, 3},
        {"a different colour is a wall", {1, 2, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rows rows = board(3, {});
        // Only the leading columns are overwritten; the rest of the row stays empty, so nothing
        // beyond the listed cells can join the group.
        std::copy(c.topRow.begin(), c.topRow.end(), rows[0].begin());
        mqtest::PlayTest play(2, rows);
        ASSERT_NE(play.layer(), nullptr);
        Bubble* start = play.at(0, 0);
        std::vector<Bubble*> group = play.layer()->findLinked_Bubble(start, true, true);
        // With colour matching on, fewer than three linked bubbles give an empty result, not a
        // short list. That is why front() is only read when the group is not empty.
        ASSERT_EQ(group.size(), c.groupSize);
        if (!group.empty()) {
            EXPECT_EQ(group.front(), start);
        }
        // The search marks its start even when it reports no group, and a later search that keeps
        // the marks will see it.
        EXPECT_TRUE(start->isVisited);
    }
}

TEST(Matching, GroupSearchWithoutColourTakesEveryLinkedBubbleAndMarksActAsWalls) {
    mqtest::PlayTest play(2, board(3, {{0, 0, 1}, {1, 0, 2}, {2, 0, 13}, {5, 0, 4}}));
    HelloWorld* scene = play.layer();
    // Colour is ignored here, so 1, 2 and 13 link up side by side. Columns 3 and 4 are empty,
    // which keeps the bubble at column 5 out.
    EXPECT_EQ(scene->findLinked_Bubble(play.at(0, 0), true, false).size(), 3u);
    // Marks left from the last search stop the next one at once.
    EXPECT_EQ(scene->findLinked_Bubble(play.at(1, 0), false, false).size(), 1u);
    // This bubble has no neighbours, so it comes back alone. The minimum of three does not apply
    // when colour is ignored.
    EXPECT_EQ(scene->findLinked_Bubble(play.at(5, 0), false, false).size(), 1u);
}

TEST(Matching, HurdleHangingOnlyFromABurstGroupBreaksAndTheBubbleBelowFalls) {
    // Column 0: three of colour 1 from the top, a hurdle under them, a plain bubble under that.
    mqtest::PlayTest play(
        2, board(6, {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 10}, {0, 4, 3}, {5, 0, 2}}));
    keepPlaying(play);
    HelloWorld* scene = play.layer();
    Bubble* hurdle = play.at(0, 3);
    Bubble* below = play.at(0, 4);
    ASSERT_NE(hurdle, nullptr);
    ASSERT_NE(below, nullptr);
    // The board lets go of both bubbles during the test. The extra references keep the pointers
    // valid for the checks after that and are given back at the end.
    hurdle->retain();
    below->retain();

    std::vector<Bubble*> group = scene->findLinked_Bubble(play.at(0, 2), true, true);
    ASSERT_EQ(group.size(), 3u);
    queueGroup(scene, group);
    // At 60 frames a second one frame is about 0.017 s, short of the 0.03 s interval, so nothing
    // has burst yet. The second frame reaches 0.033 s and takes one bubble.
    play.harness().step();
    EXPECT_EQ(scene->burstQueue.size(), 3u);
    play.harness().step();  // one burst per 0.03 s
    EXPECT_EQ(scene->burstQueue.size(), 2u);
    ASSERT_TRUE(play.harness().stepUntil([&] { return quiet(scene); }, 300));

    EXPECT_EQ(play.at(0, 3), nullptr);
    EXPECT_EQ(play.at(0, 4), nullptr);
    EXPECT_EQ(hurdle->getPhysicsBody(), nullptr);
    // The hurdle breaks where it is and loses its body; it must not be moved to the scene the way
    // a falling bubble is.
    EXPECT_NE(hurdle->getParent(), scene);
    EXPECT_FALSE(scene->debrisEffects.empty());  // the hurdle's pieces fly
    // Three burst, one broke and one fell, which leaves only the bubble at column 5 in the count.
    EXPECT_EQ(play.board()->physicsBubbleCount, 1);
    // A falling bubble leaves its matrix cell, moves from the bubble layer to the scene, gets a
    // new name and needs a physics body to drop.
    EXPECT_EQ(below->getParent(), scene);
    EXPECT_EQ(below->getName(), "fallingbubble");
    ASSERT_NE(below->getPhysicsBody(), nullptr);
    EXPECT_NE(play.at(5, 0), nullptr);  // anchored to the top, stays
    hurdle->release();
    below->release();
}

TEST(Matching, FloatingBombBlastsInItsCellAndFloatingSpecialsAreSorted) {
    // Nothing of rows 3 and 4 touches the top row: all of it floats.
    mqtest::PlayTest play(2, board(6, {{5, 0, 1}, {5, 3, 13}, {0, 3, 2}, {9, 3, 20}, {2, 4, 16}}));
    keepPlaying(play);
    HelloWorld* scene = play.layer();
    Bubble* bomb = play.at(5, 3);
    Bubble* plain = play.at(0, 3);
    Bubble* eliminator = play.at(9, 3);
    ASSERT_NE(bomb, nullptr);
    ASSERT_NE(eliminator, nullptr);
    // Called directly, with no burst before it: floating is decided from the links to the top row
    // alone.
    scene->findAndProcessFloatingBubbles(0);

    EXPECT_EQ(play.at(5, 3), bomb);  // keeps its cell while it blasts
    EXPECT_TRUE(bomb->isBursting);
    EXPECT_EQ(bomb->getParent(), play.board()->bubbleLayer);
    EXPECT_EQ(play.at(0, 3), nullptr);  // the plain one falls
    EXPECT_EQ(plain->getParent(), scene);
    EXPECT_EQ(play.at(9, 3), nullptr);  // the row eliminator waits for its release
    // Specials of this kind are marked and put in releasedBubbles instead of falling, so they
    // leave the matrix without being lost.
    EXPECT_TRUE(eliminator->isReleased);
    ASSERT_EQ(scene->releasedBubbles.size(), 1u);
    EXPECT_EQ(scene->releasedBubbles.front(), eliminator);
    EXPECT_EQ(play.at(2, 4), nullptr);  // glass bursts in its own effect, does not fall
    // Only the top-row bubble is left in the count. The bomb is already out of it although its
    // cell is still occupied, so the count and the matrix differ while it blasts.
    EXPECT_EQ(play.board()->physicsBubbleCount, 1);

    scene->releasedBubbles.clear();  // not this test's business
    play.harness().stepSeconds(3);
    EXPECT_EQ(play.at(5, 3), nullptr);  // the blast has cleared it
}

TEST(Matching, BurstQueueSkipsABubbleThatLeftTheBoardAndGoesOn) {
    mqtest::PlayTest play(2, board(3, {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {6, 0, 2}}));
    keepPlaying(play);
    HelloWorld* scene = play.layer();
    Bubble* gone = play.at(6, 0);
    // The bubble that will vanish is put first, so the queue has to get past it before (0, 0) can
    // burst.
    queueGroup(scene, {gone, play.at(0, 0)});
    // Something else takes the first one away while it waits.
    play.level()->bubbleMatrix[0][6] = nullptr;
    gone->removeFromParent();
    mqtest::LogCapture log;
    ASSERT_TRUE(play.harness().stepUntil([&] { return quiet(scene); }, 120));
    EXPECT_TRUE(log.contains("left the board", eng::LogLevel::Warning));
    EXPECT_EQ(play.at(0, 0), nullptr);  // the next one still burst
}

TEST(Matching, EmptyRowsAtTheBottomAreRemovedDownToOne) {
    {
        SCOPED_TRACE("an empty board keeps one row");
        mqtest::PlayTest play(2, board(5, {}));
        // The return value is how many rows the board scrolls back, not how many were removed.
        // Four rows go here, but none had been scrolled out, so it is 0.
        EXPECT_EQ(play.layer()->remove_EmptyRows(), 0);
        EXPECT_EQ(play.level()->bubbleMatrix.size(), 1u);
        EXPECT_EQ(LevelReadFromJson::total_row, 1);
    }
    {
        SCOPED_TRACE("one empty row stays");
        mqtest::PlayTest play(2, board(3, {{0, 0, 1}, {0, 1, 2}}));
        EXPECT_EQ(play.layer()->remove_EmptyRows(), 0);
        EXPECT_EQ(play.level()->bubbleMatrix.size(), 3u);
    }
    {
        SCOPED_TRACE("three empty rows with one row scrolled out");
        mqtest::PlayTest play(2, board(4, {{0, 0, 1}, {3, 0, 2}}));
        HelloWorld* scene = play.layer();
        eng::Layer* layer = play.board()->bubbleLayer;
        Bubble::rowOffset = 1;
        const float startY = layer->getPositionY();
        // Of three empty rows two are removed and one stays, leaving 2 rows. Only one row had been
        // scrolled out, so the board slides back by 1 and rowOffset returns to 0.
        EXPECT_EQ(scene->remove_EmptyRows(), 1);
        EXPECT_EQ(Bubble::rowOffset, 0);
        EXPECT_EQ(play.level()->bubbleMatrix.size(), 2u);
        EXPECT_EQ(LevelReadFromJson::total_row, 2);

        // Touches are off while the board slides down one row in 0.2 s.
        play.harness().step();
        ASSERT_NE(scene->touchListener, nullptr);
        EXPECT_FALSE(scene->touchListener->isEnabled());
        EXPECT_FALSE(play.harness().touchBegan(eng::Vec2(384, 700)));
        // With the step before, this makes 12 frames, the full 0.2 s of the slide.
        play.harness().step(11);
        // A row is 50 units high before scaling, and sliding down lowers y.
        EXPECT_FLOAT_EQ(layer->getPositionY(), startY - 50 * g_visibleframeRect.scaleFactor);
        EXPECT_TRUE(scene->touchListener->isEnabled());
    }
}

TEST(Matching, ScrollByRowsTakesItsTimePerRow) {
    mqtest::PlayTest play(2, board(3, {{0, 0, 1}}));
    HelloWorld* scene = play.layer();
    eng::Layer* layer = play.board()->bubbleLayer;
    const float startY = layer->getPositionY();
    scene->shift_Rows(2, HelloWorld::SCROLL_UP, 0.1f);
    // Two rows at 0.1 s each take 0.2 s, so this is halfway and touches must still be off.
    play.harness().stepSeconds(0.1);
    EXPECT_FALSE(scene->touchListener->isEnabled());
    play.harness().stepSeconds(0.1);
    EXPECT_FLOAT_EQ(layer->getPositionY(), startY + 100 * g_visibleframeRect.scaleFactor);
    EXPECT_TRUE(scene->touchListener->isEnabled());

    // Any other direction moves nothing and leaves touches alone.
    scene->shift_Rows(2, static_cast<HelloWorld::SCROLL>(0), 0.1f);
    play.harness().step();
    EXPECT_TRUE(scene->touchListener->isEnabled());
    play.harness().stepSeconds(0.3);
    // The wait is longer than two rows would take, so an unwanted scroll would have shown by now.
    EXPECT_FLOAT_EQ(layer->getPositionY(), startY + 100 * g_visibleframeRect.scaleFactor);
}

TEST(Matching, RecoilPushesTheTwoRingsAwayAndBack) {
    mqtest::PlayTest play(2, board(3, {{4, 0, 1}, {5, 0, 2}, {4, 1, 5}, {3, 0, 3}, {7, 0, 4}}));
    HelloWorld* scene = play.layer();
    Bubble* placed = play.at(4, 0);
    Bubble* ring = play.at(5, 0);
    Bubble* outer = play.at(7, 0);  // two cells away: not in either ring
    // Rest positions are taken before the recoil starts, since both the push and the return are
    // measured against them.
    const eng::Vec2 ringStart = ring->getPosition();
    const eng::Vec2 outerStart = outer->getPosition();
    *scene->shotDirection = eng::Vec2(0, 1);
    scene->addEffect_NeighbourBubbles(placed);
    play.harness().stepSeconds(0.2);
    // The right neighbour is in the ring and next to the lower-right one: pushed twice.
    EXPECT_NEAR(ring->getPositionX() - ringStart.x, 10.0f, 0.01f);
    EXPECT_EQ(outer->getPosition(), outerStart);
    // The push takes 0.2 s and the return as long again. A bubble that did not come back exactly
    // would drift away from its cell with every shot.
    play.harness().stepSeconds(0.2);
    EXPECT_NEAR(ring->getPositionX(), ringStart.x, 0.01f);
}

}  // namespace
