/*
 * Steps several actions side by side on one target and ends when the last of them is done.
 * finished_ holds one flag per action, in the order of actions_, so an action that ended early is
 * neither stepped nor stopped again. A new start clears the flags, while stop and abandon set
 * them.
 */
#include "engine/actions/spawn.h"

#include <algorithm>
#include <limits>

#include "engine/actions/delay_time.h"
#include "engine/actions/sequence.h"

namespace eng {

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return make<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        longest = std::max(longest, a->getDuration());
    }
    finished_.assign(actions_.size(), false);
    return initWithDuration(longest);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Spawn::startWithTarget(Node* target) {
    CompositeInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) actions_[i]->stop();
        finished_[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::abandon() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) actions_[i]->abandon();
        finished_[i] = true;
    }
    ActionInterval::abandon();
}

void Spawn::advance(float dt) {
    bool allDone = true;
    bool anyNow = false;
    // Starts at the largest float so that the first overrun replaces it. Of the actions ending in
    // this step, the one with the smallest overrun ended last: 0.03 and 0.01 give 0.01.
    float leftover = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i];
        a->step(dt);
        if (!target_) return;  // removed by a call-back inside the step
        if (a->isDone()) {
            finished_[i] = true;
            anyNow = true;
            leftover = std::min(leftover, a->getOverrun());
            a->stop();
        } else {
            allDone = false;
        }
    }
    if (allDone) {
        done_ = true;
        // If no action ended in this step, as in an empty spawn, none of the time was used and all
        // of it is passed on.
        overrun_ = anyNow ? leftover : dt;
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions_.size());
    for (const FiniteTimeAction* a : actions_) copies.push_back(a->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions_.size());
    for (const FiniteTimeAction* a : actions_) {
        FiniteTimeAction* r = a->reverse();
        // In a spawn of 3 s, an action of 1 s gets a delay of 2 s before its reverse, mirroring
        // the 2 s it was idle at the end.
        float gap = duration_ - a->getDuration();
        if (gap > ActionInterval::TIME_EPSILON) r = Sequence::create(DelayTime::create(gap), r);
        copies.push_back(r);
    }
    return create(copies);
}

}  // namespace eng
