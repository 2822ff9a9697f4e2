#pragma once

#include "engine/physics/physics_shape.h"

namespace eng {

// The four edges of a rectangle of `size` centred at `offset`, each thickened by `border` (as
// PhysicsShapeEdgeSegment). No area, no mass.
class PhysicsShapeEdgeBox : public PhysicsShape {
  public:
    static PhysicsShapeEdgeBox* create(
        const Size& size, const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
        float border = 1, const Vec2& offset = Vec2());
    const Size& getSize() const { return size_; }
    float getBorder() const { return border_; }

  protected:
    PhysicsShapeEdgeBox(const Size& size, const PhysicsMaterial& material, float border,
                        const Vec2& offset);
    float momentForMass(float mass) const override { return 0; }
    void buildBackend(ChipmunkShape& backend) const override;

  private:
    Size size_;
    float border_;
};

}  // namespace eng
