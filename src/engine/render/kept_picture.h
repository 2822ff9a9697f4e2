#pragma once

#include <vector>

#include "engine/base/affine_transform.h"
#include "engine/base/color.h"
#include "engine/render/frame_memory.h"
#include "engine/render/renderer.h"

namespace eng {

// A renderer that keeps its picture from one frame to the next (the window's surface, a test's
// picture in memory): the draw queue then redraws only where the frame differs from the last,
// each changed rectangle through a clip.
class KeptPicture {
  public:
    virtual ~KeptPicture() = default;

    // The memory of what it drew last.
    virtual FrameMemory& frameMemory() = 0;
    // Starts a frame drawn over what the picture holds.
    virtual void beginFrameOver(const AffineTransform& designToFrame) = 0;
    // The frame pixels that the following calls may change (nullptr: all of them).
    virtual void setClip(const PixelRect* rect) = 0;
    // Sets the pixels of `rect` to `color` (no blending).
    virtual void fill(const PixelRect& rect, Color4B color) = 0;
    // Where this frame's picture changed, given before endFrame (all of it unless said).
    virtual void setDamage(const std::vector<PixelRect>& rects) = 0;
    // The frame pixels drawn last frame in a way the same call will not draw again (a first
    // look at a picture that gets a better copy once it is seen to stay): the next frame redraws
    // them although nothing there changed. Emptied by the call.
    virtual std::vector<PixelRect> takeUnsettled() { return {}; }
    // Where the renderer lays a call at whole steps (a turned sprite from a copy turned to the
    // nearest degree, at the nearest pixel), it may replace the call's transform by those
    // steps and mark it snapped: two calls that lay the same pixels then compare equal, and a
    // sprite that turned or moved less than a step is not drawn again. It may narrow the
    // call's box to where it lays the call; the box must still hold every pixel it lays.
    virtual void snapCall(const Texture2D& texture, const AffineTransform& designToFrame,
                          DrawnCall& call) {}
};

}  // namespace eng
