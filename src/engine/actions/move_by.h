#pragma once

#include "engine/actions/action.h"
#include "engine/base/geometry.h"

namespace eng {

// Moves the target by `delta` over the duration. Moves stack: two moves running at once on one
// node add up, and a move also keeps what other code does to the position meanwhile.
class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

  protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

// Moves the target to `position` (in its parent's space) over the duration; the way is fixed
// when the action starts. Stacks like MoveBy. Its reverse is not meaningful (a delay).
class MoveTo : public MoveBy {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);

    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    MoveBy* reverse() const override;

  private:
    Vec2 end_;
};

}  // namespace eng
