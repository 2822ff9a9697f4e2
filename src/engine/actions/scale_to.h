#pragma once

#include "engine/actions/action.h"

namespace eng {

// Scales the target from its scale at the start to (sx, sy) over the duration. Its reverse is not
// meaningful (a still scale of the same duration).
class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float sx, float sy);
    bool init(float duration, float sx, float sy);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;
    ActionInterval* reverse() const override;

  protected:
    float endX_ = 1, endY_ = 1;
    float startX_ = 1, startY_ = 1;
    float deltaX_ = 0, deltaY_ = 0;
};

// Multiplies the target's scale at the start by (sx, sy) over the duration. Reverse divides.
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float sx, float sy);
    bool init(float duration, float sx, float sy) { return ScaleTo::init(duration, sx, sy); }

    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
};

}  // namespace eng
