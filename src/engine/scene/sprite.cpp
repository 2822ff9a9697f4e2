/*
 * Shows one picture, taken from a whole texture or from a sprite frame, inside a content rectangle
 * of the untrimmed size. The factories and init calls find the picture and pass it to
 * setSpriteFrame() or setTexture(), and both end in showTexture(), which swaps the held texture
 * and works out where the picture sits. draw() uses just those stored results. The sprite holds
 * its own references to the texture and the frame, and a whole texture clears the frame.
 */
#include "engine/scene/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"

namespace eng {

Sprite* Sprite::create() {
    return make<Sprite>();
}

Sprite* Sprite::create(const std::string& filename) {
    auto* sprite = new Sprite();
    return eng::keepIf(sprite, sprite->initWithFile(filename));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* sprite = new Sprite();
    return eng::keepIf(sprite, sprite->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    auto* sprite = new Sprite();
    return eng::keepIf(sprite, sprite->initWithSpriteFrameName(frameName));
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* sprite = new Sprite();
    return eng::keepIf(sprite, sprite->initWithTexture(texture));
}

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Sprite::~Sprite() {
    if (frame_) frame_->release();
    if (texture_) texture_->release();
}

bool Sprite::init() {
    return Node::init();
}

bool Sprite::initWithFile(const std::string& filename) {
    // The qualified call runs this class's init even when a subclass overrides it.
    if (!Sprite::init()) return false;
    // A file wins over a sprite frame of the same name. If the file exists but gives no texture,
    // init fails without trying the frame.
    if (FileUtils::getInstance()->isFileExist(filename)) {
        Texture2D* texture = TextureCache::getInstance()->addImage(filename);
        if (!texture) return false;
        setTexture(texture);
        return true;
    }
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(filename)) {
        setSpriteFrame(frame);
        return true;
    }
    log::warning("sprite: no image file or sprite frame named '" + filename + "'");
    return false;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log::warning("sprite: no sprite frame given");
        return false;
    }
    if (!Sprite::init()) return false;
    // Virtual, so a subclass that overrides setSpriteFrame() also gets the first frame through its
    // override.
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    // Looked up before any init, so an unknown name fails with the node untouched.
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log::warning("sprite: no sprite frame named '" + frameName + "'");
        return false;
    }
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) {
        log::warning("sprite: no texture given");
        return false;
    }
    if (!Sprite::init()) return false;
    setTexture(texture);
    return true;
}

void Sprite::showTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize) {
    // The new texture is retained before the old one is released, and an unchanged texture skips
    // both.
    if (texture != texture_) {
        if (texture) texture->retain();
        if (texture_) texture_->release();
        texture_ = texture;
    }
    textureRect_ = rect;
    rectRotated_ = rotated;
    // Centres the trimmed picture in the untrimmed size, then shifts it by the offset. An original
    // of 100x80 with a 60x40 rect and offset (5, -10) puts the picture at (25, 10).
    float x = (originalSize.width - rect.size.width) / 2 + offset.x;
    float y = (originalSize.height - rect.size.height) / 2 + offset.y;
    drawRect_ = Rect(x, y, rect.size.width, rect.size.height);
    Node::setContentSize(originalSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Giving the same frame again leaves the references alone but still runs showTexture(), which
    // sets the rectangles and content size afresh.
    if (frame != frame_) {
        frame->retain();
        if (frame_) frame_->release();
        frame_ = frame;
    }
    showTexture(frame->getTexture(), frame->getRect(), frame->isRotated(), frame->getOffset(),
                frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log::debug("sprite: no sprite frame named '" + frameName + "'; picture kept");
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

// A failed load returns before anything changes, so the current picture and frame stay.
bool Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return false;
    setTexture(texture);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) return;
    // A whole texture belongs to no frame; leaving the old one would make getSpriteFrame() and
    // isFrameDisplayed() report a picture no longer shown.
    if (frame_) {
        frame_->release();
        frame_ = nullptr;
    }
    Size size = texture->getContentSize();
    showTexture(texture, Rect(Vec2(), size), false, Vec2(), size);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, float opacity,
                  const Color3B& color) {
    if (!texture_ || drawRect_.size.width <= 0 || drawRect_.size.height <= 0) return;
    float x = drawRect_.origin.x;
    // Flipping swaps the left and right margins of a trimmed picture. With content width 100,
    // origin 25 and picture width 60, x becomes 15; without this the picture would jump sideways
    // when flipped.
    if (isFlippedX()) x = getContentSize().width - drawRect_.origin.x - drawRect_.size.width;
    AffineTransform t = transform.concat(AffineTransform::translation(x, drawRect_.origin.y));
    // Clamped so the rounded value fits a byte: opacity 0.5 gives 127.5 and so 128.
    float alpha = std::clamp(opacity, 0.0f, 1.0f) * 255.0f;
    renderer.drawTexture(*texture_, textureRect_, rectRotated_, drawRect_.size, t,
                         Color4B(color, std::uint8_t(std::lround(alpha))), blend_, isFlippedX());
}

}  // namespace eng
