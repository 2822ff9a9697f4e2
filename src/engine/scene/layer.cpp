/*
 * Builds a container sized to the director's window, placed by its origin but still pivoting about
 * its centre.
 */
#include "engine/scene/layer.h"

#include "engine/scene/director.h"

namespace eng {

Layer* Layer::create() {
    auto* layer = new Layer();
    return keepIf(layer, layer->init());
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace eng
