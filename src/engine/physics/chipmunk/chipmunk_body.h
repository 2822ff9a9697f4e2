#pragma once

#include "engine/base/geometry.h"

struct cpBody;
struct cpSpace;

namespace eng {

class PhysicsBody;

// The Chipmunk body of one PhysicsBody: type, mass, motion and gravity switch. Angles are
// Chipmunk's (radians, counter-clockwise).
class ChipmunkBody {
  public:
    explicit ChipmunkBody(PhysicsBody* owner);
    ~ChipmunkBody();
    ChipmunkBody(const ChipmunkBody&) = delete;
    ChipmunkBody& operator=(const ChipmunkBody&) = delete;

    cpBody* handle() const { return body_; }

    void setDynamic(bool dynamic);
    // Dynamic bodies only; mass and moment must be positive.
    void setMassAndMoment(float mass, float moment);
    void setGravityEnabled(bool enabled);

    Vec2 getPosition() const;
    void setPosition(Vec2 p);
    float getAngle() const;
    void setAngle(float radians);
    Vec2 getVelocity() const;
    void setVelocity(Vec2 v);
    float getAngularVelocity() const;
    void setAngularVelocity(float w);
    void applyImpulseAtCentre(Vec2 impulse);

    // The body alone (its shapes join through ChipmunkShape). Static bodies are reindexed after a
    // move when in a space.
    void addToSpace(cpSpace* space);
    void removeFromSpace(cpSpace* space);
    void reindex();

  private:
    PhysicsBody* owner_;
    cpBody* body_;
};

}  // namespace eng
