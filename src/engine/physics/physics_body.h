#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/affine_transform.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/physics/physics_material.h"

namespace eng {

class Node;
class PhysicsShape;
class PhysicsWorld;
class ChipmunkBody;

// A rigid body made of shapes. A body is attached to one node (Node::setPhysicsBody, which
// retains it) and lives in the physics world of the scene that node is on: it joins the world
// when its node is found in the scene at a step, and leaves it when the node is no longer there.
// The body's position is its node's position (the anchor point) in scene coordinates; its
// rotation is the node's rotation (degrees, clockwise). Dynamic bodies move their nodes after
// each step; a position or rotation the game gives the node is pushed to the body before the
// next step. Static bodies follow their nodes and never move by themselves.
//
// Mass is the sum of the shapes' masses (density x area) and the centre of mass stays at the
// body's position. A dynamic body without mass gets mass 1.
class PhysicsBody : public Ref {
  public:
    // An empty dynamic body; add shapes with addShape.
    static PhysicsBody* create();
    static PhysicsBody* createCircle(float radius,
                                     const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                     const Vec2& offset = Vec2());
    static PhysicsBody* createBox(const Size& size,
                                  const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                  const Vec2& offset = Vec2());
    // nullptr (logged) when the points make no polygon.
    static PhysicsBody* createPolygon(
        const Vec2* points, int count,
        const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
        const Vec2& offset = Vec2());
    // Edge bodies are static.
    static PhysicsBody* createEdgeSegment(
        const Vec2& a, const Vec2& b,
        const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT, float border = 1);

    ~PhysicsBody() override;

    // -- shapes. addShape retains the shape and gives it the body's bitmasks when they were set on
    // the body; a shape already on another body is refused (nullptr). Returns the shape.
    PhysicsShape* addShape(PhysicsShape* shape);
    const std::vector<PhysicsShape*>& getShapes() const { return shapes_; }
    PhysicsShape* getFirstShape() const { return shapes_.empty() ? nullptr : shapes_.front(); }

    // -- identity
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // -- kind
    bool isDynamic() const { return dynamic_; }
    void setDynamic(bool dynamic);
    bool isGravityEnabled() const { return gravityEnabled_; }
    void setGravityEnable(bool enable);
    // A disabled body stays on its node but takes no part in the world.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enable);

    // -- bitmasks: setting one on the body sets it on every shape, present and later added.
    void setCategoryBitmask(std::uint32_t mask);
    void setCollisionBitmask(std::uint32_t mask);
    std::uint32_t getContactTestBitmask() const;
    void setContactTestBitmask(std::uint32_t mask);

    // -- motion (scene coordinates, per second; angular velocity in radians per second,
    // counter-clockwise positive)
    Vec2 getVelocity() const;
    void setVelocity(const Vec2& velocity);
    float getAngularVelocity() const;
    void setAngularVelocity(float radiansPerSecond);
    // Changes the velocity by impulse / mass, at the centre of mass (no spin). Dynamic bodies only.
    void applyImpulse(const Vec2& impulse);
    float getMass() const { return mass_; }
    float getMoment() const { return moment_; }

    // Position in scene coordinates, as last synchronised.
    Vec2 getPosition() const;

    // -- ties
    Node* getNode() const { return node_; }
    PhysicsWorld* getWorld() const { return world_; }
    // Takes the body out of its world and off its node. The body stays alive until the end of
    // the frame (or for as long as someone else retains it).
    void removeFromWorld();

    // -- used by Node and PhysicsWorld
    // Node::setPhysicsBody calls this: the body moves to `node` (from any node it was on), and
    // `previous` (if any, and not `body`) leaves the node and is released.
    static void nodeBodyChanged(Node* node, PhysicsBody* previous, PhysicsBody* body);
    ChipmunkBody* backend() const { return backend_.get(); }
    void setWorld(PhysicsWorld* world) { world_ = world; }
    // Node to body before a step; body to node after it.
    void pullFromNode(bool force);
    void pushToNode();
    void markUnsynced() { synced_ = false; }
    // A shape's density or geometry changed.
    void updateMass();
    // Moves the backend out (the body is being destroyed inside a step).
    std::unique_ptr<ChipmunkBody> takeBackend();

  protected:
    PhysicsBody();

  private:
    void applyMasksTo(PhysicsShape* shape) const;
    // Maps the node's parent's coordinates to the world's scene coordinates.
    AffineTransform parentToScene() const;

    std::unique_ptr<ChipmunkBody> backend_;
    std::vector<PhysicsShape*> shapes_;
    std::string name_;
    int tag_ = 0;
    bool dynamic_ = true;
    bool gravityEnabled_ = true;
    bool enabled_ = true;
    float mass_ = 0;
    float moment_ = 0;
    bool categorySet_ = false, collisionSet_ = false, contactTestSet_ = false;
    std::uint32_t category_ = 0xFFFFFFFFu;
    std::uint32_t collision_ = 0xFFFFFFFFu;
    std::uint32_t contactTest_ = 0;
    Node* node_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    // What the node showed when the body last synchronised with it (local coordinates), so that a
    // change made by the game is told apart from a move of the node's parents.
    bool synced_ = false;
    Vec2 lastNodePosition_;
    float lastNodeRotation_ = 0;
};

}  // namespace eng
