#pragma once

#include "engine/base/color.h"
#include "engine/scene/layer.h"

namespace eng {

// A layer filled with one colour. The colour's alpha becomes the layer's opacity; the fill is
// drawn with the cascaded colour and opacity, under the layer's children.
class LayerColor : public Layer {
  public:
    // The whole design area.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& transform, float opacity,
              const Color3B& color) override;

  protected:
    LayerColor() = default;
};

}  // namespace eng
