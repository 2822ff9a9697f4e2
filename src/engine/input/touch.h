#pragma once

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace eng {

// The phases of one finger (or the mouse button) on the screen.
enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One finger on the screen. Locations are in design units with the origin at the bottom left
// (y up), the space the running scene is laid out in. The event dispatcher owns the touches it
// hands to listeners; a listener that wants to keep one beyond its callback retains it.
class Touch : public Ref {
  public:
    Touch(int id, Vec2 location);

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    // Movement since the previous event of this touch.
    Vec2 getDelta() const { return location_ - previous_; }

    // Moves the touch to `location`, remembering where it was.
    void moveTo(Vec2 location);

  private:
    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

}  // namespace eng
