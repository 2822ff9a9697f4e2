/*
 * Tracks one finger's position, starting with current, previous and start equal so that the first
 * delta is zero.
 */
#include "engine/input/touch.h"

namespace eng {

Touch::Touch(int id, Vec2 location)
    : id_(id), location_(location), previous_(location), start_(location) {}

void Touch::moveTo(Vec2 location) {
    // Saved before the overwrite, or getDelta would be zero.
    previous_ = location_;
    location_ = location;
}

}  // namespace eng
