#pragma once

namespace eng {
class Node;
}
class Bubble;

// A hidden bubble shows itself: it swells with a glare and loses its turning back plate. Turning
// it into a simple bubble is the caller's part.
class HiddenBubbleExplode {
  public:
    void createExplosion(Bubble* hidden);
    // End of the glare: removes the glare sprite (`node`).
    void onEffectEnd(eng::Node* node);
};
