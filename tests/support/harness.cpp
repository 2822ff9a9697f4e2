/*
 * Runs a headless director for one test at a time. Starting a harness clears what an earlier test
 * left in the shared singletons, and input then goes straight to the director's event dispatcher.
 * Time moves only through the step calls, so a touch or key is dispatched at once but sees no new
 * frame, except in tap and drag, which step between their touches. The log capture takes over the
 * global sink and threshold for as long as it lives.
 */
#include "support/harness.h"

#include <cmath>

#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture2d.h"
#include "engine/base/clock.h"
#include "engine/base/ref.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/scene.h"

namespace mqtest {
namespace {

// Whatever an earlier test left behind goes before the new director is made.
eng::Size afterFreshStart(eng::Size frame) {
    // Called from the initializer of loop_, so the reset is over before the loop is built; the
    // frame is passed through just to allow that order. The pool is cleared before the reset for
    // older objects, and after it for anything the reset put there.
    eng::AutoreleasePool::getInstance().clear();
    eng::Director::reset();
    eng::AutoreleasePool::getInstance().clear();
    eng::resetClock();
    return frame;
}

}  // namespace

Harness::Harness(eng::Size frame, unsigned seed)
    : loop_(afterFreshStart(frame), eng::Size(768, 1024), eng::ResolutionPolicy::NO_BORDER) {
    // Seeded last, so numbers drawn while the loop was being built cannot shift the sequence a
    // test sees.
    eng::seedRandom(seed);
}

// This body runs before loop_ is destroyed, so the director is reset first and the loop goes after
// it.
Harness::~Harness() {
    eng::AutoreleasePool::getInstance().clear();
    eng::Director::reset();
    eng::AutoreleasePool::getInstance().clear();
}

void Harness::run(eng::Scene* scene) {
    eng::Director* d = director();
    if (d->getRunningScene()) {
        d->replaceScene(scene);
    } else {
        d->runWithScene(scene);
    }
    step();
}

void Harness::stepSeconds(double seconds) {
    if (seconds <= 0) return;
    // Rounds up to whole frames. The 1e-6 absorbs floating-point noise: a quotient of 12.0000004
    // gives 12 frames, while 12.3 gives 13.
    int frames = static_cast<int>(std::ceil(seconds / kFrame - 1e-6));
    step(frames);
}

bool Harness::stepUntil(const std::function<bool()>& done, int maxFrames) {
    // A negative limit would turn into a huge number in the unsigned cast, so it counts as 0.
    return loop_.runUntil(done, maxFrames < 0 ? 0 : static_cast<unsigned long long>(maxFrames));
}

bool Harness::touchBegan(eng::Vec2 point, int id) {
    return director()->getEventDispatcher()->dispatchTouch(eng::TouchPhase::Began, point, id);
}

bool Harness::touchMoved(eng::Vec2 point, int id) {
    return director()->getEventDispatcher()->dispatchTouch(eng::TouchPhase::Moved, point, id);
}

bool Harness::touchEnded(eng::Vec2 point, int id) {
    return director()->getEventDispatcher()->dispatchTouch(eng::TouchPhase::Ended, point, id);
}

bool Harness::touchCancelled(eng::Vec2 point, int id) {
    return director()->getEventDispatcher()->dispatchTouch(eng::TouchPhase::Cancelled, point, id);
}

bool Harness::tap(eng::Vec2 point, int id) {
    bool claimed = touchBegan(point, id);
    step();
    touchEnded(point, id);
    return claimed;
}

bool Harness::drag(eng::Vec2 from, eng::Vec2 to, int steps, int id) {
    bool claimed = touchBegan(from, id);
    // At least one move, which also keeps the division below from being by zero. With 4 steps t is
    // 0.25, 0.5, 0.75 and 1, so the last move is already at `to`.
    if (steps < 1) steps = 1;
    for (int i = 1; i <= steps; ++i) {
        step();
        float t = static_cast<float>(i) / static_cast<float>(steps);
        touchMoved(from + (to - from) * t, id);
    }
    step();
    touchEnded(to, id);
    return claimed;
}

void Harness::pressBack() {
    eng::EventDispatcher* d = director()->getEventDispatcher();
    d->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
    d->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
}

void Harness::keyDown(eng::EventKeyboard::KeyCode key) {
    director()->getEventDispatcher()->dispatchKey(key, true);
}

void Harness::keyUp(eng::EventKeyboard::KeyCode key) {
    director()->getEventDispatcher()->dispatchKey(key, false);
}

void Harness::pressKey(eng::EventKeyboard::KeyCode key) {
    keyDown(key);
    keyUp(key);
}

LogCapture::LogCapture() : previousThreshold_(eng::log::threshold()) {
    eng::log::setThreshold(eng::LogLevel::Debug);
    eng::log::setSink(
        [this](eng::LogLevel level, const std::string& line) { lines_.emplace_back(level, line); });
}

LogCapture::~LogCapture() {
    // The sink captured `this`, so it must be gone before lines_ is destroyed.
    eng::log::setSink({});
    eng::log::setThreshold(previousThreshold_);
}

bool LogCapture::contains(const std::string& text, eng::LogLevel level) const {
    for (const auto& [l, line] : lines_) {
        if (l >= level && line.find(text) != std::string::npos) return true;
    }
    return false;
}

void addFrame(const std::string& name, int w, int h) {
    auto* texture = new eng::Texture2D();
    texture->initWithRgba(w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 255));
    eng::SpriteFrameCache::getInstance()->addSpriteFrame(
        eng::SpriteFrame::create(texture, eng::Rect(0, 0, float(w), float(h))), name);
    // Gives up this function's own reference from `new`, once the frame has been made with the
    // texture.
    texture->release();
}

}  // namespace mqtest
