#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

// Runs per-frame updates and named repeating tasks. Time is whatever the director feeds to
// update(dt): the fixed 1/60 s step headless, the real frame time in a window. A task is due when
// its accumulated time reaches its interval within a microsecond, so a 0.2 s task at a 1/60 s step
// fires on exactly the twelfth frame.
class Scheduler {
  public:
    static constexpr unsigned REPEAT_FOREVER = 0xfffffffe;
    using Callback = std::function<void(float)>;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Per-frame update of `target`, lower priority first, then in order of scheduling.
    void scheduleUpdate(void* target, int priority, std::function<void(float)> update);
    void unscheduleUpdate(void* target);

    // A named task of `target`: first run after `delay` (or after `interval` when delay is 0),
    // then every `interval`; `repeat` extra runs after the first, or REPEAT_FOREVER. Scheduling a
    // key that exists only changes its interval.
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    // Every update and task of every target (the director's reset).
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Thread-safe: `fn` runs on the main thread at the start of the next update.
    void performFunctionInMainThread(std::function<void()> fn);
    // Runs what performFunctionInMainThread queued so far (update() starts with this; the
    // director calls it alone while paused).
    void runFunctionsInMainThread();

    // Per-frame updates first (by priority), then the named tasks. Updates and tasks added during
    // a frame start with the next one; removal during a frame takes effect at once.
    void update(float dt);

    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s; }

  private:
    struct Task;
    struct UpdateEntry;
    Task* findTask(const std::string& key, const void* target) const;
    void runTask(Task& task, double dt);
    void purge();

    std::vector<UpdateEntry*> updates_;
    std::vector<UpdateEntry*> pendingUpdates_;
    bool updatesNeedSort_ = false;
    std::vector<Task*> tasks_;
    std::vector<Task*> pendingTasks_;
    std::map<void*, bool> pausedTargets_;
    std::mutex mainThreadMutex_;
    std::vector<std::function<void()>> mainThreadFunctions_;
    float timeScale_ = 1.0f;
    bool updating_ = false;
};

}  // namespace eng
