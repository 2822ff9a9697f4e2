#pragma once

#include <cstdint>
#include <string>

#include "engine/base/color.h"
#include "engine/scene/node.h"

namespace eng {

class Sprite;

// A rectangle that holds other widgets: its content size is set by hand, its origin (anchor
// (0, 0)) sits at its position, and it may paint a background picture under its children, drawn
// at its own size centred on the layout. Children outside the rectangle are drawn all the same:
// the layout does not clip.
class Layout : public Node {
  public:
    enum class TextureResType { LOCAL = 0, PLIST = 1 };

    static Layout* create();
    Layout();
    ~Layout() override;

    // LOCAL names an image file (or, failing that, a sprite frame of that name); PLIST a sprite
    // frame. A missing picture is logged and nothing is drawn for it; an empty name removes it.
    void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);

    void draw(Renderer& renderer, const AffineTransform& transform, float opacity,
              const Color3B& color) override;

  private:
    Sprite* image_ = nullptr;  // retained, not a child
};

}  // namespace eng
