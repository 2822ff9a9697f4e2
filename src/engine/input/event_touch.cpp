/*
 * Builds touch events by moving the list in; the touches themselves are not retained.
 */
#include "engine/input/event_touch.h"

#include <utility>

namespace eng {

EventTouch::EventTouch(EventCode code, std::vector<Touch*> touches)
    : Event(Type::TOUCH), code_(code), touches_(std::move(touches)) {}

}  // namespace eng
