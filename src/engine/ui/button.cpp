#include "engine/ui/button.h"

#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/input/touch.h"
#include "engine/scene/director.h"

namespace eng {

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled) {
    auto* button = new Button();
    if (!button->initWithImages(normal, pressed, disabled)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

Button::Button() = default;

Button::~Button() {
    if (listener_) listener_->release();
}

bool Button::setPicture(const std::string& name) {
    if (name.empty()) return false;
    if (SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) return setSpriteFrame(name);
    return setTexture(name);
}

bool Button::initWithImages(const std::string& normal, const std::string& pressed,
                            const std::string& disabled) {
    if (!Sprite::init()) return false;
    normal_ = normal;
    pressed_ = pressed.empty() ? normal : pressed;
    disabled_ = disabled.empty() ? normal : disabled;
    setPicture(normal_);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->retain();
    listener_->setSwallowTouches(swallow_);
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onCancelled(t, e); };
    return true;
}

void Button::onEnter() {
    Sprite::onEnter();
    if (listener_ && !listener_->getAssociatedNode())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener_, this);
}

void Button::onExit() {
    Sprite::onExit();
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) highlighted_ = false;
    showState();
}

void Button::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Button::showState() {
    if (!enabled_)
        setPicture(disabled_);
    else
        setPicture(highlighted_ ? pressed_ : normal_);
}

bool Button::hit(Touch* touch) const {
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    const Size& size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

bool Button::onBegan(Touch* touch, Event*) {
    if (!enabled_ || !isVisible() || !isRunning()) return false;
    for (const Node* n = getParent(); n; n = n->getParent())
        if (!n->isVisible()) return false;
    if (!hit(touch)) return false;
    highlighted_ = true;
    showState();
    retain();
    if (touch_) touch_(this, TouchEventType::BEGAN);
    release();
    return true;
}

void Button::onMoved(Touch* touch, Event*) {
    highlighted_ = hit(touch);
    showState();
    if (touch_) touch_(this, TouchEventType::MOVED);
}

void Button::onEnded(Touch* touch, Event*) {
    const bool inside = hit(touch);
    highlighted_ = false;
    showState();
    retain();
    if (inside) {
        if (touch_) touch_(this, TouchEventType::ENDED);
        if (click_ && enabled_) click_(this);
    } else if (touch_) {
        touch_(this, TouchEventType::CANCELED);
    }
    release();
}

void Button::onCancelled(Touch*, Event*) {
    highlighted_ = false;
    showState();
    if (touch_) touch_(this, TouchEventType::CANCELED);
}

}  // namespace eng
