#pragma once

#include "engine/input/touch.h"

namespace eng {

class Node;
class Touch;

// A container widget that may take over a touch one of its buttons claimed: a page view turns
// its pages when a finger that came down on a level button slides sideways. A button tells each
// interceptor among its ancestors (nearest first) about every phase of its touch; an interceptor
// that answers true from then on owns the touch, and the button drops its press without acting.
class TouchInterceptor {
  public:
    virtual ~TouchInterceptor() = default;
    virtual bool interceptTouch(TouchPhase phase, Node* sender, Touch* touch) = 0;
};

}  // namespace eng
