/*
 * Attaches touch and keyboard listeners to a colour layer and forwards their events to virtual
 * handlers. Each init variant first sets up the base layer and then calls listen(), which makes
 * the layer a focus scope and turns both listeners on. The listeners' lambdas hold a bare this
 * pointer, so the destructor turns them off before the layer is gone. The layer owns one reference
 * to each listener and to the default button, taken when it is set and given back when it is
 * dropped.
 */
#include "screens/custom_layer_color.h"

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_keyboard.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/scene/director.h"
#include "engine/ui/button.h"

CustomLayerColor* CustomLayerColor::create() {
    return create(eng::Color4B(0, 0, 0, 0));
}

CustomLayerColor* CustomLayerColor::create(const eng::Color4B& color) {
    auto* layer = new CustomLayerColor();
    return eng::keepIf(layer, layer->initWithColor(color));
}

CustomLayerColor::~CustomLayerColor() {
    setTouchEnable(false);
    setKeyBackEnable(false);
    setDefaultButton(nullptr);
}

// Passing nullptr only clears the current default, which is how the destructor gives its reference
// back.
void CustomLayerColor::setDefaultButton(eng::Button* button) {
    if (button) {
        button->retain();
        button->setFocusFirst(true);
    }
    if (defaultButton) {
        defaultButton->setFocusFirst(false);
        defaultButton->release();
    }
    defaultButton = button;
}

bool CustomLayerColor::listen() {
    // The popup's buttons have the keyboard's focus while it is the one on top.
    setFocusScope(true);
    setTouchEnable(true);
    setKeyBackEnable(true);
    return true;
}

bool CustomLayerColor::init() {
    return eng::LayerColor::init() && listen();
}

bool CustomLayerColor::initWithColor(const eng::Color4B& color) {
    return eng::LayerColor::initWithColor(color) && listen();
}

bool CustomLayerColor::initWithColor(const eng::Color4B& color, float width, float height) {
    return eng::LayerColor::initWithColor(color, width, height) && listen();
}

bool CustomLayerColor::onTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void CustomLayerColor::setTouchEnable(bool on) {
    if (on && !touchListener) {
        eng::EventDispatcher* ed = eng::Director::eventDispatcherIfExists();
        // With no dispatcher nothing is created, so isTouchEnable() stays false and a later call
        // can try again.
        if (!ed) return;
        touchListener = eng::EventListenerTouchOneByOne::create();
        touchListener->retain();
        touchListener->setSwallowTouches(true);
        // The lambda goes through the virtual handler, so a subclass's override decides whether
        // the touch is claimed.
        touchListener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) {
            return onTouchBegan(t, e);
        };
        touchListener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
        touchListener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
        ed->addEventListenerWithSceneGraphPriority(touchListener, this);
    } else if (!on && touchListener) {
        if (eng::EventDispatcher* ed = eng::Director::eventDispatcherIfExists())
            ed->removeEventListener(touchListener);
        // Released even when the dispatcher has already gone, so the layer's reference is not
        // leaked.
        touchListener->release();
        touchListener = nullptr;
    }
}

void CustomLayerColor::setKeyBackEnable(bool on) {
    if (on && !keyListener) {
        eng::EventDispatcher* ed = eng::Director::eventDispatcherIfExists();
        if (!ed) return;
        keyListener = eng::EventListenerKeyboard::create();
        keyListener->retain();
        keyListener->onKeyReleased = [this](eng::EventKeyboard::KeyCode key, eng::Event* e) {
            onKeyReleased(key, e);
        };
        ed->addEventListenerWithSceneGraphPriority(keyListener, this);
    } else if (!on && keyListener) {
        if (eng::EventDispatcher* ed = eng::Director::eventDispatcherIfExists())
            ed->removeEventListener(keyListener);
        keyListener->release();
        keyListener = nullptr;
    }
}

// Lasts as long as the current listener: switching touches off and on again makes a new one that
// swallows.
void CustomLayerColor::setSwallowTouchEnabled(bool on) {
    if (touchListener) touchListener->setSwallowTouches(on);
}

void CustomLayerColor::destroyInstance() {
    removeFromParentAndCleanup(true);
}
