#pragma once

#include <cmath>

#include "engine/base/ref.h"

namespace eng {

class Node;

// Base of every action. An action runs on one target node; the action manager steps it every
// frame until it is done.
//
// Time: step(dt) feeds the action dt seconds of game time. An action spread over time
// (ActionInterval) is done once the time fed reaches its duration, within a microsecond, so a
// 0.2 s action at a 1/60 s step ends on the twelfth frame, at exactly its end value. Composites
// (Sequence, Repeat, RepeatForever) carry the time an action did not need into the next one in
// the same frame; instant actions run when the time reaches them.
//
// Factories: every concrete action has static `create(...)` factories that hand back a new
// autoreleased action (run it, or retain it to keep it), or nullptr (logged) when an argument is
// unusable. clone() and reverse() also hand back new autoreleased actions; reverse() of an action
// that has no meaningful reverse (MoveTo, ScaleTo, FadeTo, TintTo) logs a warning and gives a
// still action of the same duration (it changes nothing).
class Action : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;

    virtual Action* clone() const = 0;
    virtual Action* reverse() const = 0;
    virtual void startWithTarget(Node* target);
    // Called when the action is done: leaves the target in the end state.
    virtual void stop();
    // Called when the action is removed before it is done (stopAction, stopAllActions, clean-up):
    // forgets the target at once, with no further effect on it. Composites pass it on to the
    // actions they are running, and stop stepping when their target has gone.
    virtual void abandon();
    virtual bool isDone() const;
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t in [0, 1] (eases may pass values a little outside).
    virtual void update(float t) {}

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    // The time of a step as actions use it: negative, infinite or not-a-number steps count as 0.
    static float usableStep(float dt) { return std::isfinite(dt) && dt > 0 ? dt : 0.0f; }

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

// An action with a duration.
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;
    // Once done: how much of the time fed by the last step the action did not need. Sequences and
    // repeats pass it on to what comes next.
    virtual float getOverrun() const = 0;

  protected:
    float duration_ = 0;
};

// An action spread over its duration. `elapsed` within a microsecond of the duration counts as
// done, so actions end on the frame where their time has passed at a fixed step.
class ActionInterval : public FiniteTimeAction {
  public:
    // Time within which an action counts as having reached its end.
    static constexpr float TIME_EPSILON = 1e-6f;

    // A negative duration is taken as 0.
    bool initWithDuration(float d);
    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    float getOverrun() const override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

  protected:
    // For actions made of parts run one after another (sequence, repeats): runs `part` for
    // `time` more seconds, starting it first unless `started`. True when the part is done: it is
    // stopped and `time` is what it did not need. False while it runs on, or when a call-back
    // inside it removed this action's target.
    bool runPart(FiniteTimeAction* part, bool& started, float& time);
    // Stops (or abandons) a part that has started.
    static void endPart(FiniteTimeAction* part, bool& started, bool abandon);

    double elapsed_ = 0;  // summed in double so long runs of frames keep exact time
    bool done_ = false;
};

// An interval made of other actions (sequence, spawn, repeat). Steps and eased progress both feed
// time forward to advance(); a composite only moves forward (an ease that swings back holds it),
// and progress 1 finishes everything that is left.
class CompositeInterval : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    float getOverrun() const override { return overrun_; }

  protected:
    // Runs the parts for `dt` more seconds; sets done_ and overrun_ when they are all done.
    virtual void advance(float dt) = 0;

    double clock_ = 0;  // time fed so far (steps or eased progress)
    float overrun_ = 0;
};

// An action done at once. Its effect is in execute(), run once per start, by the first step or
// by update(t).
class ActionInstant : public FiniteTimeAction {
  public:
    bool isDone() const override { return done_; }
    void step(float dt) override;
    void update(float t) override;
    void startWithTarget(Node* target) override;
    float getOverrun() const override { return lastStep_; }
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

  protected:
    virtual void execute() = 0;

    bool done_ = false;
    float lastStep_ = 0;
};

}  // namespace eng
