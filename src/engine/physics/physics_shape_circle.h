#pragma once

#include "engine/physics/physics_shape.h"

namespace eng {

// A disc of `radius` centred at `offset` from the body's position.
class PhysicsShapeCircle : public PhysicsShape {
  public:
    static PhysicsShapeCircle* create(
        float radius, const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
        const Vec2& offset = Vec2());

  protected:
    PhysicsShapeCircle(float radius, const PhysicsMaterial& material, const Vec2& offset);
    float momentForMass(float mass) const override;
    void buildBackend(ChipmunkShape& backend) const override;

  private:
    float radius_;
};

}  // namespace eng
