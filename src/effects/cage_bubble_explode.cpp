/*
 * Plays the freeing of a caged bubble and counts it towards the level target. The blast starts at
 * once and a panda gets a sprite of its own, while the count, the label and the input stop follow
 * in the same call without waiting for either animation. Only the panda's sequence leads on to
 * onEffectEnd and the floating step.
 */
#include "effects/cage_bubble_explode.h"

#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/my_game_scene.h"
#include "board/play_scene.h"
#include "effects/effect_kit.h"
#include "effects/level_target_count_effect.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

namespace {

// The freed panda shows at 0.8, waits 0.2 s, then halves in 0.4 s as it fades out.
constexpr float kFreedPandaScale = 0.8f;
constexpr float kFreedPandaWait = 0.2f;
constexpr float kFreedPandaShrinkSeconds = 0.4f;

}  // namespace

void CageBubbleExplode::createExplosion(Bubble* b) {
    if (!b) return;
    PlayScene* scene = EffectKit::sceneOf(b);
    // The blast is added beside the bubble, not onto it, so it keeps playing when the caller
    // removes the bubble.
    if (eng::Node* parent = b->getParent()) {
        eng::Sprite* blast = EffectKit::frameSprite("blastcircular0.png");
        blast->setPosition(b->getPosition());
        parent->addChild(blast);
        blast->runAction(eng::Sequence::create(EffectKit::animation("blastcircular"),
                                               eng::RemoveSelf::create()));
    }
    if (b->image_id == BubbleKind::PANDA) {
        b->removeChildByName("pikaachoo", true);
        eng::Sprite* panda = eng::Sprite::create("freepanda.png");
        // An empty sprite takes the picture's place so that the sequence still runs and the
        // floating step still comes.
        if (!panda) {
            eng::log::warning("cage: no picture of the freed panda");
            panda = eng::Sprite::create();
        }
        panda->setScale(kFreedPandaScale);
        panda->setPosition(b->getPosition());
        if (scene && scene->gameScene && scene->gameScene->bubbleLayer)
            scene->gameScene->bubbleLayer->addChild(panda);
        b->removeAllChildrenWithCleanup(true);
        // The floating step comes after 0.2 + 0.4 + 0.5 = 1.1 s: wait, shrink from 0.8 to 0.4,
        // then fade. RemoveSelf follows it because onEffectEnd finds the scene through the panda's
        // parents.
        if (panda->getParent())
            panda->runAction(eng::Sequence::create(
                eng::DelayTime::create(kFreedPandaWait),
                eng::ScaleBy::create(kFreedPandaShrinkSeconds, 0.5f), eng::FadeOut::create(0.5f),
                eng::CallFuncN::create([](eng::Node* n) { CageBubbleExplode().onEffectEnd(n); }),
                eng::RemoveSelf::create()));
    }
    EffectKit::playSound(Sound::RescueAlien);
    EffectKit::playSound(Sound::CageBlast);
    if (!scene) return;
    // Raised before the two calls below, since the input stop compares this count with the target.
    scene->collectedTargets += 1;
    LevelTargetCountEffect().createEffect(scene);
    EffectKit::stopInputIfTargetReached(scene);
}

void CageBubbleExplode::onEffectEnd(eng::Node* node) {
    EffectKit::floatingStep(EffectKit::sceneOf(node));
}
