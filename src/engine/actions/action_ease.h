#pragma once

#include "engine/actions/action.h"

namespace eng {

// Runs an action along an easing curve: the inner action sees progress ease(t) instead of t.
// Every curve starts at exactly 0 and ends at exactly 1, so eased actions land on their end
// values. Reverse eases the reversed action along the mirrored curve (in <-> out).
//
//   EaseBackOut::create(MoveBy::create(1.0f, {0, -300}));
//   EaseElasticIn::create(ScaleTo::create(1.0f, 1.3f), 0.3f);
class ActionEase : public ActionInterval {
  public:
    bool init(ActionInterval* action);
    ~ActionEase() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void abandon() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }

    // The curve: progress in, eased progress out.
    virtual float ease(float t) const = 0;

  protected:
    ActionInterval* inner_ = nullptr;  // retained
};

// Starts slowly, speeds up: t^2.
class EaseQuadraticActionIn : public ActionEase {
  public:
    static EaseQuadraticActionIn* create(ActionInterval* action);
    float ease(float t) const override;
    EaseQuadraticActionIn* clone() const override;
    ActionEase* reverse() const override;
};

// Starts fast, slows down: 1 - (1 - t)^2.
class EaseQuadraticActionOut : public ActionEase {
  public:
    static EaseQuadraticActionOut* create(ActionInterval* action);
    float ease(float t) const override;
    EaseQuadraticActionOut* clone() const override;
    ActionEase* reverse() const override;
};

// Backs off a little first, then goes (overshoot 1.70158).
class EaseBackIn : public ActionEase {
  public:
    static EaseBackIn* create(ActionInterval* action);
    float ease(float t) const override;
    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;
};

// Overshoots the end a little, then settles on it.
class EaseBackOut : public ActionEase {
  public:
    static EaseBackOut* create(ActionInterval* action);
    float ease(float t) const override;
    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;
};

// Backs off at the start and overshoots at the end (overshoot 1.70158 x 1.525).
class EaseBackInOut : public ActionEase {
  public:
    static EaseBackInOut* create(ActionInterval* action);
    float ease(float t) const override;
    EaseBackInOut* clone() const override;
    EaseBackInOut* reverse() const override;
};

// Elastic curves: a swing that grows (in) or dies away (out), one swing per `period` of the
// progress (0.3 by default; a period of 0 or less is taken as 0.3).
class EaseElastic : public ActionEase {
  public:
    bool init(ActionInterval* action, float period);
    float getPeriod() const { return period_; }

  protected:
    float period_ = 0.3f;
};

class EaseElasticIn : public EaseElastic {
  public:
    static EaseElasticIn* create(ActionInterval* action, float period = 0.3f);
    float ease(float t) const override;
    EaseElasticIn* clone() const override;
    ActionEase* reverse() const override;
};

class EaseElasticOut : public EaseElastic {
  public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    float ease(float t) const override;
    EaseElasticOut* clone() const override;
    ActionEase* reverse() const override;
};

}  // namespace eng
