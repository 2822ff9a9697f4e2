/*
 * Fades by interpolating from the opacity read at the start to a fixed goal. FadeIn and FadeOut
 * only fix that goal at 255 and 0, and are each other's reverse.
 */
#include "engine/actions/fade_to.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/delay_time.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace eng {

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return make<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, std::uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
    if (!target_) return;
    float v = float(from_) + (float(to_) - float(from_)) * t;
    // An eased t can pass 1: from 0 to 255, t = 1.1 gives 280.5, rounded to 281 and clamped to
    // 255. Without the clamp the cast would wrap it to 25.
    target_->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

FadeTo* FadeTo::clone() const {
    return create(duration_, to_);
}

ActionInterval* FadeTo::reverse() const {
    log::warning("FadeTo has no reverse; a delay of the same duration is used");
    return DelayTime::create(duration_);
}

FadeIn* FadeIn::create(float duration) {
    return make<FadeIn>(duration);
}

FadeIn* FadeIn::clone() const {
    return create(duration_);
}

FadeTo* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    return make<FadeOut>(duration);
}

FadeOut* FadeOut::clone() const {
    return create(duration_);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

}  // namespace eng
