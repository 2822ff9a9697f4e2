/*
 * Swells a bubble to 1.3 times its normal scale and plays a glare on it as a child; when the glare
 * ends, the scale goes back to normal and the glare is removed.
 */
#include "effects/hidden_bubble_explode.h"

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "effects/effect_kit.h"
#include "engine/actions/actions.h"
#include "engine/scene/sprite.h"

void HiddenBubbleExplode::createExplosion(Bubble* b) {
    if (!b) return;
    const float s = g_visibleframeRect.scaleFactor;
    b->setScale(1.3f * s);
    // Cleared before the glare is added, or the glare would go too.
    b->removeAllChildrenWithCleanup(true);
    eng::Sprite* glare = EffectKit::frameSprite("glare0.png");
    const eng::Rect box = b->getBoundingBox();
    glare->setPosition(box.size.width / 2, box.size.height / 2);
    b->addChild(glare);
    glare->runAction(eng::Sequence::create(
        EffectKit::animation("hiddenExplode"), eng::CallFuncN::create([s](eng::Node* n) {
            // The parent is the bubble, so its scale has to be restored before the next callback
            // detaches the glare.
            if (n->getParent()) n->getParent()->setScale(s);
        }),
        eng::CallFuncN::create([](eng::Node* n) { HiddenBubbleExplode().onEffectEnd(n); })));
}

void HiddenBubbleExplode::onEffectEnd(eng::Node* node) {
    if (node && node->getParent()) node->removeFromParentAndCleanup(true);
}
