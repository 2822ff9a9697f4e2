#include "effects/row_elimanator.h"

#include <algorithm>
#include <vector>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/level.h"
#include "board/my_game_scene.h"
#include "board/play_scene.h"
#include "effects/bomb_exlode_effect.h"
#include "effects/bubble_explode.h"
#include "effects/cage_bubble_explode.h"
#include "effects/effect_kit.h"
#include "effects/lazy_bubble_effect.h"
#include "effects/wood_bubble_effect.h"
#include "engine/actions/actions.h"

namespace {

// The row rule, as the kinds' table says: deals with one entry of the row and says whether it
// stays to burst (plain bubbles burst with the row on a scrolling board; what the sweep leaves
// goes back to the board from the burst queue).
bool keepsToBurst(PlayScene* scene, Level* level, Bubble* b) {
    using Struck = BubbleKind::Struck;
    if (!b) return false;
    // A bubble already on its way out (bursting, blasting, breaking) is left to that effect, so
    // that nothing goes off twice; so is a row eliminator already released.
    if (b->isBursting) return false;
    if (b->category == 2 && b->isReleased) return false;
    const int code = b->image_id;
    switch (BubbleKind::struckBySweep(code, b->category)) {
        case Struck::Stays:
        case Struck::Bursts:
            return true;
        case Struck::GoesOff:
            b->isBursting = true;
            BombExlodeEffect().createExplosion(b);
            return false;
        case Struck::Frees:
            CageBubbleExplode().createExplosion(b);
            b->isBursting = true;
            EffectKit::emptyCell(scene, b);
            scene->gameScene->convert_ToPhysicsBubbles(b);
            return false;
        case Struck::Goes:
            break;
    }
    if (b->category == 1 && code == BubbleKind::GEAR) {
        const eng::Vec2 cell(static_cast<float>(b->column), static_cast<float>(b->row));
        auto& gears = level->gearCells;
        gears.erase(std::remove(gears.begin(), gears.end(), cell), gears.end());
    }
    const bool breaks = b->category == 5 || code == BubbleKind::HURDLE ||
                        code == BubbleKind::WOOD || code == BubbleKind::WOOD_CRACKED;
    if (breaks) {
        b->isBursting = true;
        WoodBubbleEffect().createEffect(b, true);
    } else if (code == BubbleKind::ZOMBIE) {
        b->isBursting = true;
        LazyBubbleEffect().createEffect(b);
    } else if (code == BubbleKind::GLASS) {
        b->isBursting = true;
        BubbleExplode().createExplosion(b);
    } else {
        // Power, hidden and spelled bubbles and gears simply leave.
        EffectKit::emptyCell(scene, b);
        EffectKit::removeBubble(b);
    }
    return false;
}

}  // namespace

void RowElimanator::createExplosion(Bubble* e) {
    if (!e) return;
    e->setBlendMode(eng::BlendMode::Additive);
    e->setLocalZOrder(200);
    // Only x is centred; y stays, so that the lightning keeps the height of its row.
    e->setPositionX(g_visibleframeRect.center.x);
    EffectKit::playSound(Sound::RowEliminator);
    e->runAction(eng::Sequence::create(
        eng::CallFuncN::create([](eng::Node* n) { RowElimanator().onEffectEnd(n); }),
        eng::CallFuncN::create([](eng::Node* n) { EffectKit::addDimmer(EffectKit::sceneOf(n)); }),
        EffectKit::animation("newLightining"), eng::CallFuncN::create([](eng::Node* n) {
            EffectKit::removeDimmer(EffectKit::sceneOf(n));
        }),
        eng::RemoveSelf::create()));
}

void RowElimanator::onEffectEnd(eng::Node* node) {
    auto* e = dynamic_cast<Bubble*>(node);
    PlayScene* scene = EffectKit::sceneOf(node);
    Level* level = EffectKit::levelOf(scene);
    if (!e || !level) return;
    const eng::Vec2 cell(static_cast<float>(e->column), static_cast<float>(e->row));
    if (scene->check_IsvalidPosition(cell) &&
        e->row < static_cast<int>(level->bubbleMatrix.size())) {
        // The bubble leaves its own cell first, or the walk below would treat it as one more entry
        // to clear.
        EffectKit::emptyCell(scene, e);
        // A copy is walked because the rule sets cells of the board row to null on the way.
        const std::vector<Bubble*> row = level->bubbleMatrix[static_cast<std::size_t>(e->row)];
        std::vector<Bubble*> kept;
        for (Bubble* b : row)
            if (keepsToBurst(scene, level, b)) kept.push_back(b);
        // On a rotating level the kept bubbles are not burst here, though the special ones have
        // been dealt with by now.
        if (level->gameType != Level::ROTATING) scene->eliminate_Row(kept);
    }
    EffectKit::floatingStep(scene);
}
