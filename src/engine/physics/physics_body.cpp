/*
 * Keeps a rigid body's shapes, mass and bitmasks, and carries its place between a scene node and
 * the Chipmunk backend. pullFromNode copies the node's place to the body before a step, and
 * pushToNode writes a dynamic body's result back after it. Both record what the node showed, so
 * the next pull can tell a move made by the game from the body's own. Changes to type, mass or
 * shapes go through the world's runUnlocked while the body is in a world. nodeBodyChanged handles
 * the reference a node holds on its body.
 */
#include "engine/physics/physics_body.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/physics/chipmunk/chipmunk_body.h"
#include "engine/physics/chipmunk/chipmunk_shape.h"
#include "engine/physics/physics_shape.h"
#include "engine/physics/physics_shape_box.h"
#include "engine/physics/physics_shape_circle.h"
#include "engine/physics/physics_shape_edge_segment.h"
#include "engine/physics/physics_shape_polygon.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/node.h"

namespace eng {
namespace {

constexpr float kDegPerRad = 180.0f / std::numbers::pi_v<float>;

// The direction of the transformed x axis in radians, counter-clockwise: a = 0, b = 1 gives pi/2.
float angleOf(const AffineTransform& t) {
    return std::atan2(t.b, t.a);
}

}  // namespace

PhysicsBody::PhysicsBody() : backend_(std::make_unique<ChipmunkBody>(this)) {
    updateMass();
}

PhysicsBody::~PhysicsBody() {
    // The world lets go first, while the shapes and the members still exist. Shapes are then
    // detached before release, since one retained elsewhere outlives this body.
    if (world_) world_->forgetBody(this);
    for (PhysicsShape* shape : shapes_) {
        shape->detach();
        shape->release();
    }
    shapes_.clear();
}

PhysicsBody* PhysicsBody::create() {
    auto* body = new PhysicsBody();
    body->autorelease();
    return body;
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material,
                                       const Vec2& offset) {
    PhysicsBody* body = create();
    body->addShape(PhysicsShapeCircle::create(radius, material, offset));
    return body;
}

PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material,
                                    const Vec2& offset) {
    PhysicsShapeBox* shape = PhysicsShapeBox::create(size, material, offset);
    if (!shape) return nullptr;
    PhysicsBody* body = create();
    body->addShape(shape);
    return body;
}

PhysicsBody* PhysicsBody::createPolygon(const Vec2* points, int count,
                                        const PhysicsMaterial& material, const Vec2& offset) {
    PhysicsShapePolygon* shape = PhysicsShapePolygon::create(points, count, material, offset);
    if (!shape) return nullptr;
    PhysicsBody* body = create();
    body->addShape(shape);
    return body;
}

PhysicsBody* PhysicsBody::createEdgeSegment(const Vec2& a, const Vec2& b,
                                            const PhysicsMaterial& material, float border) {
    PhysicsBody* body = create();
    // Static before the shape joins, so updateMass stores the mass without handing it to the
    // backend.
    body->setDynamic(false);
    body->addShape(PhysicsShapeEdgeSegment::create(a, b, material, border));
    return body;
}

// ---------------------------------------------------------------- shapes

PhysicsShape* PhysicsBody::addShape(PhysicsShape* shape) {
    if (!shape) return nullptr;
    if (shape->getBody() == this) return shape;
    if (shape->getBody()) {
        log::warning("physics: a shape already on a body cannot join another (body \"" + name_ +
                     "\")");
        return nullptr;
    }
    shape->retain();
    shapes_.push_back(shape);
    applyMasksTo(shape);
    shape->attachTo(this);
    updateMass();
    if (world_) {
        // This reference keeps the shape alive until the callback runs, which may be after this
        // method returns. By then the shape may have left the body or the body its world, so both
        // are checked again.
        shape->retain();
        world_->runUnlocked([this, shape] {
            if (shape->getBody() == this && world_) world_->attachShape(shape);
            shape->release();
        });
    }
    return shape;
}

void PhysicsBody::applyMasksTo(PhysicsShape* shape) const {
    if (categorySet_) shape->setCategoryBitmask(category_);
    if (collisionSet_) shape->setCollisionBitmask(collision_);
    if (contactTestSet_) shape->setContactTestBitmask(contactTest_);
}

// Sums over the shapes; a total that is not positive falls back. Shapes of mass 2 and 3 give 5; no
// shapes give mass 1 and moment 1; mass 5 with a zero moment gives moment 5.
void PhysicsBody::updateMass() {
    float mass = 0, moment = 0;
    for (PhysicsShape* s : shapes_) {
        mass += s->getMass();
        moment += s->getMoment();
    }
    if (!std::isfinite(mass) || !std::isfinite(moment)) {
        log::warning("physics: body \"" + name_ +
                     "\" has shapes of no finite mass; it gets mass 1");
        mass = moment = 0;
    }
    mass_ = mass > 0 ? mass : 1;
    moment_ = moment > 0 ? moment : mass_;
    if (!dynamic_) return;
    auto apply = [this] { backend_->setMassAndMoment(mass_, moment_); };
    if (world_)
        world_->runUnlocked(apply);
    else
        apply();
}

// ---------------------------------------------------------------- kind

void PhysicsBody::setDynamic(bool dynamic) {
    if (dynamic_ == dynamic) return;
    dynamic_ = dynamic;
    auto apply = [this, dynamic] {
        backend_->setDynamic(dynamic);
        // The backend loses its mass while static, so the stored values, kept up to date by
        // updateMass even then, are put back.
        if (dynamic) backend_->setMassAndMoment(mass_, moment_);
    };
    if (world_)
        world_->runUnlocked(apply);
    else
        apply();
    synced_ = false;
}

void PhysicsBody::setGravityEnable(bool enable) {
    gravityEnabled_ = enable;
    backend_->setGravityEnabled(enable);
}

void PhysicsBody::setEnabled(bool enable) {
    if (enabled_ == enable) return;
    enabled_ = enable;
    // Leaving the world now; joining again happens at the next step's gathering.
    if (!enable && world_) world_->removeBody(this);
    synced_ = false;
}

// ---------------------------------------------------------------- bitmasks

void PhysicsBody::setCategoryBitmask(std::uint32_t mask) {
    category_ = mask;
    categorySet_ = true;
    for (PhysicsShape* s : shapes_) s->setCategoryBitmask(mask);
}

void PhysicsBody::setCollisionBitmask(std::uint32_t mask) {
    collision_ = mask;
    collisionSet_ = true;
    for (PhysicsShape* s : shapes_) s->setCollisionBitmask(mask);
}

std::uint32_t PhysicsBody::getContactTestBitmask() const {
    // The || binds before the ?: so a mask set on the body wins, then the first shape's; a body
    // without shapes gives its own field, 0 by default.
    return contactTestSet_ || shapes_.empty() ? contactTest_
                                              : shapes_.front()->getContactTestBitmask();
}

void PhysicsBody::setContactTestBitmask(std::uint32_t mask) {
    contactTest_ = mask;
    contactTestSet_ = true;
    for (PhysicsShape* s : shapes_) s->setContactTestBitmask(mask);
}

// ---------------------------------------------------------------- motion

Vec2 PhysicsBody::getVelocity() const {
    return backend_->getVelocity();
}

void PhysicsBody::setVelocity(const Vec2& velocity) {
    if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y)) {
        log::warning("physics: body \"" + name_ + "\" refused a velocity that is not a number");
        return;
    }
    if (dynamic_) backend_->setVelocity(velocity);
}

float PhysicsBody::getAngularVelocity() const {
    return backend_->getAngularVelocity();
}

void PhysicsBody::setAngularVelocity(float radiansPerSecond) {
    if (!std::isfinite(radiansPerSecond)) {
        log::warning("physics: body \"" + name_ +
                     "\" refused an angular velocity that is not a number");
        return;
    }
    if (dynamic_) backend_->setAngularVelocity(radiansPerSecond);
}

void PhysicsBody::applyImpulse(const Vec2& impulse) {
    if (!std::isfinite(impulse.x) || !std::isfinite(impulse.y)) {
        log::warning("physics: body \"" + name_ + "\" refused an impulse that is not a number");
        return;
    }
    if (dynamic_) backend_->applyImpulseAtCentre(impulse);
}

Vec2 PhysicsBody::getPosition() const {
    return backend_->getPosition();
}

// ---------------------------------------------------------------- ties

void PhysicsBody::removeFromWorld() {
    // Whoever calls this may hold the last reference only through the node.
    retain();
    autorelease();
    if (world_) world_->removeBody(this);
    // This comes back through nodeBodyChanged, which clears node_ and drops the node's reference.
    if (node_) node_->setPhysicsBody(nullptr);
}

void PhysicsBody::nodeBodyChanged(Node* node, PhysicsBody* previous, PhysicsBody* body) {
    if (previous == body) return;
    if (body) {
        // Retained before the other node lets go: if that node held the sole reference, the count
        // goes 1, 2, 1 instead of touching 0 and destroying the body.
        body->retain();
        Node* other = body->node_;
        if (other && other != node && other->getPhysicsBody() == body)
            other->setPhysicsBody(nullptr);
        body->node_ = node;
        body->synced_ = false;
    }
    if (previous) {
        if (previous->node_ == node) previous->node_ = nullptr;
        previous->synced_ = false;
        if (previous->world_) previous->world_->removeBody(previous);
        // Last, because it may destroy the body.
        previous->release();
    }
}

std::unique_ptr<ChipmunkBody> PhysicsBody::takeBackend() {
    return std::move(backend_);
}

AffineTransform PhysicsBody::parentToScene() const {
    AffineTransform t;
    Node* scene = world_ ? world_->getScene() : nullptr;
    // Starts at the node's parent and stops below the scene, applying nearer ancestors first. With
    // a parent that shifts by (100, 0) inside a layer that shifts by (0, 50), the point (10, 10)
    // maps to (110, 60).
    for (Node* n = node_ ? node_->getParent() : nullptr; n && n != scene; n = n->getParent())
        t = n->getNodeToParentTransform().concat(t);
    return t;
}

void PhysicsBody::pullFromNode(bool force) {
    if (!node_ || !backend_) return;
    Vec2 local = node_->getPosition();
    float rotation = node_->getRotation();
    bool gameMoved = !synced_ || local != lastNodePosition_ || rotation != lastNodeRotation_;
    // Static bodies follow their nodes wherever the nodes' parents take them.
    if (!force && dynamic_ && !gameMoved) return;
    AffineTransform t = parentToScene();
    Vec2 position = t.apply(local);
    // Nodes turn clockwise in degrees and bodies counter-clockwise in radians, hence the minus: a
    // rotation of 90 under an unrotated parent gives -pi/2.
    float angle = angleOf(t) - rotation / kDegPerRad;
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(angle)) {
        if (synced_ || force)
            log::warning("physics: the node of body \"" + name_ +
                         "\" is not at a finite place; the body stays put");
        lastNodePosition_ = local;
        lastNodeRotation_ = rotation;
        synced_ = true;
        return;
    }
    // A static body that has not moved skips the write and the costlier reindex.
    if (dynamic_ || position != backend_->getPosition() || angle != backend_->getAngle()) {
        backend_->setPosition(position);
        backend_->setAngle(angle);
        if (!dynamic_) backend_->reindex();
    }
    lastNodePosition_ = local;
    lastNodeRotation_ = rotation;
    synced_ = true;
}

void PhysicsBody::pushToNode() {
    if (!node_ || !backend_ || !dynamic_) return;
    AffineTransform t = parentToScene();
    Vec2 local = t.inverse().apply(backend_->getPosition());
    // The formula of pullFromNode solved for the rotation: a body at pi/2 under an unrotated
    // parent gives -90.
    float rotation = (angleOf(t) - backend_->getAngle()) * kDegPerRad;
    node_->setPosition(local);
    node_->setRotation(rotation);
    // Read back from the node, so the exact comparison in the next pull reacts to a later change
    // of the node and not to how it stores the values.
    lastNodePosition_ = node_->getPosition();
    lastNodeRotation_ = node_->getRotation();
    synced_ = true;
}

}  // namespace eng
