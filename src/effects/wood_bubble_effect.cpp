/*
 * Breaks a bubble into falling pieces whose picture depends on its kind. createEffect only
 * schedules the break: the pieces and the floating step come from onEffectEnd, run as an action on
 * the bubble. With destroy set, the bubble is removed right after that action.
 */
#include "effects/wood_bubble_effect.h"

#include <string>

#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/play_scene.h"
#include "effects/effect_kit.h"
#include "effects/falling_effect.h"
#include "engine/actions/actions.h"

namespace {

// A broken bubble falls apart in six pieces, pictures "<piece>1.png" to "<piece>6.png".
constexpr int kPieceCount = 6;

}  // namespace

void WoodBubbleEffect::createEffect(Bubble* b, bool destroy) {
    if (!b) return;
    auto end = eng::CallFuncN::create([](eng::Node* n) { WoodBubbleEffect().onEffectEnd(n); });
    if (destroy) {
        // Emptied first, so the floating step in onEffectEnd already finds the cell free.
        EffectKit::emptyCell(EffectKit::sceneOf(b), b);
        b->runAction(eng::Sequence::create(end, eng::RemoveSelf::create()));
    } else {
        b->runAction(end);
    }
}

void WoodBubbleEffect::onEffectEnd(eng::Node* node) {
    auto* b = dynamic_cast<Bubble*>(node);
    PlayScene* scene = EffectKit::sceneOf(node);
    if (!b || !scene) return;
    // Goes through world space because the pieces are added to the scene, while the bubble's
    // position is relative to its own parent.
    const eng::Vec2 at =
        scene->convertToNodeSpace(b->getParent()->convertToWorldSpace(b->getPosition()));
    std::string piece = "icepiece";
    if (b->image_id == BubbleKind::WOOD || b->image_id == BubbleKind::WOOD_CRACKED)
        piece = "piece";
    else if (b->image_id == BubbleKind::HURDLE)
        piece = "hurdlepiece";
    for (int i = 1; i <= kPieceCount; ++i) {
        FallingEffect* debris =
            FallingEffect::createWithFrameCache(piece + std::to_string(i) + ".png");
        if (!debris) continue;
        debris->initialize();
        debris->setPosition(at);
        scene->addChild(debris);
        scene->debrisEffects.push_back(debris);
    }
    EffectKit::floatingStep(scene);
}
