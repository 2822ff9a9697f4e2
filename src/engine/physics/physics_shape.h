#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/physics/physics_material.h"

namespace eng {

class PhysicsBody;
class ChipmunkShape;

// One piece of a body's outline. Coordinates are relative to the body's position (its node's
// anchor point), in design units. A shape belongs to at most one body; the body retains it.
//
// Bitmasks: a contact between two shapes is reported to the world's contact listeners only when
// both shapes carry a non-zero contact-test mask and (categoryA & contactTestB) or
// (categoryB & contactTestA) is non-zero; the shapes push each other apart only when
// (categoryA & collisionB) and (categoryB & collisionA) are both non-zero.
class PhysicsShape : public Ref {
  public:
    enum class Type { CIRCLE, BOX, POLYGON, EDGESEGMENT, EDGEBOX };

    ~PhysicsShape() override;

    Type getType() const { return type_; }
    PhysicsBody* getBody() const { return body_; }

    const PhysicsMaterial& getMaterial() const { return material_; }
    float getRestitution() const { return material_.restitution; }
    float getFriction() const { return material_.friction; }

    // Area, mass (density x area) and moment of inertia about the body's position.
    float getArea() const { return area_; }
    float getMass() const { return material_.density * area_; }
    float getMoment() const;
    // The shape's centre relative to the body.
    virtual Vec2 getOffset() const { return offset_; }

    std::uint32_t getCategoryBitmask() const { return category_; }
    void setCategoryBitmask(std::uint32_t mask) { category_ = mask; }
    std::uint32_t getCollisionBitmask() const { return collision_; }
    void setCollisionBitmask(std::uint32_t mask) { collision_ = mask; }
    std::uint32_t getContactTestBitmask() const { return contactTest_; }
    void setContactTestBitmask(std::uint32_t mask) { contactTest_ = mask; }
    // A sensor reports contacts but never pushes.
    bool isSensor() const { return sensor_; }
    void setSensor(bool sensor);

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // The rules above, for a pair of shapes.
    static bool shouldReport(const PhysicsShape& a, const PhysicsShape& b);
    static bool shouldCollide(const PhysicsShape& a, const PhysicsShape& b);

    // -- backend use
    ChipmunkShape* backend() const { return backend_.get(); }
    std::unique_ptr<ChipmunkShape> takeBackend();
    // Builds the backend pieces on `body` (called by PhysicsBody::addShape).
    void attachTo(PhysicsBody* body);
    // Leaves the body; the backend pieces go (buried when the body's world is inside a step).
    void detach();

  protected:
    PhysicsShape(Type type, const PhysicsMaterial& material, const Vec2& offset);
    // Moment of inertia of this shape for the given mass, about the body's position.
    virtual float momentForMass(float mass) const = 0;
    // Creates the backend pieces on the body; called by attachTo.
    virtual void buildBackend(ChipmunkShape& backend) const = 0;

    Type type_;
    PhysicsMaterial material_;
    Vec2 offset_;
    float area_ = 0;

  private:
    PhysicsBody* body_ = nullptr;
    std::unique_ptr<ChipmunkShape> backend_;
    std::uint32_t category_ = 0xFFFFFFFFu;
    std::uint32_t collision_ = 0xFFFFFFFFu;
    std::uint32_t contactTest_ = 0;
    bool sensor_ = false;
    int tag_ = 0;
};

}  // namespace eng
