#pragma once

#include <functional>
#include <string>

#include "engine/input/touch.h"
#include "engine/scene/node.h"

namespace eng {

class Sprite;
class Touch;
class Event;
class EventListenerTouchOneByOne;

// A pressable picture. It shows one of three pictures (normal, pressed while a finger is on it,
// disabled while switched off; a missing pressed or disabled picture falls back to the normal
// one) stretched over its content size, which follows the normal picture unless it was set by
// hand. It listens to touches itself, at its own scene-graph priority, and swallows the touches
// it takes: a touch that begins inside its content rectangle while it is enabled and visible.
// The touch callback hears every phase; releasing over the button reports ENDED and then runs the
// click callback, releasing elsewhere reports CANCELED. With the press zoom on, the pressed
// picture is drawn 1 + zoom scale times larger about the button's centre. A disabled button with
// no disabled picture shows its normal picture greyed.
//
// A button on a page of a page view hands every phase of its touch to the view (any
// TouchInterceptor among its ancestors); once the view takes the touch for a drag, the button
// lets go of its press and reports CANCELED at the release, without a click.
class Button : public Node {
  public:
    enum class TextureResType { LOCAL = 0, PLIST = 1 };
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    static Button* create();
    // nullptr (logged) only when the button cannot be made; a missing picture is logged and the
    // button shows nothing for that state.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "",
                          TextureResType type = TextureResType::LOCAL);

    Button();
    ~Button() override;
    bool init() override;
    virtual bool init(const std::string& normal, const std::string& pressed,
                      const std::string& disabled, TextureResType type);

    // -- pictures. LOCAL names an image file (or, failing that, a sprite frame of that name);
    // PLIST names a sprite frame. An empty name clears that state's picture.
    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled, TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalFile() const { return normalName_; }
    const std::string& getPressedFile() const { return pressedName_; }
    const std::string& getDisabledFile() const { return disabledName_; }
    // The picture drawn now (normal, pressed or disabled), or nullptr when it has none.
    Sprite* getShownPicture() const;

    // A size set here is kept when pictures are loaded later.
    void setContentSize(const Size& size) override;
    // Nine-slice stretching is drawn as a plain stretch; the switch is kept for callers.
    void setScale9Enabled(bool on) { scale9_ = on; }
    bool isScale9Enabled() const { return scale9_; }

    // -- press zoom (off by default; zoom scale 0.1)
    void setPressedActionEnabled(bool on) { pressedAction_ = on; }
    bool isPressedActionEnabled() const { return pressedAction_; }
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }
    // The scale the picture is drawn at now (1 + zoom scale while pressed with the zoom on).
    float getPictureScale() const;

    // -- state
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    bool isHighlighted() const { return highlighted_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    // Whether a point of the world (design units) lies on the button's content rectangle.
    bool hitTest(const Vec2& worldPoint) const;

    // -- callbacks
    void addTouchEventListener(const TouchCallback& callback) { touchCallback_ = callback; }
    void addClickEventListener(const ClickCallback& callback) { clickCallback_ = callback; }

    EventListenerTouchOneByOne* getTouchListener() const { return listener_; }
    // A tap asked for without a finger (the desktop's Enter on a popup's default button): when
    // the button is enabled, takes touches and is shown on the stage, it reports BEGAN, then
    // ENDED and runs the click callback, as a finger lifted over it would. True when it did.
    bool press();
    // Whether press() would act now.
    bool canBePressed() const;
    // The button the keyboard's focus starts on in its screen or popup (FocusNavigator).
    void setFocusFirst(bool on) { focusFirst_ = on; }
    bool isFocusFirst() const { return focusFirst_; }

    void onEnter() override;
    void draw(Renderer& renderer, const AffineTransform& transform, float opacity,
              const Color3B& color) override;

  protected:
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

  private:
    void loadPicture(Sprite*& slot, std::string& nameSlot, const std::string& name,
                     TextureResType type);
    void registerListener();
    bool isShownOnStage() const;
    void report(TouchEventType type);
    // Tells the interceptors among the ancestors; true when one of them takes the touch.
    bool offerToInterceptors(TouchPhase phase, Touch* touch);

    Sprite* normal_ = nullptr;  // retained, not children
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    std::string normalName_, pressedName_, disabledName_;
    bool customSize_ = false;
    bool scale9_ = false;
    bool pressedAction_ = false;
    bool stolen_ = false;  // an ancestor took the touch in progress
    float zoomScale_ = 0.1f;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    bool highlighted_ = false;
    bool focusFirst_ = false;
    EventListenerTouchOneByOne* listener_ = nullptr;  // retained
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
};

}  // namespace eng
