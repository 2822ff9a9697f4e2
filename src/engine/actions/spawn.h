#pragma once

#include <type_traits>
#include <vector>

#include "engine/actions/action.h"

namespace eng {

// Runs actions at the same time on one target; done when the longest is done. Created like
// Sequence: Spawn::create(a, b, nullptr) or Spawn::create(std::vector<FiniteTimeAction*>{a, b});
// null entries are skipped. Under an ease, a spawn only moves forward.
class Spawn : public CompositeInterval {
  public:
    template <typename... Actions>
    requires(std::is_convertible_v<Actions, FiniteTimeAction*>&&...) static Spawn* create(
        Actions... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void abandon() override;
    Spawn* clone() const override;
    // Each action reversed; shorter ones are delayed so that all end together.
    Spawn* reverse() const override;

  private:
    void advance(float dt) override;

    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<bool> finished_;
};

}  // namespace eng
