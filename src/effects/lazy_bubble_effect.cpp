/*
 * Takes a bubble off the board, then swells it to 1.5 times its size and removes the node.
 */
#include "effects/lazy_bubble_effect.h"

#include "board/bubble.h"
#include "board/play_scene.h"
#include "effects/effect_kit.h"
#include "engine/actions/actions.h"

void LazyBubbleEffect::createEffect(Bubble* z) {
    if (!z) return;
    z->showFrame("zombie2.png");
    // Emptied before the swell, so that the floating step after it finds the cell already free.
    EffectKit::emptyCell(EffectKit::sceneOf(z), z);
    z->runAction(eng::Sequence::create(
        eng::ScaleBy::create(0.2f, 1.5f),
        eng::CallFuncN::create([](eng::Node* n) { LazyBubbleEffect().onEffectEnd(n); }),
        eng::RemoveSelf::create()));
    EffectKit::playSound(Sound::LazyBubbleHit);
}

void LazyBubbleEffect::onEffectEnd(eng::Node* node) {
    EffectKit::floatingStep(EffectKit::sceneOf(node));
}
