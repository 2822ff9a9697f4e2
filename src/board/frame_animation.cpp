#include "board/frame_animation.h"

#include "engine/actions/actions.h"
#include "engine/assets/animation_cache.h"
#include "engine/scene/node.h"

#if __has_include("engine/actions/animate.h")
#include "engine/actions/animate.h"
#define MQ_HAVE_ANIMATE 1
#endif

bool runFrameAnimationForever(eng::Node* node, const std::string& name, bool reverse) {
    if (!node) return false;
    eng::Animation* animation = eng::AnimationCache::getInstance()->getAnimation(name);
    if (!animation) return false;
#ifdef MQ_HAVE_ANIMATE
    eng::ActionInterval* animate = eng::Animate::create(animation);
    if (reverse) animate = animate->reverse();
    node->runAction(eng::RepeatForever::create(animate));
    return true;
#else
    (void)reverse;
    return false;
#endif
}
