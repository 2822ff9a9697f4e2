/*
 * Wraps a stored function as an instant action. Clone and reverse both copy that function, so
 * values captured by copy are duplicated while captured pointers still lead to the same objects.
 */
#include "engine/actions/call_func.h"

#include <utility>

namespace eng {

CallFunc* CallFunc::create(std::function<void()> fn) {
    return make<CallFunc>(std::move(fn));
}

bool CallFunc::init(std::function<void()> fn) {
    fn_ = std::move(fn);
    return true;
}

void CallFunc::execute() {
    // Called through a copy: the function may end up destroying this action.
    if (auto fn = fn_) fn();
}

CallFunc* CallFunc::clone() const {
    return create(fn_);
}

CallFunc* CallFunc::reverse() const {
    return create(fn_);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return make<CallFuncN>(std::move(fn));
}

bool CallFuncN::init(std::function<void(Node*)> fn) {
    fn_ = std::move(fn);
    return true;
}

// Runs a local copy too, as the call may destroy this action and fn_ with it.
void CallFuncN::execute() {
    if (auto fn = fn_) fn(target_);
}

CallFuncN* CallFuncN::clone() const {
    return create(fn_);
}

CallFuncN* CallFuncN::reverse() const {
    return create(fn_);
}

}  // namespace eng
