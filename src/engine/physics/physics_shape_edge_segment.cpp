/*
 * Wraps a single thick line as a shape and passes its two end points to the solver unchanged. The
 * area stays 0, so the segment adds no mass.
 */
#include "engine/physics/physics_shape_edge_segment.h"

#include <algorithm>

#include "engine/physics/chipmunk/chipmunk_shape.h"

namespace eng {

PhysicsShapeEdgeSegment* PhysicsShapeEdgeSegment::create(const Vec2& a, const Vec2& b,
                                                         const PhysicsMaterial& material,
                                                         float border) {
    auto* shape = new PhysicsShapeEdgeSegment(a, b, material, border);
    shape->autorelease();
    return shape;
}

// The base offset is the midpoint, so getOffset reports the centre: (0, 0) to (10, 4) gives (5,
// 2). It plays no part in placing the segment.
PhysicsShapeEdgeSegment::PhysicsShapeEdgeSegment(const Vec2& a, const Vec2& b,
                                                 const PhysicsMaterial& material, float border)
    : PhysicsShape(Type::EDGESEGMENT, material, (a + b) / 2),
      a_(a),
      b_(b),
      border_(std::max(0.0f, border)) {}

void PhysicsShapeEdgeSegment::buildBackend(ChipmunkShape& backend) const {
    backend.addSegment(a_, b_, border_);
}

}  // namespace eng
