/*
 * Drives a scheduler with hand-picked frame lengths and checks which callbacks ran, how often and
 * in what order. Most tests use a bare Scheduler on the stack with the addresses of local ints as
 * targets, so a frame is just one call of update and no stage is needed. The node test and the end
 * of the last one go through the harness instead, where the director steps the frames. Callbacks
 * write into locals captured by reference, which the checks read between updates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/clock.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"
#include "support/harness.h"

using eng::Node;
using eng::Scheduler;

namespace {

// Frames (1-based) on which a task ran during `frames` frames of the scheduler alone.
std::vector<int> firingFrames(float interval, unsigned repeat, float delay, int frames) {
    // The callback captures the frame counter by reference, so it records the number of the update
    // in progress. The loop reuses that same variable and starts at 1, which makes the first
    // update frame 1.
    Scheduler s;
    int frame = 0;
    std::vector<int> fired;
    int target = 0;
    s.schedule([&](float) { fired.push_back(frame); }, &target, interval, repeat, delay, false,
               "task");
    for (frame = 1; frame <= frames; ++frame) s.update(1.0f / 60);
    return fired;
}

}  // namespace

TEST(Scheduler, TasksRunOnTheExactFrameAtASixtiethOfASecond) {
    struct Case {
        const char* what;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> frames;
    };
    // The expected frames are the interval times 60, rounded up: 0.2 s is 12 frames. For 0.03 s
    // the runs fall due at 1.8, 3.6, 5.4, 7.2 and 9.0 frames, hence 2, 4, 6, 8, 9; the remainder
    // has to carry over, or the runs would stay two frames apart.
    const Case cases[] = {
        {"0.2 s once", 0.2f, 0, 0, {12}},
        {"0.1 s, two extra runs", 0.1f, 2, 0, {6, 12, 18}},
        {"0.5 s delay then every 0.25 s", 0.25f, Scheduler::REPEAT_FOREVER, 0.5f, {30, 45, 60, 75}},
        {"once after 1 s", 0, 0, 1.0f, {60}},
        {"every frame, three runs", 0, 2, 0, {1, 2, 3}},
        {"0.03 s burst task", 0.03f, Scheduler::REPEAT_FOREVER, 0, {2, 4, 6, 8, 9}},
        {"1.5 s check", 1.5f, Scheduler::REPEAT_FOREVER, 0, {90}},
    };
    for (const Case& c : cases) {
        std::vector<int> fired = firingFrames(c.interval, c.repeat, c.delay, 100);
        // Endless tasks go on past the listed frames, so only the first ones are compared. A task
        // that ran too seldom keeps its short list and still fails. The trim would hide surplus
        // runs of a finite task, which is why those are counted untrimmed further down.
        if (fired.size() > c.frames.size()) fired.resize(c.frames.size());
        EXPECT_EQ(fired, c.frames) << c.what;
    }
    // A finite task stops for good once its runs are done.
    EXPECT_EQ(firingFrames(0.1f, 2, 0, 200).size(), 3u);
    EXPECT_EQ(firingFrames(0, 0, 1.0f, 200).size(), 1u);
}

TEST(Scheduler, ALongFrameCatchesUpAndTheTimeScaleStretchesTime) {
    Scheduler s;
    int target = 0;
    int runs = 0;
    s.schedule([&](float dt) { ++runs; }, &target, 0.1f, Scheduler::REPEAT_FOREVER, 0, false, "t");
    // Three whole intervals fit in 0.35 s, so one update makes three runs. The 0.05 s left over
    // must be kept for the next update to complete the fourth.
    s.update(0.35f);
    EXPECT_EQ(runs, 3);
    s.update(0.05f);  // 0.4 s in all
    EXPECT_EQ(runs, 4);
    s.setTimeScale(0.5f);
    // At half speed 0.1 s counts as 0.05 s, so it takes two such updates to fill one interval.
    s.update(0.1f);
    EXPECT_EQ(runs, 4);
    s.update(0.1f);
    EXPECT_EQ(runs, 5);
}

TEST(Scheduler, UpdatesRunByPriorityAndPausedTargetsWait) {
    Scheduler s;
    std::vector<std::string> order;
    int a = 0, b = 0, c = 0;
    s.scheduleUpdate(&a, 0, [&](float) { order.push_back("a"); });
    s.scheduleUpdate(&b, -5, [&](float) { order.push_back("b"); });
    s.scheduleUpdate(&c, 0, [&](float) { order.push_back("c"); });
    s.schedule([&](float) { order.push_back("task"); }, &a, 0, Scheduler::REPEAT_FOREVER, 0, false,
               "t");
    // The lower priority goes first, equal priorities keep the order of adding, and the keyed task
    // follows all the per-frame updates although its target is a.
    s.update(1.0f / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c", "task"}));

    order.clear();
    // Pausing holds back both the update and the keyed task of the target, yet the task stays
    // registered.
    s.pauseTarget(&a);
    s.update(1.0f / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(s.isTargetPaused(&a));
    EXPECT_TRUE(s.isScheduled("t", &a));

    order.clear();
    s.resumeTarget(&a);
    s.unscheduleUpdate(&b);
    s.update(1.0f / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "task"}));
}

TEST(Scheduler, ChangesMadeFromInsideACallbackAreSafe) {
    Scheduler s;
    int a = 0, b = 0;
    std::vector<std::string> order;
    // b's task is cancelled by a's before its turn; a new task begins with the next frame.
    s.schedule(
        [&](float) {
            order.push_back("a");
            s.unschedule("b", &b);
            s.schedule([&](float) { order.push_back("new"); }, &a, 0, Scheduler::REPEAT_FOREVER, 0,
                       false, "new");
            s.unschedule("a", &a);
        },
        &a, 0, Scheduler::REPEAT_FOREVER, 0, false, "a");
    s.schedule([&](float) { order.push_back("b"); }, &b, 0, Scheduler::REPEAT_FOREVER, 0, false,
               "b");
    s.update(1.0f / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"a"}));
    s.update(1.0f / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "new"}));
    EXPECT_FALSE(s.isScheduled("a", &a));
    EXPECT_FALSE(s.isScheduled("b", &b));

    // Scheduling a key again only changes its interval.
    int runs = 0;
    s.schedule([&](float) { ++runs; }, &b, 1.0f, Scheduler::REPEAT_FOREVER, 0, false, "k");
    // The count tells the outcomes apart: 1 means the first function ran at the new interval, 100
    // would mean the function was replaced, and 0 that the interval of one second was kept.
    s.schedule([&](float) { runs += 100; }, &b, 0, Scheduler::REPEAT_FOREVER, 0, false, "k");
    s.update(1.0f / 60);
    EXPECT_EQ(runs, 1);
}

TEST(Scheduler, FunctionsPostedFromAnotherThreadRunOnTheNextUpdate) {
    Scheduler s;
    std::vector<int> seen;
    std::thread worker([&s, &seen] {
        for (int i = 0; i < 3; ++i)
            s.performFunctionInMainThread([&seen, i] { seen.push_back(i); });
    });
    // Joining first means the worker has finished, so reading the list is no race and its being
    // empty proves that posting only queues.
    worker.join();
    EXPECT_TRUE(seen.empty());
    s.update(1.0f / 60);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

TEST(Scheduler, NodeTasksFollowTheNodeOnTheStage) {
    mqtest::Harness h;
    eng::Scene* scene = eng::Scene::create();
    scene->retain();  // kept off the stage for a few frames
    Node* node = Node::create();
    scene->addChild(node);
    int ticks = 0, updates = 0;
    struct Counter : Node {
        int* count = nullptr;
        void update(float) override { ++*count; }
    };
    auto* counter = new Counter();
    // Must be set before the first update, which dereferences it.
    counter->count = &updates;
    counter->autorelease();
    scene->addChild(counter);
    counter->scheduleUpdate();
    // Scheduled before the scene is on the stage: waits for it.
    node->schedule([&ticks](float) { ++ticks; }, 0.2f, "burst");
    h.step(5);
    EXPECT_EQ(ticks, 0);
    h.run(scene);  // enters at the end of this frame
    scene->release();
    EXPECT_EQ(updates, 0);
    h.step(12);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(updates, 12);

    node->pause();
    // These 24 frames span two bursts, neither of which may run. The counter is a separate node
    // and keeps updating.
    h.step(24);
    EXPECT_EQ(ticks, 1);
    node->resume();
    h.step(12);
    EXPECT_EQ(ticks, 2);

    node->unschedule("burst");
    EXPECT_FALSE(node->isScheduled("burst"));
    counter->unscheduleUpdate();
    h.step(24);
    EXPECT_EQ(ticks, 2);
    // 12 + 24 + 12 frames; the last 24 came after its update was unscheduled.
    EXPECT_EQ(updates, 48);
}

TEST(Scheduler, TimesThatAreNotNumbersCountAsZero) {
    mqtest::LogCapture log;
    Scheduler s;
    int target = 0;
    int runs = 0;
    // A repeat of 1 allows two runs, so the count below cannot pass 2 however many updates follow.
    s.schedule([&](float) { ++runs; }, &target, std::nanf(""), 1, -3, false, "odd");
    EXPECT_TRUE(log.contains("not a time", eng::LogLevel::Warning));
    s.update(std::nanf(""));
    s.update(1.0f / 60);
    s.update(1.0f / 60);
    EXPECT_EQ(runs, 2);  // every frame, twice in all

    mqtest::Harness h;
    double before = eng::clockNow();
    // A NaN added to the clock would never leave it, and the comparison below would fail, as NaN
    // equals nothing.
    h.director()->mainLoop(std::nanf(""));
    EXPECT_EQ(eng::clockNow(), before);
}
