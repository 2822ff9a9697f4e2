/*
 * Adds won points to the scene's score and shows them, and separately runs the final spark once
 * the collected targets equal the level's target. The spark sprite carries that finish as one
 * sequence: dim the scene, drop the board, play the animation, lift the dimmer, remove itself. Its
 * callbacks reach the scene as the sprite's parent, so the spark must be a direct child of the
 * scene.
 */
#include "effects/score_effect.h"

#include <cstdio>
#include <string>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/level.h"
#include "board/my_game_scene.h"
#include "board/play_scene.h"
#include "effects/effect_kit.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"

namespace {

// The score label pulses to 1.4 for 0.01 s; the points pop up 30 units in 0.2 s and fade in
// 0.1 s.
constexpr float kScorePulseSeconds = 0.01f;
constexpr float kScorePulseScale = 1.4f;
constexpr int kPopZOrder = 5;
constexpr float kPopRiseSeconds = 0.2f;
constexpr int kPopRise = 30;
constexpr float kPopFadeSeconds = 0.1f;
// The final spark once the target is met, and how long the board stays dimmed under it.
constexpr float kSparkScale = 1.5f;
constexpr float kDimmerSeconds = 8.0f;

std::string formatInt(int value) {
    // A 32-bit int needs at most 11 characters and the terminator, so 16 is enough.
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    return text;
}

// Every bubble still on the board that is not bursting falls off it.
void dropBoard(PlayScene* scene) {
    Level* level = EffectKit::levelOf(scene);
    if (!level) return;
    for (auto& cells : level->bubbleMatrix) {
        for (auto& cell : cells) {
            // Kept in a local because the cell is cleared before the bubble is handed on.
            Bubble* bubble = cell;
            if (!bubble || bubble->isBursting) continue;
            eng::PhysicsBody* body = bubble->getPhysicsBody();
            if (body && body->getName() == "firedBody") body->removeFromWorld();
            cell = nullptr;
            scene->gameScene->convert_ToPhysicsBubbles(bubble);
        }
    }
    // Left until both loops are done, so that no row goes while bubbleMatrix is being walked.
    scene->remove_EmptyRows();
}

}  // namespace

// The score counts even when the label or the parent is missing; only a null scene stops
// everything. With a score of 250 and 30 points won, the label shows 280 and the pop-up 30.
void ScoreEffect::createEffect(PlayScene* scene, const eng::Vec2& position, int points,
                               eng::Node* parent) {
    if (!scene) return;
    scene->score += points;
    if (scene->scorePanel) {
        if (auto* label = scene->scorePanel->getChildByName<eng::Label*>("scoreLable")) {
            label->setString(formatInt(scene->score));
            label->runAction(
                eng::Sequence::create(eng::ScaleTo::create(kScorePulseSeconds, kScorePulseScale),
                                      eng::ScaleTo::create(kScorePulseSeconds, 1.0f)));
        }
    }
    if (parent) {
        if (eng::Label* pop =
                eng::Label::createWithBMFont("Panel/newFont/coloredNum.fnt", formatInt(points))) {
            pop->setName("popScore");
            pop->setPosition(position);
            parent->addChild(pop);
            pop->setGlobalZOrder(kPopZOrder);
            // The rise ends before the fade starts, so the number lasts 0.3 s in all.
            pop->runAction(eng::Sequence::create(
                eng::MoveBy::create(kPopRiseSeconds, eng::Vec2(0, kPopRise)),
                eng::FadeOut::create(kPopFadeSeconds), eng::RemoveSelf::create()));
        } else {
            eng::log::warning("score: no font for the points pop-up");
        }
    }
    scene->updateProgressBar(0);
}

void ScoreEffect::onEffectEnd(eng::Node* label) {
    finalSpark(EffectKit::sceneOf(label));
}

void ScoreEffect::finalSpark(PlayScene* scene) {
    Level* level = EffectKit::levelOf(scene);
    // Needs an exact match: a call at 4 of 5 targets does nothing.
    if (!level || scene->collectedTargets != level->target) return;
    if (level->gameType == Level::CLEAR_THE_TOP) {
        for (eng::Sprite* marker : level->topMarkers)
            if (marker) marker->removeFromParent();
        // Cleared once the sprites have left their parent, so the list keeps no pointer to a
        // removed marker.
        level->topMarkers.clear();
    }
    eng::Sprite* spark = EffectKit::frameSprite("newlightining0.png");
    spark->setScale(kSparkScale);
    spark->setName("finalspark");
    // With a scale factor of 2 the spark sits 200 units below the top centre.
    spark->setPosition(g_visibleframeRect.topCenter.x,
                       g_visibleframeRect.topCenter.y - 100 * g_visibleframeRect.scaleFactor);
    scene->addChild(spark);
    spark->runAction(eng::Sequence::create(
        eng::CallFuncN::create([](eng::Node* n) {
            EffectKit::addDimmer(dynamic_cast<PlayScene*>(n->getParent()), kDimmerSeconds);
        }),
        eng::CallFuncN::create(
            [](eng::Node* n) { dropBoard(dynamic_cast<PlayScene*>(n->getParent())); }),
        EffectKit::animation("newLightining"), eng::CallFuncN::create([](eng::Node* n) {
            EffectKit::removeDimmer(dynamic_cast<PlayScene*>(n->getParent()));
        }),
        eng::RemoveSelf::create()));
}
