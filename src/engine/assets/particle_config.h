#pragma once

#include <optional>
#include <string>

#include "engine/base/blend_mode.h"
#include "engine/base/geometry.h"

namespace eng {

class PlistValue;

// An RGBA colour with components 0..1.
struct ColorF {
    float r = 1, g = 1, b = 1, a = 1;
};

// The emitter of a particle file in the common particle property-list format (keys such as
// "maxParticles", "duration", "angle", "speed", "particleLifespan", "startParticleSize",
// "startColorRed", "gravityx", "blendFuncDestination", "textureFileName"). Only the gravity
// emitter is modelled; a radial one ("emitterType" 1) is read as gravity with its speed.
struct ParticleConfig {
    int maxParticles = 0;
    float duration = -1;     // seconds; -1 emits for ever
    float emissionRate = 0;  // particles per second; maxParticles / lifespan when not given
    float angle = 90, angleVariance = 0;  // degrees, 0 = right, counter-clockwise
    float speed = 0, speedVariance = 0;
    float lifespan = 1, lifespanVariance = 0;
    float startSize = 0, startSizeVariance = 0;
    float finishSize = -1, finishSizeVariance = 0;  // -1 keeps the start size
    float startSpin = 0, startSpinVariance = 0, endSpin = 0, endSpinVariance = 0;
    ColorF startColor, startColorVariance{0, 0, 0, 0};
    ColorF finishColor, finishColorVariance{0, 0, 0, 0};
    Vec2 gravity;
    Vec2 sourcePositionVariance;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    BlendMode blend = BlendMode::Alpha;  // additive when the destination factor is GL_ONE
    std::string textureFileName;

    // From a parsed list; nullopt (logged with `nameForLog`) when it is not a dictionary or has
    // no particles to emit.
    static std::optional<ParticleConfig> fromPlist(const PlistValue& root,
                                                   const std::string& nameForLog);
    // From a file found through FileUtils; nullopt (logged) on failure.
    static std::optional<ParticleConfig> load(const std::string& filename);
};

}  // namespace eng
