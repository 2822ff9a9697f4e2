/*
 * Blends a node's colour, one channel at a time, from the colour it had at the start to a fixed
 * one, setting the result outright on each update.
 */
#include "engine/actions/tint_to.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/delay_time.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace eng {

namespace {

std::uint8_t mix(std::uint8_t from, std::uint8_t to, float t) {
    // From 200 to 100, t 0.25 gives 175. The clamp below matters when t leaves the range 0 to 1:
    // from 200 to 250, t 1.2 gives 260, which would wrap round in a byte instead of stopping at
    // 255.
    float v = float(from) + (float(to) - float(from)) * t;
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

TintTo* TintTo::create(float duration, const Color3B& color) {
    return make<TintTo>(duration, color);
}

TintTo* TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return create(duration, Color3B{r, g, b});
}

bool TintTo::init(float duration, const Color3B& color) {
    to_ = color;
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target ? target->getColor() : Color3B::WHITE;
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(
        Color3B{mix(from_.r, to_.r, t), mix(from_.g, to_.g, t), mix(from_.b, to_.b, t)});
}

TintTo* TintTo::clone() const {
    return create(duration_, to_);
}

ActionInterval* TintTo::reverse() const {
    log::warning("TintTo has no reverse; a delay of the same duration is used");
    return DelayTime::create(duration_);
}

}  // namespace eng
