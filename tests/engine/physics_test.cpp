/*
 * Exercises physics from the contact rules down to single shapes. PhysicsScene, the shared
 * fixture, starts a scene with gravity and a listener whose callbacks count themselves; tests
 * place bodies through put(), step the harness and read counters, positions and velocities. A
 * contact can be turned down at begin or at pre-solve, and the contact tests follow what that does
 * to solving and separation. The node tests cover how a node and its body share position and
 * lifetime. The shape tests need no scene, so they empty the autorelease pool themselves.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/base/ref.h"
#include "engine/physics/event_listener_physics_contact.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_contact.h"
#include "engine/physics/physics_shape.h"
#include "engine/physics/physics_shape_polygon.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "support/harness.h"

using eng::EventListenerPhysicsContact;
using eng::Node;
using eng::PhysicsBody;
using eng::PhysicsContact;
using eng::PhysicsContactPostSolve;
using eng::PhysicsContactPreSolve;
using eng::PhysicsMaterial;
using eng::PhysicsShapePolygon;
using eng::PhysicsWorld;
using eng::Scene;
using eng::Size;
using eng::Vec2;

namespace {

// A running scene with physics at the game's gravity, and counters for every callback.
struct PhysicsScene {
    mqtest::Harness harness;
    Scene* scene = nullptr;
    PhysicsWorld* world = nullptr;
    EventListenerPhysicsContact* listener = nullptr;
    int begins = 0, preSolves = 0, postSolves = 0, separates = 0;
    // What the begin and pre-solve callbacks answer. Both are read at each call, so a test can
    // change them after construction, before it steps.
    bool beginAnswer = true;
    bool preSolveAnswer = true;

    PhysicsScene() {
        scene = Scene::createWithPhysics();
        world = scene->getPhysicsWorld();
        world->setGravity(Vec2(0, -700));
        listener = EventListenerPhysicsContact::create();
        // The callbacks capture this, so a PhysicsScene has to stay where it was built. A test
        // that replaces one of them loses its counting unless the new one does it too.
        listener->onContactBegin = [this](PhysicsContact&) {
            ++begins;
            return beginAnswer;
        };
        listener->onContactPreSolve = [this](PhysicsContact&, PhysicsContactPreSolve&) {
            ++preSolves;
            return preSolveAnswer;
        };
        listener->onContactPostSolve = [this](PhysicsContact&, const PhysicsContactPostSolve&) {
            ++postSolves;
        };
        listener->onContactSeparate = [this](PhysicsContact&) { ++separates; };
        world->addContactListener(listener);
        harness.run(scene);
    }

    // A node carrying `body` at `at`, on the scene (or on `parent`).
    Node* put(PhysicsBody* body, Vec2 at, Node* parent = nullptr) {
        Node* node = Node::create();
        node->setPosition(at);
        node->setPhysicsBody(body);
        (parent ? parent : scene)->addChild(node);
        return node;
    }
};

// A static box centred on its node: placed at y = 400, its top edge is at 420 and its bottom edge
// at 380.
PhysicsBody* ground(std::uint32_t contactTest) {
    PhysicsBody* body = PhysicsBody::createBox(Size(400, 40), PhysicsMaterial(1, 0, 0.5f));
    body->setDynamic(false);
    body->setContactTestBitmask(contactTest);
    return body;
}

PhysicsBody* ball(std::uint32_t contactTest, float radius = 20) {
    PhysicsBody* body = PhysicsBody::createCircle(radius, PhysicsMaterial(0.1f, 0, 0.5f));
    body->setContactTestBitmask(contactTest);
    return body;
}

// -------------------------------------------------------------------- the reporting rule

struct ReportCase {
    const char* what;
    std::uint32_t categoryA, testA, categoryB, testB;
    bool reported;
};

// The rows fit a rule in two parts: both test masks must be nonzero, and at least one must hit the
// other body's category. In the first row A's 0x100 does meet B's category, yet B's mask of 0
// keeps the pair silent. In the row for B's category, 0x4 & 0x4 is enough although 0x2 & 0x1 is 0.
TEST(PhysicsContacts, AreReportedOnlyByTheContactTestRule) {
    const ReportCase cases[] = {
        {"falling bubble on the portal base", 0xFFFFFFFF, 0x100, 0xFFFFFFFF, 0, false},
        {"two bodies without masks", 0xFFFFFFFF, 0, 0xFFFFFFFF, 0, false},
        {"two falling bubbles", 0xFFFFFFFF, 0x100, 0xFFFFFFFF, 0x100, true},
        {"the shot on a side wall", 0xFFFFFFFF, 0x110, 0xFFFFFFFF, 0x1, true},
        {"masks set but no category matches", 0x1, 0x8, 0x4, 0x2, false},
        {"B's category in A's test mask only", 0x1, 0x4, 0x4, 0x2, true},
        {"A's category in B's test mask only", 0x1, 0x2, 0x4, 0x1, true},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene for each row starts the counters at zero.
        PhysicsScene ps;
        PhysicsBody* a = ball(c.testA);
        a->setCategoryBitmask(c.categoryA);
        a->setGravityEnable(false);
        PhysicsBody* b = ground(c.testB);
        b->setCategoryBitmask(c.categoryB);
        ps.put(a, Vec2(300, 415));  // overlapping the ground's top edge at 420
        ps.put(b, Vec2(300, 400));
        ps.harness.step(3);
        // Begin comes once for a touch, even over three steps, while pre-solve may repeat, hence
        // the looser check.
        EXPECT_EQ(ps.begins, c.reported ? 1 : 0);
        EXPECT_EQ(ps.preSolves > 0, c.reported);
    }
}

TEST(PhysicsContacts, CollisionMasksDecideTheResponseNotTheReport) {
    PhysicsScene ps;
    PhysicsBody* a = ball(0x100);
    a->setCollisionBitmask(0);  // passes through everything, still reports
    PhysicsBody* g = ground(0x100);
    Node* falling = ps.put(a, Vec2(300, 480));
    ps.put(g, Vec2(300, 400));
    // In one second at gravity 700 the ball drops about 350, from 480 to roughly 130. It clears
    // the ground's lower edge once its centre is under 360, so a height below 300 proves that it
    // went right through.
    ps.harness.stepSeconds(1.0);
    EXPECT_EQ(ps.begins, 1);
    EXPECT_EQ(ps.separates, 1);
    EXPECT_EQ(ps.preSolves, 0);  // nothing to solve for a pair that does not collide
    EXPECT_LT(falling->getPositionY(), 300);
}

// -------------------------------------------------------------------- begin, pre-solve

TEST(PhysicsContacts, ABeginThatRejectsLetsTheBodiesPassThrough) {
    PhysicsScene ps;
    ps.beginAnswer = false;
    Node* falling = ps.put(ball(0x100), Vec2(300, 480));
    // 0x50 and 0x100 have no bit in common, yet the pair is reported: test masks are compared with
    // categories, not with each other.
    ps.put(ground(0x50), Vec2(300, 400));
    ps.harness.stepSeconds(1.0);
    EXPECT_EQ(ps.begins, 1);
    EXPECT_EQ(ps.preSolves, 0);
    EXPECT_EQ(ps.postSolves, 0);
    EXPECT_EQ(ps.separates, 1);  // a rejected contact still ends with a separation
    EXPECT_LT(falling->getPositionY(), 300);
}

TEST(PhysicsContacts, APreSolveThatIgnoresLetsTheBodiesPassThrough) {
    PhysicsScene ps;
    // This refusal comes after begin has accepted the contact, so pre-solve runs at least once,
    // but post-solve is never reached.
    ps.preSolveAnswer = false;
    Node* falling = ps.put(ball(0x100), Vec2(300, 480));
    ps.put(ground(0x50), Vec2(300, 400));
    ps.harness.stepSeconds(1.0);
    EXPECT_EQ(ps.begins, 1);
    EXPECT_GE(ps.preSolves, 1);
    EXPECT_EQ(ps.postSolves, 0);
    EXPECT_EQ(ps.separates, 1);
    EXPECT_LT(falling->getPositionY(), 300);
}

TEST(PhysicsContacts, AcceptedContactsAreSolvedAndKeepTheBodiesApart) {
    PhysicsScene ps;
    Node* falling = ps.put(ball(0x100), Vec2(300, 480));
    ps.put(ground(0x50), Vec2(300, 400));
    ps.harness.stepSeconds(2.0);
    EXPECT_EQ(ps.begins, 1);
    EXPECT_GT(ps.postSolves, 0);
    EXPECT_EQ(ps.separates, 0);
    // Ground centre 400, plus half its height 20, plus the radius 20. The ball goes on touching
    // while it rests, so no separation is sent.
    EXPECT_NEAR(falling->getPositionY(), 440, 1.5f);  // resting on the top edge
}

TEST(PhysicsContacts, CarryTheirShapesBodiesAndNodes) {
    PhysicsScene ps;
    PhysicsBody* a = ball(0x110);
    a->setName("firedBody");
    a->setGravityEnable(false);
    PhysicsBody* wall = ground(0x1);
    Node* shot = ps.put(a, Vec2(300, 415));
    Node* wallNode = ps.put(wall, Vec2(300, 400));
    std::string names;
    bool nodesMatch = false;
    // Takes the place of the counting callback. The test accepts either body as shape A; the
    // wall's body gets no name, so the ball's stands on one side of the bar.
    ps.listener->onContactBegin = [&](PhysicsContact& c) {
        PhysicsBody* first = c.getShapeA()->getBody();
        PhysicsBody* second = c.getShapeB()->getBody();
        names = first->getName() + "|" + second->getName();
        nodesMatch = (c.getNodeA() == shot && c.getNodeB() == wallNode) ||
                     (c.getNodeA() == wallNode && c.getNodeB() == shot);
        return true;
    };
    ps.harness.step(2);
    EXPECT_TRUE(names == "firedBody|" || names == "|firedBody") << names;
    EXPECT_TRUE(nodesMatch);
}

// -------------------------------------------------------------------- falling and landing

TEST(PhysicsFall, ACircleLandsOnAStaticPolygonAndRestsThere) {
    PhysicsScene ps;
    // A trapezoid like the portal base: 300 wide at the bottom, 200 at the top, 60 high.
    const Vec2 outline[] = {{-150, -30}, {150, -30}, {100, 30}, {-100, 30}};
    PhysicsBody* base = PhysicsBody::create();
    base->addShape(
        PhysicsShapePolygon::create(outline, 4, PhysicsMaterial(0.6f, 0.0f, 5.0f), Vec2()));
    base->setDynamic(false);
    base->setContactTestBitmask(0);
    ps.put(base, Vec2(384, 200));

    PhysicsBody* bubble = PhysicsBody::createCircle(28, PhysicsMaterial(0.1f, 0.0f, 5.0f));
    bubble->setContactTestBitmask(0x100);
    Node* node = ps.put(bubble, Vec2(384, 600));

    ps.harness.step(10);
    EXPECT_LT(node->getPositionY(), 600);  // it falls under gravity
    ps.harness.stepSeconds(3.0);
    // Base centre 200, plus 30 up to its top, plus the radius 28, makes 258.
    EXPECT_NEAR(node->getPositionY(), 200 + 30 + 28, 1.5f);
    EXPECT_NEAR(node->getPositionX(), 384, 1.0f);
    EXPECT_NEAR(bubble->getVelocity().length(), 0, 5.0f);
    EXPECT_EQ(ps.begins, 0);  // mask 0 on the base: solved without a report
}

TEST(PhysicsFall, ImpulseAtTheCentreGivesVelocityImpulseOverMassWithoutSpin) {
    PhysicsScene ps;
    PhysicsBody* bubble = PhysicsBody::createCircle(28, PhysicsMaterial(0.1f, 1.0f, 5.0f));
    ps.put(bubble, Vec2(100, 500));
    // Mass is density times area: 0.1 * pi * 28 * 28 is about 246.3, so the impulse gives roughly
    // (30.45, 121.8). The velocity is read before a step runs, so gravity has not changed it yet.
    float mass = 0.1f * 3.14159265f * 28 * 28;
    EXPECT_NEAR(bubble->getMass(), mass, 0.01f);
    bubble->applyImpulse(Vec2(7500, 30000));
    EXPECT_NEAR(bubble->getVelocity().x, 7500 / mass, 0.01f);
    EXPECT_NEAR(bubble->getVelocity().y, 30000 / mass, 0.01f);
    EXPECT_FLOAT_EQ(bubble->getAngularVelocity(), 0);
}

TEST(PhysicsFall, ABodyWithoutGravityKeepsItsVelocity) {
    PhysicsScene ps;
    PhysicsBody* shot = ball(0x110);
    shot->setGravityEnable(false);
    shot->setVelocity(Vec2(60, 0));
    Node* node = ps.put(shot, Vec2(100, 500));
    // Sixty steps of 1/60 s make one second, so 60 units per second cover 60 units. The tolerance
    // leaves room for one step more or less.
    ps.harness.step(60);
    EXPECT_NEAR(node->getPositionY(), 500, 0.01f);
    EXPECT_NEAR(node->getPositionX(), 160, 1.5f);
}

TEST(PhysicsFall, NothingMovesOrReportsWhenAutomaticSteppingIsOff) {
    PhysicsScene ps;
    ps.world->setAutoStep(false);
    Node* node = ps.put(ball(0x100), Vec2(300, 480));
    ps.put(ground(0x50), Vec2(300, 400));
    ps.harness.stepSeconds(1.0);
    EXPECT_EQ(node->getPosition(), Vec2(300, 480));
    EXPECT_EQ(ps.begins, 0);
    // Explicit steps still work (the first one only gives the body its speed).
    ps.world->step(1.0f / 60);
    ps.world->step(1.0f / 60);
    EXPECT_LT(node->getPositionY(), 480);
}

// -------------------------------------------------------------------- the node and the body

TEST(PhysicsNodes, BodiesWriteBackIntoTheirNodesParentCoordinates) {
    PhysicsScene ps;
    ps.world->setGravity(Vec2());
    Node* layer = Node::create();
    layer->setPosition(Vec2(100, 50));
    ps.scene->addChild(layer);
    PhysicsBody* body = ball(0x100);
    body->setVelocity(Vec2(60, 0));
    body->setAngularVelocity(-3);
    Node* node = ps.put(body, Vec2(10, 20), layer);

    ps.harness.step(1);
    // The body lives in scene coordinates; the node keeps its layer's.
    EXPECT_NEAR(body->getPosition().x, 111, 0.01f);
    EXPECT_NEAR(body->getPosition().y, 70, 0.01f);
    EXPECT_NEAR(node->getPositionX(), 11, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 20, 0.01f);
    // Negative angular velocity turns clockwise, which is a growing node rotation.
    EXPECT_NEAR(node->getRotation(), 3.0f / 60 * 180 / 3.14159265f, 0.01f);

    // Moving the layer does not drag a dynamic body along: it keeps its own course.
    layer->setPosition(Vec2(200, 50));
    ps.harness.step(1);
    // The body goes on from 111 to 112, and the node is recomputed against the moved layer: 112 -
    // 200 = -88.
    EXPECT_NEAR(body->getPosition().x, 112, 0.01f);
    EXPECT_NEAR(node->getPositionX(), -88, 0.01f);

    // A position the game gives the node is taken by the body before the next step.
    node->setPosition(Vec2(0, 0));
    ps.harness.step(1);
    // The node's (0, 0) is (200, 50) in the scene; the body starts from there and moves 1 within
    // the same step.
    EXPECT_NEAR(body->getPosition().x, 201, 0.01f);
    EXPECT_NEAR(body->getPosition().y, 50, 0.01f);
    EXPECT_NEAR(body->getVelocity().x, 60, 0.01f);  // velocity survives the move
}

TEST(PhysicsNodes, StaticBodiesFollowTheirNodes) {
    PhysicsScene ps;
    PhysicsBody* g = ground(0x50);
    Node* node = ps.put(g, Vec2(300, 400));
    // This step lets the body join at the old place, so the next one shows that it follows a later
    // move.
    ps.harness.step(1);
    node->setPosition(Vec2(500, 100));
    ps.harness.step(1);
    EXPECT_EQ(g->getPosition(), Vec2(500, 100));
    EXPECT_EQ(node->getPosition(), Vec2(500, 100));
}

TEST(PhysicsNodes, BodiesJoinAndLeaveTheWorldWithTheirNodes) {
    PhysicsScene ps;
    PhysicsBody* body = ball(0x100);
    Node* node = ps.put(body, Vec2(300, 600));
    ps.harness.step(1);
    EXPECT_EQ(body->getWorld(), ps.world);
    EXPECT_EQ(body->getNode(), node);

    // The step has drained the pool, which leaves the scene with the last reference, so the test
    // holds one across the removal. It can be given back once the scene owns the node again.
    node->retain();
    node->removeFromParentAndCleanup(false);
    ps.harness.step(1);
    EXPECT_EQ(body->getWorld(), nullptr);
    float y = node->getPositionY();
    ps.harness.step(5);
    EXPECT_EQ(node->getPositionY(), y);  // off the scene, off the world

    ps.scene->addChild(node);
    node->release();
    ps.harness.step(5);
    EXPECT_EQ(body->getWorld(), ps.world);
    EXPECT_LT(node->getPositionY(), y);
}

TEST(PhysicsNodes, RemoveFromWorldTakesTheBodyOffItsNode) {
    PhysicsScene ps;
    PhysicsBody* body = ball(0x110);
    body->setName("firedBody");
    Node* node = ps.put(body, Vec2(300, 600));
    ps.harness.step(1);
    // The node's reference goes with removeFromWorld(), and the pool's went with the step. Without
    // this one, the checks below would read a destroyed body.
    body->retain();
    body->removeFromWorld();
    EXPECT_EQ(node->getPhysicsBody(), nullptr);
    EXPECT_EQ(body->getNode(), nullptr);
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_TRUE(ps.world->getAllBodies().empty());
    Vec2 at = node->getPosition();
    ps.harness.step(5);
    EXPECT_EQ(node->getPosition(), at);
    body->release();
}

TEST(PhysicsNodes, ADisabledBodyStaysOnItsNodeButLeavesTheWorld) {
    PhysicsScene ps;
    PhysicsBody* body = ball(0x110);
    Node* node = ps.put(body, Vec2(300, 600));
    ps.harness.step(1);
    // Unlike removeFromWorld(), this leaves the link to the node intact, so the node keeps the
    // body alive and no retain is needed.
    body->setEnabled(false);
    Vec2 at = node->getPosition();
    ps.harness.step(5);
    EXPECT_EQ(node->getPhysicsBody(), body);
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_EQ(node->getPosition(), at);
}

TEST(PhysicsNodes, NodesRemovedInsideAContactCallbackAreSafe) {
    PhysicsScene ps;
    Node* falling = ps.put(ball(0x100), Vec2(300, 440));
    ps.put(ground(0x50), Vec2(300, 400));
    ps.listener->onContactBegin = [&](PhysicsContact& c) {
        ++ps.begins;
        // The last reference goes: node and body are destroyed inside the step.
        Node* n = c.getNodeA() == falling ? c.getNodeA() : c.getNodeB();
        n->removeFromParent();
        return true;
    };
    ps.harness.stepSeconds(0.5);
    EXPECT_EQ(ps.begins, 1);
    EXPECT_EQ(ps.separates, 0);  // torn down, not separated
    EXPECT_EQ(ps.world->getAllBodies().size(), 1u);
}

// -------------------------------------------------------------------- shapes and masks

TEST(PhysicsShapes, BadPolygonsAreRefusedAndVerticesKeepTheirOrder) {
    mqtest::LogCapture log;
    // Three points on one line enclose no area, two points are too few, and a null array is
    // refused whatever count comes with it.
    const Vec2 line[] = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_EQ(PhysicsShapePolygon::create(line, 3, PhysicsMaterial(), Vec2()), nullptr);
    EXPECT_EQ(PhysicsShapePolygon::create(line, 2, PhysicsMaterial(), Vec2()), nullptr);
    EXPECT_EQ(PhysicsBody::createPolygon(nullptr, 4), nullptr);
    EXPECT_TRUE(log.contains("polygon", eng::LogLevel::Warning));

    // Clockwise, as the shape reader hands them over.
    const Vec2 tri[] = {{50, 25}, {50, -25}, {-50, -25}};
    // The offset is added to each point, so (50, 25) becomes (51, 25). Legs of 100 and 50 give an
    // area of 2500, positive although the points run clockwise.
    PhysicsShapePolygon* shape = PhysicsShapePolygon::create(tri, 3, PhysicsMaterial(), Vec2(1, 0));
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->getPointsCount(), 3);
    EXPECT_EQ(shape->getPoint(0), Vec2(51, 25));
    EXPECT_EQ(shape->getPoint(2), Vec2(-49, -25));
    EXPECT_FLOAT_EQ(shape->getArea(), 2500);
    // No harness runs frames here, so the pool has to be emptied by hand.
    eng::AutoreleasePool::getInstance().clear();
}

TEST(PhysicsShapes, BodyMasksReachEveryShapeIncludingLaterOnes) {
    PhysicsBody* body = PhysicsBody::createCircle(10);
    body->setContactTestBitmask(0x110);
    body->setCategoryBitmask(0x3);
    const Vec2 sq[] = {{0, 0}, {5, 0}, {5, 5}, {0, 5}};
    // The masks were set before this shape existed, so it takes them over from the body on
    // joining. No collision mask was set, which leaves that one with all bits on.
    auto* later = body->addShape(PhysicsShapePolygon::create(sq, 4, PhysicsMaterial(), Vec2()));
    EXPECT_EQ(later->getContactTestBitmask(), 0x110u);
    EXPECT_EQ(later->getCategoryBitmask(), 0x3u);
    EXPECT_EQ(later->getCollisionBitmask(), 0xFFFFFFFFu);
    EXPECT_EQ(body->getContactTestBitmask(), 0x110u);
    // A shape already on a body cannot join another.
    EXPECT_EQ(PhysicsBody::create()->addShape(later), nullptr);
    eng::AutoreleasePool::getInstance().clear();
}

}  // namespace
