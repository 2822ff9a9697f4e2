/*
 * Takes one bubble off the board in the way its category asks for. An ordinary or glass bubble
 * gives up its cell first, plays its animation, and only then reaches onEffectEnd, which scores,
 * counts targets, stops input if the target is met and lets unsupported bubbles fall. Other
 * categories are passed to another effect or removed on the spot. Cells, collected targets and top
 * markers live in the scene and its level, so the handlers find them again by climbing from the
 * node, which must still be attached when they run.
 */
#include "effects/bubble_explode.h"

#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/level.h"
#include "board/my_game_scene.h"
#include "board/play_scene.h"
#include "effects/bomb_exlode_effect.h"
#include "effects/cage_bubble_explode.h"
#include "effects/effect_kit.h"
#include "effects/level_target_count_effect.h"
#include "effects/score_effect.h"
#include "engine/actions/actions.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

namespace {

// A burst bubble swells to 1.2 and scores 20; a bonus bubble bursting at the end scores 200.
constexpr float kBurstScale = 1.2f;
constexpr int kBurstPoints = 20;
constexpr int kBonusBurstPoints = 200;
// A cleared top cell gets a marker; a copy of it flies to the target icon: 0.3 s up and swelling
// to 1.5, then 0.3 s to the icon shrinking to 0.1, turning its animation 20 times on the way.
constexpr float kTopMarkerScale = 0.6f;
constexpr int kFlyerZOrder = 45;
constexpr int kFlyerTurns = 20;
constexpr float kFlyerLegSeconds = 0.3f;
constexpr float kFlyerRiseScale = 1.5f;
constexpr float kFlyerArriveScale = 0.1f;

}  // namespace

void BubbleExplode::createExplosion(Bubble* b) {
    if (!b) return;
    // Looked up before anything else because the search climbs the bubble's parents, and some
    // branches below detach the bubble and then still need the scene.
    PlayScene* scene = EffectKit::sceneOf(b);
    // Glass is recognised by its image, whatever its category, so this test has to come before the
    // switch.
    if (b->category == 0 || b->image_id == BubbleKind::GLASS) {
        b->setName("simplebubble");
        b->setScale(kBurstScale);
        // The cell is free from the first frame of the burst, while the node lives on with its row
        // and column, which onEffectEnd reads.
        EffectKit::emptyCell(scene, b);
        // RemoveSelf must stay last: once detached, the bubble would no longer lead onEffectEnd to
        // its scene.
        b->runAction(eng::Sequence::create(
            EffectKit::animation("bubbleburst"),
            eng::CallFuncN::create([](eng::Node* n) { BubbleExplode().onEffectEnd(n); }),
            eng::RemoveSelf::create()));
    } else {
        switch (b->category) {
            case 1:
                if (b->image_id == BubbleKind::BOMB) BombExlodeEffect().createExplosion(b);
                break;
            case 2:
                if (b->image_id == BubbleKind::RAINBOW || b->image_id == BubbleKind::QUESTION) {
                    EffectKit::emptyCell(scene, b);
                    EffectKit::removeBubble(b);
                    // No animation follows here, so there is no end handler to start the fall; it
                    // is done at once, after the cell has been emptied.
                    if (scene && scene->gameScene) {
                        scene->findAndProcessFloatingBubbles(0);
                        scene->remove_EmptyRows();
                    }
                }
                break;
            case 3:
                // The cage effect reads the bubble's parent, position and scene, so it has to run
                // before the bubble is removed.
                CageBubbleExplode().createExplosion(b);
                EffectKit::emptyCell(scene, b);
                EffectKit::removeBubble(b);
                break;
            case 4:
                EffectKit::emptyCell(scene, b);
                EffectKit::removeBubble(b);
                break;
            default:
                break;
        }
    }
    EffectKit::playSound(Sound::BubblePop);
}

void BubbleExplode::onEffectEnd(eng::Node* node) {
    auto* b = dynamic_cast<Bubble*>(node);
    PlayScene* scene = EffectKit::sceneOf(node);
    Level* level = EffectKit::levelOf(scene);
    if (!b || !level) return;
    const bool glass = b->image_id == BubbleKind::GLASS;
    const int type = static_cast<int>(level->gameType);
    if (!glass) {
        eng::Node* parent = type == Level::ROTATING ? static_cast<eng::Node*>(scene)
                                                    : scene->gameScene->bubbleLayer;
        ScoreEffect().createEffect(scene, b->getPosition(), kBurstPoints, parent);
    }
    // Counting ends at the target: with a target of 3 and 2 collected, this burst can make it 3,
    // and later bursts leave it there. Glass neither scores nor counts.
    if (scene->collectedTargets < level->target && !glass) {
        if (type == Level::ROTATING) {
            if (!level->anchorCells.empty()) {
                const eng::Vec2 pivotCell = level->anchorCells.front();
                Bubble* pivot = EffectKit::bubbleIn(scene, pivotCell);
                // The pivot is free when it exists and its neighbour cells are all empty; one
                // remaining bubble is enough to hold it. The bubble that has just burst does not
                // hold it, since its cell was emptied when the burst began.
                bool free = pivot != nullptr;
                for (Bubble* n : scene->neighbour_BubblesList(static_cast<int>(pivotCell.y),
                                                              static_cast<int>(pivotCell.x)))
                    if (n) free = false;
                if (free) {
                    scene->collectedTargets += 1;
                    pivot->removeFromParent();
                    // With the cell empty, the next burst finds no pivot there, so the same one is
                    // not counted twice.
                    EffectKit::setCell(scene, pivotCell, nullptr);
                    // No freed character flies to the target panel: the label is refreshed
                    // here, which also starts the final spark once the target is met.
                    LevelTargetCountEffect().createEffect(scene);
                }
            }
        } else if (type == Level::CLEAR_THE_TOP && b->row == 0 && level->reaperCells.empty()) {
            scene->collectedTargets += 1;
            EffectKit::playSound(Sound::SpecialObject);
            markTopCell(b);
        }
    }
    // Comes after the counting above, so the burst that meets the target also stops the input.
    EffectKit::stopInputIfTargetReached(scene);
    EffectKit::floatingStep(scene);
}

// Relies on onEffectEnd having checked the scene and the level; only the layer and the column are
// tested here.
void BubbleExplode::markTopCell(Bubble* b) {
    PlayScene* scene = EffectKit::sceneOf(b);
    Level* level = EffectKit::levelOf(scene);
    eng::Layer* layer = scene->gameScene->bubbleLayer;
    if (!layer || b->column < 0) return;
    const eng::Vec2 at = Bubble::calculate_Spritepos(eng::Vec2(static_cast<float>(b->column), 0));

    eng::Sprite* marker = EffectKit::frameSprite("atomic0.png");
    marker->setScale(kTopMarkerScale);
    marker->setPosition(at);
    layer->addChild(marker);
    const auto column = static_cast<std::size_t>(b->column);
    // The list grows on demand: with 3 entries and column 5 it becomes 6 long, the new slots null
    // until their columns are marked.
    if (level->topMarkers.size() <= column) level->topMarkers.resize(column + 1, nullptr);
    // A column keeps one marker: clearing the same top cell again replaces the old sprite instead
    // of stacking another on it.
    if (eng::Sprite* old = level->topMarkers[column]) old->removeFromParent();
    level->topMarkers[column] = marker;

    eng::Sprite* flyer = EffectKit::frameSprite("atomic0.png");
    flyer->setPosition(at);
    flyer->setGlobalZOrder(kFlyerZOrder);
    flyer->setName("leveltargetsprite");
    layer->addChild(flyer);

    // Used when the panel or icon is absent: it equals the end of the first leg, so the flyer then
    // just shrinks on the spot.
    eng::Vec2 iconAt = at - eng::Vec2(0, 100);
    eng::Node* icon =
        scene->targetPanel ? scene->targetPanel->getChildByName("targeticon") : nullptr;
    // The icon's position is in its own parent's space, the flyer's in the layer's, so it is
    // converted by way of world coordinates.
    if (icon && icon->getParent())
        iconAt =
            layer->convertToNodeSpace(icon->getParent()->convertToWorldSpace(icon->getPosition()));

    // Runs alongside the movement sequence below rather than before it, so the frames turn while
    // the flyer travels.
    flyer->runAction(eng::Repeat::create(EffectKit::animation("atomic"), kFlyerTurns));
    flyer->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(kFlyerLegSeconds, kFlyerRiseScale),
                           eng::MoveTo::create(kFlyerLegSeconds, at - eng::Vec2(0, 100))),
        eng::Spawn::create(eng::ScaleTo::create(kFlyerLegSeconds, kFlyerArriveScale),
                           eng::MoveTo::create(kFlyerLegSeconds, iconAt)),
        eng::CallFuncN::create([](eng::Node* n) {
            // The label is refreshed on landing, 0.3 + 0.3 = 0.6 s after onEffectEnd has already
            // raised the count.
            if (PlayScene* s = EffectKit::sceneOf(n)) LevelTargetCountEffect().createEffect(s);
        })));
}

// The burst is a separate sprite beside the given one, so it plays on after the caller removes the
// original. A sprite without a parent is ignored, as there would be nowhere to put the burst.
void BubbleExplode::createBubbleExplosion(eng::Sprite* sprite) {
    if (!sprite || !sprite->getParent()) return;
    eng::Node* parent = sprite->getParent();
    eng::Sprite* burst = EffectKit::frameSprite("bubble_burst_1.png");
    burst->setScale(kBurstScale);
    burst->setPosition(sprite->getPosition());
    parent->addChild(burst);
    EffectKit::playSound(Sound::BubblePop);
    // Copied into the callback by value, because the original sprite may be gone when the burst
    // ends.
    const eng::Vec2 at = sprite->getPosition();
    burst->runAction(eng::Sequence::create(
        EffectKit::animation("bubbleburst"), eng::CallFuncN::create([at](eng::Node* n) {
            auto* scene = dynamic_cast<PlayScene*>(n->getParent());
            if (!scene) scene = EffectKit::sceneOf(n);
            if (scene && scene->gameScene)
                ScoreEffect().createEffect(scene, at, kBonusBurstPoints,
                                           scene->gameScene->bubbleLayer);
        }),
        eng::RemoveSelf::create()));
}
