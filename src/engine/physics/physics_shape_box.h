#pragma once

#include "engine/physics/physics_shape_polygon.h"

namespace eng {

// An axis-aligned rectangle of `size` centred at `offset` from the body's position.
class PhysicsShapeBox : public PhysicsShapePolygon {
  public:
    static PhysicsShapeBox* create(const Size& size,
                                   const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                   const Vec2& offset = Vec2());

  protected:
    PhysicsShapeBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset);

  private:
    Size size_;
};

}  // namespace eng
