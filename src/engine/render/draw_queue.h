#pragma once

#include <vector>

#include "engine/render/frame_memory.h"
#include "engine/render/renderer.h"

namespace eng {

// A renderer that holds a frame's draw calls and hands them to `target` at endFrame, ordered by
// global z-order (stable: calls of equal order keep the scene graph's order). A target that
// keeps its picture gets only the calls over the pixels that changed since its last frame, each
// changed rectangle clipped, and nothing at all when nothing changed. The clear is left out
// where an opaque picture covers what is drawn. One queue kept for many frames keeps its buffers.
class DrawQueue : public Renderer {
  public:
    explicit DrawQueue(Renderer& target) : target_(&target) {}
    // The renderer the next frames go to.
    void setTarget(Renderer& target) { target_ = &target; }

    void beginFrame(const AffineTransform& designToFrame, Color4B clear) override;
    void drawTexture(const Texture2D& texture, const Rect& sourceRect, bool rotated,
                     const Size& size, const AffineTransform& transform, Color4B tint,
                     BlendMode blend, bool flipX) override;
    void drawRect(const Size& size, const AffineTransform& transform, Color4B color) override;
    void endFrame() override;
    void setGlobalZOrder(float z) override { z_ = z; }

  private:
    struct Call {
        float z;
        const Texture2D* texture;  // nullptr for a solid rectangle
        Rect sourceRect;
        bool rotated;
        Size size;
        AffineTransform transform;
        Color4B color;
        BlendMode blend;
        bool flipX;
        Rect pixels;    // where it lands in frame pixels (y down), unclipped
        PixelRect box;  // those pixels, whole and clipped to the frame, with a pixel of margin
    };

    // Whether the lowest of `order` that touches `rect` is an opaque picture covering it.
    bool coveredByOpaque(const std::vector<std::size_t>& order, const PixelRect& rect, int width,
                         int height) const;
    void submit(const Call& c);

    Renderer* target_;
    AffineTransform designToFrame_;
    Color4B clear_;
    float z_ = 0;
    std::vector<Call> calls_;
    // Kept between frames for their room: the calls handed to the frame memory (which gives
    // back its previous ones) and the calls under one changed rectangle.
    std::vector<DrawnCall> drawn_;
    std::vector<std::size_t> inside_;
};

}  // namespace eng
