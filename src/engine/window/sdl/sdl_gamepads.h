#pragma once

#include <map>
#include <set>

#include <SDL2/SDL.h>

#include "engine/input/event_keyboard.h"

namespace eng {

class EventDispatcher;

// The gamepads of the desktop window, through SDL's game controllers (SDL carries the mappings
// of the common pads): each pad is opened when it is plugged in (or found at start) and closed
// when it is pulled out. Its buttons reach the game as the pad's keys (EventKeyboard::KEY_PAD_*),
// its left stick as EventDispatcher::dispatchPadAxis. A pad pulled out while a button or the
// stick is held lets go of them, so that nothing stays pressed.
class SdlGamepads {
  public:
    SdlGamepads() = default;
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Starts SDL's game controllers; false (logged) when they cannot start: the game plays on
    // without pads.
    static bool start();

    // Handles `e` if it is a game controller's event (true), else leaves it (false). While
    // `replaying`, the pads' buttons and sticks are not the player's to give: they are dropped.
    bool handle(const SDL_Event& e, EventDispatcher& events, bool replaying);

    std::size_t openPads() const { return pads_.size(); }
    // The pad's key for one of SDL's game-controller buttons, or KEY_NONE.
    static EventKeyboard::KeyCode keyOf(int button);

  private:
    void close(SDL_JoystickID id, EventDispatcher& events);

    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    // What each pad holds now: its buttons, and whether its stick is off the middle.
    std::map<SDL_JoystickID, std::set<EventKeyboard::KeyCode>> held_;
    std::map<SDL_JoystickID, std::set<int>> axesOff_;
};

}  // namespace eng
