#include "engine/actions/repeat.h"

#include <algorithm>
#include <limits>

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
    return makeAutoreleased<Repeat>(action, times);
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

void Repeat::stop() {
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}

void Repeat::abandon() {
    if (innerStarted_) inner_->abandon();
    innerStarted_ = false;
    ActionInterval::abandon();
}

void Repeat::advance(float dt) {
    float remaining = dt;
    while (count_ < times_) {
        if (!innerStarted_) {
            inner_->startWithTarget(target_);
            innerStarted_ = true;
        }
        inner_->step(remaining);
        if (!target_) return;  // removed by a call-back inside the step
        if (!inner_->isDone()) return;
        remaining = inner_->getOverrun();
        innerStarted_ = false;
        inner_->stop();
        ++count_;
    }
    done_ = true;
    overrun_ = remaining;
}

Repeat* Repeat::clone() const {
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
    return makeAutoreleased<RepeatForever>(action);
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
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}

void RepeatForever::abandon() {
    if (innerStarted_) inner_->abandon();
    innerStarted_ = false;
    ActionInterval::abandon();
}

void RepeatForever::step(float dt) {
    float remaining = usableStep(dt);
    elapsed_ += remaining;
    // Rounds per step are bounded so that one very long frame cannot hang the game.
    for (int round = 0; round < MAX_ROUNDS_PER_STEP; ++round) {
        bool startedHere = false;
        float atStart = remaining;
        if (!innerStarted_) {
            inner_->startWithTarget(target_);
            innerStarted_ = true;
            startedHere = true;
        }
        inner_->step(remaining);
        if (!target_) return;  // removed by a call-back inside the step
        if (!inner_->isDone()) return;
        remaining = inner_->getOverrun();
        innerStarted_ = false;
        inner_->stop();
        // A whole round that took no time would spin for ever: the next one waits a frame.
        if (startedHere && atStart - remaining <= TIME_EPSILON) return;
    }
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    return create(inner_->reverse());
}

}  // namespace eng
