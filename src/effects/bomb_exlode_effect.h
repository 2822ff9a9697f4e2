#pragma once

namespace eng {
class Node;
}
class Bubble;

// A bomb goes off: the six bubbles around it react at once (bursting, breaking, freeing,
// setting off other bombs), the bubbles further out are shaken by a shock wave, and when the
// blast has played the bomb leaves the board and the floating step runs.
class BombExlodeEffect {
  public:
    void createExplosion(Bubble* bomb);
    // First step of the blast; `boom` is the blast sprite, a child of the bomb.
    void onEffectEnd(eng::Node* boom);
};
