#pragma once

#include "engine/base/color.h"
#include "engine/input/event_keyboard.h"
#include "engine/scene/layer_color.h"

namespace eng {
class Button;
class Touch;
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
}  // namespace eng

// The base of every popup and of the level-selection screen: a full-screen colour layer that,
// while it is on the stage, claims every touch that reaches it (so nothing under it reacts) and
// hands touches and the released back key to the handlers a screen overrides. Its listeners hear
// at the layer's own drawing order, so the popup on top hears first; its buttons, drawn above it,
// hear before it.
class CustomLayerColor : public eng::LayerColor {
  public:
    // A plain popup layer (the level page's dimming backdrop): transparent black, or `color`.
    static CustomLayerColor* create();
    static CustomLayerColor* create(const eng::Color4B& color);

    ~CustomLayerColor() override;

    bool init() override;
    bool initWithColor(const eng::Color4B& color) override;
    bool initWithColor(const eng::Color4B& color, float width, float height) override;

    // Claims every touch: answers true.
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event) {}
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event) {}
    // Every key released while the layer listens (the screens act on the back key only).
    virtual void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) {}

    // On with no listener yet: a swallowing touch listener at this layer's drawing order. Off
    // with one: it is dropped. Otherwise nothing.
    void setTouchEnable(bool on);
    bool isTouchEnable() const { return touchListener != nullptr; }
    // The same for the keyboard listener.
    void setKeyBackEnable(bool on);
    bool isKeyBackEnable() const { return keyListener != nullptr; }
    // Whether the touch listener swallows (it does from the start), if there is one.
    void setSwallowTouchEnabled(bool on);
    // Removes the layer from its parent with clean-up.
    void destroyInstance();

    // The button the keyboard's focus starts on while this layer is the popup on top (the
    // popup's main way on: resume, next, retry), so that Enter at once presses it as a tap
    // would. None by default (the first button in reading order); the layer keeps the button
    // alive while it is the default.
    void setDefaultButton(eng::Button* button);
    eng::Button* getDefaultButton() const { return defaultButton; }

    eng::EventListenerTouchOneByOne* getTouchListener() const { return touchListener; }
    eng::EventListenerKeyboard* getKeyListener() const { return keyListener; }

  protected:
    CustomLayerColor() = default;

  private:
    bool listen();

    eng::EventListenerKeyboard* keyListener = nullptr;         // retained while enabled
    eng::EventListenerTouchOneByOne* touchListener = nullptr;  // retained while enabled
    eng::Button* defaultButton = nullptr;                      // retained
};
