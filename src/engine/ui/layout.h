#pragma once

#include <cstdint>
#include <string>

#include "engine/base/color.h"
#include "engine/scene/node.h"

namespace eng {

class Sprite;

// A rectangle that holds other widgets: its content size is set by hand, its origin (anchor
// (0, 0)) sits at its position, and it may paint a background under its children, a plain
// colour, a picture or both (the colour first). The picture is drawn at its own size centred on
// the layout, or stretched over it with scale-9 stretching on. Children outside the rectangle
// are drawn all the same: the layout does not clip.
class Layout : public Node {
  public:
    enum class BackGroundColorType { NONE, SOLID };
    enum class TextureResType { LOCAL = 0, PLIST = 1 };

    static Layout* create();
    Layout();
    ~Layout() override;

    void setBackGroundColorType(BackGroundColorType type) { colorType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    void setBackGroundColor(const Color3B& color) { backColor_ = color; }
    const Color3B& getBackGroundColor() const { return backColor_; }
    void setBackGroundColorOpacity(std::uint8_t opacity) { backOpacity_ = opacity; }
    std::uint8_t getBackGroundColorOpacity() const { return backOpacity_; }

    // LOCAL names an image file (or, failing that, a sprite frame of that name); PLIST a sprite
    // frame. A missing picture is logged and nothing is drawn for it; an empty name removes it.
    void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void removeBackGroundImage() { setBackGroundImage(""); }
    const std::string& getBackGroundImageFile() const { return imageName_; }
    void setBackGroundImageScale9Enabled(bool on) { stretchImage_ = on; }
    bool isBackGroundImageScale9Enabled() const { return stretchImage_; }

    void draw(Renderer& renderer, const AffineTransform& transform, float opacity,
              const Color3B& color) override;

  private:
    BackGroundColorType colorType_ = BackGroundColorType::NONE;
    Color3B backColor_ = Color3B::WHITE;
    std::uint8_t backOpacity_ = 255;
    Sprite* image_ = nullptr;  // retained, not a child
    std::string imageName_;
    bool stretchImage_ = false;
};

}  // namespace eng
