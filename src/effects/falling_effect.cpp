/*
 * Moves a sprite along a thrown path, one fixed step per call. Either launch method picks a speed
 * and an angle, and launch turns them into a velocity; fallingMotion then has to be called
 * repeatedly by the owner, as nothing here schedules it. A piece that has not been launched has no
 * velocity and would simply drop.
 */
#include "effects/falling_effect.h"

#include <cmath>
#include <iterator>

#include "engine/assets/sprite_frame_cache.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"

const float FallingEffect::angle[6] = {60, 70, 80, 90, 100, 110};
const float FallingEffect::angleCounters[5] = {-8, -6, 0, 5, 7};
const float FallingEffect::SpeedArray[6] = {20, 22, 24, 21, 23, 25};
const int FallingEffect::angleLenght = 6;
const int FallingEffect::angleCountersLength = 5;
const int FallingEffect::speedArrayLength = 6;
const float FallingEffect::bonusSpeeds[6] = {96, 91, 90, 95, 98, 93};

namespace {
constexpr double kDegreesToRadians = 0.017453292519943295;
// A step of flight moves 0.18 of the velocity, and gravity takes 1.224 off its upward part.
constexpr float kStepShare = 0.18f;
constexpr float kGravityPerStep = 1.224f;
}  // namespace

FallingEffect* FallingEffect::createWithFrameCache(const std::string& frameName) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        eng::log::warning("falling piece: no frame \"" + frameName + "\"");
        return nullptr;
    }
    auto* piece = new FallingEffect();
    return eng::keepIf(piece, piece->initWithSpriteFrame(frame));
}

void FallingEffect::initialize() {
    const int i = eng::randomInt(0, speedArrayLength - 1);
    const int j = eng::randomInt(0, angleLenght - 1);
    const int k = eng::randomInt(0, angleCountersLength - 1);
    fallSpeed = SpeedArray[i];
    fallAngle = angle[j];
    angleStep = angleCounters[k];
    launch();
}

void FallingEffect::customFalEffect(float angleDegrees) {
    frameCount = 0;
    fallSpeed = bonusSpeeds[eng::randomInt(0, static_cast<int>(std::size(bonusSpeeds)) - 1)];
    fallAngle = angleDegrees;
    // Zero step: a bonus bubble keeps its launch angle, while debris turns by a drawn amount.
    angleStep = 0;
    launch();
}

// Speed 20 at 60 degrees gives about (10, 17.3); angles above 90 send the piece to the left.
void FallingEffect::launch() {
    const double radians = static_cast<double>(fallAngle) * kDegreesToRadians;
    velocityX = static_cast<float>(std::cos(radians) * fallSpeed);
    velocityY = static_cast<float>(std::sin(radians) * fallSpeed);
}

void FallingEffect::fallingMotion() {
    frameCount += 1;
    // Changes only the shown spin; the path was settled when launch computed the velocity.
    fallAngle += angleStep;
    // Moving before gravity gives the first step the full launch velocity: thrown straight up at
    // 20, a piece rises 3.6, then about 3.38, and starts to fall after 17 steps.
    setPosition(getPosition() + eng::Vec2(velocityX, velocityY) * kStepShare);
    velocityY -= kGravityPerStep;
}
