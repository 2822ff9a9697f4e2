/*
 * Eases bend the progress of an inner interval action: the ease keeps the time, and its update
 * maps t through the ease() curve and hands the result to the inner action. Start, stop and
 * abandon are forwarded too. Reversing an ease reverses the inner action and swaps the In curve
 * for the Out curve, except for EaseBackInOut, so the motion retraces itself.
 */
#include "engine/actions/action_ease.h"

#include <cmath>
#include <numbers>

#include "engine/base/log.h"

namespace eng {

namespace {

constexpr float BACK_OVERSHOOT = 1.70158f;

// Builds an ease of type E around `action`; nullptr (logged) without an action.
template <typename E, typename... Args>
E* makeEase(const char* name, ActionInterval* action, Args... args) {
    if (!action) {
        log::warning(std::string(name) + ": no action to ease");
        return nullptr;
    }
    return make<E>(action, args...);
}

// Dips below zero before rising: at t = 0.5 it gives 0.25 * (1.35079 - 1.70158), about -0.088, so
// the inner action first moves backwards.
float backIn(float t) {
    return t * t * ((BACK_OVERSHOOT + 1) * t - BACK_OVERSHOOT);
}

// Equals 1 - backIn(1 - t): at t = 0.5 it gives about 1.088, past the end, before settling at 1.
float backOut(float t) {
    t -= 1;
    return t * t * ((BACK_OVERSHOOT + 1) * t + BACK_OVERSHOOT) + 1;
}

}  // namespace

// Holds a reference to the inner action until the destructor releases it. A null action is refused
// before anything is kept, which is why the destructor tests inner_.
bool ActionEase::init(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    inner_->retain();
    return initWithDuration(action->getDuration());
}

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::abandon() {
    inner_->abandon();
    ActionInterval::abandon();
}

// The ends bypass the curve so the target lands exactly: with period 0.3, EaseElasticOut gives
// about 1.0005 at t = 1 and would leave it slightly off.
void ActionEase::update(float t) {
    if (t <= 0) {
        inner_->update(0);
    } else if (t >= 1) {
        inner_->update(1);
    } else {
        inner_->update(ease(t));
    }
}

// -- quadratic

EaseQuadraticActionIn* EaseQuadraticActionIn::create(ActionInterval* action) {
    return makeEase<EaseQuadraticActionIn>("EaseQuadraticActionIn", action);
}
float EaseQuadraticActionIn::ease(float t) const {
    return t * t;
}
EaseQuadraticActionIn* EaseQuadraticActionIn::clone() const {
    return create(inner_->clone());
}
ActionEase* EaseQuadraticActionIn::reverse() const {
    return EaseQuadraticActionOut::create(inner_->reverse());
}

EaseQuadraticActionOut* EaseQuadraticActionOut::create(ActionInterval* action) {
    return makeEase<EaseQuadraticActionOut>("EaseQuadraticActionOut", action);
}
float EaseQuadraticActionOut::ease(float t) const {
    return -t * (t - 2);
}
EaseQuadraticActionOut* EaseQuadraticActionOut::clone() const {
    return create(inner_->clone());
}
ActionEase* EaseQuadraticActionOut::reverse() const {
    return EaseQuadraticActionIn::create(inner_->reverse());
}

// -- back

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    return makeEase<EaseBackIn>("EaseBackIn", action);
}
float EaseBackIn::ease(float t) const {
    return backIn(t);
}
EaseBackIn* EaseBackIn::clone() const {
    return create(inner_->clone());
}
ActionEase* EaseBackIn::reverse() const {
    return EaseBackOut::create(inner_->reverse());
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return makeEase<EaseBackOut>("EaseBackOut", action);
}
float EaseBackOut::ease(float t) const {
    return backOut(t);
}
EaseBackOut* EaseBackOut::clone() const {
    return create(inner_->clone());
}
ActionEase* EaseBackOut::reverse() const {
    return EaseBackIn::create(inner_->reverse());
}

EaseBackInOut* EaseBackInOut::create(ActionInterval* action) {
    return makeEase<EaseBackInOut>("EaseBackInOut", action);
}
// Runs a back-in over the first half and a back-out over the second, with the overshoot widened by
// 1.525: t = 0.25 gives about -0.1 and t = 0.75 about 1.1.
float EaseBackInOut::ease(float t) const {
    constexpr float o = BACK_OVERSHOOT * 1.525f;
    t *= 2;
    if (t < 1) return t * t * ((o + 1) * t - o) / 2;
    t -= 2;
    return t * t * ((o + 1) * t + o) / 2 + 1;
}
EaseBackInOut* EaseBackInOut::clone() const {
    return create(inner_->clone());
}
// The curve is symmetric about its middle, so the reverse keeps the same ease type.
EaseBackInOut* EaseBackInOut::reverse() const {
    return create(inner_->reverse());
}

// -- elastic

bool EaseElastic::init(ActionInterval* action, float period) {
    // The curves divide by the period, so zero or a negative value falls back to 0.3.
    period_ = period > 0 ? period : 0.3f;
    return ActionEase::init(action);
}

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    return makeEase<EaseElasticIn>("EaseElasticIn", action, period);
}
float EaseElasticIn::ease(float t) const {
    constexpr float twoPi = 2 * std::numbers::pi_v<float>;
    // This quarter-period shift puts the sine at -1 for t = 1, so the curve reaches 1 whatever the
    // period.
    float s = period_ / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * twoPi / period_);
}
EaseElasticIn* EaseElasticIn::clone() const {
    return create(inner_->clone(), period_);
}
ActionEase* EaseElasticIn::reverse() const {
    return EaseElasticOut::create(inner_->reverse(), period_);
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    return makeEase<EaseElasticOut>("EaseElasticOut", action, period);
}
float EaseElasticOut::ease(float t) const {
    constexpr float twoPi = 2 * std::numbers::pi_v<float>;
    // The same shift here makes the curve start from 0, as the sine is -1 at t = 0.
    float s = period_ / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * twoPi / period_) + 1;
}
EaseElasticOut* EaseElasticOut::clone() const {
    return create(inner_->clone(), period_);
}
ActionEase* EaseElasticOut::reverse() const {
    return EaseElasticIn::create(inner_->reverse(), period_);
}

}  // namespace eng
