/*
 * Derives the layout frame and its scale from the visible game frame and keeps both in one cache.
 * The two getters and addFittedRoot all go through it, so positions taken from the frame match the
 * root they are put in.
 */
#include "screens/screen_fit.h"

#include <algorithm>

#include "engine/scene/director.h"
#include "engine/scene/node.h"

namespace {

// The fitted frame, worked out again whenever the visible frame it stands for changes.
struct Fit {
    eng::Size visible;
    eng::Vec2 origin;
    AppVisibleGameFrame frame;
    float scale = 1;
};

// Returns the single cached entry, which is updated in place: a reference kept from fittedFrame
// shows new values once the visible frame has changed.
Fit& fit() {
    static Fit cached;
    const AppVisibleGameFrame& real = g_visibleframeRect;
    if (cached.visible == real.visibleSize && cached.origin == real.visibleOrigin &&
        cached.frame.scaleFactor > 0)
        return cached;
    cached.visible = real.visibleSize;
    cached.origin = real.visibleOrigin;
    cached.frame = real;
    cached.scale = 1;
    const eng::Size design = eng::Director::getInstance()->getDesignResolutionSize();
    if (real.visibleHeight > 0 && real.visibleHeight < design.height) {
        // With a design height of 1024 and 432 visible, the scale is about 0.42.
        cached.scale = real.visibleHeight / design.height;
        cached.frame.initialize(design, eng::Vec2(0, 0));
        cached.frame.scaleFactor = std::min(design.width / float(baseBoardWidth()), 1.0f);
    }
    // A scale factor of zero would shrink the content to nothing and also make every call miss the
    // cache.
    if (cached.frame.scaleFactor <= 0) cached.frame.scaleFactor = 1;
    return cached;
}

}  // namespace

const AppVisibleGameFrame& fittedFrame() {
    return fit().frame;
}

float fittedScale() {
    return fit().scale;
}

eng::Node* addFittedRoot(eng::Node* parent, int z) {
    eng::Node* root = eng::Node::create();
    if (!root || !parent) return root;
    const float k = fittedScale();
    const eng::Vec2 fittedCentre = fittedFrame().center;
    const eng::Vec2 realCentre = g_visibleframeRect.center;
    // The fitted frame's centre lands on the visible frame's centre.
    root->setAnchorPoint(eng::Vec2(0, 0));
    root->setScale(k);
    // A point p of the root appears at position + p * k. With k 0.5, a fitted centre of 512 and a
    // real one of 300, the position is 44, and 44 + 256 gives 300 again.
    root->setPosition(realCentre.x - fittedCentre.x * k, realCentre.y - fittedCentre.y * k);
    parent->addChild(root, z);
    return root;
}
