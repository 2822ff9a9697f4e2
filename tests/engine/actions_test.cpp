#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/assets/animation.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/texture2d.h"
#include "engine/base/ref.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "support/harness.h"

using namespace eng;

namespace {

// A node that notes when it is destroyed.
class Watched : public Node {
  public:
    static Watched* create(bool* destroyed) {
        auto* w = new Watched();
        w->destroyed_ = destroyed;
        w->autorelease();
        return w;
    }
    ~Watched() override {
        if (destroyed_) *destroyed_ = true;
    }

  private:
    bool* destroyed_ = nullptr;
};

// A running scene with one node on it, stepped at the fixed 1/60 s.
class ActionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene_ = Scene::create();
        harness_.run(scene_);
        node_ = Node::create();
        scene_->addChild(node_);
    }

    // Steps frames one at a time, counting from 1 for this test.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++frame_;
            harness_.step();
        }
    }
    std::function<void()> noteFrame(std::vector<int>* frames) {
        return [this, frames] { frames->push_back(frame_); };
    }
    std::size_t running() const { return node_->getNumberOfRunningActions(); }

    mqtest::Harness harness_;
    Scene* scene_ = nullptr;
    Node* node_ = nullptr;
    int frame_ = 0;
};

TEST_F(ActionsTest, SequenceFiresCallBacksOnTheFrameTheirTimeIsReached) {
    std::vector<int> fired;
    node_->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create(noteFrame(&fired)),
                                      MoveBy::create(0.3f, Vec2(30, -60)),
                                      CallFunc::create(noteFrame(&fired)), nullptr));
    step(11);
    EXPECT_TRUE(fired.empty());
    step(1);
    EXPECT_EQ(fired, std::vector<int>{12});
    step(17);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(running(), 1u);
    step(1);
    EXPECT_EQ(fired, (std::vector<int>{12, 30}));
    EXPECT_EQ(node_->getPosition(), Vec2(30, -60));
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionsTest, SequenceCarriesLeftOverTimeIntoTheNextAction) {
    // 0.025 s is one and a half frames: the second move gets the half frame left over.
    node_->runAction(
        Sequence::create(MoveBy::create(0.025f, Vec2(10, 0)), MoveBy::create(0.025f, Vec2(0, 10))));
    step();
    EXPECT_NEAR(node_->getPositionX(), 10 * (1 / 60.f) / 0.025f, 1e-4);
    step();
    EXPECT_FLOAT_EQ(node_->getPositionX(), 10);
    EXPECT_NEAR(node_->getPositionY(), 10.0f / 3, 1e-3);
    step();
    EXPECT_EQ(node_->getPosition(), Vec2(10, 10));
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionsTest, IntervalActionsLandOnTheirEndValues) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        std::function<bool(Node*)> atEnd;
    };
    const std::vector<Case> cases = {
        {"MoveTo", [] { return MoveTo::create(0.3f, Vec2(-7, 12.5f)); },
         [](Node* n) { return n->getPosition() == Vec2(-7, 12.5f); }},
        {"ScaleTo", [] { return ScaleTo::create(0.3f, 1.4f); },
         [](Node* n) { return n->getScaleX() == 1.4f && n->getScaleY() == 1.4f; }},
        {"ScaleBy", [] { return ScaleBy::create(0.3f, 4, 0.5f); },
         [](Node* n) { return n->getScaleX() == 8 && n->getScaleY() == 1; }},
        {"RotateBy", [] { return RotateBy::create(0.3f, -360); },
         [](Node* n) { return n->getRotation() == 10 - 360; }},
        {"RotateBy xyz", [] { return RotateBy::create(0.3f, Vec3(0, 0, 60)); },
         [](Node* n) { return n->getRotation() == 70; }},
        {"FadeOut", [] { return FadeOut::create(0.3f); },
         [](Node* n) { return n->getOpacity() == 0; }},
        {"FadeTo", [] { return FadeTo::create(0.3f, 77); },
         [](Node* n) { return n->getOpacity() == 77; }},
        {"TintTo", [] { return TintTo::create(0.3f, 82, 200, 75); },
         [](Node* n) {
             return n->getColor() == Color3B{82, 200, 75};
         }},
        {"EaseBackOut", [] { return EaseBackOut::create(MoveBy::create(0.3f, Vec2(0, -300))); },
         [](Node* n) { return n->getPosition() == Vec2(0, -300); }},
        {"EaseElasticIn", [] { return EaseElasticIn::create(ScaleTo::create(0.3f, 1.3f), 0.3f); },
         [](Node* n) { return n->getScale() == 1.3f; }},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        n->setScale(2, 2);
        n->setRotation(10);
        n->setOpacity(200);
        scene_->addChild(n);
        n->runAction(c.make());
        step(17);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << c.name;
        step(1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << c.name;
        EXPECT_TRUE(c.atEnd(n)) << c.name;
    }
    // FadeIn goes back to fully opaque from wherever it starts.
    node_->setOpacity(0);
    node_->runAction(FadeIn::create(0.1f));
    step(6);
    EXPECT_EQ(node_->getOpacity(), 255);
}

TEST_F(ActionsTest, EaseCurvesHaveTheirShapes) {
    auto* inner = MoveBy::create(1, Vec2(1, 0));
    struct Case {
        const char* name;
        ActionEase* ease;
        float at25, at50, at75;
    };
    // Reference values of the curves (back overshoot 1.70158, elastic period 0.3).
    const std::vector<Case> cases = {
        {"quad in", EaseQuadraticActionIn::create(inner), 0.0625f, 0.25f, 0.5625f},
        {"quad out", EaseQuadraticActionOut::create(inner), 0.4375f, 0.75f, 0.9375f},
        {"back in", EaseBackIn::create(inner), -0.0641366f, -0.0876975f, 0.1825903f},
        {"back out", EaseBackOut::create(inner), 0.8174097f, 1.0876975f, 1.0641366f},
        {"back in-out", EaseBackInOut::create(inner), -0.0996818f, 0.5f, 1.0996818f},
        {"elastic in", EaseElasticIn::create(inner, 0.3f), -0.0055243f, -0.015625f, 0.0883883f},
        {"elastic out", EaseElasticOut::create(inner, 0.3f), 0.9116117f, 1.015625f, 1.0055243f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.ease->ease(0.25f), c.at25, 1e-5) << c.name;
        EXPECT_NEAR(c.ease->ease(0.5f), c.at50, 1e-5) << c.name;
        EXPECT_NEAR(c.ease->ease(0.75f), c.at75, 1e-5) << c.name;
    }
    // A period of 0 or less falls back to 0.3 rather than dividing by it.
    EXPECT_FLOAT_EQ(EaseElasticOut::create(inner, 0)->getPeriod(), 0.3f);
    EXPECT_EQ(EaseBackOut::create(nullptr), nullptr);
}

TEST_F(ActionsTest, RepeatRunsItsRoundsTheGivenNumberOfTimes) {
    int calls = 0;
    auto count = [&calls] { ++calls; };
    node_->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create(count), nullptr), 3));
    step(6);
    EXPECT_EQ(calls, 1);
    step(12);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(running(), 0u);
    step(30);
    EXPECT_EQ(calls, 3);

    // Rounds much shorter than a frame run several times a frame (the result popup counts its
    // score up this way): 1000 rounds of 0.0001 s take 0.1 s.
    calls = 0;
    node_->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.0001f), CallFunc::create(count), nullptr), 1000));
    step(5);
    EXPECT_GT(calls, 800);
    EXPECT_LT(calls, 1000);
    step(2);
    EXPECT_EQ(calls, 1000);

    // No rounds at all: done at once, nothing runs.
    calls = 0;
    node_->runAction(Repeat::create(CallFunc::create(count), 0));
    step();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(running(), 0u);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
}

TEST_F(ActionsTest, RepeatForeverKeepsTimeAndNeverSpinsOnEmptyRounds) {
    // The dots of the aiming guide: scale up, scale back, rest; 0.5 s a round.
    node_->runAction(RepeatForever::create(Sequence::create(
        ScaleBy::create(0.1f, 4), ScaleTo::create(0.1f, 1), DelayTime::create(0.3f), nullptr)));
    step(6);
    EXPECT_FLOAT_EQ(node_->getScale(), 4);
    step(6);
    EXPECT_FLOAT_EQ(node_->getScale(), 1);
    step(18 + 6);  // the end of the first round and the top of the second
    EXPECT_FLOAT_EQ(node_->getScale(), 4);

    // A round that takes no time runs once a frame instead of locking the frame.
    Node* other = Node::create();
    scene_->addChild(other);
    int calls = 0;
    other->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0), CallFunc::create([&calls] { ++calls; }), nullptr)));
    step(5);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, SpawnRunsTogetherAndEndsWithTheLongest) {
    std::vector<int> fired;
    node_->runAction(Sequence::create(
        Spawn::create(MoveBy::create(0.2f, Vec2(0, -100)), ScaleTo::create(0.4f, 1.5f), nullptr),
        CallFunc::create(noteFrame(&fired)), nullptr));
    step(12);
    EXPECT_EQ(node_->getPosition(), Vec2(0, -100));
    EXPECT_NEAR(node_->getScale(), 1.25f, 1e-4);
    step(12);
    EXPECT_FLOAT_EQ(node_->getScale(), 1.5f);
    EXPECT_EQ(fired, std::vector<int>{24});
}

TEST_F(ActionsTest, MovesStackButTurnsTakeOver) {
    // Two shock waves on one bubble push it twice as far.
    node_->runAction(MoveBy::create(0.3f, Vec2(15, 0)));
    node_->runAction(MoveBy::create(0.3f, Vec2(15, 0)));
    step(18);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 30);

    // A turn started while another runs takes over: the node ends at the angle it had when the
    // later turn began plus the later turn; the rest of the earlier one is lost.
    node_->runAction(EaseQuadraticActionOut::create(RotateBy::create(2, Vec3(0, 0, -90))));
    step(30);
    float laterStart = node_->getRotation();
    EXPECT_FLOAT_EQ(laterStart, -90 * 0.4375f);  // a quarter of the time, eased
    node_->runAction(EaseQuadraticActionOut::create(RotateBy::create(2, Vec3(0, 0, 40))));
    step(60);
    EXPECT_GT(node_->getRotation(), laterStart);
    step(60);
    EXPECT_EQ(running(), 0u);
    EXPECT_FLOAT_EQ(node_->getRotation(), laterStart + 40);
}

TEST_F(ActionsTest, ReverseUndoesTheMove) {
    // The recoil of a placed bubble: out under an ease, then back by the reverse.
    node_->setPosition(100, 100);
    auto* out = EaseQuadraticActionOut::create(MoveBy::create(0.2f, Vec2(-5, 3)));
    node_->runAction(Sequence::create(out, out->reverse(), nullptr));
    step(12);
    EXPECT_TRUE(node_->getPosition().fuzzyEquals(Vec2(95, 103), 1e-4f));
    step(6);
    // Halfway back under the mirrored (ease-in) curve: a quarter of the way.
    EXPECT_TRUE(node_->getPosition().fuzzyEquals(Vec2(95 + 1.25f, 103 - 0.75f), 1e-3f));
    step(6);
    EXPECT_TRUE(node_->getPosition().fuzzyEquals(Vec2(100, 100), 1e-4f));

    // Reversed sequences run their steps backwards; ScaleBy and RotateBy undo themselves.
    std::string order;
    node_->runAction(Sequence::create(CallFunc::create([&order] { order += "a"; }),
                                      Spawn::create(ScaleBy::create(0.1f, 4),
                                                    RotateBy::create(0.2f, 30), nullptr),
                                      CallFunc::create([&order] { order += "b"; }), nullptr)
                         ->reverse());
    step(12);
    EXPECT_EQ(order, "ba");
    EXPECT_FLOAT_EQ(node_->getScale(), 0.25f);
    EXPECT_FLOAT_EQ(node_->getRotation(), -30);

    // No reverse for absolute actions: a still stand-in of the same length, and a warning.
    mqtest::LogCapture log;
    FiniteTimeAction* still = MoveTo::create(0.5f, Vec2(1, 1))->reverse();
    EXPECT_FLOAT_EQ(still->getDuration(), 0.5f);
    EXPECT_TRUE(log.contains("no reverse", LogLevel::Warning));
}

TEST_F(ActionsTest, StopsByTagAndCounts) {
    auto tagged = [](int tag) {
        Action* a = DelayTime::create(10);
        a->setTag(tag);
        return a;
    };
    Action* first = node_->runAction(tagged(1));
    node_->runAction(tagged(2));
    Action* third = node_->runAction(tagged(1));
    node_->runAction(tagged(1));
    EXPECT_EQ(running(), 4u);
    EXPECT_EQ(node_->getActionByTag(1), first);
    node_->stopActionByTag(1);
    EXPECT_EQ(running(), 3u);
    EXPECT_EQ(node_->getActionByTag(1), third);
    node_->stopAllActionsByTag(1);
    EXPECT_EQ(running(), 1u);
    EXPECT_EQ(node_->getActionByTag(1), nullptr);
    EXPECT_NE(node_->getActionByTag(2), nullptr);
    node_->stopActionByTag(7);  // no such tag: nothing happens
    node_->stopAllActions();
    EXPECT_EQ(running(), 0u);
    step();
}

TEST_F(ActionsTest, CallBacksMayRemoveTheirNodeAndItsActions) {
    bool destroyed = false;
    int after = 0;
    {
        Watched* w = Watched::create(&destroyed);
        scene_->addChild(w);
        // The burst: animate, hand the node to the end handler, remove it.
        w->runAction(Sequence::create(
            ScaleTo::create(0.1f, 1.2f), CallFuncN::create([w](Node* n) { EXPECT_EQ(n, w); }),
            RemoveSelf::create(), CallFunc::create([&after] { ++after; }), nullptr));
        w->runAction(RepeatForever::create(RotateBy::create(0.01f, 2)));
    }
    step(6);
    EXPECT_EQ(after, 0);  // cleaned up by its own removal: later steps never run
    EXPECT_TRUE(destroyed);

    // A call-back that stops every action of its node, the running sequence included.
    int later = 0;
    node_->runAction(Sequence::create(CallFuncN::create([](Node* n) { n->stopAllActions(); }),
                                      CallFunc::create([&later] { ++later; }), nullptr));
    node_->runAction(MoveBy::create(1, Vec2(100, 0)));
    step(3);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(node_->getPositionX(), 0);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionsTest, ActionsStartedFromCallBacksBeginOnTheNextFrame) {
    Node* other = Node::create();
    scene_->addChild(other);
    node_->runAction(CallFunc::create([other, this] {
        other->runAction(MoveBy::create(0.05f, Vec2(3, 0)));
        node_->runAction(MoveBy::create(0.05f, Vec2(0, 3)));
    }));
    step();
    EXPECT_EQ(other->getPositionX(), 0);
    EXPECT_EQ(node_->getPositionY(), 0);
    step(3);
    EXPECT_FLOAT_EQ(other->getPositionX(), 3);
    EXPECT_FLOAT_EQ(node_->getPositionY(), 3);
}

TEST_F(ActionsTest, PausedAndDetachedNodesHoldTheirActions) {
    node_->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
    step(3);
    node_->pause();
    step(10);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 30);
    node_->resume();
    step(3);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 60);

    // Not on the stage yet: the action waits until the node enters.
    Node* loose = Node::create();
    loose->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
    step(10);
    EXPECT_EQ(loose->getPositionX(), 0);
    scene_->addChild(loose);
    step(6);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 60);
}

TEST_F(ActionsTest, TargetedActionsDriveOtherNodesInTurn) {
    // The result popup's stars pop in one after another from one sequence on the panel.
    Node* star0 = Node::create();
    Node* star1 = Node::create();
    star0->setScale(0);
    star1->setScale(0);
    scene_->addChild(star0);
    scene_->addChild(star1);
    std::vector<FiniteTimeAction*> queued;
    for (Node* star : {star0, star1}) {
        queued.push_back(TargetedAction::create(
            star, Sequence::create(DelayTime::create(0.3f),
                                   EaseBackOut::create(ScaleTo::create(0.3f, 1)), nullptr)));
    }
    node_->runAction(Sequence::create(queued));
    step(36);
    EXPECT_FLOAT_EQ(star0->getScale(), 1);
    EXPECT_FLOAT_EQ(star1->getScale(), 0);
    step(36);
    EXPECT_FLOAT_EQ(star1->getScale(), 1);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionsTest, MissingPiecesAreSkippedNotFatal) {
    // A factory that failed (nullptr) leaves out its step; the rest still runs.
    std::vector<int> fired;
    mqtest::LogCapture log;
    node_->runAction(Sequence::create(RepeatForever::create(nullptr),
                                      CallFunc::create(noteFrame(&fired)), nullptr));
    EXPECT_EQ(node_->runAction(nullptr), nullptr);
    node_->runAction(Sequence::create(std::vector<FiniteTimeAction*>{}));
    step();
    EXPECT_EQ(fired, std::vector<int>{1});
    EXPECT_EQ(running(), 0u);
    // One action cannot run twice at once.
    Action* a = node_->runAction(DelayTime::create(1));
    node_->runAction(a);
    EXPECT_EQ(running(), 1u);
    // Steps that are not a time move nothing.
    node_->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(10, 0))));
    ActionManager* am = Director::getInstance()->getActionManager();
    for (float dt : {std::nanf(""), -1.0f, INFINITY}) am->update(dt);
    EXPECT_EQ(node_->getPositionX(), 0);
}

// Four frames cut from one small texture, shown 0.1 s each.
class AnimateTest : public ActionsTest {
  protected:
    void SetUp() override {
        ActionsTest::SetUp();
        texture_ = new Texture2D();
        texture_->initWithRgba(40, 10, std::vector<std::uint8_t>(40 * 10 * 4, 255));
        for (int i = 0; i < 4; ++i) {
            frames_.push_back(SpriteFrame::create(texture_, Rect(float(i) * 10, 0, 10, 10)));
            frames_.back()->retain();
        }
        start_ = SpriteFrame::create(texture_, Rect(0, 0, 5, 5));
        start_->retain();
        sprite_ = Sprite::createWithSpriteFrame(start_);
        scene_->addChild(sprite_);
    }
    void TearDown() override {
        for (SpriteFrame* f : frames_) f->release();
        start_->release();
        texture_->release();
    }

    // Which of the four frames the sprite shows (-1: another one).
    int shown() const {
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            if (sprite_->getSpriteFrame() == frames_[i]) return int(i);
        }
        return -1;
    }
    Animation* animation(unsigned loops = 1) {
        return Animation::createWithSpriteFrames(frames_, 0.1f, loops);
    }

    Texture2D* texture_ = nullptr;
    std::vector<SpriteFrame*> frames_;
    SpriteFrame* start_ = nullptr;
    Sprite* sprite_ = nullptr;
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayOverEveryLoop) {
    std::vector<int> fired;
    sprite_->runAction(Sequence::create(Animate::create(animation(2)),
                                        CallFunc::create(noteFrame(&fired)), nullptr));
    std::vector<int> seen;
    for (int f = 0; f < 48; ++f) {
        step();
        seen.push_back(shown());
    }
    // 6 frames (0.1 s) per picture: 0 0 0 0 0 1 ... ; the 6th frame is the first of picture 1.
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[4], 0);
    EXPECT_EQ(seen[5], 1);
    EXPECT_EQ(seen[23], 0);  // second loop
    EXPECT_EQ(seen[29], 1);
    EXPECT_EQ(seen[47], 3);  // the last picture stays at the end
    EXPECT_EQ(fired, std::vector<int>{48});
    step(10);
    EXPECT_EQ(shown(), 3);
}

TEST_F(AnimateTest, RestoresReversesAndRepeats) {
    Animation* restoring = animation();
    restoring->setRestoreOriginalFrame(true);
    sprite_->runAction(Animate::create(restoring));
    step(23);
    EXPECT_EQ(shown(), 3);
    step(1);
    EXPECT_EQ(sprite_->getSpriteFrame(), start_);

    // The zombie's reverse: the pictures backwards.
    Animate* forwards = Animate::create(animation());
    sprite_->runAction(forwards->reverse());
    step(1);
    EXPECT_EQ(shown(), 3);
    step(18);
    EXPECT_EQ(shown(), 0);

    // Forever: picture 0 again after one whole round; stopping leaves the picture as it is.
    sprite_->runAction(RepeatForever::create(Animate::create(animation())));
    step(24 + 1);
    EXPECT_EQ(shown(), 0);
    step(6);
    EXPECT_EQ(shown(), 1);
    sprite_->stopAllActions();
    step(30);
    EXPECT_EQ(shown(), 1);

    // A missing animation gives no action; a node that is not a sprite only waits.
    mqtest::LogCapture log;
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    node_->runAction(Animate::create(animation()));
    step(24);
    EXPECT_EQ(running(), 0u);
    EXPECT_TRUE(log.contains("not a sprite", LogLevel::Warning));
}

}  // namespace
