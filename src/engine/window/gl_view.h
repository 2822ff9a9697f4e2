#pragma once

#include <string>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace eng {

// The colour, depth and stencil bits asked of the drawing context before the view is made.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

// How the game is shown, chosen at launch (the command line) before the view is made.
struct ViewOptions {
    // The game's frame in pixels. A window of another size (fitted to the screen, resized, full
    // screen) shows this frame scaled, with black borders, and the game's frame never changes.
    Size frame{540, 960};
    // The window's own size in pixels when it differs from the frame's (a frame letterboxed in a
    // wider window); zero: the frame's size.
    Size window{0, 0};
    bool fullscreen = false;
    // No window at all: frames run on the simulated clock and the last of `screenshotFrames`
    // is drawn by the software renderer into the PNG `screenshotPath` (none: the frames are run
    // and nothing is drawn).
    bool headless = false;
    std::string screenshotPath;
    int screenshotFrames = 1;
    // In a window: every frame moves the game on by exactly 1/60 s, however long it took, so a
    // recorded run replays exactly (--record, --replay).
    bool fixedStep = false;
    // In a window: the director ends after this many frames (0: when the player quits).
    unsigned long long windowFrames = 0;
    // The game itself: the window opens as the player left it (size, place, full screen) and
    // its placement is kept in the store when it closes. A size the command line gave
    // (`sizeGiven`) wins over the stored one.
    bool rememberPlacement = false;
    bool sizeGiven = false;
};

// The director's view of the screen: a desktop window or, headless, a picture in memory. The
// director keeps one (Director::setOpenGLView); the launcher then hands over with run().
class GLView : public Ref {
  public:
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static const GLContextAttrs& getGLContextAttrs();
    static void setViewOptions(const ViewOptions& options);
    static const ViewOptions& getViewOptions();

    // The view the options ask for, autoreleased: a window titled `title`, or the headless view.
    // nullptr (logged) when no window can be opened.
    static GLView* create(const std::string& title);

    const Size& getFrameSize() const { return frameSize_; }
    virtual bool isHeadless() const = 0;
    // Runs the director's main loop until the director ends (headless: for the screenshot's
    // frames, then writes it). Returns the process exit status.
    virtual int run() = 0;

  protected:
    // A view hands the game keys: the director gets the screens' keyboard focus with it.
    explicit GLView(const Size& frame);

  private:
    Size frameSize_;
};

}  // namespace eng
