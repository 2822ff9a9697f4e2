#pragma once

#include <string>

#include "engine/scene/node.h"

namespace eng {

class Sprite;

// A bar that shows its picture cropped to a percentage of its width, from the left edge to the
// right. The content size is the whole picture's; the percentage is kept between 0 and 100.
class LoadingBar : public Node {
  public:
    enum class TextureResType { LOCAL = 0, PLIST = 1 };

    static LoadingBar* create();
    // An image file, or failing that a sprite frame of that name; a missing picture is logged and
    // the bar draws nothing.
    static LoadingBar* create(const std::string& textureName, float percentage = 0);
    static LoadingBar* create(const std::string& textureName, TextureResType type,
                              float percentage = 0);

    LoadingBar();
    ~LoadingBar() override;

    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);

    // Values outside 0..100 are clamped; a value that is not a number counts as 0.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    // The width of the picture shown now, in content units.
    float getShownWidth() const { return getContentSize().width * percent_ / 100; }

    void draw(Renderer& renderer, const AffineTransform& transform, float opacity,
              const Color3B& color) override;

  private:
    Sprite* picture_ = nullptr;  // retained, not a child
    std::string textureName_;
    float percent_ = 0;
};

}  // namespace eng
