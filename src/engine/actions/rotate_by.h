#pragma once

#include "engine/actions/action.h"
#include "engine/base/geometry.h"

namespace eng {

// Turns the target by `degrees` (clockwise positive) over the duration: every frame the rotation
// becomes the rotation it had at the start plus the part of the turn done so far, so a later turn
// started on the same node takes over from an earlier one that is still running.
class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float degrees);
    // The (x, y, z) form: only z, the turn in the screen plane, has an effect.
    static RotateBy* create(float duration, const Vec3& degrees);
    bool init(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

  private:
    float delta_ = 0;
    float start_ = 0;
};

}  // namespace eng
