#pragma once

namespace eng {
class Node;
}
class Bubble;

// A row eliminator flashes across its row: the special bubbles of the row get their own
// reactions at once, the ordinary ones are queued to burst one by one (scrolling levels) or stay
// (rotating levels), and the eliminator itself goes when the lightning has played.
class RowElimanator {
  public:
    void createExplosion(Bubble* eliminator);
    // First step of the flash: clears the eliminator's row; `node` is the eliminator.
    void onEffectEnd(eng::Node* node);
};
