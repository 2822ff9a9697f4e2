/*
 * Builds a rectangle as a four-point polygon, leaving area, centroid, moment and solver pieces to
 * the polygon base. The corners are computed once to test them and again in the constructor.
 */
#include "engine/physics/physics_shape_box.h"

#include "engine/base/log.h"

namespace eng {
namespace {

std::vector<Vec2> corners(const Size& s, const Vec2& offset) {
    float w = s.width / 2, h = s.height / 2;
    // The offset is already included: size 4 x 2 at (1, 0) gives (-1, -1), (3, -1), (3, 1), (-1,
    // 1).
    return {offset + Vec2(-w, -h), offset + Vec2(w, -h), offset + Vec2(w, h), offset + Vec2(-w, h)};
}

}  // namespace

PhysicsShapeBox* PhysicsShapeBox::create(const Size& size, const PhysicsMaterial& material,
                                         const Vec2& offset) {
    // Also refuses sizes or offsets that are not finite; callers must expect nullptr.
    if (!usable(corners(size, offset))) {
        log::warning("physics: a box of " + std::to_string(size.width) + " x " +
                     std::to_string(size.height) + " has no area");
        return nullptr;
    }
    auto* shape = new PhysicsShapeBox(size, material, offset);
    shape->autorelease();
    return shape;
}

PhysicsShapeBox::PhysicsShapeBox(const Size& size, const PhysicsMaterial& material,
                                 const Vec2& offset)
    : PhysicsShapePolygon(Type::BOX, corners(size, offset), material, offset), size_(size) {}

}  // namespace eng
