/*
 * Fills a rectangle with a single colour on top of the plain layer set-up. Creation stores the
 * colour, alpha and size in the node's own fields, and draw turns them back into one renderer
 * call.
 */
#include "engine/scene/layer_color.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"
#include "engine/scene/director.h"

namespace eng {

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    return keepIf(layer, layer->initWithColor(color));
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    return keepIf(layer, layer->initWithColor(color, width, height));
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The base init sets the window size, so the requested size has to be applied after it.
    // Negative sides become 0.
    if (!Layer::init()) return false;
    setColor(color.rgb());
    setOpacity(color.a);
    setContentSize(Size(std::max(0.0f, width), std::max(0.0f, height)));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform, float opacity,
                      const Color3B& color) {
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    // Opacity 0.5 gives 127.5, which rounds to 128; anything that rounds to 0 is not drawn.
    auto alpha = static_cast<std::uint8_t>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255));
    if (alpha == 0) return;
    renderer.drawRect(size, transform, Color4B(color, alpha));
}

}  // namespace eng
