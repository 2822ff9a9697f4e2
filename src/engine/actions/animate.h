#pragma once

#include "engine/actions/action.h"

namespace eng {

class Animation;
class Sprite;
class SpriteFrame;

// Plays a frame animation on a sprite: each frame of the animation is shown for its delay, the
// whole `loops` times (0 loops play once). The last frame stays at the end unless the animation
// asks for the sprite's original frame back. On a node that is not a sprite it only takes its
// time (logged). Reverse plays the frames backwards.
//
//   sprite->runAction(RepeatForever::create(
//       Animate::create(AnimationCache::getInstance()->getAnimation("bomb"))));
//
// Animate::create(nullptr) (a missing animation) gives nullptr (logged); Sequence and Spawn skip
// it, RepeatForever::create(nullptr) and runAction(nullptr) give nothing and do nothing.
class Animate : public ActionInterval {
  public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    ~Animate() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void abandon() override;
    void update(float t) override;
    Animate* clone() const override;
    Animate* reverse() const override;

    Animation* getAnimation() const { return animation_; }

  private:
    void forgetOriginal();

    Animation* animation_ = nullptr;  // retained
    unsigned loops_ = 1;
    Sprite* sprite_ = nullptr;
    SpriteFrame* original_ = nullptr;  // retained while running
    long shown_ = -1;                  // index of the frame shown, counted over all loops
};

}  // namespace eng
