#pragma once

#include "engine/base/ref.h"

namespace eng {

class Node;

// Base of every action. An action runs on one target node; the action manager steps it every
// frame until it is done.
class Action : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;

    virtual Action* clone() const = 0;
    virtual Action* reverse() const = 0;
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const;
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t in [0, 1].
    virtual void update(float t) {}

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

// An action with a duration.
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

  protected:
    float duration_ = 0;
};

// An action spread over its duration. `elapsed` within a microsecond of the duration counts as
// done, so actions end on the frame where their time has passed at a fixed step.
class ActionInterval : public FiniteTimeAction {
  public:
    bool initWithDuration(float d);
    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    float getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

  protected:
    float elapsed_ = 0;
    bool firstTick_ = true;
    bool done_ = false;
};

// An action done at once.
class ActionInstant : public FiniteTimeAction {
  public:
    bool isDone() const override { return done_; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

  protected:
    bool done_ = false;
};

}  // namespace eng
