/*
 * Keeps what physics shapes of every kind share: their mask rules and their tie to a backend
 * piece. attachTo first leaves the former body, then builds a new ChipmunkShape from the stored
 * material and sensor flag, so both survive a change of body. detach ends the tie, and the
 * destructor goes through it too.
 */
#include "engine/physics/physics_shape.h"

#include "engine/physics/chipmunk/chipmunk_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"

namespace eng {

PhysicsShape::PhysicsShape(Type type, const PhysicsMaterial& material, const Vec2& offset)
    : type_(type), material_(material), offset_(offset) {}

PhysicsShape::~PhysicsShape() {
    detach();
}

float PhysicsShape::getMoment() const {
    return momentForMass(getMass());
}

void PhysicsShape::setSensor(bool sensor) {
    sensor_ = sensor;
    if (backend_) backend_->setSensor(sensor);
}

bool PhysicsShape::shouldReport(const PhysicsShape& a, const PhysicsShape& b) {
    // Contact-test masks start at 0, so a pair is silent until both shapes are given one.
    if (a.contactTest_ == 0 || b.contactTest_ == 0) return false;
    return (a.category_ & b.contactTest_) != 0 || (b.category_ & a.contactTest_) != 0;
}

bool PhysicsShape::shouldCollide(const PhysicsShape& a, const PhysicsShape& b) {
    if (a.sensor_ || b.sensor_) return false;
    return (a.category_ & b.collision_) != 0 && (b.category_ & a.collision_) != 0;
}

void PhysicsShape::attachTo(PhysicsBody* body) {
    detach();
    body_ = body;
    if (!body_) return;
    backend_ = std::make_unique<ChipmunkShape>(this, *body_->backend());
    backend_->setMaterial(material_);
    backend_->setSensor(sensor_);
    buildBackend(*backend_);
}

std::unique_ptr<ChipmunkShape> PhysicsShape::takeBackend() {
    return std::move(backend_);
}

void PhysicsShape::detach() {
    if (backend_) {
        PhysicsWorld* world = body_ ? body_->getWorld() : nullptr;
        if (world && world->isLocked()) {
            backend_->orphan();
            // The move leaves backend_ null, so the reset below frees nothing during a step.
            world->bury(std::move(backend_));
        }
        backend_.reset();
    }
    body_ = nullptr;
}

}  // namespace eng
