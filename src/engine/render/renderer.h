#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/affine_transform.h"
#include "engine/base/blend_mode.h"
#include "engine/base/color.h"
#include "engine/base/geometry.h"

namespace eng {

class Texture2D;
class FrameMemory;

// A rectangle of frame pixels, row 0 at the top of the frame.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// The one drawing interface of the engine. Nodes draw themselves through it in frame
// coordinates (design units, y up, origin at the bottom-left of the design area); the backend
// maps design units to pixels with the director's view scale. Implemented by the window backend
// and by the software renderer that writes screenshots.
class Renderer {
  public:
    virtual ~Renderer() = default;

    // Starts a frame; `designToFrame` maps design units to frame pixels (y up).
    virtual void beginFrame(const AffineTransform& designToFrame, Color4B clear) = 0;
    // Starts a frame drawn over what the picture holds (an opaque picture covers the frame, or
    // only part of the frame is drawn). A renderer that keeps nothing clears as beginFrame does.
    virtual void beginFrameOver(const AffineTransform& designToFrame) {
        beginFrame(designToFrame, Color4B(0, 0, 0, 255));
    }
    // A textured quad: the `sourceRect` of `texture` (pixels, y down from the texture's top-left;
    // `rotated` means stored turned 90 degrees clockwise, as sprite sheets do) mapped onto the
    // rectangle (0, 0, size) transformed by `transform`. `flipX` mirrors the picture in the quad.
    // `sourceRect.size` is the picture's upright size: a rotated picture covers
    // size.height x size.width texture pixels from sourceRect.origin.
    virtual void drawTexture(const Texture2D& texture, const Rect& sourceRect, bool rotated,
                             const Size& size, const AffineTransform& transform, Color4B tint,
                             BlendMode blend, bool flipX) = 0;
    // A solid rectangle (0, 0, size) transformed by `transform`.
    virtual void drawRect(const Size& size, const AffineTransform& transform, Color4B color) = 0;
    virtual void endFrame() = 0;
    // The global z-order of the node whose draw calls follow. The director draws through a queue
    // that orders calls by it (stable, so equal orders keep scene-graph order); a backend can
    // ignore it.
    virtual void setGlobalZOrder(float z) {}

    // A renderer that keeps its picture from one frame to the next gives the memory of what it
    // drew; the draw queue then redraws only where the frame differs from the last one.
    virtual FrameMemory* frameMemory() { return nullptr; }
    // The frame's size in pixels; zero when the renderer does not say.
    virtual Size framePixels() const { return Size(0, 0); }
    // The frame pixels that the following calls may change (nullptr: all of them).
    virtual void setClip(const PixelRect* rect) {}
    // Sets the pixels of `rect` to `color` (no blending).
    virtual void fill(const PixelRect& rect, Color4B color) {}
    // Where this frame's picture changed, given before endFrame (all of it unless said).
    virtual void setDamage(const std::vector<PixelRect>& rects) {}
    // The frame pixels drawn last frame in a way the same call will not draw again (a first
    // look at a picture that gets a better copy once it is seen to stay): the next frame redraws
    // them although nothing there changed. Emptied by the call.
    virtual std::vector<PixelRect> takeUnsettled() { return {}; }
};

}  // namespace eng
