#pragma once

#include <vector>

#include "engine/physics/physics_shape.h"

namespace eng {

// A convex polygon. The vertices are relative to the body's position, shifted by `offset`; they
// are kept in the order given (the solver takes their convex hull, so either winding works).
// Fewer than three vertices, or a polygon of no area, makes no shape (nullptr, logged).
class PhysicsShapePolygon : public PhysicsShape {
  public:
    static PhysicsShapePolygon* create(
        const Vec2* points, int count,
        const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
        const Vec2& offset = Vec2());

    int getPointsCount() const { return static_cast<int>(points_.size()); }
    // Vertex i relative to the body (offset included); out-of-range i gives (0, 0).
    Vec2 getPoint(int i) const;
    const std::vector<Vec2>& getPoints() const { return points_; }
    // The centroid relative to the body.
    Vec2 getOffset() const override { return centroid_; }

  protected:
    PhysicsShapePolygon(Type type, std::vector<Vec2> points, const PhysicsMaterial& material,
                        const Vec2& offset);
    float momentForMass(float mass) const override;
    void buildBackend(ChipmunkShape& backend) const override;
    // False when the points make no usable polygon.
    static bool usable(const std::vector<Vec2>& points);

    std::vector<Vec2> points_;
    Vec2 centroid_;
};

}  // namespace eng
