#include "effects/effect_kit.h"

#include <map>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/level.h"
#include "board/my_game_scene.h"
#include "board/play_scene.h"
#include "bridges/sound_manager.h"
#include "engine/actions/actions.h"
#include "engine/assets/animation.h"
#include "engine/assets/animation_cache.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"

namespace {

// The length of each animation the effects play, as the game's sheets make them (frames x
// delay), so that a missing animation keeps the sequence's timing.
const std::map<std::string, float>& animationLengths() {
    static const std::map<std::string, float> lengths = {
        {"atomic", 12 * 0.05f},
        {"bubbleburst", 8 * 0.03f},
        {"blastcircular", 10 * 0.04f},
        {"BombExplosionAnimation", 8 * 0.04f},
        {"ww", 6 * 0.04f},
        {"BombExplosionAnimation1", 6 * 0.05f},
        {"newLightining", 12 * 0.04f},
        {"hiddenExplode", 8 * 0.04f},
    };
    return lengths;
}

}  // namespace

PlayScene* EffectKit::sceneOf(const eng::Node* node) {
    // The search starts at the parent, so a PlayScene passed in does not find itself, and a
    // detached node gives null. Handlers that need the scene must therefore run before RemoveSelf.
    for (const eng::Node* n = node ? node->getParent() : nullptr; n; n = n->getParent())
        if (auto* scene = dynamic_cast<PlayScene*>(const_cast<eng::Node*>(n))) return scene;
    return nullptr;
}

Level* EffectKit::levelOf(const PlayScene* scene) {
    return scene && scene->gameScene ? scene->gameScene->level : nullptr;
}

int EffectKit::levelType(const PlayScene* scene) {
    const Level* level = levelOf(scene);
    return level ? static_cast<int>(level->gameType) : 0;
}

float EffectKit::animationLength(const std::string& name) {
    auto it = animationLengths().find(name);
    return it == animationLengths().end() ? 0.0f : it->second;
}

eng::FiniteTimeAction* EffectKit::animation(const std::string& name) {
    // A missing animation and a failed action both fall through to the wait.
    if (eng::Animation* a = eng::AnimationCache::getInstance()->getAnimation(name))
        if (eng::Animate* animate = eng::Animate::create(a)) return animate;
    eng::log::debug("effect: no animation \"" + name + "\", waiting its length instead");
    return eng::DelayTime::create(animationLength(name));
}

eng::Sprite* EffectKit::frameSprite(const std::string& frameName) {
    if (eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName))
        if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frameName)) return sprite;
    eng::log::warning("effect: no frame \"" + frameName + "\", the effect runs unseen");
    return eng::Sprite::create();
}

void EffectKit::addDimmer(PlayScene* scene, float scale) {
    // The name doubles as the flag for one dimmer per scene: a second call before the removal
    // changes nothing, not even the scale.
    if (!scene || scene->getChildByName("bf")) return;
    eng::Sprite* dimmer = frameSprite("black.png");
    dimmer->setName("bf");
    dimmer->setScale(scale);
    dimmer->setPosition(g_visibleframeRect.center);
    scene->addChild(dimmer, -1);
}

void EffectKit::removeDimmer(PlayScene* scene) {
    if (scene) scene->removeChildByName("bf", true);
}

void EffectKit::emptyCell(PlayScene* scene, const Bubble* bubble) {
    Level* level = levelOf(scene);
    if (!level || !bubble) return;
    const int row = bubble->row;
    const int column = bubble->column;
    // Tested before the cast to size_t, where a negative row would become a huge index.
    if (row < 0 || row >= static_cast<int>(level->bubbleMatrix.size())) return;
    auto& cells = level->bubbleMatrix[static_cast<std::size_t>(row)];
    if (column < 0 || column >= static_cast<int>(cells.size())) return;
    // Comparing pointers protects a cell that has been refilled: if another bubble sits there now,
    // it stays on the board.
    if (cells[static_cast<std::size_t>(column)] == bubble)
        cells[static_cast<std::size_t>(column)] = nullptr;
}

Bubble* EffectKit::bubbleIn(PlayScene* scene, const eng::Vec2& cell) {
    const Level* level = levelOf(scene);
    return level ? level->bubbleAt(static_cast<int>(cell.y), static_cast<int>(cell.x)) : nullptr;
}

void EffectKit::setCell(PlayScene* scene, const eng::Vec2& cell, Bubble* bubble) {
    Level* level = levelOf(scene);
    if (!level) return;
    const int row = static_cast<int>(cell.y);
    const int column = static_cast<int>(cell.x);
    if (row < 0 || row >= static_cast<int>(level->bubbleMatrix.size())) return;
    auto& cells = level->bubbleMatrix[static_cast<std::size_t>(row)];
    if (column < 0 || column >= static_cast<int>(cells.size())) return;
    // Only the matrix changes; the bubble's own row and column are left for the caller to bring
    // into line.
    cells[static_cast<std::size_t>(column)] = bubble;
}

void EffectKit::removeBubble(Bubble* bubble) {
    if (bubble && bubble->getParent()) bubble->removeFromParentAndCleanup(true);
}

void EffectKit::floatingStep(PlayScene* scene) {
    // The level is tested by itself because levelType gives 0 without one, which would not be
    // taken for ROTATING.
    if (!scene || !levelOf(scene) || levelType(scene) == Level::ROTATING) return;
    scene->findAndProcessFloatingBubbles(0);
    scene->remove_EmptyRows();
}

void EffectKit::stopInputIfTargetReached(PlayScene* scene) {
    const Level* level = levelOf(scene);
    // The test is for equality: with a target of 10, a count of 9 or 11 leaves input alone, so the
    // call belongs right after the count changes.
    if (!level || scene->collectedTargets != level->target) return;
    if (eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher())
        dispatcher->removeEventListenersForType(eng::EventListener::Type::TOUCH_ONE_BY_ONE);
}

void EffectKit::playSound(Sound sound) {
    SoundManager::shared().playSound(sound);
}
