#pragma once

#include <string>

#include "engine/scene/sprite.h"

// A sprite on a simple ballistic path: wood, hurdle and ice debris, and the bonus bubbles fired
// after a win. Each step moves it by a fixed share of its velocity and lets gravity pull the
// vertical velocity down; it does not depend on elapsed time.
class FallingEffect : public eng::Sprite {
  public:
    // The launch tables of the debris (degrees, degrees per step, speeds) and their sizes.
    static const float angle[6];
    static const float angleCounters[5];
    static const float SpeedArray[6];
    static const int angleLenght;
    static const int angleCountersLength;
    static const int speedArrayLength;
    // The speeds of the bonus launch.
    static const float bonusSpeeds[6];

    float fallAngle = 0;  // launch direction in degrees, then the spin the debris task shows
    float angleStep = 0;
    float velocityX = 0;
    float velocityY = 0;
    float fallSpeed = 0;
    int frameCount = 0;

    // A falling sprite showing the named frame, or null when the cache has no such frame.
    static FallingEffect* createWithFrameCache(const std::string& frameName);

    // A random debris launch from the tables (the shared generator).
    void initialize();
    // A bonus-bubble launch at `angleDegrees`.
    void customFalEffect(float angleDegrees);
    // One step of flight.
    void fallingMotion();

  private:
    void launch();
};
