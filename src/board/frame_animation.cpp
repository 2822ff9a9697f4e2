/*
 * Looks up a cached animation and loops it on a node, reversed on request; a null node or a
 * missing animation returns false before any action is started.
 */
#include "board/frame_animation.h"

#include "engine/actions/actions.h"
#include "engine/assets/animation_cache.h"
#include "engine/scene/node.h"

bool runFrameAnimationForever(eng::Node* node, const std::string& name, bool reverse) {
    if (!node) return false;
    eng::Animation* animation = eng::AnimationCache::getInstance()->getAnimation(name);
    if (!animation) return false;
    eng::ActionInterval* animate = eng::Animate::create(animation);
    if (!animate) return false;
    if (reverse) animate = animate->reverse();
    node->runAction(eng::RepeatForever::create(animate));
    return true;
}
