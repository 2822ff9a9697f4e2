/*
 * Turns a node by a fixed angle. The rotation at the start is stored when the action starts, and
 * each update sets start plus the finished share of the turn, so rounding errors do not add up
 * from frame to frame.
 */
#include "engine/actions/rotate_by.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace eng {

RotateBy* RotateBy::create(float duration, float degrees) {
    return make<RotateBy>(duration, degrees);
}

RotateBy* RotateBy::create(float duration, const Vec3& degrees) {
    if (degrees.x != 0 || degrees.y != 0) {
        log::debug("RotateBy: turns about x and y are not shown in 2D; only z is applied");
    }
    return create(duration, degrees.z);
}

bool RotateBy::init(float duration, float degrees) {
    delta_ = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getRotation() : 0;
}

void RotateBy::update(float t) {
    // With a start of 30 and a delta of 90, t 0.5 gives 75.
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::clone() const {
    return create(duration_, delta_);
}

RotateBy* RotateBy::reverse() const {
    return create(duration_, -delta_);
}

}  // namespace eng
