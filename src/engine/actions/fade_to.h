#pragma once

#include <cstdint>

#include "engine/actions/action.h"

namespace eng {

// Changes the target's opacity from its value at the start to `opacity` (0-255) over the
// duration. Its reverse is not meaningful (a delay of the same duration).
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    bool init(float duration, std::uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;
    ActionInterval* reverse() const override;

  protected:
    std::uint8_t to_ = 255;
    std::uint8_t from_ = 255;
};

// Fades to fully opaque; reverse is FadeOut.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 255); }
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

// Fades to fully transparent; reverse is FadeIn.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 0); }
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

}  // namespace eng
