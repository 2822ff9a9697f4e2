/*
 * Collects shapes, text and images as nodes under one root and renders them only when the picture
 * is saved. Each drawing call builds a node, places it in pixels and hangs it under the root; save
 * walks that tree once through a draw queue into a software renderer of the picture's size. A
 * shape that cannot be made is left out without a report, and only save returns an error.
 */
#include "headless/picture.h"

#include <cmath>

#include "engine/assets/texture2d.h"
#include "engine/base/affine_transform.h"
#include "engine/render/draw_queue.h"
#include "engine/render/software/software_renderer.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace {

constexpr const char* kFont = "Panel/newFont/simpleAlphabet.fnt";

}  // namespace

Picture::Picture(int width, int height, eng::Color4B background)
    : width_(width), height_(height), background_(background), root_(eng::Node::create()) {
    // The picture holds its own reference to the root for its whole life; the destructor gives it
    // back.
    root_->retain();
}

Picture::~Picture() {
    root_->release();
}

void Picture::rect(float x, float y, float w, float h, eng::Color4B colour) {
    // A chart can pass a bar of no height without testing for it first.
    if (w <= 0 || h <= 0) return;
    eng::LayerColor* layer = eng::LayerColor::create(colour, w, h);
    if (!layer) return;
    layer->setPosition(x, y);
    root_->addChild(layer);
}

void Picture::line(float x0, float y0, float x1, float y1, float thickness, eng::Color4B colour) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Two equal points give no direction to turn the layer to.
    if (length <= 0) return;
    eng::LayerColor* layer = eng::LayerColor::create(colour, length, thickness);
    if (!layer) return;
    // The layer turns about its own bottom-left corner, moved down by half the thickness.
    layer->setIgnoreAnchorPointForPosition(false);
    layer->setAnchorPoint(eng::Vec2(0, 0.5f));
    layer->setPosition(x0, y0);
    // atan2 gives a counter-clockwise angle in radians, while the node takes degrees of the
    // opposite sense: a line rising at 45 degrees is set to -45.
    layer->setRotation(-std::atan2(dy, dx) * 180.0f / 3.14159265f);
    root_->addChild(layer);
}

void Picture::text(const std::string& text, float x, float y, float size, eng::Color3B colour,
                   Align align) {
    eng::Label* label = eng::Label::createWithBMFont(kFont, text);
    if (!label) return;
    // The font's capitals stand about two thirds of its line height.
    label->setBMFontSize(size * 1.5f);
    label->setColor(colour);
    const float anchorX = align == Align::Left ? 0.0f : align == Align::Centre ? 0.5f : 1.0f;
    label->setAnchorPoint(eng::Vec2(anchorX, 0.5f));
    label->setPosition(x, y);
    root_->addChild(label);
}

void Picture::image(const std::vector<std::uint8_t>& rgba, int pixelsWide, int pixelsHigh, float x,
                    float y, float w, float h) {
    if (pixelsWide <= 0 || pixelsHigh <= 0) return;
    auto* texture = new eng::Texture2D();
    if (!texture->initWithRgba(pixelsWide, pixelsHigh, rgba)) {
        texture->release();
        return;
    }
    eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
    // Released before the sprite is tested, so the reference from new is given back whether or not
    // the sprite was made.
    texture->release();
    if (!sprite) return;
    sprite->setAnchorPoint(eng::Vec2(0, 0));
    sprite->setPosition(x, y);
    // Scaling is per axis: 200 pixels drawn into a width of 100 give 0.5, and the proportions may
    // change.
    sprite->setScaleX(w / static_cast<float>(pixelsWide));
    sprite->setScaleY(h / static_cast<float>(pixelsHigh));
    root_->addChild(sprite);
}

// The renderer and queue are made afresh, so a picture can be saved, drawn on further and saved
// again.
bool Picture::save(const std::string& path, std::string& why) const {
    eng::SoftwareRenderer renderer(width_, height_);
    eng::DrawQueue queue(renderer);
    queue.beginFrame(eng::AffineTransform::identity(), background_);
    root_->visit(queue, eng::AffineTransform::identity(), 1.0f, eng::Color3B::WHITE);
    queue.endFrame();
    return renderer.writePng(path, why);
}
