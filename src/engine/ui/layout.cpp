/*
 * Keeps one retained picture outside the child list and paints it centred whenever the layout is
 * drawn, so swapping the picture is only a matter of exchanging references.
 */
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
    // The new picture is retained before the old one is released, so even the same sprite coming
    // back would survive the swap.
    if (picture) picture->retain();
    if (image_) image_->release();
    image_ = picture;
}

void Layout::draw(Renderer& renderer, const AffineTransform& transform, float opacity,
                  const Color3B& color) {
    if (!image_) return;
    const Size& own = getContentSize();
    const Size& pic = image_->getContentSize();
    if (pic.width <= 0 || pic.height <= 0) return;
    // A picture 120 wide in a layout 200 wide moves right by 40; one 300 wide moves by -50 and
    // sticks out evenly.
    const AffineTransform fit =
        AffineTransform::translation((own.width - pic.width) / 2, (own.height - pic.height) / 2);
    image_->draw(renderer, transform.concat(fit), opacity, color);
}

}  // namespace eng
