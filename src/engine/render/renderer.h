#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/affine_transform.h"
#include "engine/base/blend_mode.h"
#include "engine/base/color.h"
#include "engine/base/geometry.h"

namespace eng {

class Texture2D;
class KeptPicture;

// A rectangle of frame pixels, row 0 at the top of the frame.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    // Whether the two share a pixel.
    bool intersects(const PixelRect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    // The rectangle `by` pixels larger on every side.
    PixelRect grown(int by) const { return {x - by, y - by, w + 2 * by, h + 2 * by}; }
    long long area() const { return empty() ? 0 : (long long)w * h; }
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
    // A textured quad: the `sourceRect` of `texture` (pixels, y down from the texture's top-left;
    // `rotated` means stored rotated 90 degrees clockwise, as sprite sheets do) mapped onto the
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

    // The frame's size in pixels; zero when the renderer does not say.
    virtual Size framePixels() const { return Size(0, 0); }
    // The renderer as one that keeps its picture between frames; nullptr when it keeps nothing
    // (every frame is then drawn whole).
    virtual KeptPicture* keptPicture() { return nullptr; }
};

}  // namespace eng
