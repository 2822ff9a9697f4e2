#pragma once

#include <string>

#include "engine/scene/node.h"

namespace eng {

class Sprite;

// A horizontal bar filled from the left to a percentage (0 to 100) of its picture's width. The
// picture is a file or a frame name of the sprite-frame cache.
class LoadingBar : public Node {
  public:
    static LoadingBar* create(const std::string& image, float percent = 0);
    LoadingBar();
    bool initWithImage(const std::string& image, float percent);

    // Values outside 0..100 (or not a number) are clamped.
    void setPercent(float percent);
    float getPercent() const { return percent_; }

  private:
    void layout();
    Sprite* bar_ = nullptr;
    float percent_ = 0;
};

}  // namespace eng
