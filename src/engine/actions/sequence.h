#pragma once

#include <type_traits>
#include <vector>

#include "engine/actions/action.h"

namespace eng {

// Runs actions one after another. Each action starts when the one before it ends, in the same
// frame, with the time the earlier one did not need; instant actions run when they are reached.
//
//   Sequence::create(MoveBy::create(0.2f, {0, 30}), FadeOut::create(0.1f), RemoveSelf::create(),
//                    nullptr);
//   Sequence::create(std::vector<FiniteTimeAction*>{a, b, c});
//
// Null entries are skipped (a factory that failed leaves out its step and the rest still runs);
// a trailing nullptr is allowed as a terminator but not needed. An empty sequence is done at once.
// Under an ease, a sequence only moves forward (an ease that swings back holds it).
class Sequence : public CompositeInterval {
  public:
    template <typename... Actions>
    requires(std::is_convertible_v<Actions, FiniteTimeAction*>&&...) static Sequence* create(
        Actions... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void abandon() override;
    Sequence* clone() const override;
    Sequence* reverse() const override;

  private:
    void advance(float dt) override;

    std::vector<FiniteTimeAction*> actions_;  // retained
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

}  // namespace eng
