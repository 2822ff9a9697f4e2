#pragma once

#include <functional>
#include <string>

#include "engine/scene/sprite.h"

namespace eng {

class EventListenerTouchOneByOne;
class Touch;
class Event;

// A push button drawn from three pictures (normal, pressed, disabled; file names, or frame names
// of the sprite-frame cache when no such file exists). A touch that begins inside the button is
// claimed; the button shows the pressed picture while the finger stays inside, and a touch that
// ends inside calls the click callback.
class Button : public Sprite {
  public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using ClickCallback = std::function<void(Node*)>;
    using TouchCallback = std::function<void(Node*, TouchEventType)>;

    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    Button();
    ~Button() override;
    bool initWithImages(const std::string& normal, const std::string& pressed,
                        const std::string& disabled);

    void addClickEventListener(ClickCallback callback) { click_ = std::move(callback); }
    void addTouchEventListener(TouchCallback callback) { touch_ = std::move(callback); }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isHighlighted() const { return highlighted_; }
    void setSwallowTouches(bool swallow);

    void onEnter() override;
    void onExit() override;

  private:
    bool hit(Touch* touch) const;
    void showState();
    bool onBegan(Touch* touch, Event* event);
    void onMoved(Touch* touch, Event* event);
    void onEnded(Touch* touch, Event* event);
    void onCancelled(Touch* touch, Event* event);
    bool setPicture(const std::string& name);

    std::string normal_, pressed_, disabled_;
    ClickCallback click_;
    TouchCallback touch_;
    EventListenerTouchOneByOne* listener_ = nullptr;  // retained
    bool enabled_ = true;
    bool highlighted_ = false;
    bool swallow_ = true;
};

}  // namespace eng
