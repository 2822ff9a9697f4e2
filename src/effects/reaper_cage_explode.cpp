/*
 * Jolts the bubbles linked to a caged reaper, takes the reaper and its neighbours off the board,
 * then raises the target count and updates the label. The linked bubbles are gathered while the
 * reaper still holds its cell.
 */
#include "effects/reaper_cage_explode.h"

#include "board/bubble.h"
#include "board/level.h"
#include "board/play_scene.h"
#include "effects/effect_kit.h"
#include "effects/level_target_count_effect.h"
#include "engine/actions/actions.h"

namespace {

// The reaper's cage mates jolt 40 units away from it and back, 0.2 s each way.
constexpr float kJoltSeconds = 0.2f;
constexpr float kJoltDistance = 40.0f;

}  // namespace

void ReaperCageExplode::createExplosion(Bubble* r) {
    PlayScene* scene = EffectKit::sceneOf(r);
    Level* level = EffectKit::levelOf(scene);
    if (!r || !level) return;
    for (Bubble* b : scene->findLinked_Bubble(r, false, false)) {
        if (!b) continue;
        // Points from the linked bubble towards the reaper, so the negative distance pushes it
        // away: directly right of the reaper, d is (-1, 0) and the move is (40, 0).
        const eng::Vec2 d = (r->getPosition() - b->getPosition()).getNormalized();
        auto* jolt =
            eng::EaseBackInOut::create(eng::MoveBy::create(kJoltSeconds, d * -kJoltDistance));
        b->runAction(eng::Sequence::create(jolt, jolt->reverse()));
    }
    EffectKit::emptyCell(scene, r);
    for (Bubble* cage : scene->neighbour_BubblesList(r->row, r->column)) {
        if (!cage) continue;
        EffectKit::emptyCell(scene, cage);
        EffectKit::removeBubble(cage);
    }
    EffectKit::removeBubble(r);
    if (!level->reaperCells.empty()) level->reaperCells.pop_back();
    scene->collectedTargets += 1;
    EffectKit::stopInputIfTargetReached(scene);
    LevelTargetCountEffect().createEffect(scene);
    EffectKit::floatingStep(scene);
}
