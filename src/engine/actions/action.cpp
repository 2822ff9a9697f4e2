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
    elapsed_ += std::max(dt, 0.0f);
    if (elapsed_ >= duration_ - TIME_EPSILON) {
        done_ = true;
        update(1.0f);
    } else {
        update(elapsed_ / duration_);
    }
}

float ActionInterval::getOverrun() const {
    return std::max(elapsed_ - duration_, 0.0f);
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
    lastStep_ = 0;
}

void ActionInstant::step(float dt) {
    lastStep_ = std::max(dt, 0.0f);
    update(1.0f);
}

void ActionInstant::update(float t) {
    if (done_) return;
    done_ = true;
    execute();
}

}  // namespace eng
