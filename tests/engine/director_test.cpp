/*
 * Drives the director frame by frame through the test harness and checks what each frame leaves
 * behind: the mapping from design to frame, the order of scene hooks across replacements and
 * transitions, actions, the clock, random numbers, injected input and quit signals. Scenes write
 * their hooks into a journal, so one expected vector pins both which hooks ran and in what order.
 * A scene change is queued when asked for and takes place inside the next step, so tests look at
 * the state on both sides of a step. A frame lasts a sixtieth of a second, which lets durations be
 * checked as frame counts.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "engine/actions/call_func.h"
#include "engine/actions/delay_time.h"
#include "engine/actions/move_by.h"
#include "engine/actions/sequence.h"
#include "engine/base/clock.h"
#include "engine/base/quit_signals.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_keyboard.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition.h"
#include "support/harness.h"

using eng::Director;
using eng::Scene;
using eng::Size;
using eng::Vec2;

namespace {

// A scene that notes its hooks, by name, into a shared journal.
class JournalScene : public Scene {
  public:
    // Hands back an autoreleased scene, so the caller owns no reference. Name and journal are set
    // before anyone else sees the scene, because note() reads both and uses the journal pointer
    // without a null check. The journal must outlive the scene: the tests declare it ahead of the
    // harness, since locals are destroyed in reverse order.
    static JournalScene* create(const std::string& name, std::vector<std::string>* journal) {
        auto* s = new JournalScene();
        s->init();
        s->setName(name);
        s->journal_ = journal;
        s->autorelease();
        return s;
    }
    // The base part is still whole while this body runs, so getName() can be used here.
    ~JournalScene() override { note("destroyed"); }
    // Like the other hooks, this writes its entry before calling the base, so the entry comes
    // ahead of whatever the base call sets off.
    void onEnter() override {
        note("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("entered");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("leaving");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }

  private:
    // The name is read at the time of the call, giving entries such as "first:enter".
    void note(const std::string& what) { journal_->push_back(getName() + ":" + what); }
    std::vector<std::string>* journal_ = nullptr;
};

}  // namespace

TEST(Director, NoBorderCoversTheFrameAndCropsTheOverflow) {
    struct Case {
        Size frame;
        Size visible;
        Vec2 origin;
        float scale;
    };
    // The scale is the larger of frame width / 768 and frame height / 1024, and the origin is half
    // of what is cropped. For 1080x1920 the ratios are 1.40625 and 1.875, so 1.875 wins; 1080 /
    // 1.875 leaves 576 units of width visible, and (768 - 576) / 2 puts the origin at x = 96.
    const Case cases[] = {
        {{768, 1024}, {768, 1024}, {0, 0}, 1},
        {{768, 900}, {768, 900}, {0, 62}, 1},          // a shorter screen: top and bottom cropped
        {{1080, 1920}, {576, 1024}, {96, 0}, 1.875f},  // a tall phone: sides cropped
        {{1536, 1024}, {768, 512}, {0, 256}, 2},
        {{384, 512}, {768, 1024}, {0, 0}, 0.5f},
    };
    mqtest::Harness h;
    Director* d = h.director();
    // One director goes through all the frames in turn, so each pass also shows that nothing is
    // left over from the size before it.
    for (const Case& c : cases) {
        d->setFrameSize(c.frame);
        EXPECT_NEAR(d->getViewScale(), c.scale, 1e-5f) << c.frame.width << "x" << c.frame.height;
        Size v = d->getVisibleSize();
        Vec2 o = d->getVisibleOrigin();
        EXPECT_NEAR(v.width, c.visible.width, 1e-3f) << c.frame.width << "x" << c.frame.height;
        EXPECT_NEAR(v.height, c.visible.height, 1e-3f) << c.frame.width << "x" << c.frame.height;
        EXPECT_TRUE(o.fuzzyEquals(c.origin, 1e-3f)) << c.frame.width << "x" << c.frame.height;
        // The visible corners land on the frame's corners.
        eng::AffineTransform t = d->getDesignToFrameTransform();
        EXPECT_TRUE(t.apply(o).fuzzyEquals(Vec2(0, 0), 1e-2f));
        EXPECT_TRUE(t.apply(o + Vec2(v.width, v.height))
                        .fuzzyEquals(Vec2(c.frame.width, c.frame.height), 1e-2f));
        // The way back from frame to design must agree with the transform above: the frame's zero
        // corner is the visible origin.
        EXPECT_TRUE(d->convertFrameToDesign(Vec2(0, 0)).fuzzyEquals(o, 1e-2f));
    }
    // The window size is given in design units, so it stays 768x1024 whatever the frame was.
    EXPECT_EQ(d->getWinSize(), Size(768, 1024));

    mqtest::LogCapture log;
    // A size with a zero or negative side is refused and the old one stays in force. The frame
    // size still expected below is the 384x512 of the last case.
    d->setFrameSize(Size(0, 100));
    d->setDesignResolutionSize(-1, 5, eng::ResolutionPolicy::NO_BORDER);
    EXPECT_EQ(d->getFrameSize(), Size(384, 512));  // kept
    EXPECT_EQ(d->getDesignResolutionSize(), Size(768, 1024));
    EXPECT_TRUE(log.contains("empty", eng::LogLevel::Error));
}

TEST(Director, TheHarnessFrameIsTheVisibleArea) {
    // At this size the scale is 1, so the frame and the visible area match, and the cropped 124
    // units are split as 62 at either end.
    mqtest::Harness h(Size(768, 900));
    EXPECT_EQ(h.director()->getVisibleSize(), Size(768, 900));
    EXPECT_TRUE(h.director()->getVisibleOrigin().fuzzyEquals(Vec2(0, 62), 1e-4f));
}

TEST(Director, ReplacingASceneExitsTheOldOneAndEntersTheNewOnTheNextFrame) {
    std::vector<std::string> journal;
    mqtest::Harness h;
    Director* d = h.director();
    auto* first = JournalScene::create("first", &journal);
    d->runWithScene(first);
    // Nothing has run yet: the scene takes the stage, and its hooks are called, only in the step
    // that follows.
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_TRUE(journal.empty());
    h.step();
    EXPECT_EQ(d->getRunningScene(), first);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:enter", "first:entered"}));

    journal.clear();
    auto* second = JournalScene::create("second", &journal);
    d->replaceScene(second);
    EXPECT_EQ(d->getRunningScene(), first);
    // The old scene loses its last reference during this step, so `first` dangles from here on and
    // must not be used again. It is gone before the new scene enters, which keeps the two from
    // being on stage together.
    h.step();
    EXPECT_EQ(d->getRunningScene(), second);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:leaving", "first:exit", "first:destroyed",
                                                 "second:enter", "second:entered"}));

    // Two replacements in one frame: the last one wins, the other never enters.
    journal.clear();
    d->replaceScene(JournalScene::create("skipped", &journal));
    d->replaceScene(JournalScene::create("third", &journal));
    // The passed-over scene has neither an enter nor an exit, just its destruction, and that comes
    // after "third" has fully entered.
    h.step();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"second:leaving", "second:exit", "second:destroyed",
                                        "third:enter", "third:entered", "skipped:destroyed"}));

    mqtest::LogCapture log;
    // A null scene is refused with an error, and the scene on stage carries on.
    d->replaceScene(nullptr);
    h.step();
    EXPECT_EQ(d->getRunningScene()->getName(), "third");
    EXPECT_TRUE(log.contains("null scene", eng::LogLevel::Error));
}

TEST(Director, FadeTransitionHandsOverAfterItsDurationWithInputOff) {
    std::vector<std::string> journal;
    mqtest::Harness h;
    Director* d = h.director();
    auto* title = JournalScene::create("title", &journal);
    // Brings the title fully on stage; its own entries are then cleared so that the journal holds
    // nothing but the change.
    h.run(title);
    journal.clear();

    auto* levels = JournalScene::create("levels", &journal);
    d->replaceScene(eng::TransitionFade::create(0.5f, levels));
    h.step();
    // Both scenes are alive during the fade. The old one has been told it is leaving but has not
    // exited, and the new one has entered without its "entered" hook.
    EXPECT_EQ(journal, (std::vector<std::string>{"title:leaving", "levels:enter"}));
    // Input is off for the length of the transition, so a tap cannot reach either scene while they
    // change over.
    EXPECT_FALSE(d->getEventDispatcher()->isEnabled());
    EXPECT_TRUE(title->isVisible());
    // The fade shows one scene at a time: the old one in the first half, the new one from the
    // middle on.
    EXPECT_FALSE(levels->isVisible());

    h.step(15);  // half-way (the transition counts from the frame after it took the stage)
    EXPECT_FALSE(title->isVisible());
    EXPECT_TRUE(levels->isVisible());
    h.step(14);  // 29 frames of the transition
    // Still just the two entries from the first step: 29 of the 30 frames (0.5 s x 60) do not
    // finish the transition.
    EXPECT_EQ(journal.size(), 2u);
    h.step();  // the 30th: 0.5 s
    EXPECT_EQ(d->getRunningScene(), levels);
    // Unlike in a plain replacement, the old scene is destroyed last, after the new one has been
    // told it is fully in.
    EXPECT_EQ(journal, (std::vector<std::string>{"title:leaving", "levels:enter", "title:exit",
                                                 "levels:entered", "title:destroyed"}));
    EXPECT_TRUE(d->getEventDispatcher()->isEnabled());
}

TEST(Director, MoveInFromTheRightSlidesTheNewSceneOverTheOld) {
    std::vector<std::string> journal;
    mqtest::Harness h;
    Director* d = h.director();
    h.run(JournalScene::create("pause", &journal));
    auto* levels = JournalScene::create("levels", &journal);
    d->replaceScene(eng::TransitionMoveInR::create(0.2f, levels));
    h.step();
    // The new scene starts one design width to the right, so each frame has to bring x strictly
    // below the last value while it stays above 0.
    float previous = 768;
    // Runs frames 1 to 11 of the 12 that 0.2 s takes; the last one is stepped separately because
    // it ends the transition.
    for (int frame = 1; frame < 12; ++frame) {
        h.step();
        float x = levels->getPositionX();
        EXPECT_GT(x, 0) << frame;
        EXPECT_LT(x, previous) << frame;
        previous = x;
    }
    EXPECT_NE(d->getRunningScene(), levels);
    h.step();  // the 12th frame: 0.2 s
    EXPECT_EQ(d->getRunningScene(), levels);
    EXPECT_EQ(levels->getPosition(), Vec2(0, 0));
    EXPECT_EQ(journal.back(), "pause:destroyed");
}

TEST(Director, ASceneReplacedMidTransitionLeavesCleanly) {
    std::vector<std::string> journal;
    mqtest::Harness h;
    Director* d = h.director();
    h.run(JournalScene::create("a", &journal));
    d->replaceScene(eng::TransitionFade::create(1.0f, JournalScene::create("b", &journal)));
    // One frame puts the transition on stage and nine run it, far short of the 60 that one second
    // needs, so both scenes are still held by it.
    h.step(10);
    journal.clear();
    d->replaceScene(JournalScene::create("c", &journal));
    h.step();
    EXPECT_EQ(d->getRunningScene()->getName(), "c");
    // "a:leaving" came before the journal was cleared, so "a" has only its exit left. "b" never
    // finished entering and therefore gets no "leaving". Both are destroyed before "c" enters.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:exit", "b:exit", "b:destroyed", "a:destroyed",
                                                 "c:enter", "c:entered"}));
    // The interrupted fade must give input back too, or the next scene would stay deaf.
    EXPECT_TRUE(d->getEventDispatcher()->isEnabled());
}

TEST(Director, DrivesActionsAndTheClockAndHaltsWhenPausedOrStopped) {
    mqtest::Harness h;
    Director* d = h.director();
    Scene* scene = Scene::create();
    h.run(scene);
    // Running the scene took exactly one frame, and the clock began at zero.
    EXPECT_NEAR(eng::clockNow(), 1.0 / 60, 1e-9);
    eng::Node* node = eng::Node::create();
    scene->addChild(node);
    // The harness counts a frame once it is over, so a callback inside the twelfth frame still
    // reads start + 11; the added 1 makes it the number of the frame being run.
    int calledOnFrame = 0;
    node->runAction(eng::Sequence::create(
        eng::MoveBy::create(0.2f, Vec2(100, 0)),
        eng::CallFunc::create([&] { calledOnFrame = static_cast<int>(h.frames()) + 1; }),
        eng::DelayTime::create(0.3f)));
    unsigned long long start = h.frames();
    // Six of the 12 frames that 0.2 s takes: half of the 100 units.
    h.step(6);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-2f);
    h.step(6);
    EXPECT_EQ(calledOnFrame, static_cast<int>(start) + 12);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3f);

    d->pause();
    // Thirty frames would be more than enough for the 18-frame delay, so a sequence that is still
    // running proves the pause held it.
    h.step(30);  // frames go by; nothing moves
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    d->resume();
    h.step(18);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    double clock = eng::clockNow();
    unsigned long long frames = d->getTotalFrames();
    // Stopping goes further than pausing: neither the frame count nor the clock moves, and after
    // the restart the clock goes on by one frame without catching up.
    d->stopAnimation();
    h.step(5);
    EXPECT_EQ(d->getTotalFrames(), frames);
    EXPECT_EQ(eng::clockNow(), clock);
    d->startAnimation();
    h.step();
    EXPECT_NEAR(eng::clockNow(), clock + 1.0 / 60, 1e-9);

    // Removing with clean-up stops what the node was doing.
    node->runAction(eng::MoveBy::create(1.0f, Vec2(0, 100)));
    // The extra reference keeps the node alive after its parent lets go, so that its actions can
    // still be counted. It is given back right after.
    node->retain();
    node->removeFromParentAndCleanup(true);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->release();

    d->end();
    // The condition never holds, so the limit of 10 bounds the wait.
    EXPECT_FALSE(h.stepUntil([] { return false; }, 10));
    EXPECT_TRUE(d->isEnded());
}

TEST(Director, SharedGeneratorRepeatsForASeed) {
    mqtest::Harness h;
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 20; ++i) v.push_back(eng::randomInt(0, 5));
        return v;
    };
    eng::seedRandom(7);
    std::vector<int> first = draw();
    // The same seed has to bring back the same 20 numbers, which shows that the draws depend on
    // nothing but the generator's state.
    eng::seedRandom(7);
    EXPECT_EQ(draw(), first);
    for (int i = 0; i < 200; ++i) {
        // Both bounds can be drawn, giving -2 to 3, whereas random01() stays below 1.
        int r = eng::randomInt(3, -2);  // bounds in either order
        EXPECT_GE(r, -2);
        EXPECT_LE(r, 3);
        float f = eng::random01();
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
    }
}

TEST(Harness, InjectsTouchesAndTheBackKeyAtDesignCoordinates) {
    mqtest::Harness h(Size(768, 900));
    Scene* scene = Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    std::vector<std::string> heard;
    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](eng::Touch* t, eng::Event*) {
        // The casts cut off the fraction, so a location a hair under 384 would be written as 383:
        // the trip through the frame and back has to be exact here.
        heard.push_back("began " + std::to_string(static_cast<int>(t->getLocation().x)) + "," +
                        std::to_string(static_cast<int>(t->getLocation().y)));
        return true;
    };
    touch->onTouchMoved = [&](eng::Touch*, eng::Event*) { heard.push_back("moved"); };
    touch->onTouchEnded = [&](eng::Touch* t, eng::Event*) {
        heard.push_back("ended " + std::to_string(static_cast<int>(t->getLocation().x)));
    };
    h.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, layer);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [&](eng::EventKeyboard::KeyCode code, eng::Event*) {
        if (code == eng::EventKeyboard::KeyCode::KEY_BACK) heard.push_back("back");
    };
    h.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
    h.run(scene);

    EXPECT_TRUE(h.tap(Vec2(384, 100)));
    // Two steps give two "moved" entries, while the tap above gives none.
    EXPECT_TRUE(h.drag(Vec2(10, 20), Vec2(50, 20), 2));
    h.pressBack();
    EXPECT_EQ(heard, (std::vector<std::string>{"began 384,100", "ended 384", "began 10,20", "moved",
                                               "moved", "ended 50", "back"}));
}

TEST(Director, AQuitSignalEndsTheMainLoopLikeClosingTheWindow) {
    mqtest::Harness h;
    eng::quit_signals::install();
    // The loop returns the number of frames it ran: all 5 before the signal, 0 once the director
    // has ended.
    EXPECT_EQ(h.loop().run(5), 5u);
    ASSERT_EQ(::raise(SIGTERM), 0);  // caught: the process goes on
    EXPECT_TRUE(eng::quit_signals::requested());
    EXPECT_TRUE(h.director()->isEnded());
    EXPECT_EQ(h.loop().run(5), 0u);
    eng::quit_signals::uninstall();
    // Uninstalling also takes back the request, so one director can serve the passes below.
    EXPECT_FALSE(h.director()->isEnded());

    // SIGINT and SIGHUP too; the handler is gone after the first, so a second one would end the
    // process. A broken pipe is then ignored, so the way out can still write its log.
    for (int signal : {SIGINT, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(signal);
        eng::quit_signals::install();
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_TRUE(h.director()->isEnded());
        // The word struct is needed because sigaction is also the name of a function. Called with
        // a null new action, that function only reports the current one.
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, signal == SIGPIPE ? SIG_IGN : SIG_DFL);
        eng::quit_signals::uninstall();
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, signal == SIGPIPE ? SIG_IGN : SIG_DFL);
    }
    ::signal(SIGPIPE, SIG_DFL);
}
