#pragma once

#include <string>
#include <vector>

#include "engine/assets/particle_config.h"
#include "engine/scene/node.h"

namespace eng {

class Texture2D;

// A plain particle emitter made from a ".plist" particle file. Particles live in the emitter's
// own coordinates and are drawn as quads of the file's texture (or as squares of their colour
// when it has none), additive or alpha-blended as the file says. Randomness comes from the
// engine's shared generator, so a seeded run repeats exactly. The system steps itself every frame
// while it is on the stage; one with a finite duration removes itself from its parent once its
// last particle has died (unless told otherwise).
class ParticleSystemQuad : public Node {
  public:
    // nullptr (logged) when the file is missing or is not a particle list.
    static ParticleSystemQuad* create(const std::string& plistFile);

    ParticleSystemQuad();
    ~ParticleSystemQuad() override;
    bool initWithFile(const std::string& plistFile);
    bool initWithConfig(const ParticleConfig& config);

    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    // Still emitting.
    bool isActive() const { return active_; }
    void stopSystem();
    void resetSystem();
    std::size_t getParticleCount() const { return particles_.size(); }
    Texture2D* getTexture() const { return texture_; }
    BlendMode getBlendMode() const { return config_.blend; }
    void setBlendMode(BlendMode mode) { config_.blend = mode; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform, float opacity,
              const Color3B& color) override;

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        ColorF color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float radialAccel = 0, tangentialAccel = 0;
        float timeToLive = 0;
    };
    const std::vector<Particle>& getParticles() const { return particles_; }

  private:
    void emitOne();

    ParticleConfig config_;
    Texture2D* texture_ = nullptr;  // retained
    std::vector<Particle> particles_;
    bool active_ = true;
    bool autoRemove_ = true;
    float elapsed_ = 0;
    float emitCounter_ = 0;
};

}  // namespace eng
