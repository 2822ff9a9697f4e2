/*
 * Supplies the circle's area, moment of inertia and solver piece to the shape base. A bad radius
 * is replaced by 0 instead of refused, so create does not return nullptr for it.
 */
#include "engine/physics/physics_shape_circle.h"

#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/physics/chipmunk/chipmunk_shape.h"

namespace eng {

PhysicsShapeCircle* PhysicsShapeCircle::create(float radius, const PhysicsMaterial& material,
                                               const Vec2& offset) {
    // Written as a negated comparison so that NaN is caught along with negative values.
    if (!(radius >= 0) || !std::isfinite(radius)) {
        log::warning("physics: a circle of radius " + std::to_string(radius) +
                     " is made with radius 0");
        radius = 0;
    }
    auto* shape = new PhysicsShapeCircle(radius, material, offset);
    shape->autorelease();
    return shape;
}

PhysicsShapeCircle::PhysicsShapeCircle(float radius, const PhysicsMaterial& material,
                                       const Vec2& offset)
    : PhysicsShape(Type::CIRCLE, material, offset), radius_(radius) {
    area_ = std::numbers::pi_v<float> * radius * radius;
}

float PhysicsShapeCircle::momentForMass(float mass) const {
    // A disc's own moment plus the parallel-axis term: mass 2, radius 2, offset (3, 0) gives 2 *
    // (2 + 9) = 22.
    return mass * (radius_ * radius_ / 2 + offset_.lengthSquared());
}

void PhysicsShapeCircle::buildBackend(ChipmunkShape& backend) const {
    backend.addCircle(radius_, offset_);
}

}  // namespace eng
