/*
 * Dissolves a zombie bubble: its cell is emptied at once, then the swell, the floating step and
 * the removal run in sequence on the bubble itself.
 */
#include "effects/lazy_bubble_effect.h"

#include "board/bubble.h"
#include "board/play_scene.h"
#include "effects/effect_kit.h"
#include "engine/actions/actions.h"

namespace {

// A zombie swells by half in 0.2 s as it dissolves.
constexpr float kDissolveSeconds = 0.2f;
constexpr float kDissolveScale = 1.5f;

}  // namespace

void LazyBubbleEffect::createEffect(Bubble* z) {
    if (!z) return;
    z->showFrame("zombie2.png");
    EffectKit::emptyCell(EffectKit::sceneOf(z), z);
    z->runAction(eng::Sequence::create(
        eng::ScaleBy::create(kDissolveSeconds, kDissolveScale),
        eng::CallFuncN::create([](eng::Node* n) { LazyBubbleEffect().onEffectEnd(n); }),
        eng::RemoveSelf::create()));
    EffectKit::playSound(Sound::LazyBubbleHit);
}

// The sequence calls this before RemoveSelf, so the scene is looked up before the bubble removes
// itself.
void LazyBubbleEffect::onEffectEnd(eng::Node* node) {
    EffectKit::floatingStep(EffectKit::sceneOf(node));
}
