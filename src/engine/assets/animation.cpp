/*
 * Keeps an ordered list of sprite frames with its timing. Frames enter the list through
 * addSpriteFrame, which drops nulls and retains a frame once for every place it holds, and the
 * destructor gives those references back.
 */
#include "engine/assets/animation.h"

#include "engine/assets/sprite_frame.h"

namespace eng {

Animation* Animation::create() {
    return make<Animation>();
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops) {
    auto* animation = new Animation();
    return keepIf(animation, animation->initWithSpriteFrames(frames, delayPerUnit, loops));
}

Animation::~Animation() {
    for (SpriteFrame* frame : frames_) frame->release();
}

bool Animation::initWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                     unsigned loops) {
    // Appends to the list, so frames added earlier stay in front.
    for (SpriteFrame* frame : frames) addSpriteFrame(frame);
    delayPerUnit_ = delayPerUnit;
    loops_ = loops;
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame->retain();
    frames_.push_back(frame);
}

Animation* Animation::clone() const {
    Animation* copy = createWithSpriteFrames(frames_, delayPerUnit_, loops_);
    // The factory does not take this setting, so it is copied separately.
    copy->setRestoreOriginalFrame(restoreOriginalFrame_);
    return copy;
}

}  // namespace eng
