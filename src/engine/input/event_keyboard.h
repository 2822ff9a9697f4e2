#pragma once

#include "engine/input/event.h"

namespace eng {

// A key pressed or released. KEY_BACK is the phone's back key, which the desktop gives to
// Backspace (and a keyboard's Back key). Escape has a code of its own: on the screens it is the
// back key as well (isBackKey), but in a level it pauses, as P does. A gamepad's buttons come as
// keys of their own (KEY_PAD_*, named as SDL's game controllers name them); its B button is the
// back key, and its left stick reaches the game as the d-pad's keys (EventDispatcher).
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
        KEY_PAGE_UP,
        KEY_PAGE_DOWN,
        KEY_BACKTAB,  // Shift+Tab
        KEY_PAD_A,
        KEY_PAD_B,
        KEY_PAD_X,
        KEY_PAD_Y,
        KEY_PAD_START,
        KEY_PAD_BACK,
        KEY_PAD_UP,
        KEY_PAD_DOWN,
        KEY_PAD_LEFT,
        KEY_PAD_RIGHT,
    };

    EventKeyboard(KeyCode code, bool pressed)
        : Event(Type::KEYBOARD), keyCode_(code), pressed_(pressed) {}

    // The keys that take a player back on a screen or close a popup.
    static bool isBackKey(KeyCode code) {
        return code == KeyCode::KEY_BACK || code == KeyCode::KEY_ESCAPE ||
               code == KeyCode::KEY_PAD_B || code == KeyCode::KEY_PAD_BACK;
    }
    // The keys that stand for the phone's own back key: Backspace and the pad's B and Back
    // (Escape pauses a level instead).
    static bool isPhoneBackKey(KeyCode code) {
        return code == KeyCode::KEY_BACK || code == KeyCode::KEY_PAD_B ||
               code == KeyCode::KEY_PAD_BACK;
    }
    static bool isPadKey(KeyCode code) {
        return code >= KeyCode::KEY_PAD_A && code <= KeyCode::KEY_PAD_RIGHT;
    }

    KeyCode getKeyCode() const { return keyCode_; }
    bool isPressed() const { return pressed_; }

  private:
    KeyCode keyCode_;
    bool pressed_;
};

}  // namespace eng
