#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/log.h"
#include "engine/input/event_keyboard.h"
#include "engine/scene/director.h"
#include "engine/window/headless/headless_loop.h"

namespace eng {
class Scene;
}

namespace mqtest {

// Boots a fresh headless director for one test and tears it down after: design resolution
// 768x1024 with the no-border policy, a frame of `frame` pixels (one pixel per design unit when
// the frame fits the design: 768x900 shows 768x900 design units), the shared generator seeded,
// the simulated clock at 0. Touches and keys go through the director's event dispatcher at design
// coordinates.
class Harness {
  public:
    static constexpr float kFrame = eng::HeadlessLoop::kFrameStep;

    explicit Harness(eng::Size frame = eng::Size(768, 1024), unsigned seed = 1);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    eng::Director* director() const { return eng::Director::getInstance(); }
    eng::HeadlessLoop& loop() { return loop_; }

    // Runs (or replaces with) `scene` and steps one frame so that it is on the stage.
    void run(eng::Scene* scene);
    void step(int frames = 1) { loop_.step(frames); }
    // Enough whole frames to cover `seconds` (0.2 s is 12 frames).
    void stepSeconds(double seconds);
    // Steps until `done` holds (checked after each frame), at most `maxFrames`.
    bool stepUntil(const std::function<bool()>& done, int maxFrames);
    unsigned long long frames() const { return loop_.framesRun(); }

    // Touch input at design coordinates; each returns whether a listener took the touch.
    bool touchBegan(eng::Vec2 point, int id = 0);
    bool touchMoved(eng::Vec2 point, int id = 0);
    bool touchEnded(eng::Vec2 point, int id = 0);
    bool touchCancelled(eng::Vec2 point, int id = 0);
    // Began then ended at one point, with a frame between (as a finger does).
    bool tap(eng::Vec2 point, int id = 0);
    // Began at `from`, moved in `steps` even steps with a frame each, ended at `to`.
    bool drag(eng::Vec2 from, eng::Vec2 to, int steps = 4, int id = 0);
    // The phone's back key (Escape on the desktop): pressed, then released.
    void pressBack();
    // A desktop key: held down, let go, or both at once (a tap shorter than a frame).
    void keyDown(eng::EventKeyboard::KeyCode key);
    void keyUp(eng::EventKeyboard::KeyCode key);
    void pressKey(eng::EventKeyboard::KeyCode key);

  private:
    eng::HeadlessLoop loop_;
};

// A plain white `w` x `h` picture in the sprite-frame cache under `name`, for widgets and nodes
// that look their frames up by name.
void addFrame(const std::string& name, int w, int h);

// Collects log lines while alive (and keeps them off stderr).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::pair<eng::LogLevel, std::string>>& lines() const { return lines_; }
    // Whether some line at `level` or above contains `text`.
    bool contains(const std::string& text, eng::LogLevel level = eng::LogLevel::Debug) const;

  private:
    std::vector<std::pair<eng::LogLevel, std::string>> lines_;
    eng::LogLevel previousThreshold_;
};

}  // namespace mqtest
