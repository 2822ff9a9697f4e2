/*
 * Exercises the scene graph: how nested transforms map points, in which order nodes are drawn, how
 * opacity and colour pass down, and when nodes enter, leave and die. Each test builds a small tree
 * under its own harness, which supplies the director and the frames. Much of the evidence comes
 * from Probe, whose hooks write "name:event" lines into a vector owned by the test before passing
 * control on to Node, and from small renderers that record the calls reaching them. Nodes are
 * autoreleased, so whether a test may still touch one depends on the frames stepped since its
 * creation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "support/harness.h"

using eng::Node;
using eng::Rect;
using eng::Size;
using eng::Vec2;

namespace {

// Writes what happens to it into a shared journal, and counts its destruction.
class Probe : public Node {
  public:
    // The probe comes back with one reference, held by the autorelease pool, so it dies at the end
    // of the frame unless a parent takes it. A null journal keeps it silent.
    static Probe* create(const std::string& name, std::vector<std::string>* journal) {
        auto* p = new Probe();
        p->setName(name);
        p->journal_ = journal;
        p->autorelease();
        return p;
    }
    // The journal has to outlive the probe, since its last entry is written here. getName() still
    // works because the Node part is torn down after this body.
    ~Probe() override {
        if (journal_) journal_->push_back(getName() + ":destroyed");
    }
    // Writing the note before calling the base puts a parent's line ahead of its children's,
    // because Node passes the event down the tree. The other three hooks keep the same order.
    void onEnter() override {
        note("enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("entered");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("leaving");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Node::onExit();
    }
    // Keeps the opacity and colour that the visit worked out for this node. The rectangle carries
    // the same colour, which lets a renderer tell probes apart.
    void draw(eng::Renderer& r, const eng::AffineTransform& t, float opacity,
              const eng::Color3B& color) override {
        note("draw");
        drawnOpacity = opacity;
        drawnColor = color;
        r.drawRect(Size(1, 1), t, eng::Color4B(color, 255));
    }

    float drawnOpacity = -1;
    eng::Color3B drawnColor;

  private:
    void note(const std::string& what) {
        if (journal_) journal_->push_back(getName() + ":" + what);
    }
    std::vector<std::string>* journal_ = nullptr;
};

// A renderer that only counts; the probes' journal tells the order.
class NullRenderer : public eng::Renderer {
  public:
    void beginFrame(const eng::AffineTransform&, eng::Color4B) override {}
    void drawTexture(const eng::Texture2D&, const Rect&, bool, const Size&,
                     const eng::AffineTransform&, eng::Color4B, eng::BlendMode, bool) override {}
    void drawRect(const Size&, const eng::AffineTransform& t, eng::Color4B) override {
        origins.push_back(t.apply(Vec2()));
    }
    void endFrame() override {}
    std::vector<Vec2> origins;
};

// Picks the names of the nodes that had one kind of event, in journal order: with "enter", the
// line "a:enter" yields "a". The cut is at the first colon, so a probe's name must not contain
// one.
std::vector<std::string> only(const std::vector<std::string>& journal, const std::string& what) {
    std::vector<std::string> out;
    for (const auto& line : journal) {
        auto colon = line.find(':');
        if (line.substr(colon + 1) == what) out.push_back(line.substr(0, colon));
    }
    return out;
}

}  // namespace

TEST(NodeTransform, PlacesTheAnchorAtThePositionAndTurnsClockwise) {
    mqtest::Harness h;
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(200, 200);
    // The anchor of this 100 x 50 node is the local point (50, 25), and that point lands on the
    // position. The local origin lies 50 to the left and 25 below, at (150, 175).
    EXPECT_TRUE(n->convertToWorldSpace(Vec2(50, 25)).fuzzyEquals(Vec2(200, 200), 1e-4f));
    EXPECT_TRUE(n->convertToWorldSpace(Vec2(0, 0)).fuzzyEquals(Vec2(150, 175), 1e-4f));

    // Scaling works about the anchor: the origin's offset (-50, -25) doubles to (-100, -50), which
    // gives (100, 150).
    n->setScale(2);
    EXPECT_TRUE(n->convertToWorldSpace(Vec2(0, 0)).fuzzyEquals(Vec2(100, 150), 1e-4f));

    // 90 degrees clockwise: the node's +x points down the screen.
    n->setScale(1);
    n->setRotation(90);
    // (60, 25) lies 10 to the right of the anchor, and the quarter turn makes that 10 downwards:
    // (200, 190). The AR variant measures from the anchor, so (10, 0) names the same point.
    EXPECT_TRUE(n->convertToWorldSpace(Vec2(60, 25)).fuzzyEquals(Vec2(200, 190), 1e-4f));
    EXPECT_TRUE(n->convertToWorldSpaceAR(Vec2(10, 0)).fuzzyEquals(Vec2(200, 190), 1e-4f));
    // Turned on its side, the box measures 50 x 100 around (200, 200), so it starts at 200 - 25
    // and 200 - 50.
    Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 175, 1e-3f);
    EXPECT_NEAR(box.getMinY(), 150, 1e-3f);
    EXPECT_NEAR(box.size.width, 50, 1e-3f);
    EXPECT_NEAR(box.size.height, 100, 1e-3f);
}

TEST(NodeTransform, LayersArePlacedByTheirOriginButTurnAboutTheirCentre) {
    mqtest::Harness h;
    eng::Layer* layer = eng::Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(768, 1024));
    EXPECT_TRUE(layer->convertToWorldSpace(Vec2(0, 0)).fuzzyEquals(Vec2(0, 0), 1e-4f));
    layer->setPosition(10, 20);
    EXPECT_TRUE(layer->convertToWorldSpace(Vec2(5, 5)).fuzzyEquals(Vec2(15, 25), 1e-4f));
    // Half a turn about the centre (384, 512) + offset.
    layer->setRotation(180);
    EXPECT_TRUE(layer->convertToWorldSpace(Vec2(384, 512)).fuzzyEquals(Vec2(394, 532), 1e-3f));
    // The half turn mirrors the origin through the centre: 394 + 384 = 778 and 532 + 512 = 1044.
    EXPECT_TRUE(layer->convertToWorldSpace(Vec2(0, 0)).fuzzyEquals(Vec2(778, 1044), 1e-3f));
}

TEST(NodeTransform, WorldAndNodeSpaceRoundTripThroughNestedNodes) {
    mqtest::Harness h;
    struct Setup {
        Vec2 position, anchor;
        Size size;
        float rotation, scaleX, scaleY;
        bool flipped, ignoreAnchor;
    };
    // The rows combine cases that strain an inverse: negative and unequal scales, a negative
    // angle, one beyond a full turn, anchors on corners and an ignored anchor. Each node becomes
    // the parent of the next, so the deepest one goes through all four.
    const Setup setups[] = {
        {{100, 200}, {0.5f, 0.5f}, {80, 40}, 30, 1.5f, 1.5f, false, false},
        {{-20, 35}, {0, 1}, {10, 90}, -135, 0.5f, 2, true, false},
        {{384, 512}, {0.25f, 0.75f}, {300, 300}, 90, -1, 1, false, true},
        {{3, 4}, {1, 0}, {64, 64}, 721, 0.3f, 0.3f, true, false},
    };
    // The chain never joins a scene, as conversions need just the parent links. No frame is
    // stepped, so the pool keeps root alive.
    Node* root = Node::create();
    Node* parent = root;
    std::vector<Node*> chain;
    for (const Setup& s : setups) {
        Node* n = Node::create();
        n->setPosition(s.position);
        n->setAnchorPoint(s.anchor);
        n->setContentSize(s.size);
        n->setRotation(s.rotation);
        n->setScale(s.scaleX, s.scaleY);
        n->setFlippedX(s.flipped);
        n->setIgnoreAnchorPointForPosition(s.ignoreAnchor);
        parent->addChild(n);
        chain.push_back(n);
        parent = n;
    }
    const Vec2 points[] = {{0, 0}, {12.5f, -7}, {300, 410}, {-64, 1000}};
    for (std::size_t depth = 0; depth < chain.size(); ++depth) {
        Node* n = chain[depth];
        for (Vec2 p : points) {
            Vec2 world = n->convertToWorldSpace(p);
            Vec2 back = n->convertToNodeSpace(world);
            EXPECT_NEAR(back.x, p.x, 2e-2f) << "depth " << depth;
            EXPECT_NEAR(back.y, p.y, 2e-2f) << "depth " << depth;
            Vec2 ar = n->convertToNodeSpaceAR(n->convertToWorldSpaceAR(p));
            EXPECT_NEAR(ar.x, p.x, 2e-2f) << "depth " << depth;
            EXPECT_NEAR(ar.y, p.y, 2e-2f) << "depth " << depth;
            // World space is the parent's space mapped on up the chain.
            Vec2 viaParent =
                n->getParent()->convertToWorldSpace(n->getNodeToParentTransform().apply(p));
            EXPECT_TRUE(viaParent.fuzzyEquals(world, 2e-2f)) << "depth " << depth;
        }
    }
    // Flipping mirrors the picture only, not the node's space or its children.
    Vec2 before = chain.back()->convertToWorldSpace(Vec2(5, 5));
    // chain[1] is an ancestor of the last node, so a flip that leaked into the transform would
    // move the point.
    chain[1]->setFlippedX(!chain[1]->isFlippedX());
    EXPECT_TRUE(chain.back()->convertToWorldSpace(Vec2(5, 5)).fuzzyEquals(before, 1e-4f));
}

TEST(NodeDrawing, FollowsGlobalThenLocalZOrderThenArrival) {
    std::vector<std::string> journal;  // outlives the harness, which frees the last nodes
    mqtest::Harness h;
    eng::Scene* scene = eng::Scene::create();
    Probe* parent = Probe::create("parent", &journal);
    scene->addChild(parent);
    // A negative local order draws a child before its parent, zero and above after it. "first" and
    // "second" share order 0 and so keep the order in which they were added.
    parent->addChild(Probe::create("late", &journal), 2);
    parent->addChild(Probe::create("under", &journal), -1);
    parent->addChild(Probe::create("first", &journal), 0);
    parent->addChild(Probe::create("second", &journal), 0);
    Probe* lifted = Probe::create("lifted", &journal);
    // Local order -10 makes this node the first one visited under the scene, while global order 5
    // draws it last. The two pull in opposite directions so that the test can tell visiting from
    // final drawing.
    lifted->setGlobalZOrder(5);
    scene->addChild(lifted, -10);
    Probe* hidden = Probe::create("hidden", &journal);
    hidden->setVisible(false);
    parent->addChild(hidden, 1);
    hidden->addChild(Probe::create("hiddenChild", &journal));
    h.run(scene);

    // The order the drawing calls reach the backend.
    struct Recorder : eng::Renderer {
        void beginFrame(const eng::AffineTransform&, eng::Color4B) override {}
        void drawTexture(const eng::Texture2D&, const Rect&, bool, const Size&,
                         const eng::AffineTransform&, eng::Color4B, eng::BlendMode, bool) override {
        }
        void drawRect(const Size&, const eng::AffineTransform&, eng::Color4B c) override {
            reds.push_back(c.r);
        }
        void endFrame() override {}
        std::vector<int> reds;
    } recorder;
    const std::vector<std::string> names = {"lifted", "under", "parent", "first",
                                            "second", "late",  "hidden"};
    // Each node's index in names becomes its red value, by which the recorder identifies it:
    // lifted is 0, under is 1, late is 5. Two of the names are found on the scene, the rest on
    // parent.
    for (std::size_t i = 0; i < names.size(); ++i) {
        scene->getChildByName(names[i])
            ? scene->getChildByName(names[i])->setColor({static_cast<std::uint8_t>(i), 0, 0})
            : parent->getChildByName(names[i])->setColor({static_cast<std::uint8_t>(i), 0, 0});
    }
    journal.clear();
    h.director()->drawScene(recorder);
    // The journal shows when draw() ran, the recorder when the resulting calls arrived. They
    // differ because the calls are sorted by global order in between.
    EXPECT_EQ(only(journal, "draw"),
              (std::vector<std::string>{"lifted", "under", "parent", "first", "second", "late"}));
    // The lifted node is visited first but its global z-order puts it on top.
    EXPECT_EQ(recorder.reds, (std::vector<int>{1, 2, 3, 4, 5, 0}));

    // Re-ordering puts a node after its new siblings of the same order.
    parent->getChildByName("first")->setLocalZOrder(2);
    journal.clear();
    // recorder.reds still holds the first frame's values, so this time the journal alone is
    // compared.
    h.director()->drawScene(recorder);
    EXPECT_EQ(only(journal, "draw"),
              (std::vector<std::string>{"lifted", "under", "parent", "second", "late", "first"}));
}

TEST(NodeDrawing, OpacityAndColourCascadeToChildren) {
    mqtest::Harness h;
    NullRenderer r;
    Node* parent = Node::create();
    parent->setOpacity(128);
    parent->setColor({255, 0, 128});
    Probe* child = Probe::create("child", nullptr);
    child->setOpacity(128);
    parent->addChild(child);
    // Neither cascades by default: a panel at opacity 0 keeps its label visible.
    parent->visit(r, eng::AffineTransform::identity(), 1.0f, eng::Color3B::WHITE);
    EXPECT_NEAR(child->drawnOpacity, 128 / 255.0f, 1e-4f);
    EXPECT_EQ(child->drawnColor, eng::Color3B::WHITE);

    // With the cascade on, the two opacities multiply: 0.502 * 0.502 is about 0.252.
    parent->setCascadeOpacityEnabled(true);
    parent->visit(r, eng::AffineTransform::identity(), 1.0f, eng::Color3B::WHITE);
    EXPECT_NEAR(child->drawnOpacity, (128 / 255.0f) * (128 / 255.0f), 1e-4f);

    // Opacity cascading goes off again to show that the two settings are independent. The child is
    // white, so it takes on the parent's colour unchanged.
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(false);
    parent->visit(r, eng::AffineTransform::identity(), 1.0f, eng::Color3B::WHITE);
    EXPECT_NEAR(child->drawnOpacity, 128 / 255.0f, 1e-4f);
    EXPECT_EQ(child->drawnColor, (eng::Color3B{255, 0, 128}));
}

TEST(NodeDrawing, ColourLayerFillsItsSizeWithItsColourAndAlpha) {
    mqtest::Harness h;
    struct Fill : eng::Renderer {
        void beginFrame(const eng::AffineTransform&, eng::Color4B) override {}
        void drawTexture(const eng::Texture2D&, const Rect&, bool, const Size&,
                         const eng::AffineTransform&, eng::Color4B, eng::BlendMode, bool) override {
        }
        // Each call overwrites the values of the one before, so count has to prove that they come
        // from a single rectangle.
        void drawRect(const Size& s, const eng::AffineTransform& t, eng::Color4B c) override {
            size = s;
            origin = t.apply(Vec2());
            color = c;
            ++count;
        }
        void endFrame() override {}
        Size size;
        Vec2 origin;
        eng::Color4B color;
        int count = 0;
    } fill;
    eng::Scene* scene = eng::Scene::create();
    auto* layer = eng::LayerColor::create(eng::Color4B(45, 15, 114, 230), 768, 50);
    layer->setPosition(0, 964);
    scene->addChild(layer);
    auto* clear = eng::LayerColor::create(eng::Color4B(0, 0, 0, 0));
    scene->addChild(clear);
    EXPECT_EQ(clear->getContentSize(), Size(768, 1024));
    h.run(scene);
    h.director()->drawScene(fill);
    EXPECT_EQ(fill.count, 1);  // the transparent layer draws nothing
    EXPECT_EQ(fill.size, Size(768, 50));
    EXPECT_TRUE(fill.origin.fuzzyEquals(Vec2(0, 964), 1e-4f));
    EXPECT_EQ(fill.color, eng::Color4B(45, 15, 114, 230));
}

TEST(NodeHierarchy, EnterAndExitHooksFollowTheStage) {
    std::vector<std::string> journal;  // outlives the harness, which frees the last nodes
    mqtest::Harness h;
    eng::Scene* scene = eng::Scene::create();
    Probe* a = Probe::create("a", &journal);
    Probe* b = Probe::create("b", &journal);
    a->addChild(b);
    EXPECT_TRUE(journal.empty());  // nothing is on the stage yet
    scene->addChild(a);
    h.run(scene);
    // The whole subtree is entered before the first node hears that the transition has finished.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:enter", "b:enter", "a:entered", "b:entered"}));
    EXPECT_TRUE(a->isRunning() && b->isRunning());

    journal.clear();
    Probe* c = Probe::create("c", &journal);
    b->addChild(c);
    EXPECT_EQ(journal, (std::vector<std::string>{"c:enter", "c:entered"}));

    journal.clear();
    a->removeFromParentAndCleanup(true);  // a and b die here; c waits in this frame's pool
    // Starting the scene used up the pool's references to a and b, so losing the parent's destroys
    // them at once, while c still has the pool's. a is written before b because ~Probe runs before
    // the Node part releases its children.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a:leaving", "b:leaving", "c:leaving", "a:exit", "b:exit",
                                        "c:exit", "a:destroyed", "b:destroyed"}));
    h.step();
    EXPECT_EQ(journal.back(), "c:destroyed");
}

TEST(NodeHierarchy, ChildrenByNameAndTagAndBadAdditionsAreRefused) {
    mqtest::Harness h;
    mqtest::LogCapture log;
    Node* parent = Node::create();
    Node* tagged = Node::create();
    parent->addChild(tagged, 3, 42);
    Node* named = Node::create();
    parent->addChild(named, 0, "layerColor");
    EXPECT_EQ(parent->getChildByTag(42), tagged);
    EXPECT_EQ(tagged->getLocalZOrder(), 3);
    EXPECT_EQ(parent->getChildByName("layerColor"), named);
    // The node exists but is not a Layer, and the typed lookup answers null for the mismatch.
    EXPECT_EQ(parent->getChildByName<eng::Layer*>("layerColor"), nullptr);
    EXPECT_EQ(parent->getChildByName("nothing"), nullptr);
    EXPECT_EQ(parent->getChildByTag(Node::INVALID_TAG), nullptr);

    // Null, a node that has a parent, an ancestor and the node itself are each turned down without
    // changing the tree, as the parent pointer and the counts below confirm.
    parent->addChild(nullptr);
    Node* other = Node::create();
    other->addChild(tagged);   // already has a parent
    tagged->addChild(parent);  // would make a cycle
    parent->addChild(parent);
    EXPECT_EQ(tagged->getParent(), parent);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(tagged->getChildrenCount(), 0u);
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    EXPECT_TRUE(log.contains("already has a parent", eng::LogLevel::Error));

    parent->removeChildByTag(42);
    parent->removeChildByName("layerColor");
    parent->removeChildByName("nothing");  // harmless
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(tagged->getParent(), nullptr);
}

TEST(NodeHierarchy, RemovingWithoutCleanupKeepsTasksForTheReturn) {
    mqtest::Harness h;
    eng::Scene* scene = eng::Scene::create();
    h.run(scene);
    Node* child = Node::create();
    // The test needs its own reference: the steps drain the pool and the removals drop the
    // scene's, so the child would otherwise be destroyed midway.
    child->retain();
    scene->addChild(child);
    int runs = 0;
    child->schedule([&runs](float) { ++runs; }, "tick");
    h.step(3);
    EXPECT_EQ(runs, 3);

    child->removeFromParentAndCleanup(false);
    h.step(3);
    EXPECT_EQ(runs, 3);  // off the stage: paused
    EXPECT_TRUE(child->isScheduled("tick"));
    scene->addChild(child);
    h.step(2);
    EXPECT_EQ(runs, 5);

    // Cleanup drops the task itself, so returning to the scene does not revive it and the count
    // stays at 5.
    child->removeFromParentAndCleanup(true);
    EXPECT_FALSE(child->isScheduled("tick"));
    scene->addChild(child);
    h.step(2);
    EXPECT_EQ(runs, 5);
    child->release();
}

TEST(NodeHierarchy, AutoreleasedNodesLiveUntilTheEndOfTheFrameUnlessKept) {
    std::vector<std::string> journal;  // outlives the harness, which frees the last nodes
    mqtest::Harness h;
    eng::Scene* scene = eng::Scene::create();
    h.run(scene);
    Probe* loose = Probe::create("loose", &journal);
    Probe* kept = Probe::create("kept", &journal);
    scene->addChild(kept);
    EXPECT_TRUE(eng::AutoreleasePool::getInstance().contains(loose));
    // The one reference of loose is the pool's; kept has a second from the scene. When the step
    // drains the pool they fall to 0 and 1.
    EXPECT_EQ(loose->getReferenceCount(), 1);
    EXPECT_EQ(kept->getReferenceCount(), 2);
    h.step();
    EXPECT_EQ(only(journal, "destroyed"), (std::vector<std::string>{"loose"}));
    EXPECT_EQ(kept->getReferenceCount(), 1);
    EXPECT_EQ(eng::AutoreleasePool::getInstance().size(), 0u);

    // A node that removes itself from its own task dies there, safely.
    kept->schedule([kept](float) { kept->removeFromParent(); }, "leave");
    h.step();
    EXPECT_EQ(only(journal, "destroyed"), (std::vector<std::string>{"loose", "kept"}));
    h.step(2);
}
