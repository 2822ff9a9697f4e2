#pragma once

#include "engine/input/event.h"

namespace eng {

// A key pressed or released. On the desktop the Escape key is the phone's back key: KEY_BACK and
// KEY_ESCAPE are the same code. The letter P is the desktop's pause key.
class EventKeyboard : public Event {
  public:
    enum class KeyCode {
        KEY_NONE = 0,
        KEY_ESCAPE = 1,
        KEY_BACK = KEY_ESCAPE,
        KEY_ENTER,
        KEY_SPACE,
        KEY_BACKSPACE,
        KEY_TAB,
        KEY_LEFT_ARROW,
        KEY_RIGHT_ARROW,
        KEY_UP_ARROW,
        KEY_DOWN_ARROW,
        KEY_MENU,
        KEY_P,
    };

    EventKeyboard(KeyCode code, bool pressed)
        : Event(Type::KEYBOARD), keyCode_(code), pressed_(pressed) {}

    KeyCode getKeyCode() const { return keyCode_; }
    bool isPressed() const { return pressed_; }

  private:
    KeyCode keyCode_;
    bool pressed_;
};

}  // namespace eng
