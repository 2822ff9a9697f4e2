#pragma once

#include <cstdint>

#include "engine/actions/action.h"
#include "engine/base/color.h"

namespace eng {

// Changes the target's colour from its colour at the start to `color` over the duration. Its
// reverse is not meaningful (a delay of the same duration).
class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    bool init(float duration, const Color3B& color);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;
    ActionInterval* reverse() const override;

  private:
    Color3B to_;
    Color3B from_;
};

}  // namespace eng
