#pragma once

#include "engine/input/event.h"

namespace eng {

// A key pressed or released. KEY_BACK is the phone's back key, which the desktop gives to
// Backspace (and a keyboard's Back key). Escape has a code of its own: on the screens it is the
// back key as well (isBackKey), but in a level it pauses, as P does.
class EventKeyboard : public Event {
  public:
    enum class KeyCode {
        KEY_NONE = 0,
        KEY_ESCAPE = 1,
        KEY_BACK,
        KEY_ENTER,
        KEY_SPACE,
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

    // The keys that take a player back on a screen or close a popup.
    static bool isBackKey(KeyCode code) {
        return code == KeyCode::KEY_BACK || code == KeyCode::KEY_ESCAPE;
    }

    KeyCode getKeyCode() const { return keyCode_; }
    bool isPressed() const { return pressed_; }

  private:
    KeyCode keyCode_;
    bool pressed_;
};

}  // namespace eng
