/*
 * Drives the director by hand, one `mainLoop` call of exactly kFrameStep per frame, with no
 * waiting in between. The multi-frame calls all go through the single-frame `step`, so `frames_`
 * grows by one per frame however the loop is run.
 */
#include "engine/window/headless/headless_loop.h"

#include "engine/base/clock.h"
#include "engine/ui/focus_navigator.h"

namespace eng {

HeadlessLoop::HeadlessLoop(const Size& frame, const Size& design, ResolutionPolicy policy) {
    setClockMode(ClockMode::Simulated);
    Director* director = Director::getInstance();
    director->setFrameSize(frame);
    director->setDesignResolutionSize(design.width, design.height, policy);
    director->setAnimationInterval(kFrameStep);
    director->startAnimation();
    // The loop plays the screens as a view does: with a keyboard focus.
    FocusNavigator::installOn(*director);
}

void HeadlessLoop::step(Renderer* renderer) {
    Director::getInstance()->mainLoop(kFrameStep, renderer);
    ++frames_;
}

// Does not look at whether the director has ended, unlike `run`; a count of 0 or less runs
// nothing.
void HeadlessLoop::step(int frames, Renderer* renderer) {
    for (int i = 0; i < frames; ++i) step(renderer);
}

bool HeadlessLoop::runUntil(const std::function<bool()>& done, unsigned long long maxFrames,
                            Renderer* renderer) {
    for (unsigned long long i = 0; i < maxFrames; ++i) {
        if (Director::getInstance()->isEnded()) break;
        step(renderer);
        // Asked before the next check for the end, so a frame that both meets the condition and
        // ends the director still returns true.
        if (done && done()) return true;
    }
    return false;
}

unsigned long long HeadlessLoop::run(unsigned long long maxFrames, Renderer* renderer) {
    unsigned long long ran = 0;
    while (ran < maxFrames && !Director::getInstance()->isEnded()) {
        step(renderer);
        ++ran;
    }
    return ran;
}

}  // namespace eng
