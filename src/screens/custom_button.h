#pragma once

#include <functional>
#include <string>

#include "engine/base/color.h"
#include "engine/ui/button.h"

namespace eng {
class LayerColor;
class Sprite;
}  // namespace eng

// The screens' button: an engine button whose own press zoom is off, with a callback when a
// touch begins on it (once in its life) and one at every release over it after that, an optional
// plain-colour background and an optional picture centred on it. Screens that must act once
// guard their callbacks with a press counter of their own.
class CustomButton : public eng::Button {
  public:
    using Callback = std::function<void()>;
    // Texture kinds as the screens pass them: 0 an image file, 1 a sprite frame.
    static constexpr int kLocal = 0;
    static constexpr int kSpriteFrame = 1;

    // nullptr when the button cannot be made.
    static CustomButton* create();

    bool init() override;

    // The three pictures of the button, from files (kind 0) or sprite frames (kind 1). The scale
    // is not used.
    void loadTexture(const std::string& normal, const std::string& pressed,
                     const std::string& disabled, float scale, int kind);
    // A plain background of the normal colour and `size`, which also becomes the button's size;
    // called again it recolours and resizes the same background. The pressed colour and the
    // value are not used.
    void loadColorButton(const eng::Color4B& normal, const eng::Color4B& pressed,
                         const eng::Size& size, float value);
    // The picture on the button (made once, centred on the button at z-order 2, then given the
    // picture named): a sprite frame (kind 1, when the cache has it) or an image file (kind 0).
    // A button without a size takes the picture's. The value is not used.
    void loadSpriteOnButton(const std::string& name, float value, int kind);

    Callback getOnTouchBegan() const { return onTouchBegan_; }
    void setOnTouchBegan(const Callback& callback) { onTouchBegan_ = callback; }
    Callback getOnTouchEnded() const { return onTouchEnded_; }
    void setOnTouchEnded(const Callback& callback) { onTouchEnded_ = callback; }
    eng::LayerColor* getBackLayer() const { return backLayer; }
    void setBackLayer(eng::LayerColor* layer) { backLayer = layer; }
    eng::Sprite* getSprite() const { return sprite; }
    void setSprite(eng::Sprite* picture) { sprite = picture; }

    // 1 once a touch has begun on the button (never reset).
    int isTouched = 0;

  protected:
    CustomButton() = default;

  private:
    void onTouch(eng::Button::TouchEventType type);

    Callback onTouchBegan_;
    Callback onTouchEnded_;
    eng::LayerColor* backLayer = nullptr;  // a child
    eng::Sprite* sprite = nullptr;         // a child
};
