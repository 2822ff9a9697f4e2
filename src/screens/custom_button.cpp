/*
 * Turns the engine button's touch events into two plain callbacks and dresses the button with
 * textures, a colour layer or a picture. init() registers one listener that passes each event to
 * onTouch(), which keeps its state in isTouched and calls whatever callbacks are set at that
 * moment, so they may be set or replaced after creation. The background and the picture are
 * children made on first use and reused by later calls.
 */
#include "screens/custom_button.h"

#include "engine/assets/sprite_frame_cache.h"
#include "engine/base/log.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/sprite.h"

CustomButton* CustomButton::create() {
    auto* button = new CustomButton();
    return eng::keepIf(button, button->init());
}

bool CustomButton::init() {
    if (!eng::Button::init()) return false;
    setScale9Enabled(true);
    setPressedActionEnabled(false);
    addTouchEventListener([this](eng::Ref*, TouchEventType type) { onTouch(type); });
    return true;
}

void CustomButton::onTouch(TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        if (isTouched != 0) return;
        isTouched = 1;
        if (onTouchBegan_) onTouchBegan_();
    } else if (type == TouchEventType::ENDED) {
        // A release counts only after a begun touch, and since isTouched stays 1, two taps give
        // one begin call and two end calls. An unset callback is skipped, because calling an empty
        // std::function throws.
        if (isTouched == 1 && onTouchEnded_) onTouchEnded_();
    }
}

void CustomButton::loadTexture(const std::string& normal, const std::string& pressed,
                               const std::string& disabled, float, int kind) {
    loadTextures(normal, pressed, disabled,
                 kind == kSpriteFrame ? TextureResType::PLIST : TextureResType::LOCAL);
}

void CustomButton::loadColorButton(const eng::Color4B& normal, const eng::Color4B&,
                                   const eng::Size& size, float) {
    setContentSize(size);
    if (!backLayer) {
        backLayer = eng::LayerColor::create(normal, size.width, size.height);
        if (!backLayer) return;
        addChild(backLayer);
    } else {
        backLayer->setColor(normal.rgb());
        backLayer->setOpacity(normal.a);
        backLayer->setContentSize(size);
    }
    backLayer->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
}

void CustomButton::loadSpriteOnButton(const std::string& name, float, int kind) {
    if (!sprite) {
        sprite = eng::Sprite::create();
        if (!sprite) return;
        sprite->setScale(1);
        const eng::Size& own = getContentSize();
        sprite->setPosition(own.width / 2, own.height / 2);
        addChild(sprite, 2);
    }
    // Looked up for both kinds, as the frame is also the fallback for a file name.
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (kind == kSpriteFrame) {
        if (frame)
            sprite->setSpriteFrame(frame);
        else
            eng::log::warning("button: no sprite frame '" + name + "'");
    } else if (!sprite->setTexture(name)) {
        // As the engine button does, a file name that is not a file may name a sheet picture.
        if (frame)
            sprite->setSpriteFrame(frame);
        else
            eng::log::warning("button: no picture '" + name + "'");
    }
    // Measured after the picture is set: a button of 0 x 0 given a 60 x 40 picture becomes 60 x
    // 40, and the sprite moves from (0, 0) to (30, 20).
    const eng::Size& own = getContentSize();
    if (own.width <= 0 || own.height <= 0) {
        setContentSize(sprite->getContentSize());
        const eng::Size& now = getContentSize();
        sprite->setPosition(now.width / 2, now.height / 2);
    }
}
