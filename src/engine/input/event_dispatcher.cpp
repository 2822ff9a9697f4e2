#include "engine/input/event_dispatcher.h"

#include "engine/base/log.h"
#include "engine/input/event_listener_keyboard.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/input/event_touch.h"

namespace eng {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {}
void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {}
void EventDispatcher::removeEventListener(EventListener* listener) {}
void EventDispatcher::removeEventListenersForType(EventListener::Type type) {}
void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {}
void EventDispatcher::removeAllEventListeners() {}
bool EventDispatcher::dispatchTouch(TouchPhase phase, Vec2 designPoint, int touchId) {
    return false;
}
void EventDispatcher::cancelAllTouches() {}
void EventDispatcher::dispatchKey(EventKeyboard::KeyCode key, bool pressed) {}
void EventDispatcher::dispatchEvent(Event* event) {}
std::size_t EventDispatcher::getListenerCount(EventListener::Type type) const {
    return 0;
}
std::vector<EventListener*> EventDispatcher::getOrderedListeners(EventListener::Type type) {
    return {};
}
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {}
void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {}

}  // namespace eng
