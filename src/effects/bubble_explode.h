#pragma once

namespace eng {
class Node;
class Sprite;
}  // namespace eng
class Bubble;

// The burst of one bubble. An ordinary (or glass) bubble leaves its cell at once and plays the
// burst; at the end it scores, counts the targets of "Clear The Top" and rotating levels and
// starts the floating step. Special bubbles handed here get their own way of going.
class BubbleExplode {
  public:
    void createExplosion(Bubble* bubble);
    // End of the burst animation; `node` is the bursting bubble, its cell already empty.
    void onEffectEnd(eng::Node* node);
    // A bonus bubble at the end of its flight bursts for 200 points; the caller removes `sprite`.
    void createBubbleExplosion(eng::Sprite* sprite);

  private:
    // A row-0 burst on a "Clear The Top" level without reapers: the top cell is marked and a
    // second marker flies to the target icon.
    void markTopCell(Bubble* bubble);
};
