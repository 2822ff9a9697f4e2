/*
 * Checks how convert_ToPhysicsBubbles turns board bubbles into falling physics bodies, through
 * both its list form and its single-bubble form. The fixture builds a small board for each test,
 * and the tests then read back the state left on the bubbles, their bodies and the scene's
 * physicsBubbleCount. The kick is not read directly but worked out from the velocity each body
 * leaves with.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <vector>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/my_game_scene.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_shape.h"
#include "engine/scene/layer.h"
#include "game/board_fixture.h"

namespace {

using eng::Vec2;
using Rows = std::vector<std::vector<int>>;

class FallingBubbles : public ::testing::Test {
  protected:
    void SetUp() override {
        mqtest::addTestFrames({"1.png", "2.png", "3.png"});
        Rows rows(2, std::vector<int>(11, 0));
        rows[0] = {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2};
        board.build(2, rows);
    }
    // The frame cache is a singleton that outlives the fixture, so frames added in SetUp would
    // otherwise carry over into the next test.
    void TearDown() override { eng::SpriteFrameCache::getInstance()->removeSpriteFrames(); }

    // The impulse a body was given, from the velocity it left with (in units of 1500).
    static Vec2 impulseUnits(const eng::PhysicsBody* body) {
        // An impulse changes velocity by impulse / mass, so for a body that started at rest,
        // multiplying by mass recovers it: an impulse of 10500 gives 7 units whatever the mass.
        return body->getVelocity() * body->getMass() / 1500.0f;
    }

    mqtest::BoardTest board;
};

TEST_F(FallingBubbles, AListBecomesSpinningFallingBodies) {
    MyGameScene* builder = board.board();
    std::list<Bubble*> dropped = {board.at(0, 0), board.at(1, 0), board.at(2, 0)};
    builder->convert_ToPhysicsBubbles(dropped);
    EXPECT_EQ(builder->physicsBubbleCount, 3);
    for (Bubble* b : dropped) {
        EXPECT_EQ(b->getName(), "fallingbubble");
        EXPECT_EQ(b->getLocalZOrder(), 5);
        EXPECT_EQ(b->getParent(), builder->bubbleLayer);  // stays on the board layer
        eng::PhysicsBody* body = b->getPhysicsBody();
        // Fatal on purpose, since the lines below dereference body.
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getName(), "physicsBubble");
        EXPECT_EQ(body->getContactTestBitmask(), 0x100u);
        EXPECT_TRUE(body->isDynamic());
        EXPECT_TRUE(body->isGravityEnabled());
        EXPECT_FLOAT_EQ(body->getAngularVelocity(), -3);
        ASSERT_EQ(body->getShapes().size(), 1u);
        EXPECT_EQ(body->getFirstShape()->getMaterial(), eng::PhysicsMaterial(0.1f, 1.0f, 5.0f));
    }
    // The count carries on from the list call, 3 + 1 = 4, and this overload names the body
    // "fallingbubble" where the list one uses "physicsBubble".
    builder->convert_ToPhysicsBubbles(board.at(3, 0));
    EXPECT_EQ(builder->physicsBubbleCount, 4);
    EXPECT_EQ(board.at(3, 0)->getPhysicsBody()->getName(), "fallingbubble");
}

TEST_F(FallingBubbles, KickedTowardTheMiddleAndUpInWholeUnits) {
    MyGameScene* builder = board.board();
    const float middle = g_visibleframeRect.center.x;
    struct Case {
        float x;
        int side;  // +1 pushed right, -1 pushed left
    };
    // A bubble exactly at the middle goes right, like those left of it.
    for (Case c : {Case{middle, +1}, Case{middle - 0.5f, +1}, Case{middle + 0.5f, -1},
                   Case{100, +1}, Case{700, -1}}) {
        // The bounds below accept a range of strengths, so several bubbles are sampled at each
        // position.
        for (int repeat = 0; repeat < 8; ++repeat) {
            Bubble* b = Bubble::create();
            b->init_Bubble(-1, -1, 1);
            b->showOwnPicture();
            b->setPosition(c.x, 500);
            builder->bubbleLayer->addChild(b);
            builder->convert_ToPhysicsBubbles(b);
            const Vec2 units = impulseUnits(b->getPhysicsBody());
            // Folds both directions into one check: -7 with side -1 becomes 7, while a push the
            // wrong way turns negative and fails the lower bound of 5.
            const float across = units.x * static_cast<float>(c.side);
            EXPECT_NEAR(across, std::round(across), 1e-2) << c.x;
            EXPECT_NEAR(units.y, std::round(units.y), 1e-2) << c.x;
            EXPECT_GE(std::round(across), 5) << c.x;
            EXPECT_LE(std::round(across), 10) << c.x;
            EXPECT_GE(std::round(units.y), 20) << c.x;
            EXPECT_LE(std::round(units.y), 30) << c.x;
        }
    }
}

TEST_F(FallingBubbles, NoBubbleIsLoggedAndNotCounted) {
    mqtest::LogCapture log;
    board.board()->convert_ToPhysicsBubbles(static_cast<Bubble*>(nullptr));
    // A list holding one null entry, not an empty list.
    board.board()->convert_ToPhysicsBubbles(std::list<Bubble*>{nullptr});
    EXPECT_EQ(board.board()->physicsBubbleCount, 0);
    EXPECT_TRUE(log.contains("no bubble", eng::LogLevel::Warning));
}

}  // namespace
