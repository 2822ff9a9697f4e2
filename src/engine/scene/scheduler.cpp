/*
 * Runs per-frame updates and keyed timed tasks for targets known only by pointer. Each frame,
 * update runs the queued main-thread functions, then the updates by priority, then the tasks in
 * the order they were added. Callbacks may schedule or cancel while the lists are being walked:
 * additions wait in the pending lists and cancellations only set a flag. When the walk is over,
 * the pending entries are merged and purge deletes the flagged ones.
 */
#include "engine/scene/scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace eng {
namespace {

// A task is due when its time is within this of the interval, so sums of 1/60 s steps meet round
// intervals on the frame they should.
constexpr double kDueEpsilon = 1e-6;

}  // namespace

// One keyed callback of a target. The scheduler owns it through a raw pointer, and a cancelled
// task stays allocated until purge, so runTask can still read it after its callback has cancelled
// it.
struct Scheduler::Task {
    Callback callback;
    void* target = nullptr;
    std::string key;
    double interval = 0;
    double delay = 0;
    bool useDelay = false;
    bool forever = false;
    unsigned repeat = 0;  // extra runs after the first
    unsigned timesExecuted = 0;
    double elapsed = 0;
    bool cancelled = false;
};

struct Scheduler::UpdateEntry {
    void* target = nullptr;
    int priority = 0;
    // Breaks ties between equal priorities: the entry created first runs first.
    unsigned long long order = 0;
    std::function<void(float)> update;
    bool cancelled = false;
};

namespace {
// Shared by all schedulers; only the relative order of the numbers matters.
unsigned long long g_updateOrder = 0;
}

Scheduler::~Scheduler() {
    for (UpdateEntry* e : updates_) delete e;
    for (Task* t : tasks_) delete t;
    for (UpdateEntry* e : pendingUpdates_) delete e;
    for (Task* t : pendingTasks_) delete t;
}

// ---------------------------------------------------------------- per-frame updates

void Scheduler::scheduleUpdate(void* target, int priority, std::function<void(float)> update) {
    if (!target || !update) {
        log::error("Scheduler::scheduleUpdate: null target or function ignored");
        return;
    }
    // Both lists are searched so that a target has at most one live entry. A cancelled entry is
    // passed over, so unscheduling and scheduling again within a frame makes a new one.
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (UpdateEntry* e : *list) {
            if (e->target == target && !e->cancelled) {
                // Already updated every frame: only the priority can change.
                if (e->priority != priority) {
                    // Takes effect at the next sort, at the start of a frame; the walk in progress
                    // keeps its order.
                    e->priority = priority;
                    updatesNeedSort_ = true;
                }
                e->update = std::move(update);
                return;
            }
        }
    }
    auto* e = new UpdateEntry{target, priority, g_updateOrder++, std::move(update), false};
    // An entry added during the frame waits for the next one; appended to the live list, it would
    // be reached by the current walk.
    if (updating_) {
        pendingUpdates_.push_back(e);
    } else {
        updates_.push_back(e);
        updatesNeedSort_ = true;
    }
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (UpdateEntry* e : *list) {
            // Flagged rather than deleted, since this may be called from inside the very walk that
            // is using the entry.
            if (e->target == target) e->cancelled = true;
        }
    }
    if (!updating_) purge();
}

// ---------------------------------------------------------------- named tasks

Scheduler::Task* Scheduler::findTask(const std::string& key, const void* target) const {
    for (auto* list : {&tasks_, &pendingTasks_}) {
        for (Task* t : *list) {
            // Cancelled tasks do not count, so a key can be used again in the frame in which it
            // was unscheduled.
            if (!t->cancelled && t->target == target && t->key == key) return t;
        }
    }
    return nullptr;
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    if (!target || !callback) {
        log::error("Scheduler::schedule: null target or callback for \"" + key + "\" ignored");
        return;
    }
    if (key.empty()) {
        log::error("Scheduler::schedule: a task needs a key");
        return;
    }
    if (!std::isfinite(interval) || interval < 0) {
        log::warning("Scheduler::schedule: interval of \"" + key + "\" is not a time; using 0");
        interval = 0;
    }
    if (!std::isfinite(delay) || delay < 0) {
        log::warning("Scheduler::schedule: delay of \"" + key + "\" is not a time; using 0");
        delay = 0;
    }
    // A key already in use only gets the new interval; the callback, repeat count, delay and
    // elapsed time of the first call stay.
    if (Task* existing = findTask(key, target)) {
        existing->interval = interval;
        return;
    }
    auto* t = new Task;
    t->callback = std::move(callback);
    t->target = target;
    t->key = key;
    t->interval = interval;
    t->delay = delay;
    t->useDelay = delay > 0;
    t->forever = repeat == REPEAT_FOREVER;
    // Counts extra runs: with repeat 2 the task ends after its third run, when timesExecuted 3
    // exceeds 2.
    t->repeat = repeat;
    // Pausing belongs to the target, so this also holds back its other tasks and its per-frame
    // update. Passing false does not resume a target that is already paused.
    if (paused && pausedTargets_.find(target) == pausedTargets_.end())
        pausedTargets_[target] = true;
    if (updating_) {
        pendingTasks_.push_back(t);
    } else {
        tasks_.push_back(t);
    }
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto* list : {&tasks_, &pendingTasks_}) {
        for (Task* t : *list) {
            if (t->target == target && t->key == key) t->cancelled = true;
        }
    }
    // During a frame the purge is left to the end of update.
    if (!updating_) purge();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto* list : {&tasks_, &pendingTasks_}) {
        for (Task* t : *list) {
            if (t->target == target) t->cancelled = true;
        }
    }
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (UpdateEntry* e : *list) {
            if (e->target == target) e->cancelled = true;
        }
    }
    // The pause is forgotten too, so whatever is scheduled later for the same pointer starts out
    // running.
    pausedTargets_.erase(target);
    if (!updating_) purge();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&tasks_, &pendingTasks_}) {
        for (Task* t : *list) t->cancelled = true;
    }
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (UpdateEntry* e : *list) e->cancelled = true;
    }
    pausedTargets_.clear();
    if (!updating_) purge();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTask(key, target) != nullptr;
}

// ---------------------------------------------------------------- pausing

void Scheduler::pauseTarget(void* target) {
    // A paused target's tasks gain no elapsed time; after resumeTarget they go on from where they
    // stood.
    if (target) pausedTargets_[target] = true;
}

void Scheduler::resumeTarget(void* target) {
    pausedTargets_.erase(target);
}

bool Scheduler::isTargetPaused(void* target) const {
    auto it = pausedTargets_.find(target);
    return it != pausedTargets_.end() && it->second;
}

// ---------------------------------------------------------------- main-thread queue

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    if (!fn) return;
    // The mutex guards this queue alone; the task and update lists are used without it.
    std::lock_guard<std::mutex> lock(mainThreadMutex_);
    mainThreadFunctions_.push_back(std::move(fn));
}

void Scheduler::runFunctionsInMainThread() {
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(mainThreadMutex_);
        // Swapped out under the lock and run outside it, so a function may queue another without
        // deadlock. The new one waits for the next call.
        functions.swap(mainThreadFunctions_);
    }
    for (auto& fn : functions) fn();
}

// ---------------------------------------------------------------- the frame

void Scheduler::runTask(Task& t, double dt) {
    t.elapsed += dt;
    auto finished = [&t]() { return !t.forever && t.timesExecuted > t.repeat; };
    if (t.useDelay) {
        // The first run is due after the delay, not the interval, and receives the delay as its
        // time.
        if (t.elapsed + kDueEpsilon < t.delay) return;
        t.callback(static_cast<float>(t.delay));
        // The callback may have unscheduled its own task; the object is still there because purge
        // waits while updating_ is set.
        if (t.cancelled) return;
        // The overshoot counts towards the first interval: with a delay of 1 s reached at 1.02 s,
        // 0.02 s is carried over.
        t.elapsed -= t.delay;
        ++t.timesExecuted;
        t.useDelay = false;
        if (finished()) {
            t.cancelled = true;
            return;
        }
        // The delay's own frame only starts the interval.
        return;
    }
    // The callback receives the real time since its last run, including any overshoot left by a
    // delay.
    if (t.interval <= 0) {
        // Every frame.
        t.callback(static_cast<float>(t.elapsed));
        if (t.cancelled) return;
        t.elapsed = 0;
        ++t.timesExecuted;
        if (finished()) t.cancelled = true;
        return;
    }
    // A long frame may owe several runs.
    while (t.elapsed + kDueEpsilon >= t.interval) {
        // Each run receives the interval, not the frame time: at 0.5 s, a frame of 1.2 s gives two
        // runs of 0.5 and leaves 0.2 s.
        t.callback(static_cast<float>(t.interval));
        if (t.cancelled) return;
        t.elapsed -= t.interval;
        // The tolerance can let a run come slightly early, for example at 0.4999995 of 0.5, which
        // would leave a small negative rest.
        if (t.elapsed < 0) t.elapsed = 0;
        ++t.timesExecuted;
        if (finished()) {
            t.cancelled = true;
            return;
        }
    }
}

void Scheduler::update(float rawDt) {
    // Runs before updating_ is set, so what these functions schedule goes straight into the live
    // lists and takes part in this same frame. Time scale and pausing do not affect them.
    runFunctionsInMainThread();
    double dt = static_cast<double>(rawDt) * timeScale_;
    // The negated test also catches NaN. The frame still runs with a step of 0, so every-frame
    // callbacks are called.
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;

    updating_ = true;
    // Lower priorities run first. Sorting happens only here, before the walk, so indexes stay
    // valid during it.
    if (updatesNeedSort_) {
        std::stable_sort(updates_.begin(), updates_.end(),
                         [](const UpdateEntry* a, const UpdateEntry* b) {
                             if (a->priority != b->priority) return a->priority < b->priority;
                             return a->order < b->order;
                         });
        updatesNeedSort_ = false;
    }
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry* e = updates_[i];
        // Checked at each entry's turn, so one cancelled or paused by an earlier callback in this
        // frame is skipped.
        if (e->cancelled || isTargetPaused(e->target)) continue;
        // A copy: the update may replace its own entry's function.
        auto fn = e->update;
        fn(static_cast<float>(dt));
    }
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        Task* t = tasks_[i];
        if (t->cancelled || isTargetPaused(t->target)) continue;
        runTask(*t, dt);
    }
    updating_ = false;

    // Merged before the purge, so an entry both added and cancelled during the frame goes without
    // having run.
    if (!pendingUpdates_.empty()) {
        updates_.insert(updates_.end(), pendingUpdates_.begin(), pendingUpdates_.end());
        pendingUpdates_.clear();
        updatesNeedSort_ = true;
    }
    if (!pendingTasks_.empty()) {
        tasks_.insert(tasks_.end(), pendingTasks_.begin(), pendingTasks_.end());
        pendingTasks_.clear();
    }
    purge();
}

// Must not run while a list is being walked. The predicates delete as they test; remove_if tests
// each element once, and erase then cuts off the leftover tail, so no dangling pointer stays in a
// list.
void Scheduler::purge() {
    auto dropUpdate = [](UpdateEntry* e) {
        if (!e->cancelled) return false;
        delete e;
        return true;
    };
    auto dropTask = [](Task* t) {
        if (!t->cancelled) return false;
        delete t;
        return true;
    };
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), dropUpdate), updates_.end());
    pendingUpdates_.erase(
        std::remove_if(pendingUpdates_.begin(), pendingUpdates_.end(), dropUpdate),
        pendingUpdates_.end());
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), dropTask), tasks_.end());
    pendingTasks_.erase(std::remove_if(pendingTasks_.begin(), pendingTasks_.end(), dropTask),
                        pendingTasks_.end());
}

}  // namespace eng
