/*
 * Creates touch listeners, which hear nothing until onTouchBegan is set.
 */
#include "engine/input/event_listener_touch_one_by_one.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return make<EventListenerTouchOneByOne>();
}

}  // namespace eng
