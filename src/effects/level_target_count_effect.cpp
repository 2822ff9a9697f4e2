/*
 * Refreshes the collected/target label and leads on to the final-spark check. Both branches reach
 * that check after 0.06 s: through the label's pulse and ScoreEffect::onEffectEnd, or, without a
 * label, through a delay run on the scene.
 */
#include "effects/level_target_count_effect.h"

#include <cstdio>

#include "board/level.h"
#include "board/play_scene.h"
#include "effects/effect_kit.h"
#include "effects/score_effect.h"
#include "engine/actions/actions.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"

namespace {

// The target label pulses to 1.5 and back, 0.03 s each way.
constexpr float kPulseHalfSeconds = 0.03f;
constexpr float kPulseScale = 1.5f;

}  // namespace

void LevelTargetCountEffect::createEffect(PlayScene* scene) {
    const Level* level = EffectKit::levelOf(scene);
    if (!level) return;
    eng::Label* label = scene->targetPanel
                            ? scene->targetPanel->getChildByName<eng::Label*>("targetLable")
                            : nullptr;
    if (!label) {
        // No label to pulse: the final-spark check still comes after the pulse's time.
        scene->runAction(eng::Sequence::create(
            eng::DelayTime::create(2 * kPulseHalfSeconds), eng::CallFuncN::create([](eng::Node* n) {
                // The action was started on the scene, so the node handed in is the scene itself.
                ScoreEffect().finalSpark(dynamic_cast<PlayScene*>(n));
            })));
        return;
    }
    char text[32];
    // For 3 collected of 10 the text is 3/10; snprintf cuts off anything past 31 characters.
    std::snprintf(text, sizeof text, "%i/%i", scene->collectedTargets, level->target);
    label->setString(text);
    label->runAction(eng::Sequence::create(
        eng::ScaleTo::create(kPulseHalfSeconds, kPulseScale),
        eng::ScaleTo::create(kPulseHalfSeconds, 1.0f),
        eng::CallFuncN::create([](eng::Node* n) { ScoreEffect().onEffectEnd(n); })));
}
