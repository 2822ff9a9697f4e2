/*
 * Runs an inner action round after round, carrying the time one round leaves over into the next so
 * that no time is lost between them. Repeat counts rounds and hands its own remainder on as
 * overrun_, while RepeatForever starts new rounds without a count.
 */
#include "engine/actions/repeat.h"

#include "engine/base/log.h"

namespace eng {

namespace {

constexpr int MAX_ROUNDS_PER_STEP = 100000;

}  // namespace

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log::warning("Repeat: no action to repeat");
        return nullptr;
    }
    return make<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    inner_ = action;
    inner_->retain();
    times_ = times;
    return initWithDuration(action->getDuration() * float(times));
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    CompositeInterval::startWithTarget(target);
    count_ = 0;
    innerStarted_ = false;
}

// The flags given to endPart tell whether the inner action had been started, and whether it is
// being abandoned (true) or stopped (false).
void Repeat::stop() {
    endPart(inner_, innerStarted_, false);
    ActionInterval::stop();
}

void Repeat::abandon() {
    endPart(inner_, innerStarted_, true);
    ActionInterval::abandon();
}

// With 3 rounds of 1 s, a dt of 2.5 completes two and leaves the third half done; count_ stays at
// 2 until a later step finishes it. With times_ at 0 it is done at once and all of dt is overrun.
void Repeat::advance(float dt) {
    float remaining = dt;
    for (; count_ < times_; ++count_)
        if (!runPart(inner_, innerStarted_, remaining)) return;
    done_ = true;
    overrun_ = remaining;
}

Repeat* Repeat::clone() const {
    // The inner action is cloned as well, because it holds running state and can serve only one
    // target at a time.
    return create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    return create(inner_->reverse(), times_);
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log::warning("RepeatForever: no action to repeat");
        return nullptr;
    }
    return make<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    inner_->retain();
    return initWithDuration(action->getDuration());
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    innerStarted_ = false;
}

void RepeatForever::stop() {
    endPart(inner_, innerStarted_, false);
    ActionInterval::stop();
}

void RepeatForever::abandon() {
    endPart(inner_, innerStarted_, true);
    ActionInterval::abandon();
}

// With an inner action of 0.25 s, a dt of 0.6 completes two rounds and spends the last 0.1 s in a
// third.
void RepeatForever::step(float dt) {
    float remaining = usableStep(dt);
    elapsed_ += remaining;
    // Rounds per step are bounded so that one very long frame cannot hang the game.
    for (int round = 0; round < MAX_ROUNDS_PER_STEP; ++round) {
        // Only a round begun in this step can show that a whole round takes no time; one carried
        // over may rightly need almost nothing to finish.
        bool fresh = !innerStarted_;
        float atStart = remaining;
        if (!runPart(inner_, innerStarted_, remaining)) return;
        // A whole round that took no time would spin for ever: the next one waits a frame.
        if (fresh && atStart - remaining <= TIME_EPSILON) return;
    }
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    return create(inner_->reverse());
}

}  // namespace eng
