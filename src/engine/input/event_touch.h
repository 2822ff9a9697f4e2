#pragma once

#include <vector>

#include "engine/input/event.h"
#include "engine/input/touch.h"

namespace eng {

// A touch event: one phase of one or more touches.
class EventTouch : public Event {
  public:
    using EventCode = TouchPhase;

    EventTouch(EventCode code, std::vector<Touch*> touches);

    EventCode getEventCode() const { return code_; }
    const std::vector<Touch*>& getTouches() const { return touches_; }

  private:
    EventCode code_;
    std::vector<Touch*> touches_;
};

}  // namespace eng
