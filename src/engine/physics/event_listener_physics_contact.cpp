/*
 * Builds contact listeners already handed to autorelease, so keeping one takes a retain.
 */
#include "engine/physics/event_listener_physics_contact.h"

namespace eng {

EventListenerPhysicsContact* EventListenerPhysicsContact::create() {
    auto* listener = new EventListenerPhysicsContact();
    listener->autorelease();
    return listener;
}

}  // namespace eng
