/*
 * Animates a node's scale, either to a fixed end value or by a factor. Both kinds store the start
 * scale and a delta per axis when they start, and share one update that sets start plus delta
 * times t. ScaleBy keeps its factors in the end fields, so they only become a delta once the
 * node's scale is known.
 */
#include "engine/actions/scale_to.h"

#include "engine/actions/delay_time.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace eng {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return make<ScaleTo>(duration, sx, sy);
}

bool ScaleTo::init(float duration, float sx, float sy) {
    endX_ = sx;
    endY_ = sy;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    // An ease that swings past 1 is held at the end value here, while a t below 0 is still
    // applied.
    if (t >= 1.0f) {
        // Land exactly on the end value.
        target_->setScale(startX_ + deltaX_, startY_ + deltaY_);
        return;
    }
    target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}

ScaleTo* ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}

ActionInterval* ScaleTo::reverse() const {
    log::warning("ScaleTo has no reverse; a delay of the same duration is used");
    return DelayTime::create(duration_);
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    return make<ScaleBy>(duration, sx, sy);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // A start of 2 with a factor of 1.5 gives a delta of 1, so the scale ends at 3.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

ScaleBy* ScaleBy::clone() const {
    return create(duration_, endX_, endY_);
}

ScaleBy* ScaleBy::reverse() const {
    // A zero on either axis would divide by zero below, so both axes then stay still.
    if (endX_ == 0 || endY_ == 0) {
        log::warning("ScaleBy by 0 has no reverse; a still scale of the same duration is used");
        return create(duration_, 1, 1);
    }
    return create(duration_, 1 / endX_, 1 / endY_);
}

}  // namespace eng
