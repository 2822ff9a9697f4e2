/*
 * Creates keyboard listeners through make; registering them is a separate step.
 */
#include "engine/input/event_listener_keyboard.h"

namespace eng {

EventListenerKeyboard* EventListenerKeyboard::create() {
    return make<EventListenerKeyboard>();
}

}  // namespace eng
