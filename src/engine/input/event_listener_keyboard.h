/*
 * Pairs the listener base with two optional key callbacks, between which the dispatcher chooses by
 * whether the key went down or up.
 */
#pragma once

#include <functional>

#include "engine/input/event_keyboard.h"
#include "engine/input/event_listener.h"

namespace eng {

// Hears keys pressed and released.
class EventListenerKeyboard : public EventListener {
  public:
    static EventListenerKeyboard* create();

    // The event pointer is the EventKeyboard being dispatched; calling stopPropagation on it ends
    // the round.
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

    bool checkAvailable() const override {
        return static_cast<bool>(onKeyPressed) || static_cast<bool>(onKeyReleased);
    }

    bool init() { return true; }
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

}  // namespace eng
