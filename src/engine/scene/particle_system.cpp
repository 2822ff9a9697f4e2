/*
 * Emits, moves and draws short-lived coloured quads around a node's origin, driven by the settings
 * of a particle file. The init calls store the settings, take a reference to the picture and end
 * in a reset, so a fresh system is already emitting. While the node is on the stage, update() adds
 * new particles, moves the living ones, drops the dead and may take the node off its parent.
 * draw() reads the same particle list without changing it. Stopping ends emission but lets living
 * particles play out, while a reset throws them away and starts over.
 */
#include "engine/scene/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/assets/file_utils.h"
#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"

namespace eng {

namespace {

// Uniform in [-1, 1) from the shared generator, the same on every platform.
float spread() {
    return float(double(sharedRandom()()) / 4294967296.0 * 2.0 - 1.0);
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Clamps first so the result fits a byte, then rounds to nearest: 0.5 gives 127.5 and so 128.
std::uint8_t toByte(float v) {
    return std::uint8_t(std::lround(clamp01(v) * 255.0f));
}

// Keeps the slash so a file name can be appended: "fx/fire.plist" gives "fx/", and a path without
// a slash gives an empty string.
std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* system = new ParticleSystemQuad();
    return eng::keepIf(system, system->initWithFile(plistFile));
}

ParticleSystemQuad::ParticleSystemQuad() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

ParticleSystemQuad::~ParticleSystemQuad() {
    if (texture_) texture_->release();
}

bool ParticleSystemQuad::initWithFile(const std::string& plistFile) {
    auto config = ParticleConfig::load(plistFile);
    if (!config) return false;
    // The picture is looked up beside the particle file first.
    if (!config->textureFileName.empty() && config->textureFileName.front() != '/') {
        // For "fx/fire.plist" naming "spark.png" this tries "fx/spark.png". If that does not
        // exist, the name stays as written and the texture cache gets it unchanged.
        std::string beside = directoryOf(plistFile) + config->textureFileName;
        if (FileUtils::getInstance()->isFileExist(beside)) config->textureFileName = beside;
    }
    return initWithConfig(*config);
}

bool ParticleSystemQuad::initWithConfig(const ParticleConfig& config) {
    // Checked before anything is stored, so a refused configuration leaves the previous settings,
    // picture and particles in place.
    if (!Node::init() || config.maxParticles <= 0) return false;
    config_ = config;
    // Init may run again on the same system. The old reference is given up here, and the pointer
    // is cleared because the new settings may name no picture.
    if (texture_) {
        texture_->release();
        texture_ = nullptr;
    }
    if (!config_.textureFileName.empty()) {
        texture_ = TextureCache::getInstance()->addImage(config_.textureFileName);
        if (texture_) {
            texture_->retain();
        } else {
            log::warning("particles: picture '" + config_.textureFileName +
                         "' is missing; particles are drawn as squares");
        }
    }
    particles_.clear();
    // update() stops emitting at maxParticles, so after this reserve adding a particle does not
    // reallocate the list.
    particles_.reserve(std::size_t(config_.maxParticles));
    resetSystem();
    return true;
}

// Living particles are left alone; update() keeps moving them and can remove the node once the
// last one is gone.
void ParticleSystemQuad::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

void ParticleSystemQuad::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystemQuad::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// The particles are kept while off the stage and go on from where they stood when the node enters
// again.
void ParticleSystemQuad::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Most values are a base plus its variance times a random draw. Each spread() call uses up a
// number of the shared generator, so adding, removing or reordering calls changes what a seeded
// run shows.
void ParticleSystemQuad::emitOne() {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.0f, c.lifespan + c.lifespanVariance * spread());
    p.position = Vec2(c.sourcePositionVariance.x * spread(), c.sourcePositionVariance.y * spread());
    auto colourOf = [](const ColorF& base, const ColorF& var) {
        // The braces fix the order of evaluation, so red, green, blue and alpha take their draws
        // in that order.
        return ColorF{clamp01(base.r + var.r * spread()), clamp01(base.g + var.g * spread()),
                      clamp01(base.b + var.b * spread()), clamp01(base.a + var.a * spread())};
    };
    ColorF start = colourOf(c.startColor, c.startColorVariance);
    ColorF end = colourOf(c.finishColor, c.finishColorVariance);
    float life = p.timeToLive;
    // Turns a start and end value into a steady rate over the particle's life: size 10 to 30 over
    // 2 s gives 10 per second. A life of zero gives rate 0 instead of a division by zero.
    auto perSecond = [life](float from, float to) { return life > 0 ? (to - from) / life : 0; };
    p.color = start;
    p.deltaColor = ColorF{perSecond(start.r, end.r), perSecond(start.g, end.g),
                          perSecond(start.b, end.b), perSecond(start.a, end.a)};
    float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * spread());
    // A negative finish size means the particle keeps its starting size, and no random number is
    // drawn for it.
    float endSize = c.finishSize < 0
                        ? startSize
                        : std::max(0.0f, c.finishSize + c.finishSizeVariance * spread());
    p.size = startSize;
    p.deltaSize = perSecond(startSize, endSize);
    float startSpin = c.startSpin + c.startSpinVariance * spread();
    float endSpin = c.endSpin + c.endSpinVariance * spread();
    p.rotation = startSpin;
    p.deltaRotation = perSecond(startSpin, endSpin);
    // The file's angles are in degrees, counted from the positive x axis: 90 with speed 100 gives
    // a velocity of about (0, 100).
    float angle = (c.angle + c.angleVariance * spread()) * std::numbers::pi_v<float> / 180;
    float speed = c.speed + c.speedVariance * spread();
    p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.radialAccel = c.radialAcceleration + c.radialAccelerationVariance * spread();
    p.tangentialAccel = c.tangentialAcceleration + c.tangentialAccelerationVariance * spread();
    particles_.push_back(p);
}

void ParticleSystemQuad::update(float dt) {
    // A NaN step would spread into the positions and timers and stay there, so such a step is
    // skipped whole.
    if (!std::isfinite(dt) || dt < 0) return;
    if (active_) {
        float interval = 1.0f / config_.emissionRate;
        // Time is not saved up while the list is full, so freed places are not filled by a sudden
        // burst. At 10 particles a second, a step of 0.25 s emits two and carries 0.05 s over.
        if (particles_.size() < std::size_t(config_.maxParticles)) emitCounter_ += dt;
        while (particles_.size() < std::size_t(config_.maxParticles) && emitCounter_ > interval) {
            emitOne();
            emitCounter_ -= interval;
        }
        elapsed_ += dt;
        // Ends on the frame where its duration has passed, within a microsecond.
        if (config_.duration >= 0 && elapsed_ >= config_.duration - 1e-6f) stopSystem();
    }

    for (Particle& p : particles_) {
        p.timeToLive -= dt;
        // Dead particles are skipped here and erased together after the loop, which keeps the
        // vector steady while it is being walked.
        if (p.timeToLive <= 0) continue;
        // Radial points away from the emitter's origin and tangential is a quarter turn from it:
        // (1, 0) gives (0, 1).
        Vec2 radial = p.position.getNormalized();
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
        // The velocity changes first and the position uses the new velocity; swapping the two
        // lines would alter the paths.
        p.velocity += accel * dt;
        p.position += p.velocity * dt;
        p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
        p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
        p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
        p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.timeToLive <= 0; }),
                     particles_.end());

    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        // Kept alive until the end of the frame: the scheduler is still inside this call.
        retain();
        // Pairs with the retain above, so the count comes out even later. Both must come before
        // the removal, which may drop the parent's reference.
        autorelease();
        removeFromParent();
    }
}

void ParticleSystemQuad::draw(Renderer& renderer, const AffineTransform& transform, float opacity,
                              const Color3B& color) {
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        float radians = -p.rotation * std::numbers::pi_v<float> / 180;
        // Read from the last step back: the quad is shifted so its centre lies on the origin,
        // turned about that centre, then moved to the particle's place.
        AffineTransform t =
            transform.concat(AffineTransform::translation(p.position.x, p.position.y))
                .concat(AffineTransform::rotation(radians))
                .concat(AffineTransform::translation(-p.size / 2, -p.size / 2));
        // The node's colour scales the particle's own: red 0.5 under a node red of 200 gives 100.
        // Particle colours are clamped at birth and at each step, so the products fit a byte.
        Color4B tint(std::uint8_t(std::lround(p.color.r * float(color.r))),
                     std::uint8_t(std::lround(p.color.g * float(color.g))),
                     std::uint8_t(std::lround(p.color.b * float(color.b))),
                     toByte(p.color.a * std::clamp(opacity, 0.0f, 1.0f)));
        Size size(p.size, p.size);
        if (texture_) {
            renderer.drawTexture(*texture_, Rect(Vec2(), texture_->getContentSize()), false, size,
                                 t, tint, config_.blend, false);
        } else {
            renderer.drawRect(size, t, tint);
        }
    }
}

}  // namespace eng
