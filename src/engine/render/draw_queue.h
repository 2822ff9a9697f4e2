#pragma once

#include <vector>

#include "engine/render/renderer.h"

namespace eng {

// A renderer that holds a frame's draw calls and hands them to `target` at endFrame, ordered by
// global z-order (stable: calls of equal order keep the scene graph's order).
class DrawQueue : public Renderer {
  public:
    explicit DrawQueue(Renderer& target) : target_(target) {}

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
    };

    Renderer& target_;
    float z_ = 0;
    std::vector<Call> calls_;
};

}  // namespace eng
