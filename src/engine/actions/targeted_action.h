#pragma once

#include "engine/actions/action.h"

namespace eng {

// Runs `action` on another node than the one it is run on: lets one sequence drive several nodes
// one after another (the stars of the result popup pop in turn). The other node is retained while
// this action lives. Under an ease, the inner action is eased too.
class TargetedAction : public ActionInterval {
  public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    bool init(Node* target, FiniteTimeAction* action);
    ~TargetedAction() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void abandon() override;
    void step(float dt) override;
    void update(float t) override;
    float getOverrun() const override { return overrun_; }
    TargetedAction* clone() const override;
    TargetedAction* reverse() const override;

  private:
    Node* forced_ = nullptr;             // retained
    FiniteTimeAction* inner_ = nullptr;  // retained
    float overrun_ = 0;
};

}  // namespace eng
