#include "effects/bomb_exlode_effect.h"

#include <vector>

#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/grid_cells.h"
#include "board/my_game_scene.h"
#include "board/play_scene.h"
#include "effects/bubble_explode.h"
#include "effects/cage_bubble_explode.h"
#include "effects/effect_kit.h"
#include "effects/lazy_bubble_effect.h"
#include "effects/wood_bubble_effect.h"
#include "engine/actions/actions.h"
#include "engine/scene/sprite.h"

namespace {

const char* const kBoomName = "bombblast";

// How a bubble the blast takes goes: each kind with its own effect.
void goes(PlayScene* scene, Bubble* n) {
    const int code = n->image_id;
    if (n->category == 1 && code == BubbleKind::HIDDEN) {
        // A hidden bubble vanishes without being revealed.
        EffectKit::emptyCell(scene, n);
        EffectKit::removeBubble(n);
        return;
    }
    n->isBursting = true;
    if (n->category == 5 ||
        (n->category == 1 && (code == BubbleKind::HURDLE || code == BubbleKind::WOOD_CRACKED)))
        WoodBubbleEffect().createEffect(n, true);
    else if (n->category == 1 && code == BubbleKind::ZOMBIE)
        LazyBubbleEffect().createEffect(n);
    else
        BubbleExplode().createExplosion(n);  // plain, spelled, glass, rainbow
}

// How a neighbour of the blast reacts, as the kinds' table says. It is present and not bursting.
void react(PlayScene* scene, Bubble* n) {
    using Struck = BubbleKind::Struck;
    switch (BubbleKind::struckByBlast(n->image_id, n->category)) {
        case Struck::Stays:
            // Whole wood throws its pieces and stays on the board; it is not marked as going,
            // or no later fall, blast or eliminator would ever take it away.
            if (n->category == 1 && n->image_id == BubbleKind::WOOD)
                WoodBubbleEffect().createEffect(n, false);
            break;
        case Struck::GoesOff:
            n->isBursting = true;
            BombExlodeEffect().createExplosion(n);
            break;
        case Struck::Frees:
            n->showFrame("blur.png");
            n->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            n->isBursting = true;
            CageBubbleExplode().createExplosion(n);
            scene->gameScene->convert_ToPhysicsBubbles(n);
            EffectKit::emptyCell(scene, n);
            break;
        case Struck::Goes:
        case Struck::Bursts:
            goes(scene, n);
            break;
    }
}

}  // namespace

void BombExlodeEffect::createExplosion(Bubble* b) {
    if (!b) return;
    // A bomb goes off once: one that is going off already (its blast sprite is on it) is left to
    // that blast, and a bomb going off is bursting, so no other blast or eliminator picks it.
    if (b->getChildByName(kBoomName)) return;
    // Set before the sequence starts, so that when two bombs are adjacent the second one's blast
    // skips the first.
    b->isBursting = true;
    const float w = static_cast<float>(Bubble::cellWidth());
    eng::Sprite* boom = EffectKit::frameSprite("boom1.png");
    boom->setName(kBoomName);
    boom->setScale(3.0f);
    // Half a cell each way is the middle of a cell-wide bubble in its own coordinates; a cell
    // width of 40 would give (20, 20).
    boom->setPosition(w / 2, w / 2);
    b->addChild(boom);
    EffectKit::playSound(Sound::Bomb);
    // The neighbours react before the animations begin, so the board changes at the start of the
    // blast while the bomb itself goes at the end.
    boom->runAction(eng::Sequence::create(
        eng::CallFuncN::create([](eng::Node* n) { EffectKit::addDimmer(EffectKit::sceneOf(n)); }),
        eng::CallFuncN::create([](eng::Node* n) { BombExlodeEffect().onEffectEnd(n); }),
        EffectKit::animation("BombExplosionAnimation"), EffectKit::animation("ww"),
        EffectKit::animation("BombExplosionAnimation1"), eng::CallFuncN::create([](eng::Node* n) {
            EffectKit::removeDimmer(EffectKit::sceneOf(n));
        }),
        eng::CallFuncN::create([](eng::Node* n) {
            auto* bomb = dynamic_cast<Bubble*>(n->getParent());
            // The scene is looked up while the blast sprite is still attached to the bomb, because
            // the steps below need it after the bomb has been removed.
            PlayScene* scene = EffectKit::sceneOf(n);
            if (!bomb) return;
            EffectKit::emptyCell(scene, bomb);
            // The bomb goes with its blast sprite, whose sequence ends here.
            EffectKit::removeBubble(bomb);
            // This comes after the cell is emptied, so bubbles that hung from the bomb alone no
            // longer count as held by it.
            EffectKit::floatingStep(scene);
        }),
        eng::RemoveSelf::create()));
}

void BombExlodeEffect::onEffectEnd(eng::Node* boom) {
    auto* bomb = dynamic_cast<Bubble*>(boom ? boom->getParent() : nullptr);
    PlayScene* scene = EffectKit::sceneOf(bomb);
    if (!bomb || !EffectKit::levelOf(scene)) return;
    const eng::Vec2 p = bomb->getPosition();

    std::vector<eng::Vec2> shake;
    // Cells hold the column in x and the row in y, while the neighbour functions take row first;
    // hence the swapped (y, x) in the nested calls.
    for (const eng::Vec2& cell : scene->neighbour_BubblesPositionList(bomb->row, bomb->column)) {
        if (GridCells::isNoCell(cell)) continue;
        Bubble* n = EffectKit::bubbleIn(scene, cell);
        // The shock wave spreads from neighbours that react, so a bomb surrounded by empty or
        // bursting cells shakes nothing.
        if (!n || n->isBursting) continue;
        react(scene, n);
        // From here on the cell is used and not the bubble, which react() may have removed from
        // the board.
        for (const eng::Vec2& near : scene->neighbour_BubblesPositionList(
                 static_cast<int>(cell.y), static_cast<int>(cell.x))) {
            shake.push_back(near);
            if (GridCells::isNoCell(near)) continue;
            for (const eng::Vec2& far : scene->neighbour_BubblesPositionList(
                     static_cast<int>(near.y), static_cast<int>(near.x)))
                shake.push_back(far);
        }
    }
    for (const eng::Vec2& cell : shake) {
        // The outer ring is collected without a check, so entries for cells outside the board,
        // with y at -1, are dropped here.
        if (cell.y == -1) continue;
        // The grid is read again after all reactions, so a cell emptied by the blast gives null
        // and is skipped.
        Bubble* s = EffectKit::bubbleIn(scene, cell);
        if (!s) continue;
        // The direction points away from the bomb. A bubble directly to its right has d = (1, 0),
        // so it moves 15 to the right in 0.3 seconds and back in 1.5. The two moves cancel out; a
        // cell listed more than once gets several such pairs, which also add up to nothing.
        const eng::Vec2 d = (s->getPosition() - p).getNormalized();
        s->runAction(eng::Sequence::create(
            eng::EaseQuadraticActionOut::create(eng::MoveBy::create(0.3f, d * 15.0f)),
            eng::EaseQuadraticActionOut::create(eng::MoveBy::create(1.5f, d * -15.0f))));
    }
}
