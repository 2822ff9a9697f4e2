/*
 * Wraps the Chipmunk body that backs one PhysicsBody, turning the engine's float vectors into
 * Chipmunk's and back. The constructor makes a dynamic body outside any space; addToSpace and
 * removeFromSpace move it in and out, and the destructor takes it out before freeing it. Type
 * comes before mass, since setMassAndMoment does nothing on a static body.
 */
#include "engine/physics/chipmunk/chipmunk_body.h"

#include <chipmunk/chipmunk.h>

namespace eng {
namespace {

// Velocity step of a body that gravity leaves alone.
void integrateWithoutGravity(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt) {
    // Damping and applied forces still act here; passing a zero vector drops just the gravity
    // term.
    cpBodyUpdateVelocity(body, cpvzero, damping, dt);
}

}  // namespace

ChipmunkBody::ChipmunkBody(PhysicsBody* owner) : owner_(owner), body_(cpBodyNew(1.0, 1.0)) {
    cpBodySetUserData(body_, owner_);
}

ChipmunkBody::~ChipmunkBody() {
    if (cpSpace* space = cpBodyGetSpace(body_)) cpSpaceRemoveBody(space, body_);
    cpBodyFree(body_);
}

void ChipmunkBody::setDynamic(bool dynamic) {
    cpBodyType type = dynamic ? CP_BODY_TYPE_DYNAMIC : CP_BODY_TYPE_STATIC;
    // Becoming static zeroes the velocity and makes the mass infinite; becoming dynamic again
    // resets the mass, so setMassAndMoment must follow.
    if (cpBodyGetType(body_) != type) cpBodySetType(body_, type);
}

void ChipmunkBody::setMassAndMoment(float mass, float moment) {
    if (cpBodyGetType(body_) != CP_BODY_TYPE_DYNAMIC) return;
    cpBodySetMass(body_, mass);
    cpBodySetMoment(body_, moment);
}

void ChipmunkBody::setGravityEnabled(bool enabled) {
    cpBodySetVelocityUpdateFunc(body_, enabled ? cpBodyUpdateVelocity : integrateWithoutGravity);
}

Vec2 ChipmunkBody::getPosition() const {
    cpVect p = cpBodyGetPosition(body_);
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

void ChipmunkBody::setPosition(Vec2 p) {
    cpBodySetPosition(body_, cpv(p.x, p.y));
}

float ChipmunkBody::getAngle() const {
    return static_cast<float>(cpBodyGetAngle(body_));
}

void ChipmunkBody::setAngle(float radians) {
    cpBodySetAngle(body_, radians);
}

Vec2 ChipmunkBody::getVelocity() const {
    cpVect v = cpBodyGetVelocity(body_);
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

void ChipmunkBody::setVelocity(Vec2 v) {
    cpBodySetVelocity(body_, cpv(v.x, v.y));
}

float ChipmunkBody::getAngularVelocity() const {
    return static_cast<float>(cpBodyGetAngularVelocity(body_));
}

void ChipmunkBody::setAngularVelocity(float w) {
    cpBodySetAngularVelocity(body_, w);
}

void ChipmunkBody::applyImpulseAtCentre(Vec2 impulse) {
    cpBodyApplyImpulseAtLocalPoint(body_, cpv(impulse.x, impulse.y),
                                   cpBodyGetCenterOfGravity(body_));
}

void ChipmunkBody::addToSpace(cpSpace* space) {
    if (!cpSpaceContainsBody(space, body_)) cpSpaceAddBody(space, body_);
}

void ChipmunkBody::removeFromSpace(cpSpace* space) {
    if (cpSpaceContainsBody(space, body_)) cpSpaceRemoveBody(space, body_);
}

void ChipmunkBody::reindex() {
    // Chipmunk does not refresh the bounds of static shapes during a step, so without this a moved
    // static body would still collide at its old place.
    if (cpSpace* space = cpBodyGetSpace(body_)) cpSpaceReindexShapesForBody(space, body_);
}

}  // namespace eng
