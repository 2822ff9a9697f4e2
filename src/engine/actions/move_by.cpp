/*
 * Moves a node by a delta on top of whatever else changes its position. MoveTo reuses this by
 * working out its delta at the start.
 */
#include "engine/actions/move_by.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace eng {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return make<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target ? target->getPosition() : Vec2();
}

// Example with a delta of 100: at t = 0.5 the node stands at 50 and other code pushes it to 60.
// The next update adds that 10 to start_, so t = 0.6 gives 70.
void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the node since our last frame (another move, the game) is kept.
    start_ += target_->getPosition() - previous_;
    Vec2 p = start_ + delta_ * t;
    target_->setPosition(p);
    previous_ = p;
}

MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}

MoveBy* MoveBy::reverse() const {
    return create(duration_, -delta_);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return make<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return MoveBy::init(duration, Vec2());
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The base call must come first, as it sets start_. Each start computes the delta afresh from
    // where the node is then.
    delta_ = end_ - start_;
}

MoveTo* MoveTo::clone() const {
    return create(duration_, end_);
}

MoveBy* MoveTo::reverse() const {
    log::warning("MoveTo has no reverse; a still move of the same duration is used");
    return MoveBy::create(duration_, Vec2());
}

}  // namespace eng
