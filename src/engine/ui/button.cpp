/*
 * Turns touches on a rectangle into press, move, release and cancel reports, and draws the picture
 * that fits the current state. The listener made in init feeds the four touch handlers, which
 * update the highlight, offer the touch to intercepting ancestors and then call report, where the
 * user's callbacks run. Those callbacks may remove the button, so the handlers hold a reference
 * around such calls. Drawing reads the same enabled and highlighted flags that the handlers set.
 */
#include "engine/ui/button.h"

#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/input/touch.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/ui/touch_interceptor.h"

namespace eng {

Button* Button::create() {
    return make<Button>();
}

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled, TextureResType type) {
    auto* button = new Button();
    button = keepIf(button, button->init(normal, pressed, disabled, type));
    if (!button) log::error("button: could not be made");
    return button;
}

Button::Button() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

// The listener's callbacks capture a bare this, so it has to leave the dispatcher before the
// button is gone. During shutdown there may be no dispatcher left.
Button::~Button() {
    if (listener_) {
        if (EventDispatcher* ed = Director::eventDispatcherIfExists())
            ed->removeEventListener(listener_);
        listener_->release();
    }
    if (normal_) normal_->release();
    if (pressed_) pressed_->release();
    if (disabled_) disabled_->release();
}

bool Button::init() {
    if (!Node::init()) return false;
    // A repeated init keeps the existing listener; a second one would report each touch twice.
    if (!listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        listener_->retain();
        listener_->setSwallowTouches(true);
        // The lambdas call virtual handlers, so overrides in a subclass receive the touches.
        listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    }
    registerListener();
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed,
                  const std::string& disabled, TextureResType type) {
    if (!init()) return false;
    loadTextures(normal, pressed, disabled, type);
    return true;
}

// ---------------------------------------------------------------- pictures

void Button::loadPicture(Sprite*& slot, std::string& nameSlot, const std::string& name,
                         TextureResType type) {
    Sprite* picture = nullptr;
    if (!name.empty()) {
        picture = type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(name)
                                                : Sprite::create(name);
        if (!picture) log::warning("button: no picture '" + name + "'");
    }
    // The new picture is held before the old one is let go, so a sprite that was both would
    // survive. A failed load still empties the slot and its name.
    if (picture) picture->retain();
    if (slot) slot->release();
    slot = picture;
    nameSlot = picture ? name : std::string();
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled, TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    loadPicture(normal_, normalName_, name, type);
    // The base version is called on purpose: the button's own setContentSize would mark the size
    // as set by hand, and later pictures could no longer change it.
    if (normal_ && !customSize_) Node::setContentSize(normal_->getContentSize());
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    loadPicture(pressed_, pressedName_, name, type);
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    loadPicture(disabled_, disabledName_, name, type);
}

Sprite* Button::getShownPicture() const {
    if (!enabled_ && disabled_) return disabled_;
    if (enabled_ && highlighted_ && pressed_) return pressed_;
    return normal_;
}

void Button::setContentSize(const Size& size) {
    customSize_ = true;
    Node::setContentSize(size);
}

float Button::getPictureScale() const {
    return enabled_ && highlighted_ && pressedAction_ ? 1 + zoomScale_ : 1;
}

// ---------------------------------------------------------------- state

void Button::setEnabled(bool on) {
    enabled_ = on;
    // A press in progress loses its highlight at once, and its release is reported as CANCELED
    // because onTouchEnded checks enabled_.
    if (!on) highlighted_ = false;
}

void Button::setTouchEnabled(bool on) {
    touchEnabled_ = on;
    if (!on) highlighted_ = false;
    if (listener_) listener_->setEnabled(on);
    // onEnter skips registration while touches are off, so switching them on may be the first
    // chance to register.
    if (on) registerListener();
}

void Button::setSwallowTouches(bool swallow) {
    if (listener_) listener_->setSwallowTouches(swallow);
}

bool Button::isSwallowTouches() const {
    return listener_ && listener_->isSwallowTouches();
}

// The point is brought into the button's own space, so moved or scaled ancestors are accounted
// for. The press zoom affects drawing alone and does not widen this area.
bool Button::hitTest(const Vec2& worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

// May be called repeatedly: init, onEnter and setTouchEnabled all come here, and a listener
// already registered is left as it is.
void Button::registerListener() {
    if (!listener_ || listener_->isRegistered()) return;
    if (EventDispatcher* ed = Director::eventDispatcherIfExists())
        ed->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Button::onEnter() {
    Node::onEnter();
    // A clean-up (removal from the stage) drops the listener; coming back brings it again.
    if (touchEnabled_) registerListener();
}

bool Button::isShownOnStage() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// ---------------------------------------------------------------- touches

void Button::report(TouchEventType type) {
    // The callbacks may remove the button; keep it alive until they are done.
    retain();
    if (touchCallback_) touchCallback_(this, type);
    // Tested after the touch callback has returned, so a click callback set or cleared there takes
    // effect for this same release.
    if (type == TouchEventType::ENDED && clickCallback_) clickCallback_(this);
    release();
}

bool Button::canBePressed() const {
    return enabled_ && touchEnabled_ && isRunning() && isShownOnStage();
}

bool Button::press() {
    if (!canBePressed()) return false;
    // Each report releases its own hold, so without this one a BEGAN callback that removes the
    // button could destroy it before ENDED. ENDED follows even if that callback disables the
    // button.
    retain();
    report(TouchEventType::BEGAN);
    report(TouchEventType::ENDED);
    release();
    return true;
}

// The call stands before the "or", so each interceptor up the chain hears the phase even after a
// nearer one has taken the touch.
bool Button::offerToInterceptors(TouchPhase phase, Touch* touch) {
    bool taken = false;
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* interceptor = dynamic_cast<TouchInterceptor*>(n))
            taken = interceptor->interceptTouch(phase, this, touch) || taken;
    return taken;
}

bool Button::onTouchBegan(Touch* touch, Event* event) {
    if (!enabled_ || !touchEnabled_ || !isShownOnStage()) return false;
    if (!hitTest(touch->getLocation())) return false;
    highlighted_ = true;
    // Every touch starts unclaimed. The answer to the Began offer is ignored, so an ancestor can
    // first claim the touch on a move.
    stolen_ = false;
    retain();
    offerToInterceptors(TouchPhase::Began, touch);
    report(TouchEventType::BEGAN);
    release();
    return true;
}

void Button::onTouchMoved(Touch* touch, Event* event) {
    retain();
    if (!stolen_ && offerToInterceptors(TouchPhase::Moved, touch)) {
        stolen_ = true;
        highlighted_ = false;
    } else if (stolen_) {
        // After the claim the ancestors go on receiving moves to follow the drag, while the touch
        // callback hears nothing until the end.
        offerToInterceptors(TouchPhase::Moved, touch);
    }
    if (!stolen_) {
        // The highlight follows the finger: sliding off drops it and sliding back restores it,
        // with MOVED reported in both cases.
        highlighted_ = hitTest(touch->getLocation());
        report(TouchEventType::MOVED);
    }
    release();
}

void Button::onTouchEnded(Touch* touch, Event* event) {
    highlighted_ = false;
    retain();
    // The offer comes first so that short-circuiting on stolen_ cannot hide the end of the drag
    // from the ancestors.
    const bool taken = offerToInterceptors(TouchPhase::Ended, touch) || stolen_;
    stolen_ = false;
    const bool over = !taken && enabled_ && hitTest(touch->getLocation());
    report(over ? TouchEventType::ENDED : TouchEventType::CANCELED);
    release();
}

void Button::onTouchCancelled(Touch* touch, Event* event) {
    highlighted_ = false;
    retain();
    offerToInterceptors(TouchPhase::Cancelled, touch);
    stolen_ = false;
    report(TouchEventType::CANCELED);
    release();
}

// ---------------------------------------------------------------- drawing

void Button::draw(Renderer& renderer, const AffineTransform& transform, float opacity,
                  const Color3B& color) {
    Sprite* picture = getShownPicture();
    if (!picture) return;
    const Size& own = getContentSize();
    const Size& pic = picture->getContentSize();
    // Rules out division by an empty picture below, and there is nothing to see on an empty
    // button.
    if (own.width <= 0 || own.height <= 0 || pic.width <= 0 || pic.height <= 0) return;
    // The picture is stretched over the content rectangle and zoomed about its centre.
    const float zoom = getPictureScale();
    // The rightmost step applies first: centre the picture on the origin, scale it, move it to the
    // button's middle. For a 100x50 picture on a 200x100 button at zoom 1.1, corner (0,0) goes to
    // (-50,-25), then (-110,-55), then (-10,-5), so the zoom spills evenly over the edges.
    AffineTransform fit =
        AffineTransform::translation(own.width / 2, own.height / 2)
            .concat(AffineTransform::scale(zoom * own.width / pic.width,
                                           zoom * own.height / pic.height))
            .concat(AffineTransform::translation(-pic.width / 2, -pic.height / 2));
    // The pictures are not children of the button, so its flip is handed on at each draw.
    picture->setFlippedX(isFlippedX());
    // Switched off with no picture of its own for that: the normal one, greyed.
    const bool greyed = !enabled_ && !disabled_;
    // The products are computed as int before the division, so they do not overflow a byte: 128
    // becomes 14080 / 255 = 55. Opacity is left unchanged.
    const Color3B shade =
        greyed ? Color3B{std::uint8_t(color.r * 110 / 255), std::uint8_t(color.g * 110 / 255),
                         std::uint8_t(color.b * 110 / 255)}
               : color;
    picture->draw(renderer, transform.concat(fit), opacity, shade);
}

}  // namespace eng
