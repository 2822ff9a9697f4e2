#include "effects/gear_effect.h"

#include <algorithm>

#include "board/bubble.h"
#include "board/my_game_scene.h"
#include "board/play_scene.h"
#include "effects/effect_kit.h"
#include "engine/actions/actions.h"

namespace {

// A gear turns a sixth of a turn in half a second.
constexpr float kGearTurnSeconds = 0.5f;
constexpr float kGearTurnDegrees = 60.0f;

}  // namespace

void GearEffect::turnPath(PlayScene* scene, const std::vector<eng::Vec2>& path) {
    if (path.empty()) return;
    const std::size_t last = path.size() - 1;
    // The bubbles that turn, from the last path cell to the first.
    std::vector<Bubble*> moving;
    for (std::size_t i = path.size(); i-- > 0;)
        if (Bubble* b = EffectKit::bubbleIn(scene, path[i]))
            if (std::find(moving.begin(), moving.end(), b) == moving.end()) moving.push_back(b);

    // The board: every path cell but the last takes the bubble of the next one, the last the
    // bubble that was in the first.
    Bubble* first = EffectKit::bubbleIn(scene, path[0]);
    for (std::size_t i = 0; i < last; ++i) {
        Bubble* next = EffectKit::bubbleIn(scene, path[i + 1]);
        EffectKit::setCell(scene, path[i], next);
        if (next) next->reset_gridPosition(path[i]);
    }
    EffectKit::setCell(scene, path[last], first);
    if (first) first->reset_gridPosition(path[last]);

    // Each bubble slides to the cell the board now holds it in: the previous path cell, or,
    // where a reaper's path lists an empty cell twice, the cell the board hands it on to, so
    // that no bubble comes to rest away from its cell.
    for (Bubble* b : moving) {
        if (!b->isBursting) b->stopAllActions();
        const eng::Vec2 cell(static_cast<float>(b->column), static_cast<float>(b->row));
        b->runAction(eng::MoveTo::create(0.5f, Bubble::calculate_Spritepos(cell)));
    }
}

void GearEffect::createRotationEffect(Bubble* g) {
    PlayScene* scene = EffectKit::sceneOf(g);
    if (!g || !EffectKit::levelOf(scene)) return;
    MyGameScene::Cells toMove;
    MyGameScene::Cells emptyCells;
    MyGameScene::Cells gears;
    scene->gameScene->processBubbleGear(g, &toMove, &emptyCells, &gears);
    for (const eng::Vec2& cell : gears)
        if (Bubble* gear = EffectKit::bubbleIn(scene, cell))
            gear->runAction(eng::RotateBy::create(kGearTurnSeconds, kGearTurnDegrees));
    turnPath(scene, toMove);
    for (const eng::Vec2& cell : toMove)
        if (Bubble* b = EffectKit::bubbleIn(scene, cell)) b->isGearMoved = false;
    EffectKit::floatingStep(scene);
}
