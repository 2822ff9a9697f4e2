/*
 * Checks how the event dispatcher hands touches, keys and stick movements to listeners: who hears
 * an event first, who keeps it from the others, and what happens when listeners or their nodes
 * change. Small helpers attach listeners that write into a log, the harness injects the input, and
 * the log is compared with the exact expected order. A touch is a chain in which the answer to
 * "began" decides who hears the rest. Listeners tied to nodes are called in the reverse of drawing
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_keyboard.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "support/harness.h"

using eng::EventDispatcher;
using eng::EventKeyboard;
using eng::EventListener;
using eng::EventListenerKeyboard;
using eng::EventListenerTouchOneByOne;
using eng::Layer;
using eng::Node;
using eng::Scene;
using eng::Vec2;

namespace {

using Log = std::vector<std::string>;

// Looked up at each call, so no pointer is carried over from one test's harness to the next.
EventDispatcher* dispatcher() {
    return eng::Director::getInstance()->getEventDispatcher();
}

// A touch listener on `node` that writes "<name> <phase>" for every event it hears and claims
// touches when `claims` is set.
EventListenerTouchOneByOne* listenTouches(Node* node, const std::string& name, Log& log,
                                          bool swallow = true, bool claims = true) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // The log is captured by reference and must be alive whenever an event can reach this
    // listener. The name and the flag are copied, because the arguments do not outlast the call.
    l->onTouchBegan = [&log, name, claims](eng::Touch*, eng::Event*) {
        log.push_back(name + " began");
        // The answer decides the rest of the touch: after false, this listener hears no moves and
        // no end.
        return claims;
    };
    l->onTouchMoved = [&log, name](eng::Touch*, eng::Event*) { log.push_back(name + " moved"); };
    l->onTouchEnded = [&log, name](eng::Touch*, eng::Event*) { log.push_back(name + " ended"); };
    l->onTouchCancelled = [&log, name](eng::Touch*, eng::Event*) {
        log.push_back(name + " cancelled");
    };
    // Tying the listener to the node gives it the node's place in the drawing order and its
    // lifetime. The returned pointer carries no ownership.
    dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    return l;
}

// Logs the release of the back key and leaves other keys alone. With `consume` set it also stops
// the event, so listeners further down do not hear it; without it the event travels on.
EventListenerKeyboard* listenKeys(Node* node, const std::string& name, Log& log, bool consume) {
    auto* l = EventListenerKeyboard::create();
    l->onKeyReleased = [&log, name, consume](EventKeyboard::KeyCode key, eng::Event* event) {
        if (key != EventKeyboard::KeyCode::KEY_BACK) return;
        log.push_back(name + " back");
        if (consume) event->stopPropagation();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    return l;
}

// A scene with two full-screen layers, `bottom` added first.
struct TwoLayers {
    Scene* scene = Scene::create();
    Layer* bottom = Layer::create();
    Layer* top = Layer::create();
    // With equal z-orders the layer added later is drawn later, so `top` is asked first. Passing 1
    // and 0 turns that round. The scene is already running when the constructor returns, so
    // listeners can be added and heard at once.
    TwoLayers(mqtest::Harness& h, int bottomZ = 0, int topZ = 0) {
        scene->addChild(bottom, bottomZ);
        scene->addChild(top, topZ);
        h.run(scene);
    }
};

}  // namespace

TEST(EventDispatcher, TheLayerOnTopClaimsAndSwallowsTheWholeTouch) {
    mqtest::Harness h;
    TwoLayers s(h);
    Log log;
    listenTouches(s.bottom, "bottom", log);
    listenTouches(s.top, "top", log);

    // One step gives one "moved". Both layers fill the screen, so without swallowing `bottom`
    // would have been asked as well.
    EXPECT_TRUE(h.drag(Vec2(100, 500), Vec2(120, 520), 1));
    EXPECT_EQ(log, (Log{"top began", "top moved", "top ended"}));
}

TEST(EventDispatcher, MovesAndEndsGoOnlyToTheListenersThatClaimed) {
    struct Case {
        const char* what;
        bool topSwallows, topClaims;
        Log expected;
    };
    // Swallowing counts only together with a claim. In the second case `top` has it set but
    // answers false, so the touch goes on to `bottom`, which claims it and alone gets the end. A
    // tap has no "moved" in between.
    const Case cases[] = {
        {"top claims without swallowing: both hear it",
         false,
         true,
         {"top began", "bottom began", "top ended", "bottom ended"}},
        {"top does not claim: it hears only the begin",
         true,
         false,
         {"top began", "bottom began", "bottom ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mqtest::Harness h;
        TwoLayers s(h);
        Log log;
        listenTouches(s.bottom, "bottom", log);
        listenTouches(s.top, "top", log, c.topSwallows, c.topClaims);
        h.tap(Vec2(10, 10));
        EXPECT_EQ(log, c.expected);
    }
}

TEST(EventDispatcher, PriorityFollowsDrawingOrderNotRegistration) {
    mqtest::Harness h;
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    Node* behind = Node::create();  // negative z: drawn before its parent
    Node* mid = Node::create();
    Node* grandchild = Node::create();
    Node* front = Node::create();
    Node* overlay = Node::create();  // global z-order above everything, added first
    // The global z-order outranks the place in the tree, so this node is in front although it was
    // added first.
    overlay->setGlobalZOrder(1);
    scene->addChild(overlay);
    scene->addChild(parent);
    parent->addChild(front, 2);
    parent->addChild(mid, 0);
    parent->addChild(behind, -1);
    mid->addChild(grandchild);
    h.run(scene);

    Log log;
    // The registration order matches neither the drawing order nor its reverse, so it cannot
    // produce the expected log by chance. Spelling out the type of the first pair lets the others
    // be plain braces.
    for (auto [node, name] : {std::pair<Node*, const char*>{grandchild, "grandchild"},
                              {behind, "behind"},
                              {overlay, "overlay"},
                              {front, "front"},
                              {parent, "parent"},
                              {mid, "mid"}})
        listenTouches(node, name, log, false, false);
    // No listener claims or swallows, so each touch passes through all six and the log shows the
    // complete order. Drawing goes behind, parent, mid, grandchild, front, overlay; hearing is
    // that list backwards.
    h.touchBegan(Vec2(1, 1));
    EXPECT_EQ(log, (Log{"overlay began", "front began", "grandchild began", "mid began",
                        "parent began", "behind began"}));

    // Reordering takes effect at the next touch, with no frame drawn in between.
    log.clear();
    // From 2 to -2 takes `front` below `behind` at -1, so it is drawn first and asked last.
    front->setLocalZOrder(-2);
    h.touchBegan(Vec2(1, 1));
    EXPECT_EQ(log, (Log{"overlay began", "grandchild began", "mid began", "parent began",
                        "behind began", "front began"}));
}

TEST(EventDispatcher, FixedPrioritiesComeBeforeAndAfterTheSceneGraph) {
    mqtest::Harness h;
    TwoLayers s(h);
    Log log;
    auto fixed = [&log](const std::string& name, int priority) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&log, name](eng::Touch*, eng::Event*) {
            log.push_back(name);
            // Answering false lets the touch go on, so one begin reaches each listener in turn.
            return false;
        };
        dispatcher()->addEventListenerWithFixedPriority(l, priority);
    };
    fixed("after", 5);
    // Lower numbers are asked first, and node listeners stand where 0 would be: -10, -1, the scene
    // graph, then 5. Zero itself is refused, so that listener never shows up in the log.
    fixed("first", -10);
    fixed("before", -1);
    listenTouches(s.top, "top", log, false, false);
    fixed("zero is refused", 0);
    h.touchBegan(Vec2(1, 1));
    EXPECT_EQ(log, (Log{"first", "before", "top began", "after"}));
}

TEST(EventDispatcher, ListenersGoWithTheirNode) {
    mqtest::Harness h;
    TwoLayers s(h);
    Log log;
    listenTouches(s.bottom, "bottom", log, false);
    Node* popup = Node::create();
    s.top->addChild(popup);
    listenTouches(popup, "popup", log, false);
    listenKeys(popup, "popup", log, false);

    // Off the stage without clean-up: kept but silent; back on the stage: heard again.
    popup->retain();
    popup->removeFromParentAndCleanup(false);
    // The touch listener on `bottom` plus the touch and key listeners on the popup: being off
    // stage does not unregister them.
    EXPECT_EQ(dispatcher()->getListenerCount(), 3u);
    h.tap(Vec2(1, 1));
    EXPECT_EQ(log, (Log{"bottom began", "bottom ended"}));
    s.top->addChild(popup);
    // The parent holds the popup again, so the extra reference can go. From here the parent's is
    // the one that keeps it alive.
    popup->release();
    log.clear();
    h.tap(Vec2(1, 1));
    // The popup is a child of the top layer, so it is asked first; neither listener swallows, so
    // both hear the whole touch.
    EXPECT_EQ(log, (Log{"popup began", "bottom began", "popup ended", "bottom ended"}));

    // Removed with clean-up (and so destroyed): its listeners are gone.
    popup->removeFromParent();
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
    log.clear();
    h.tap(Vec2(1, 1));
    h.pressBack();
    EXPECT_EQ(log, (Log{"bottom began", "bottom ended"}));
}

TEST(EventDispatcher, RemovingEveryTouchListenerStopsTouchesButNotKeys) {
    mqtest::Harness h;
    TwoLayers s(h);
    Log log;
    // Kept to show what becomes of a listener pointer once the dispatcher has let the listener go.
    EventListenerTouchOneByOne* held = listenTouches(s.top, "top", log);
    listenTouches(s.bottom, "bottom", log);
    listenKeys(s.bottom, "bottom", log, true);

    h.touchBegan(Vec2(1, 1));  // a touch in progress when input is stopped
    dispatcher()->removeEventListenersForType(EventListener::Type::TOUCH_ONE_BY_ONE);
    EXPECT_EQ(dispatcher()->getListenerCount(EventListener::Type::TOUCH_ONE_BY_ONE), 0u);
    // The claimed touch ends with nobody left to tell, so the log has no "top ended". The later
    // "bottom back" shows that key listeners were not affected.
    h.touchEnded(Vec2(1, 1));
    h.tap(Vec2(1, 1));
    h.pressBack();
    EXPECT_EQ(log, (Log{"top began", "bottom back"}));

    // The scene's plain pointer to its own listener stays usable and hears nothing.
    held->setEnabled(false);
    held->setEnabled(true);
    // Switching the listener off and on does not register it again, so the tap below is heard by
    // nobody and returns false.
    EXPECT_FALSE(held->isRegistered());
    EXPECT_FALSE(h.tap(Vec2(1, 1)));
}

TEST(EventDispatcher, ListenersMayChangeWhileAnEventIsHandedOut) {
    mqtest::Harness h;
    TwoLayers s(h);
    Log log;
    // Neither this listener nor the popup's swallows, so `bottom` would be next in line if it were
    // not removed during the begin.
    EventListenerTouchOneByOne* bottom = listenTouches(s.bottom, "bottom", log, false);
    Node* popup = Node::create();
    s.top->addChild(popup);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        log.push_back("popup began");
        dispatcher()->removeEventListener(bottom);  // next in line: not called any more
        // Although the top layer lies between the popup and `bottom`, the new listener gets no
        // part of the touch in progress, not even its end.
        listenTouches(s.top, "late", log, false);   // first heard at the next touch
        return true;
    };
    l->onTouchEnded = [&](eng::Touch*, eng::Event*) {
        log.push_back("popup ended");
        // This takes away the node whose listener is being called, so the dispatcher has to keep
        // that listener, and the function running in it, alive until the call returns.
        popup->removeFromParent();  // closes itself, as the popups do
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, popup);

    h.tap(Vec2(1, 1));
    EXPECT_EQ(log, (Log{"popup began", "popup ended"}));
    log.clear();
    // The popup went with its node and `bottom` was removed, so "late" is alone and gets a full
    // touch of its own.
    h.tap(Vec2(1, 1));
    EXPECT_EQ(log, (Log{"late began", "late ended"}));
}

TEST(EventDispatcher, TheBackKeyIsTakenByTheTopmostListenerThatConsumesIt) {
    mqtest::Harness h;
    TwoLayers s(h, 1, 0);  // the bottom layer is drawn on top by its z-order
    Log log;
    listenKeys(s.top, "top", log, false);
    // Sits on the layer named `bottom`, which z-order 1 puts in front. It consumes the key, so
    // `top` hears nothing until this listener is disabled.
    EventListenerKeyboard* popup = listenKeys(s.bottom, "popup", log, true);
    h.pressBack();
    EXPECT_EQ(log, (Log{"popup back"}));

    log.clear();
    popup->setEnabled(false);
    h.pressBack();
    EXPECT_EQ(log, (Log{"top back"}));
}

TEST(EventDispatcher, TouchesCarryTheirPathAndStrayEventsAreIgnored) {
    mqtest::Harness h;
    TwoLayers s(h);
    std::vector<Vec2> seen;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    l->onTouchMoved = [&seen](eng::Touch* t, eng::Event*) {
        // Overwritten at each move, so what the test compares belongs to the last one.
        seen = {t->getStartLocation(), t->getPreviousLocation(), t->getLocation(), t->getDelta()};
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, s.top);

    // A move or an end without a begin reaches no listener, and the return value says so.
    EXPECT_FALSE(h.touchMoved(Vec2(5, 5)));  // no touch in progress
    EXPECT_FALSE(h.touchEnded(Vec2(5, 5)));
    h.touchBegan(Vec2(10, 20));
    h.touchMoved(Vec2(15, 30));
    h.touchMoved(Vec2(25, 35));
    // Start, previous, current and delta: the previous point is that of the move before, not the
    // start, so the delta is (25 - 15, 35 - 30) = (10, 5).
    EXPECT_EQ(seen, (std::vector<Vec2>{{10, 20}, {15, 30}, {25, 35}, {10, 5}}));
    EXPECT_TRUE(h.touchEnded(Vec2(25, 35)));
    EXPECT_FALSE(dispatcher()->hasActiveTouch());

    // While the dispatcher is off a tap is dropped, not stored: enabling it again delivers nothing
    // until a new tap comes.
    dispatcher()->setEnabled(false);  // as during a transition
    EXPECT_FALSE(h.tap(Vec2(1, 1)));
    dispatcher()->setEnabled(true);
    EXPECT_TRUE(h.tap(Vec2(1, 1)));
}

// The left stick stands for the d-pad: past half-way it presses that way, and lets go only
// under a quarter (or when it crosses to the other side), so that a stick trembling about
// half-way does not press again and again. What it gives is not heard by the recorder, which
// writes the axis itself.
TEST(EventDispatcher, TheLeftStickPressesTheDpadWithSomeSlack) {
    mqtest::Harness h;
    Scene* scene = Scene::create();
    h.run(scene);
    Log heard;
    auto* keys = EventListenerKeyboard::create();
    // Any other key becomes "?", so an unexpected press would show up in the log and fail the
    // comparison.
    auto name = [](EventKeyboard::KeyCode k) {
        using K = EventKeyboard::KeyCode;
        return k == K::KEY_PAD_LEFT    ? "left"
               : k == K::KEY_PAD_RIGHT ? "right"
               : k == K::KEY_PAD_UP    ? "up"
               : k == K::KEY_PAD_DOWN  ? "down"
                                       : "?";
    };
    keys->onKeyPressed = [&](EventKeyboard::KeyCode k, eng::Event*) {
        heard.push_back(std::string("+") + name(k));
    };
    keys->onKeyReleased = [&](EventKeyboard::KeyCode k, eng::Event*) {
        heard.push_back(std::string("-") + name(k));
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    // The observer counts through references to these locals, so it has to be taken off before
    // they go out of scope, as the last line of the test does.
    int observed = 0, keysObserved = 0;
    EventDispatcher::InputObserver observer;
    observer.axis = [&](EventDispatcher::PadAxis, float) { ++observed; };
    observer.key = [&](EventKeyboard::KeyCode, bool) { ++keysObserved; };
    dispatcher()->setInputObserver(observer);

    using A = EventDispatcher::PadAxis;
    // Left: -0.3 is too little, -0.6 presses, -0.45 and -0.3 hold, -0.2 lets go. Then 0.7 presses
    // right, -0.1 releases it without pressing left, and -0.9 presses left. The axes are
    // independent: down is pressed at 0.8 while left is still held, and each is released by its
    // own axis. Positive y means down.
    const std::vector<std::pair<A, float>> moves = {
        {A::LEFT_X, -0.3f}, {A::LEFT_X, -0.6f}, {A::LEFT_X, -0.45f}, {A::LEFT_X, -0.3f},
        {A::LEFT_X, -0.2f}, {A::LEFT_X, 0.7f},  {A::LEFT_X, -0.1f},  {A::LEFT_X, -0.9f},
        {A::LEFT_Y, 0.8f},  {A::LEFT_X, 0.0f},  {A::LEFT_Y, 0.1f},
    };
    for (const auto& [axis, value] : moves) dispatcher()->dispatchPadAxis(axis, value);
    EXPECT_EQ(heard,
              (Log{"+left", "-left", "+right", "-right", "+left", "+down", "-left", "-down"}));
    // The observer hears each of the movements, also those that change no key, but none of the key
    // events made from them.
    EXPECT_EQ(observed, static_cast<int>(moves.size()));
    EXPECT_EQ(keysObserved, 0);
    dispatcher()->setInputObserver({});
}
