/*
 * Makes a hollow rectangle from four separate segments, so its inside is not solid. The area stays
 * at the base's 0, which makes the mass 0 whatever the density.
 */
#include "engine/physics/physics_shape_edge_box.h"

#include <algorithm>

#include "engine/physics/chipmunk/chipmunk_shape.h"

namespace eng {

PhysicsShapeEdgeBox* PhysicsShapeEdgeBox::create(const Size& size, const PhysicsMaterial& material,
                                                 float border, const Vec2& offset) {
    auto* shape = new PhysicsShapeEdgeBox(size, material, border, offset);
    shape->autorelease();
    return shape;
}

// A negative border becomes 0, and so does NaN, because std::max keeps its first argument when the
// comparison fails.
PhysicsShapeEdgeBox::PhysicsShapeEdgeBox(const Size& size, const PhysicsMaterial& material,
                                         float border, const Vec2& offset)
    : PhysicsShape(Type::EDGEBOX, material, offset), size_(size), border_(std::max(0.0f, border)) {}

void PhysicsShapeEdgeBox::buildBackend(ChipmunkShape& backend) const {
    float w = size_.width / 2, h = size_.height / 2;
    Vec2 c[4] = {offset_ + Vec2(-w, -h), offset_ + Vec2(w, -h), offset_ + Vec2(w, h),
                 offset_ + Vec2(-w, h)};
    // The modulo closes the outline: at i = 3 the segment runs from c[3] back to c[0].
    for (int i = 0; i < 4; ++i) backend.addSegment(c[i], c[(i + 1) % 4], border_);
}

}  // namespace eng
