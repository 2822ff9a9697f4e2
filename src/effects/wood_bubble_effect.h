#pragma once

namespace eng {
class Node;
}
class Bubble;

// Wood, hurdle and frozen bubbles break: six pieces fly from the bubble's place. With `destroy`
// the bubble leaves the board; without it the bubble stays (the caller cracks the wood or thaws
// the ice).
class WoodBubbleEffect {
  public:
    void createEffect(Bubble* bubble, bool destroy);
    // First step of the break: the pieces and the floating step; `node` is the bubble.
    void onEffectEnd(eng::Node* node);
};
