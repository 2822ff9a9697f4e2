#pragma once

#include <memory>
#include <string>

#include "engine/window/gl_view.h"

namespace eng {

// The desktop window over SDL2. The game's frame is fixed at launch; the window may be any size
// (fitted to the screen at first, resized, full screen with F11) and shows the frame scaled
// with black borders. The left mouse button is the touch, Escape and Backspace the back key;
// the close button and Ctrl+Q end the director; losing the focus stops the director's
// animation and regaining it starts it again. Opening the window installs the mixer as the
// audio backend (silent when there is no audio device). With ViewOptions::rememberPlacement
// the window opens at the size, place and full screen it was closed in (WindowPlacement).
class SdlView : public GLView {
  public:
    // nullptr (logged) when SDL cannot open a window (no display).
    static SdlView* create(const std::string& title, const ViewOptions& options,
                           const GLContextAttrs& attrs);
    ~SdlView() override;

    bool isHeadless() const override { return false; }
    // The main loop, paced at the director's animation interval (1/60 s), until the director
    // ends. Logs the frames per second and the CPU time per second of play at the end.
    int run() override;
    // SDL's id of the window (for tests that post input to it).
    unsigned windowId() const;

  private:
    struct Impl;
    explicit SdlView(const Size& frame);
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
