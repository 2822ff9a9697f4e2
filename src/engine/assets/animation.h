#pragma once

#include <vector>

#include "engine/base/ref.h"

namespace eng {

class SpriteFrame;

// A frame animation: sprite frames shown one after another, each for `delayPerUnit` seconds,
// `loops` times over. The `Animate` action plays it on a sprite.
class Animation : public Ref {
  public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops = 1);
    Animation() = default;
    ~Animation() override;
    bool init() { return true; }
    bool initWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                              unsigned loops);

    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float d) { delayPerUnit_ = d; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    // Whether the sprite gets back the frame it had when the animation ends.
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    // Length of one loop: frames x delay.
    float getDuration() const { return float(frames_.size()) * delayPerUnit_; }
    // A new animation (autoreleased) with the same frames, delay and loops.
    Animation* clone() const;

  private:
    std::vector<SpriteFrame*> frames_;  // retained
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace eng
