/*
 * Swells a hidden bubble, strips its children and plays a glare on it as a child. When the
 * animation ends, the glare's own callbacks first set the bubble back to the plain scale factor
 * and then remove the glare.
 */
#include "effects/hidden_bubble_explode.h"

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "effects/effect_kit.h"
#include "engine/actions/actions.h"
#include "engine/scene/sprite.h"

namespace {

// A hidden bubble swells to 1.3 (times the scale factor) as it is revealed.
constexpr float kRevealScale = 1.3f;

}  // namespace

void HiddenBubbleExplode::createExplosion(Bubble* b) {
    if (!b) return;
    const float s = g_visibleframeRect.scaleFactor;
    b->setScale(kRevealScale * s);
    // Must come before the glare is added, or the glare would be removed with the old children.
    b->removeAllChildrenWithCleanup(true);
    eng::Sprite* glare = EffectKit::frameSprite("glare0.png");
    const eng::Rect box = b->getBoundingBox();
    glare->setPosition(box.size.width / 2, box.size.height / 2);
    b->addChild(glare);
    glare->runAction(eng::Sequence::create(
        EffectKit::animation("hiddenExplode"), eng::CallFuncN::create([s](eng::Node* n) {
            if (n->getParent()) n->getParent()->setScale(s);
        }),
        eng::CallFuncN::create([](eng::Node* n) { HiddenBubbleExplode().onEffectEnd(n); })));
}

void HiddenBubbleExplode::onEffectEnd(eng::Node* node) {
    if (node && node->getParent()) node->removeFromParentAndCleanup(true);
}
