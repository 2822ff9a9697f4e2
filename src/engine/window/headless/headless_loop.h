#pragma once

#include <functional>

#include "engine/base/geometry.h"
#include "engine/scene/director.h"

namespace eng {

class Renderer;

// The director's main loop with no window: every frame is exactly 1/60 s of the simulated engine
// clock, so a run with a seed repeats exactly. Used by the tests, the level checker, the simulator
// and the automatic player.
class HeadlessLoop {
  public:
    static constexpr float kFrameStep = 1.0f / 60.0f;

    // Makes the director ready for a headless run: simulated clock at 0, a frame of `frame`
    // pixels showing the design resolution under `policy`, frames of 1/60 s.
    explicit HeadlessLoop(const Size& frame, const Size& design = Size(768, 1024),
                          ResolutionPolicy policy = ResolutionPolicy::NO_BORDER);

    // One frame; drawn through `renderer` when one is given (a screenshot).
    void step(Renderer* renderer = nullptr);
    void step(int frames, Renderer* renderer = nullptr);
    // Frames until `done` holds after a frame, the director ends, or `maxFrames` have run.
    // Returns whether `done` held.
    bool runUntil(const std::function<bool()>& done, unsigned long long maxFrames,
                  Renderer* renderer = nullptr);
    // Frames until the director ends or `maxFrames` have run; returns the frames run.
    unsigned long long run(unsigned long long maxFrames, Renderer* renderer = nullptr);

    unsigned long long framesRun() const { return frames_; }

  private:
    unsigned long long frames_ = 0;
};

}  // namespace eng
