/*
 * Turns a property list into a ParticleConfig, filling in a default for each number that is
 * missing, of the wrong kind or not finite. load fetches and parses the file, then hands the root
 * to fromPlist, which fills the struct in one pass. Failure is kept for an unreadable list, a root
 * that is not a dictionary and a count with no particles. The particle count and lifespan must be
 * settled before the emission rate, which may be derived from them.
 */
#include "engine/assets/particle_config.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/plist.h"
#include "engine/base/clamped_cast.h"
#include "engine/base/log.h"

namespace eng {

namespace {

// A finite number from the list, else `def`.
float real(const PlistValue& root, const char* key, float def) {
    // asFloat covers absent and mistyped values. The finite check is still needed because strtod
    // accepts "nan" and "inf", so such text can get through the parser as a real.
    float v = root[key].asFloat(def);
    return std::isfinite(v) ? v : def;
}

// Joins the prefix to each part, so "startColor" reads "startColorRed" and so on. Each component
// falls back by itself, and variances are clamped to 0..1 as well, so a negative one becomes 0.
ColorF colour(const PlistValue& root, const std::string& prefix, ColorF def) {
    auto c = [&](const char* part, float d) {
        // The joined string is a temporary that lives until the call ends, which is long enough
        // for c_str(). The lambda returns by value, so the reference from std::clamp does not
        // escape.
        return std::clamp(real(root, (prefix + part).c_str(), d), 0.0f, 1.0f);
    };
    return ColorF{c("Red", def.r), c("Green", def.g), c("Blue", def.b), c("Alpha", def.a)};
}

constexpr int kMaxParticles = 10000;
constexpr int kGlOne = 1;

}  // namespace

std::optional<ParticleConfig> ParticleConfig::fromPlist(const PlistValue& root,
                                                        const std::string& nameForLog) {
    if (!root.isDict()) {
        log::warning("particles: '" + nameForLog + "' is not a dictionary");
        return std::nullopt;
    }
    ParticleConfig c;
    float maxParticles = real(root, "maxParticles", 0);
    // Exactly 10000 passes silently; 50000 is logged and becomes 10000.
    if (maxParticles > kMaxParticles) {
        log::warning("particles: '" + nameForLog + "' asks for " +
                     std::to_string(double(maxParticles)) + " particles; limited to " +
                     std::to_string(kMaxParticles));
        maxParticles = kMaxParticles;
    }
    c.maxParticles = clampedCast<int>(maxParticles);
    // A missing key was read as 0 and ends here, so a returned config holds at least one particle.
    if (c.maxParticles <= 0) {
        log::warning("particles: '" + nameForLog + "' has no particles (maxParticles)");
        return std::nullopt;
    }
    c.duration = real(root, "duration", -1);
    // Every negative duration becomes the one marker value: -0.5 turns into -1, while 0 stays 0.
    if (c.duration < 0) c.duration = -1;
    c.angle = real(root, "angle", 90);
    c.angleVariance = real(root, "angleVariance", 0);
    c.speed = real(root, "speed", 0);
    c.speedVariance = real(root, "speedVariance", 0);
    c.lifespan = std::max(0.0f, real(root, "particleLifespan", 1));
    c.lifespanVariance = real(root, "particleLifespanVariance", 0);
    c.startSize = std::max(0.0f, real(root, "startParticleSize", 0));
    c.startSizeVariance = real(root, "startParticleSizeVariance", 0);
    // Not raised to 0 like the start size, because -1 has to survive as the "keep the start size"
    // marker.
    c.finishSize = real(root, "finishParticleSize", -1);
    c.finishSizeVariance = real(root, "finishParticleSizeVariance", 0);
    c.startSpin = real(root, "rotationStart", 0);
    c.startSpinVariance = real(root, "rotationStartVariance", 0);
    c.endSpin = real(root, "rotationEnd", 0);
    c.endSpinVariance = real(root, "rotationEndVariance", 0);
    c.startColor = colour(root, "startColor", ColorF{1, 1, 1, 1});
    c.startColorVariance = colour(root, "startColorVariance", ColorF{0, 0, 0, 0});
    c.finishColor = colour(root, "finishColor", ColorF{1, 1, 1, 0});
    c.finishColorVariance = colour(root, "finishColorVariance", ColorF{0, 0, 0, 0});
    c.gravity = Vec2(real(root, "gravityx", 0), real(root, "gravityy", 0));
    c.sourcePositionVariance =
        Vec2(real(root, "sourcePositionVariancex", 0), real(root, "sourcePositionVariancey", 0));
    c.radialAcceleration = real(root, "radialAcceleration", 0);
    // The variance keys shorten the word to "Accel", unlike the key of the base value; a different
    // spelling would silently read as 0.
    c.radialAccelerationVariance = real(root, "radialAccelVariance", 0);
    c.tangentialAcceleration = real(root, "tangentialAcceleration", 0);
    c.tangentialAccelerationVariance = real(root, "tangentialAccelVariance", 0);
    if (root["emitterType"].asInt(0) != 0) {
        log::debug("particles: '" + nameForLog + "' is a radial emitter; shown as gravity");
    }
    float rate = real(root, "emissionRate", 0);
    // Without a positive rate, 100 particles living 2 seconds give 50 per second, which keeps the
    // emitter about full. A zero lifespan cannot be divided by, so 100 particles then give 6000
    // per second.
    c.emissionRate = rate > 0         ? rate
                     : c.lifespan > 0 ? float(c.maxParticles) / c.lifespan
                                      : float(c.maxParticles) * 60;
    c.blend =
        root["blendFuncDestination"].asInt(771) == kGlOne ? BlendMode::Additive : BlendMode::Alpha;
    c.textureFileName = root["textureFileName"].asString();
    return c;
}

std::optional<ParticleConfig> ParticleConfig::load(const std::string& filename) {
    auto root = loadPlist(filename);
    if (!root) {
        // loadPlist logs parse errors itself but adds no message when the read fails, so this line
        // makes sure the file is named in both cases.
        log::warning("particles: cannot load '" + filename + "'");
        return std::nullopt;
    }
    return fromPlist(*root, filename);
}

}  // namespace eng
