#pragma once

#include "engine/scene/node.h"

namespace eng {

// A full-screen container: its size is the design resolution and it is placed by its origin
// whatever its anchor (the anchor, the centre, is still the pivot of scale and rotation).
class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;

  protected:
    Layer() = default;
};

}  // namespace eng
