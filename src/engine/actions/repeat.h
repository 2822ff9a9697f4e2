#pragma once

#include "engine/actions/action.h"

namespace eng {

// Runs `action` `times` times in a row (0 times: done at once). Each round starts in the frame
// the last one ended, with the time it did not need, so short rounds may run several times in
// one frame. Under an ease, a repeat only moves forward.
class Repeat : public CompositeInterval {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void abandon() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;

    FiniteTimeAction* getInnerAction() const { return inner_; }

  private:
    void advance(float dt) override;

    FiniteTimeAction* inner_ = nullptr;  // retained
    unsigned times_ = 0;
    unsigned count_ = 0;
    bool innerStarted_ = false;
};

// Runs `action` over and over until it is stopped; never done. A round that takes no time (only
// instant actions, or a zero duration) runs once per frame.
class RepeatForever : public ActionInterval {
  public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    ~RepeatForever() override;

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void abandon() override;
    void step(float dt) override;
    float getOverrun() const override { return 0; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;

    ActionInterval* getInnerAction() const { return inner_; }

  private:
    ActionInterval* inner_ = nullptr;  // retained
    bool innerStarted_ = false;
};

}  // namespace eng
