/*
 * Plays a list of actions one at a time. current_ is the cursor and currentStarted_ tells whether
 * the action there has been started; advance moves the cursor on, startWithTarget rewinds it, and
 * stop and abandon end just the action at the cursor.
 */
#include "engine/actions/sequence.h"

namespace eng {

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return make<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    float total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        // An action listed twice is retained twice, which matches the one release per entry in the
        // destructor.
        actions_.push_back(a);
        total += a->getDuration();
    }
    return initWithDuration(total);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Sequence::startWithTarget(Node* target) {
    CompositeInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (current_ < actions_.size()) endPart(actions_[current_], currentStarted_, false);
    ActionInterval::stop();
}

void Sequence::abandon() {
    if (current_ < actions_.size()) endPart(actions_[current_], currentStarted_, true);
    ActionInterval::abandon();
}

void Sequence::advance(float dt) {
    float remaining = dt;
    // A false return keeps the cursor in place, so the next call carries on with the same action.
    for (; current_ < actions_.size(); ++current_)
        if (!runPart(actions_[current_], currentStarted_, remaining)) return;
    done_ = true;
    overrun_ = remaining;
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions_.size());
    for (const FiniteTimeAction* a : actions_) copies.push_back(a->clone());
    return create(copies);
}

// The order is turned round as well as each action: a, b becomes b reversed, then a reversed.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions_.size());
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it)
        copies.push_back((*it)->reverse());
    return create(copies);
}

}  // namespace eng
