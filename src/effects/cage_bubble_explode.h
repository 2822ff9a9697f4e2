#pragma once

namespace eng {
class Node;
}
class Bubble;

// A caged bubble set free: a circular blast where the cage was, and a caged panda flies off
// happy. Every cage freed counts one target. The bubble itself is left to the caller.
class CageBubbleExplode {
  public:
    void createExplosion(Bubble* bubble);
    // End of the freed panda's animation: the floating step.
    void onEffectEnd(eng::Node* node);
};
