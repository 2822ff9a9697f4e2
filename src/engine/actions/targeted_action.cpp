/*
 * Passes start, step, update, stop and abandon on to an inner action that runs on a node of its
 * own, whatever node the outer action was started on. The inner action decides when the whole is
 * done, and the time it did not need is handed on through overrun_.
 */
#include "engine/actions/targeted_action.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace eng {

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    if (!target || !action) {
        log::warning("TargetedAction: needs a node and an action");
        return nullptr;
    }
    return make<TargetedAction>(target, action);
}

bool TargetedAction::init(Node* target, FiniteTimeAction* action) {
    if (!target || !action) return false;
    forced_ = target;
    forced_->retain();
    inner_ = action;
    inner_->retain();
    return initWithDuration(action->getDuration());
}

TargetedAction::~TargetedAction() {
    if (inner_) inner_->release();
    if (forced_) forced_->release();
}

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    overrun_ = 0;
    inner_->startWithTarget(forced_);
}

void TargetedAction::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void TargetedAction::abandon() {
    inner_->abandon();
    ActionInterval::abandon();
}

void TargetedAction::step(float dt) {
    if (done_) return;
    dt = usableStep(dt);
    elapsed_ += dt;
    inner_->step(dt);
    // If the inner step led to this action being ended, its target is gone, and done_ and overrun_
    // are left alone.
    if (!target_) return;
    if (inner_->isDone()) {
        done_ = true;
        overrun_ = inner_->getOverrun();
    }
}

void TargetedAction::update(float t) {
    if (target_) inner_->update(t);
}

TargetedAction* TargetedAction::clone() const {
    // The copy drives the same node but has its own inner action, so the two keep separate
    // progress.
    return create(forced_, inner_->clone());
}

TargetedAction* TargetedAction::reverse() const {
    return create(forced_, inner_->reverse());
}

}  // namespace eng
