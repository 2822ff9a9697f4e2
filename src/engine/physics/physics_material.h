#pragma once

namespace eng {

// Surface and mass properties of a shape. Mass is density times area (design units).
struct PhysicsMaterial {
    float density = 0.1f;
    float restitution = 0.5f;
    float friction = 0.5f;

    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float density_, float restitution_, float friction_)
        : density(density_), restitution(restitution_), friction(friction_) {}
    constexpr bool operator==(const PhysicsMaterial&) const = default;
};

// The material a body gets when none is given: density 0.1, restitution 0.5, friction 0.5.
inline constexpr PhysicsMaterial PHYSICSBODY_MATERIAL_DEFAULT{0.1f, 0.5f, 0.5f};

}  // namespace eng
