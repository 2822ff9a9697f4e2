// The game scene on the desktop keyboard and a gamepad: turning the aim, firing, swapping and
// pausing, beside the touch controls (a mouse's left button is the finger).
#include <algorithm>
#include <cmath>
#include <string>

#include "board/app_visible_game_frame.h"
#include "board/level.h"
#include "board/my_game_scene.h"
#include "engine/base/log.h"
#include "engine/input/event.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "play/bubble_cannon.h"
#include "play/game_screens.h"
#include "play/hello_world.h"

namespace {

constexpr int kLeft = 1;
constexpr int kRight = 2;

int turningBit(eng::EventKeyboard::KeyCode key) {
    switch (key) {
        case eng::EventKeyboard::KeyCode::KEY_LEFT_ARROW:
        case eng::EventKeyboard::KeyCode::KEY_PAD_LEFT:
            return kLeft;
        case eng::EventKeyboard::KeyCode::KEY_RIGHT_ARROW:
        case eng::EventKeyboard::KeyCode::KEY_PAD_RIGHT:
            return kRight;
        default:
            return 0;
    }
}

}  // namespace

float HelloWorld::keyTurnStep(int frame) {
    // The press nudges half a degree, however short the tap; a key still held after a quarter
    // of a second turns half a degree a frame, a whole one from half a second, two from one
    // second. Steps of whole halves keep aims a player repeats exact.
    if (frame == 0) return kKeyNudge;
    if (frame < kKeyRepeatDelay) return 0.0f;
    if (frame < 2 * kKeyRepeatDelay) return 0.5f;
    if (frame < 4 * kKeyRepeatDelay) return 1.0f;
    return 2.0f;
}

std::pair<float, float> HelloWorld::keyAimRange() const {
    if (!cannon || !cannon->barrel) return {kKeyAimMin, kKeyAimMax};
    // A finger aims only above the cannon strip (below it, it swaps or does nothing), so the
    // lowest aims on either side are at the strip's edge on the visible frame's sides.
    const eng::Vec2 from = cannon->getCannonPosition();
    const float limit = lowerStripLimit();
    const float left = g_visibleframeRect.visibleOrigin.x;
    const float right = left + g_visibleframeRect.visibleWidth;
    float low = getAngleOfTwoVectors(from, eng::Vec2(right, limit));
    float high = getAngleOfTwoVectors(from, eng::Vec2(left, limit));
    if (!std::isfinite(low) || !std::isfinite(high) || low >= high) return {kKeyAimMin, kKeyAimMax};
    low = std::clamp(low, kKeyAimMin, kKeyAimMax);
    high = std::clamp(high, kKeyAimMin, kKeyAimMax);
    return {low, high};
}

bool HelloWorld::mayTurnAim() const {
    // Under a popup (pause, the offer, the result) the keys play nothing, as the popup's claim
    // on every touch keeps a finger off the board.
    if (outcome != Outcome::Playing || getChildByName("pauseScreen")) return false;
    return cannon && !cannon->isBusy && shotsInFlight.empty() &&
           (!touchListener || touchListener->isEnabled());
}

void HelloWorld::turnAimBy(float degrees) {
    if (!keyboardAiming_) {
        // Start from where the barrel points (a touch, the bonus phase or nothing yet).
        aimAngle = kStraightUp - cannon->barrel->getRotation();
        keyboardAiming_ = true;
    }
    const auto [low, high] = keyAimRange();
    aimAngle = std::clamp(aimAngle + degrees, low, high);
    cannon->setCannonRotation(kStraightUp - aimAngle);
    ray.unhideRay();
    ray.update(this, aimAngle, shotDirection);
}

void HelloWorld::turnAimFromKeys() {
    // Both keys held pull against each other: the aim stays. Frames the aim may not turn (a
    // shot in flight) do not speed the turn up.
    if (aimKeysHeld_ == 0 || aimKeysHeld_ == (kLeft | kRight) || !mayTurnAim()) return;
    const float step = keyTurnStep(aimKeyFrames_++);
    if (step > 0) turnAimBy(aimKeysHeld_ == kLeft ? step : -step);
}

bool HelloWorld::fireFromKeys() {
    const Level* level = gameScene ? gameScene->level : nullptr;
    if (!level || !mayTurnAim() || !burstQueue.empty() || collectedTargets >= level->target)
        return false;
    const float angle = keyboardAiming_ ? aimAngle : kStraightUp - cannon->barrel->getRotation();
    keyboardAiming_ = false;
    ray.hideRay();
    aimAngle = angle;
    const double radians = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
    *shotDirection =
        eng::Vec2(static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians)));
    cannon->setCannonRotation(kStraightUp - angle);
    cannon->reload_CannonMagBubbles(this);
    return true;
}

bool HelloWorld::swapFromKeys() {
    const Level* level = gameScene ? gameScene->level : nullptr;
    if (!level || !mayTurnAim() || !burstQueue.empty() || collectedTargets >= level->target)
        return false;
    return cannon->swapBubbles(this);
}

void HelloWorld::onKeyPressed(eng::EventKeyboard::KeyCode key, eng::Event* event) {
    using K = eng::EventKeyboard::KeyCode;
    if (const int bit = turningBit(key)) {
        if (aimKeysHeld_ == 0) aimKeyFrames_ = 0;
        aimKeysHeld_ |= bit;
        // A press turns at once, so that a tap too short for a frame still nudges the aim.
        turnAimFromKeys();
    } else if (key == K::KEY_SPACE || key == K::KEY_UP_ARROW || key == K::KEY_PAD_A) {
        fireFromKeys();
    } else if (key == K::KEY_TAB || key == K::KEY_PAD_X) {
        swapFromKeys();
    } else {
        return;
    }
    if (event) event->stopPropagation();
}

void HelloWorld::onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) {
    using K = eng::EventKeyboard::KeyCode;
    if (const int bit = turningBit(key)) {
        aimKeysHeld_ &= ~bit;
        // The key still held turns on from where it is, with no nudge of its own.
        aimKeyFrames_ = aimKeysHeld_ ? kKeyRepeatDelay : 0;
    } else if (key == K::KEY_P || key == K::KEY_ESCAPE || key == K::KEY_PAD_START) {
        // On the desktop Escape pauses the level, as P does; from the pause popup the way
        // leads on. Both act on release, so that the popup opened by a press does not hear the
        // release as its own back key. P on an open pause popup is taken and does nothing more;
        // so is P under the offer or the result, which cover the pause button as they do on a
        // phone.
        if (outcome == Outcome::Playing && !getChildByName("pauseScreen")) pauseButtonPressed();
    } else if (eng::EventKeyboard::isPhoneBackKey(key)) {
        // The phone's back key leaves the level for level selection. A popup over the level
        // takes the key before the scene hears it.
        if (GameScreens::levelSelection) {
            eng::Director::getInstance()->replaceScene(GameScreens::levelSelection());
        } else {
            eng::log::info("game scene: back key on level " + std::to_string(levelNumber) +
                           " (no level selection in this run)");
        }
    } else {
        return;
    }
    if (event) event->stopPropagation();
}
