/*
 * Draws the left part of a retained sprite, cut to a percentage of its width. Loading a picture
 * sets the content size, the percentage turns that size into a shown width, and drawing cuts the
 * texture rectangle to match. The sprite is not a child and its own draw is not used; it only
 * supplies the texture, frame, rectangle and blend mode.
 */
#include "engine/ui/loading_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/sprite_frame.h"
#include "engine/assets/texture2d.h"
#include "engine/base/log.h"
#include "engine/scene/sprite.h"

namespace eng {

LoadingBar* LoadingBar::create() {
    return make<LoadingBar>();
}

LoadingBar* LoadingBar::create(const std::string& textureName, float percentage) {
    return create(textureName, TextureResType::LOCAL, percentage);
}

LoadingBar* LoadingBar::create(const std::string& textureName, TextureResType type,
                               float percentage) {
    LoadingBar* bar = create();
    if (!bar) return nullptr;
    bar->loadTexture(textureName, type);
    bar->setPercent(percentage);
    return bar;
}

LoadingBar::LoadingBar() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

LoadingBar::~LoadingBar() {
    if (picture_) picture_->release();
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    Sprite* picture = nullptr;
    if (!name.empty()) {
        picture = type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(name)
                                                : Sprite::create(name);
        if (!picture) log::warning("loading bar: no picture '" + name + "'");
    }
    if (picture) picture->retain();
    if (picture_) picture_->release();
    picture_ = picture;
    textureName_ = picture ? name : std::string();
    // Without a picture the size falls back to an empty one, so the old picture's width does not
    // linger in getShownWidth.
    setContentSize(picture ? picture->getContentSize() : Size());
}

void LoadingBar::setPercent(float percent) {
    // Infinities go to the end they point at. NaN has to be replaced before the clamp, which would
    // let it through because its comparisons are all false.
    if (!std::isfinite(percent)) {
        if (!std::isnan(percent)) {
            percent_ = percent > 0 ? 100 : 0;
            return;
        }
        log::warning("loading bar: a percentage that is not a number counts as 0");
        percent = 0;
    }
    percent_ = std::clamp(percent, 0.0f, 100.0f);
}

void LoadingBar::draw(Renderer& renderer, const AffineTransform& transform, float opacity,
                      const Color3B& color) {
    if (!picture_ || percent_ <= 0) return;
    Texture2D* texture = picture_->getTexture();
    if (!texture) return;
    // Where the picture's kept pixels sit in the content rectangle (a trimmed sheet frame keeps
    // less than its whole size).
    Rect kept(Vec2(), picture_->getContentSize());
    if (SpriteFrame* frame = picture_->getSpriteFrame()) kept = frame->getTrimmedRectInOriginal();
    // The percentage counts over the untrimmed width. With a content width of 100 and kept pixels
    // from 10 to 90, 50 percent leaves 40 to draw, 5 percent gives -5 and draws nothing, and 95
    // percent gives 85, cut to 80 below.
    const float shown = getShownWidth() - kept.origin.x;
    if (shown <= 0 || kept.size.height <= 0) return;
    const float width = std::min(shown, kept.size.width);
    // The left part of the upright picture; a sheet picture stored rotated keeps the same
    // origin, its upright width being the stored rows.
    Rect source = picture_->getTextureRect();
    source.size.width = width;
    AffineTransform t =
        transform.concat(AffineTransform::translation(kept.origin.x, kept.origin.y));
    // Clamping first keeps the rounded value within 0 to 255, so the cast to a byte cannot wrap;
    // an opacity of 0.5 becomes 128.
    const float alpha = std::clamp(opacity, 0.0f, 1.0f) * 255.0f;
    renderer.drawTexture(*texture, source, picture_->isTextureRectRotated(),
                         Size(width, kept.size.height), t,
                         Color4B(color, static_cast<std::uint8_t>(std::lround(alpha))),
                         picture_->getBlendMode(), false);
}

}  // namespace eng
