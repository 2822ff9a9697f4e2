/*
 * Turns a list of vertices into a shape with area, centroid and moment of inertia, all derived
 * from cross products of neighbouring vertices. create shifts and checks the points before
 * constructing; the constructor does not check them again, so other callers must run usable first.
 */
#include "engine/physics/physics_shape_polygon.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/chipmunk/chipmunk_shape.h"

namespace eng {
namespace {

constexpr float kMinArea = 1e-6f;

// Twice the signed area of the polygon as given.
float twiceSignedArea(const std::vector<Vec2>& p) {
    float sum = 0;
    // The modulo pairs the last vertex with the first. For (0, 0), (4, 0), (0, 3) the sum is 0 +
    // 12 + 0 = 12, an area of 6; the reverse order gives -12.
    for (std::size_t i = 0; i < p.size(); ++i) sum += p[i].cross(p[(i + 1) % p.size()]);
    return sum;
}

}  // namespace

PhysicsShapePolygon* PhysicsShapePolygon::create(const Vec2* points, int count,
                                                 const PhysicsMaterial& material,
                                                 const Vec2& offset) {
    if (!points || count < 3) {
        log::warning("physics: a polygon needs at least 3 points, got " + std::to_string(count));
        return nullptr;
    }
    std::vector<Vec2> shifted(points, points + count);
    // Shifting comes before the check so that an offset that is not finite is refused too.
    for (Vec2& p : shifted) p += offset;
    if (!usable(shifted)) {
        log::warning("physics: a polygon of " + std::to_string(count) +
                     " points has no area or a point that is not a number");
        return nullptr;
    }
    auto* shape = new PhysicsShapePolygon(Type::POLYGON, std::move(shifted), material, offset);
    shape->autorelease();
    return shape;
}

bool PhysicsShapePolygon::usable(const std::vector<Vec2>& points) {
    if (points.size() < 3) return false;
    for (Vec2 p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    // The absolute value accepts either winding. Points on one line sum to about 0 and fail.
    return std::fabs(twiceSignedArea(points)) / 2 > kMinArea;
}

PhysicsShapePolygon::PhysicsShapePolygon(Type type, std::vector<Vec2> points,
                                         const PhysicsMaterial& material, const Vec2& offset)
    : PhysicsShape(type, material, offset), points_(std::move(points)) {
    float a2 = twiceSignedArea(points_);
    area_ = std::fabs(a2) / 2;
    Vec2 c;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        Vec2 p = points_[i], q = points_[(i + 1) % points_.size()];
        // Weights each edge's triangle with the origin by its signed area. The triangle (0, 0),
        // (4, 0), (0, 3) gives (48, 36), and dividing by 3 * 12 yields (1.33, 1).
        c += (p + q) * p.cross(q);
    }
    centroid_ = a2 != 0 ? c / (3 * a2) : offset;
}

Vec2 PhysicsShapePolygon::getPoint(int i) const {
    if (i < 0 || i >= getPointsCount()) return {};
    return points_[static_cast<std::size_t>(i)];
}

float PhysicsShapePolygon::momentForMass(float mass) const {
    // About the body's position: sum over the edges of cross(p, q) * (p.p + p.q + q.q), over six
    // times twice the area; the winding cancels out.
    float num = 0, den = 0;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        Vec2 p = points_[i], q = points_[(i + 1) % points_.size()];
        float cr = p.cross(q);
        // With the same triangle and mass 2, num is 12 * 25 = 300 and den 12, so the result is 2 *
        // 300 / 72 = 8.33. No offset term is added, as the points are already relative to the
        // body.
        num += cr * (p.dot(p) + p.dot(q) + q.dot(q));
        den += cr;
    }
    return den != 0 ? mass * num / (6 * den) : 0;
}

void PhysicsShapePolygon::buildBackend(ChipmunkShape& backend) const {
    backend.addPolygon(points_);
}

}  // namespace eng
