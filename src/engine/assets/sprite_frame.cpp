/*
 * Ties a rectangle of a texture to its place in the untrimmed picture, holding a reference on the
 * texture from init until the destructor.
 */
#include "engine/assets/sprite_frame.h"

#include "engine/assets/texture2d.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    return make<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    if (!texture) return false;
    // Retained before the old one is released, so a second init with the same texture cannot free
    // it in between.
    texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

// With an original 100 wide, a kept part 60 wide and offset 5, x is (100 - 60) / 2 + 5 = 25.
Rect SpriteFrame::getTrimmedRectInOriginal() const {
    float x = (originalSize_.width - rect_.size.width) / 2 + offset_.x;
    float y = (originalSize_.height - rect_.size.height) / 2 + offset_.y;
    return Rect(x, y, rect_.size.width, rect_.size.height);
}

}  // namespace eng
