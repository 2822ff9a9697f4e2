#pragma once

#include <vector>

#include "engine/base/geometry.h"

class HelloWorld;
namespace eng {
class Sprite;
}

// The dotted aiming line shown while the player drags above the cannon: a row of dots along the
// aim direction, mirrored once at a side of the playing area and cut at the first dot that lands
// in or next to a grid bubble. The game-play scene embeds one and updates it from its touches.
class MyRay {
  public:
    static int totalcirclePoints;

    eng::Vec2 origin;
    std::vector<eng::Sprite*> dots;
    std::vector<eng::Vec2> dotPositions;

    // Creates the dots on the scene, once.
    void add_AimHelper(HelloWorld* scene);
    // Lays the dots out for an aim angle in degrees (0 right, 90 up); `direction` is not used.
    void update(HelloWorld* scene, float angleDegrees, eng::Vec2* direction);
    void hideRay();
    void unhideRay();
};
