/*
 * Keeps the clocks of actions and decides when they are done. Plain intervals turn elapsed time
 * into progress for update(), instants fire once, and composites turn both steps and progress into
 * time for advance(). Leftover time travels through getOverrun() and runPart(), so a chain of
 * parts loses none between frames.
 */
#include "engine/actions/action.h"

#include <algorithm>

namespace eng {

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void Action::abandon() {
    target_ = nullptr;
}

bool Action::isDone() const {
    return true;
}

bool ActionInterval::initWithDuration(float d) {
    duration_ = d > 0 ? d : 0;
    elapsed_ = 0;
    done_ = false;
    return true;
}

bool ActionInterval::isDone() const {
    return done_;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

void ActionInterval::step(float dt) {
    if (done_) return;
    elapsed_ += usableStep(dt);
    // A zero duration always ends here, so the division below never has a zero divisor.
    if (elapsed_ >= double(duration_) - double(TIME_EPSILON)) {
        done_ = true;
        update(1.0f);
    } else {
        update(static_cast<float>(elapsed_ / duration_));
    }
}

float ActionInterval::getOverrun() const {
    return static_cast<float>(std::max(elapsed_ - double(duration_), 0.0));
}

bool ActionInterval::runPart(FiniteTimeAction* part, bool& started, float& time) {
    if (!started) {
        part->startWithTarget(target_);
        started = true;
    }
    part->step(time);
    // Without a target this action was removed during the step, so the part must not be touched
    // again.
    if (!target_ || !part->isDone()) return false;
    // A 0.2 s part fed 0.25 s leaves 0.05 s for the next one.
    time = part->getOverrun();
    started = false;
    part->stop();
    return true;
}

void ActionInterval::endPart(FiniteTimeAction* part, bool& started, bool abandon) {
    if (started) {
        if (abandon)
            part->abandon();
        else
            part->stop();
    }
    started = false;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
    lastStep_ = 0;
}

void ActionInstant::step(float dt) {
    lastStep_ = usableStep(dt);
    update(1.0f);
}

void ActionInstant::update(float t) {
    // An ease may call update() on many frames; the flag, set before execute(), keeps the effect
    // to one run per start.
    if (done_) return;
    done_ = true;
    execute();
}

void CompositeInterval::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    clock_ = 0;
    overrun_ = 0;
}

void CompositeInterval::step(float dt) {
    if (done_) return;
    dt = usableStep(dt);
    elapsed_ += dt;
    clock_ += dt;
    advance(dt);
}

void CompositeInterval::update(float t) {
    if (done_ || !target_) return;
    if (t >= 1.0f) {
        // Enough time to finish every part, whatever its length.
        advance(1e30f);
        // What is left of the huge time above is not real time and must not reach the next action.
        overrun_ = 0;
        return;
    }
    // With a duration of 2 s and 0.8 s on the clock, progress 0.5 means 1 s, so 0.2 s is fed.
    double to = double(t) * duration_;
    if (to > clock_) {
        float dt = static_cast<float>(to - clock_);
        clock_ = to;
        advance(dt);
    }
}

}  // namespace eng
