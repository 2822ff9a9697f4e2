/*
 * Plays an animation by turning the progress into a frame index counted over all loops, and
 * touches the sprite only when that index changes. The sprite's own frame is held from start until
 * stop or abandon, and only stop may put it back.
 */
#include "engine/actions/animate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/animation.h"
#include "engine/assets/sprite_frame.h"
#include "engine/base/log.h"
#include "engine/scene/sprite.h"

namespace eng {

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log::warning("Animate: no animation to play");
        return nullptr;
    }
    return make<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation) return false;
    animation_ = animation;
    animation_->retain();
    // A loop count of 0 becomes 1, so the duration covers at least one pass; 3 loops of 0.5 s last
    // 1.5 s.
    loops_ = animation->getLoops() > 0 ? animation->getLoops() : 1;
    return initWithDuration(animation->getDuration() * float(loops_));
}

Animate::~Animate() {
    forgetOriginal();
    if (animation_) animation_->release();
}

void Animate::forgetOriginal() {
    if (original_) original_->release();
    original_ = nullptr;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    forgetOriginal();
    // No index equals -1, so the first update after a start always sets a frame.
    shown_ = -1;
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_) {
        if (target)
            log::warning("Animate: '" + target->getName() + "' is not a sprite; nothing shown");
        return;
    }
    original_ = sprite_->getSpriteFrame();
    if (original_) original_->retain();
}

void Animate::stop() {
    if (sprite_ && original_ && animation_->getRestoreOriginalFrame()) {
        sprite_->setSpriteFrame(original_);
    }
    forgetOriginal();
    sprite_ = nullptr;
    ActionInterval::stop();
}

void Animate::abandon() {
    forgetOriginal();
    sprite_ = nullptr;
    ActionInterval::abandon();
}

// With 4 frames, 2 loops, a delay of 0.1 and a duration of 0.8, t = 0.5 gives index 4, the first
// frame of the second loop. A t of 1 or more, or a delay that is not positive, gives the last
// frame; a negative t from an easing curve is clamped to the first.
void Animate::update(float t) {
    const std::vector<SpriteFrame*>& frames = animation_->getFrames();
    if (!sprite_ || frames.empty()) return;
    const long perLoop = static_cast<long>(frames.size());
    const long last = perLoop * static_cast<long>(loops_) - 1;
    long index = last;
    const float delay = animation_->getDelayPerUnit();
    if (t < 1.0f && delay > 0) {
        // A frame is due once its start time has passed, within the engine's time tolerance.
        double at = double(t) * double(duration_) + double(TIME_EPSILON);
        index = std::clamp(static_cast<long>(std::floor(at / double(delay))), 0L, last);
    }
    if (index == shown_) return;
    shown_ = index;
    sprite_->setSpriteFrame(frames[static_cast<std::size_t>(index % perLoop)]);
}

Animate* Animate::clone() const {
    return create(animation_->clone());
}

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> backwards(animation_->getFrames().rbegin(),
                                        animation_->getFrames().rend());
    Animation* reversed =
        Animation::createWithSpriteFrames(backwards, animation_->getDelayPerUnit(), loops_);
    // The factory call above does not take this flag, so it is carried over separately.
    reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(reversed);
}

}  // namespace eng
