#pragma once

namespace eng {
class Node;
}
class Bubble;

// A zombie bubble dissolves: it leaves its cell at once, swells and goes.
class LazyBubbleEffect {
  public:
    void createEffect(Bubble* zombie);
    // After the swell: the floating step.
    void onEffectEnd(eng::Node* node);
};
