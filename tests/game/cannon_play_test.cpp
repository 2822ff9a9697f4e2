#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/level.h"
#include "board/my_game_scene.h"
#include "effects/level_target_count_effect.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "game/play_fixture.h"
#include "play/bubble_cannon.h"
#include "play/hello_world.h"
#include "play/scroll_level.h"

// The cannon, its aiming guide and the falling bubbles in a whole scrolling level, driven by
// touches as a player does.
namespace {

using eng::Vec2;
using Rows = std::vector<std::vector<int>>;

Rows topRowOf(int value, int rows = 4) {
    Rows r(rows, std::vector<int>(11, 0));
    r[0] = std::vector<int>(11, value);
    return r;
}

TEST(CannonPlay, TheSceneSetsUpTheCannonWithALoadedGlassAndAFullHolder) {
    mqtest::PlayTest play(1, topRowOf(3), 12);
    ASSERT_NE(play.layer(), nullptr);
    BubbleCannon* cannon = play.layer()->cannon;
    ASSERT_NE(cannon, nullptr);
    ASSERT_EQ(cannon->magazine.size(), 2u);
    EXPECT_EQ(cannon->magazine.front()->getParent(), cannon->glass);
    EXPECT_EQ(cannon->magazine.back()->getParent(), play.layer());
    EXPECT_EQ(cannon->magazine.back()->getPosition(), bubbleHolderPosition);
    for (Bubble* b : cannon->magazine) EXPECT_EQ(b->image_id, 3);
    // The guide starts at the cannon and is hidden until a finger aims.
    EXPECT_EQ(play.layer()->ray.origin, cannon->getCannonPosition());
    for (eng::Sprite* dot : play.layer()->ray.dots) EXPECT_EQ(dot->getOpacity(), 0);
}

TEST(CannonPlay, ATouchAboveTheStripAimsAndFiresFromTheCannon) {
    mqtest::PlayTest play(1, topRowOf(3), 12);
    HelloWorld* scene = play.layer();
    BubbleCannon* cannon = scene->cannon;
    const Vec2 from = cannon->getCannonPosition();
    const Vec2 aim = from + Vec2(0, 400);
    Bubble* shot = cannon->magazine.front();

    play.harness().touchBegan(aim);
    int shown = 0;
    for (eng::Sprite* dot : scene->ray.dots) shown += dot->getOpacity() == 255;
    EXPECT_GT(shown, 0);
    play.harness().touchEnded(aim);
    EXPECT_EQ(play.level()->movesLeft, 11);
    EXPECT_EQ(scene->getChildByName<eng::Label*>("movesLable")->getString(), "11");
    ASSERT_EQ(scene->shotsInFlight.size(), 1u);
    EXPECT_EQ(scene->shotsInFlight.front(), shot);
    EXPECT_EQ(shot->getPhysicsBody()->getName(), "firedBody");
    for (eng::Sprite* dot : scene->ray.dots) EXPECT_EQ(dot->getOpacity(), 0);

    play.harness().step(1);
    // Straight up from the barrel, 18.2 a frame.
    EXPECT_NEAR(shot->getPositionX(), from.x, 1e-3);
    EXPECT_GT(shot->getPositionY(), from.y);
    // A touch while the shot flies is not taken.
    EXPECT_FALSE(play.harness().touchBegan(aim));
}

TEST(CannonPlay, SwapButtonSwapsAndNoShotLeavesWhileTheBubblesMove) {
    Rows rows(4, std::vector<int>(11, 0));
    rows[0] = {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1};
    mqtest::PlayTest play(1, rows, 12);
    HelloWorld* scene = play.layer();
    BubbleCannon* cannon = scene->cannon;
    eng::Node* swapButton = scene->getChildByName("swapButton");
    ASSERT_NE(swapButton, nullptr);
    ASSERT_LT(swapButton->getPositionY(), HelloWorld::lowerStripLimit());
    Bubble* front = cannon->magazine.front();
    Bubble* back = cannon->magazine.back();

    play.harness().tap(swapButton->getPosition());
    EXPECT_TRUE(cannon->isBusy);
    EXPECT_EQ(cannon->magazine.front(), back);

    // The aim of a touch during the swap is ignored and nothing is fired.
    const Vec2 aim = cannon->getCannonPosition() + Vec2(-100, 400);
    play.harness().tap(aim);
    EXPECT_TRUE(scene->shotsInFlight.empty());
    EXPECT_EQ(play.level()->movesLeft, 12);

    play.harness().stepSeconds(0.25);
    EXPECT_FALSE(cannon->isBusy);
    EXPECT_EQ(back->getParent(), cannon->glass);
    EXPECT_EQ(front->getPosition(), bubbleHolderPosition);
    play.harness().tap(aim);
    ASSERT_EQ(scene->shotsInFlight.size(), 1u);
    EXPECT_EQ(scene->shotsInFlight.front(), back);
}

TEST(CannonPlay, DroppedBubblesRiseThenFallUnderTheScenesGravity) {
    mqtest::PlayTest play(1, topRowOf(3), 12);
    MyGameScene* board = play.board();
    Bubble* left = play.at(1, 0);
    Bubble* right = play.at(9, 0);
    play.level()->bubbleMatrix[0][1] = nullptr;
    play.level()->bubbleMatrix[0][9] = nullptr;
    board->convert_ToPhysicsBubbles(std::list<Bubble*>{left, right});
    const Vec2 leftStart = left->getPosition();
    const Vec2 rightStart = right->getPosition();
    play.harness().step(3);
    EXPECT_GT(left->getPositionY(), leftStart.y);
    EXPECT_GT(left->getPositionX(), leftStart.x);  // toward the middle
    EXPECT_LT(right->getPositionX(), rightStart.x);
    const float risingSpeed = left->getPhysicsBody()->getVelocity().y;
    play.harness().stepSeconds(1);
    EXPECT_LT(left->getPhysicsBody()->getVelocity().y, risingSpeed - 600);
    EXPECT_NE(left->getRotation(), 0);  // spinning
}

// A level of one move: the bubble left in the holder is no shot at 0 moves (the label would go
// to -1 and neither a win nor a loss would ever be declared); once the offer's extra moves come,
// it flies and the cannon is loaded again behind it instead of being left with nothing to fire.
TEST(CannonPlay, TheHolderBubbleWaitsOutTheLastMoveAndFliesWithTheExtraMoves) {
    Rows rows(4, std::vector<int>(11, 0));
    rows[0] = {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1};  // a shot below the top row matches one at most
    mqtest::PlayTest play(1, rows, 1);
    play.setVideoLoaded(true);
    HelloWorld* scene = play.layer();
    BubbleCannon* cannon = scene->cannon;
    const Vec2 aim = cannon->getCannonPosition() + Vec2(0, 400);
    Bubble* waiting = cannon->magazine.back();

    play.harness().tap(aim);
    EXPECT_EQ(play.level()->movesLeft, 0);
    ASSERT_TRUE(play.harness().stepUntil([&] { return scene->shotsInFlight.empty(); }, 200));
    ASSERT_EQ(cannon->magazine.size(), 1u);
    EXPECT_EQ(waiting->getPosition(), bubbleHolderPosition);

    play.harness().tap(aim);
    EXPECT_TRUE(scene->shotsInFlight.empty());
    EXPECT_EQ(play.level()->movesLeft, 0);
    EXPECT_EQ(scene->getChildByName<eng::Label*>("movesLable")->getString(), "0");
    ASSERT_TRUE(play.harness().stepUntil(
        [&] { return scene->outcome == HelloWorld::Outcome::Offer; }, 300));

    scene->awardBonusBubbles();
    EXPECT_EQ(cannon->magazine.size(), 1u);  // not empty, so not filled
    play.harness().tap(aim);
    ASSERT_EQ(scene->shotsInFlight.size(), 1u);
    EXPECT_EQ(scene->shotsInFlight.front(), waiting);
    EXPECT_EQ(play.level()->movesLeft, 9);
    ASSERT_EQ(cannon->magazine.size(), 2u);
    EXPECT_EQ(cannon->magazine.front()->getParent(), cannon->glass);
    EXPECT_EQ(cannon->magazine.back()->getPosition(), bubbleHolderPosition);
}

// The target met: the spark drops every bubble that is not bursting, a snapped shot's own body
// given up for its falling one; a bubble still bursting keeps its cell.
TEST(CannonPlay, TheFinalSparkDropsTheBoardButNotTheBurstingBubbles) {
    Rows rows(4, std::vector<int>(11, 0));
    rows[0] = {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1};
    mqtest::PlayTest play(2, rows);
    HelloWorld* scene = play.layer();
    Bubble* bursting = play.at(3, 0);
    bursting->isBursting = true;
    Bubble* snapped = play.at(5, 0);
    eng::PhysicsBody* fired = eng::PhysicsBody::createCircle(10);
    fired->setName("firedBody");
    snapped->setPhysicsBody(fired);
    fired->retain();
    const int before = play.board()->physicsBubbleCount;

    scene->collectedTargets = play.level()->target;
    LevelTargetCountEffect().createEffect(scene);
    play.harness().step(5);  // the label's pulse, 0.06 s
    eng::Node* spark = scene->getChildByName("finalspark");
    ASSERT_NE(spark, nullptr);
    EXPECT_FLOAT_EQ(spark->getScale(), 1.5f);
    EXPECT_EQ(spark->getPosition(),
              Vec2(g_visibleframeRect.topCenter.x,
                   g_visibleframeRect.topCenter.y - 100 * g_visibleframeRect.scaleFactor));
    play.harness().step(1);
    ASSERT_NE(scene->getChildByName("bf"), nullptr);
    EXPECT_FLOAT_EQ(scene->getChildByName("bf")->getScale(), 8);

    EXPECT_EQ(play.at(3, 0), bursting);
    for (int c = 0; c < 11; ++c) {
        if (c == 3) continue;
        EXPECT_EQ(play.at(c, 0), nullptr) << c;
    }
    EXPECT_EQ(play.board()->physicsBubbleCount - before, 10);
    EXPECT_EQ(fired->getNode(), nullptr);
    EXPECT_EQ(fired->getWorld(), nullptr);
    ASSERT_NE(snapped->getPhysicsBody(), nullptr);
    EXPECT_EQ(snapped->getPhysicsBody()->getName(), "fallingbubble");
    EXPECT_EQ(snapped->getPhysicsBody()->getContactTestBitmask(), 0x100u);
    fired->release();
}

}  // namespace
