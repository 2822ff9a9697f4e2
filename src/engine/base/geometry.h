/*
 * Small float value types for points, sizes and rectangles, passed by value and mostly usable in
 * constant expressions. Rect is built from a Vec2 origin and a Size, and derives its edges and
 * centre on each call, so nothing needs refreshing when a field changes.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace eng {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Compares the floats exactly; use fuzzyEquals for computed positions, where rounding can make
    // equal-looking values differ.
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root, which is enough for comparing distances as long as the limit is
    // squared too.
    float lengthSquared() const { return x * x + y * y; }
    float distance(Vec2 o) const { return (*this - o).length(); }
    float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Positive when `o` lies on the side from +x toward +y: (1, 0) cross (0, 1) is 1, and swapping
    // the two gives -1. Parallel vectors give 0.
    float cross(Vec2 o) const { return x * o.y - y * o.x; }
    // Unit vector in the same direction; the zero vector stays zero.
    Vec2 getNormalized() const {
        float l = length();
        return l > 0 ? Vec2(x / l, y / l) : Vec2();
    }
    // Angle of the vector in radians, measured from +x toward +y.
    float getAngle() const { return std::atan2(y, x); }
    // The tolerance applies to each axis on its own, so (0, 0) and (1, 1) match with eps 1
    // although they are about 1.41 apart.
    bool fuzzyEquals(Vec2 o, float eps) const {
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
    }
};

// Lets the factor stand on the left as well, as in 2.0f * v.
inline constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

// A three-component vector; the 2D engine uses it only for rotations given as (x, y, z) angles,
// of which only z (the turn in the screen plane) has an effect.
struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr bool operator==(const Vec3&) const = default;
};

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    // The minimum is simply the origin, so these names hold only while width and height are not
    // negative. Rect(10, 20, 30, 40) spans x 10 to 40 and y 20 to 60, with its middle at (25, 40).
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2; }
    float getMaxY() const { return origin.y + size.height; }

    // All four edges count as inside, so a point on the border shared by two touching rectangles
    // is in both, and a zero-sized rectangle still contains its origin. A negative width or height
    // contains nothing.
    bool containsPoint(Vec2 p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
};

}  // namespace eng
