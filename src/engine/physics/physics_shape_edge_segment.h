#pragma once

#include "engine/physics/physics_shape.h"

namespace eng {

// A line segment from a to b (relative to the body) thickened by `border` on every side: the
// border is the segment's radius. Edges have no area and so no mass; they belong on static bodies.
class PhysicsShapeEdgeSegment : public PhysicsShape {
  public:
    static PhysicsShapeEdgeSegment* create(
        const Vec2& a, const Vec2& b,
        const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT, float border = 1);

  protected:
    PhysicsShapeEdgeSegment(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                            float border);
    float momentForMass(float mass) const override { return 0; }
    void buildBackend(ChipmunkShape& backend) const override;

  private:
    Vec2 a_, b_;
    float border_;
};

}  // namespace eng
