#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/scene/sprite.h"

namespace eng {

Layout* Layout::create() {
    return make<Layout>();
}

Layout::Layout() {
    setAnchorPoint(Vec2(0, 0));
}

Layout::~Layout() {
    if (image_) image_->release();
}

void Layout::setBackGroundImage(const std::string& name, TextureResType type) {
    Sprite* picture = nullptr;
    if (!name.empty()) {
        picture = type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(name)
                                                : Sprite::create(name);
        if (!picture) log::warning("layout: no background picture '" + name + "'");
    }
    if (picture) picture->retain();
    if (image_) image_->release();
    image_ = picture;
    imageName_ = picture ? name : std::string();
}

void Layout::draw(Renderer& renderer, const AffineTransform& transform, float opacity,
                  const Color3B& color) {
    const Size& own = getContentSize();
    if (colorType_ == BackGroundColorType::SOLID && own.width > 0 && own.height > 0) {
        const float alpha = std::clamp(opacity, 0.0f, 1.0f) * backOpacity_;
        const Color3B tint{std::uint8_t(backColor_.r * color.r / 255),
                           std::uint8_t(backColor_.g * color.g / 255),
                           std::uint8_t(backColor_.b * color.b / 255)};
        if (alpha >= 0.5f)
            renderer.drawRect(own, transform,
                              Color4B(tint, static_cast<std::uint8_t>(std::lround(alpha))));
    }
    if (!image_) return;
    const Size& pic = image_->getContentSize();
    if (pic.width <= 0 || pic.height <= 0) return;
    AffineTransform fit =
        stretchImage_ && own.width > 0 && own.height > 0
            ? AffineTransform::scale(own.width / pic.width, own.height / pic.height)
            : AffineTransform::translation((own.width - pic.width) / 2,
                                           (own.height - pic.height) / 2);
    image_->draw(renderer, transform.concat(fit), opacity, color);
}

}  // namespace eng
