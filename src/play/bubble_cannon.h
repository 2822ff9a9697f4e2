#pragma once

#include <deque>
#include <string>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

class Bubble;
class HelloWorld;
namespace eng {
class Node;
class Sprite;
class Touch;
}  // namespace eng

// The centre of the bubble stand beside the cannon, where the next bubble waits. Set when the
// magazine is filled; read by the reload and swap animations.
extern eng::Vec2 bubbleHolderPosition;

// The shooter at the bottom of the level: legs, a turning barrel with a glass that shows the
// loaded bubble, a turning base, and a magazine of at most two bubbles (front: loaded in the
// glass; back: waiting in the holder). Firing hands the loaded bubble to the scene as a flying
// shot, spends one move and reloads from the holder; swapping exchanges the two bubbles. While
// either animation runs the cannon is busy and the scene ignores touches.
class BubbleCannon : public eng::Ref {
  public:
    bool isBusy = false;
    eng::Sprite* barrel = nullptr;
    eng::Sprite* base = nullptr;
    eng::Sprite* legs = nullptr;
    eng::Sprite* glass = nullptr;
    // Plain pointers: the bubbles are owned by the glass or by the scene.
    std::deque<Bubble*> magazine;

    // Made with one extra reference, so it outlives the autorelease pool; the scene releases it.
    static BubbleCannon* create(const std::string& barrelFrame, const std::string& legsFrame);
    ~BubbleCannon() override;

    void spawnCannon(const eng::Vec2& position, eng::Node* layer);
    // Two new bubbles, one in the glass and one in the holder, when the magazine is empty.
    void fillCannon_Mag(HelloWorld* layer);
    // Fires the loaded bubble and reloads from the holder.
    void reload_CannonMagBubbles(HelloWorld* layer);
    // Exchanges the loaded and the waiting bubble when the touch is on the swap button, the
    // holder or the barrel; true when a swap started.
    bool swap_CannonBubbles(HelloWorld* layer, eng::Touch* touch);
    // The same exchange asked for with no touch (the desktop's swap key); true when it started.
    bool swapBubbles(HelloWorld* layer);
    // Where the barrel turns, shots start and the aiming guide begins.
    eng::Vec2 getCannonPosition();
    void setCannonRotation(float degrees);

  private:
    BubbleCannon() = default;
    bool assembleCannon(const std::string& barrelFrame, const std::string& legsFrame);
    // The centre of the glass in its own space, where the loaded bubble sits.
    eng::Vec2 glassCentre() const;
    // Moves `bubble` (kept alive, its actions kept) into the glass at its centre.
    void putInGlass(Bubble* bubble);
    void startSwap(HelloWorld* layer);
};
