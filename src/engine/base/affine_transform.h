#pragma once

#include "engine/base/geometry.h"

namespace eng {

// 2D affine transform mapping (x, y) to (a x + c y + tx, b x + d y + ty).
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise by `radians` in a y-up frame.
    static AffineTransform rotation(float radians);

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies the linear part only (no translation), for directions and sizes.
    Vec2 applyToVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // Bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;

    // The transform that applies `first`, then this one.
    AffineTransform concat(const AffineTransform& first) const;
    AffineTransform inverse() const;
    float determinant() const { return a * d - b * c; }
};

}  // namespace eng
