/*
 * Turns SDL's game-controller events into key and axis events for the dispatcher, and records per
 * pad what the game was last told is held. `handle` opens pads, filters and forwards their input
 * under the pad's instance id, and passes a removal to `close`, which uses those records to send
 * the missing releases.
 */
#include "engine/window/sdl/sdl_gamepads.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"

namespace eng {

namespace {

using K = EventKeyboard::KeyCode;

// Covers a null pad, a null name and an empty one, so that no null pointer is joined to a log
// string.
const char* padName(SDL_GameController* pad) {
    const char* name = pad ? SDL_GameControllerName(pad) : nullptr;
    return name && *name ? name : "a gamepad";
}

}  // namespace

SdlGamepads::~SdlGamepads() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

bool SdlGamepads::start() {
    // SDL counts the starts of a subsystem; asking first keeps a repeated call from adding to that
    // count.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log::warning(std::string("gamepads: cannot start SDL's game controllers: ") +
                     SDL_GetError());
        return false;
    }
    return true;
}

K SdlGamepads::keyOf(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return K::KEY_PAD_A;
        case SDL_CONTROLLER_BUTTON_B:
            return K::KEY_PAD_B;
        case SDL_CONTROLLER_BUTTON_X:
            return K::KEY_PAD_X;
        case SDL_CONTROLLER_BUTTON_Y:
            return K::KEY_PAD_Y;
        case SDL_CONTROLLER_BUTTON_START:
            return K::KEY_PAD_START;
        case SDL_CONTROLLER_BUTTON_BACK:
            return K::KEY_PAD_BACK;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return K::KEY_PAD_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return K::KEY_PAD_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return K::KEY_PAD_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return K::KEY_PAD_RIGHT;
        default:
            return K::KEY_NONE;
    }
}

// The releases go out first, since they are read from the records erased below. A pad pulled out
// with A held and its stick to the left sends KEY_PAD_A up, then 0 for LEFT_X. An id that is not
// open is ignored.
void SdlGamepads::close(SDL_JoystickID id, EventDispatcher& events) {
    auto found = pads_.find(id);
    if (found == pads_.end()) return;
    log::info(std::string("gamepads: ") + padName(found->second) + " pulled out");
    for (K key : held_[id]) events.dispatchKey(key, false);
    for (int axis : axesOff_[id])
        events.dispatchPadAxis(axis == SDL_CONTROLLER_AXIS_LEFTX ? EventDispatcher::PadAxis::LEFT_X
                                                                 : EventDispatcher::PadAxis::LEFT_Y,
                               0);
    held_.erase(id);
    axesOff_.erase(id);
    SDL_GameControllerClose(found->second);
    pads_.erase(found);
}

// True means the event was a controller's, not that something was dispatched: unmapped buttons and
// pads that are not open are also answered with true.
bool SdlGamepads::handle(const SDL_Event& e, EventDispatcher& events, bool replaying) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is the device's index here; later events name its instance.
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) {
                log::warning(std::string("gamepads: cannot open a gamepad: ") + SDL_GetError());
                return true;
            }
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            // SDL counts the opens of one device, so the close below only gives back the extra one
            // and the handle in `pads_` stays usable.
            if (pads_.count(id)) {
                SDL_GameControllerClose(pad);  // already open (found at start and announced)
                return true;
            }
            pads_[id] = pad;
            log::info(std::string("gamepads: ") + padName(pad) + " plugged in");
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            close(e.cdevice.which, events);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const K key = keyOf(e.cbutton.button);
            // The pad is looked up before `held_[...]`, which would otherwise create a record for
            // a pad that is not open.
            if (key == K::KEY_NONE || !pads_.count(e.cbutton.which)) return true;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            // Lets a press through only when it is new to the set, and a release only when its
            // press is there. A replay drops a press before it is inserted, but a key pressed
            // before the replay is still released during it and does not stick.
            std::set<K>& held = held_[e.cbutton.which];
            // A release whose press was not given (a replay held the input) is not given either.
            if (down ? replaying || !held.insert(key).second : held.erase(key) == 0) return true;
            events.dispatchKey(key, down);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int axis = e.caxis.axis;
            if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return true;
            // Motion dropped during a replay leaves `axesOff_` untouched, as that records what the
            // game last heard.
            if (!pads_.count(e.caxis.which) || replaying) return true;
            // SDL's axis runs from -32768 to 32767, so the lowest reading divides to about
            // -1.00003 and is clamped to -1.
            const float value =
                std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            std::set<int>& off = axesOff_[e.caxis.which];
            // Any reading but 0, even 300 (about 0.009), marks the axis as off the middle, so that
            // `close` knows to send its 0.
            if (value != 0) {
                off.insert(axis);
            } else {
                off.erase(axis);
            }
            events.dispatchPadAxis(axis == SDL_CONTROLLER_AXIS_LEFTX
                                       ? EventDispatcher::PadAxis::LEFT_X
                                       : EventDispatcher::PadAxis::LEFT_Y,
                                   value);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace eng
