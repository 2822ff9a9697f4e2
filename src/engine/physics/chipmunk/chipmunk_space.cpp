/*
 * Runs the Chipmunk simulation for one PhysicsWorld and turns its collision callbacks into contact
 * reports. onBegin applies the shapes' bitmasks and, for a reported pair, creates a PhysicsContact
 * that travels in the arbiter's user data. onPreSolve and onPostSolve find it there during the
 * later phases of a step, and onSeparate deletes it. A null user data pointer marks an unreported
 * pair, which Chipmunk then handles alone. The contacts_ set owns the contacts that have not
 * separated yet.
 */
#include "engine/physics/chipmunk/chipmunk_space.h"

#include <chipmunk/chipmunk.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "engine/physics/chipmunk/chipmunk_shape.h"
#include "engine/physics/physics_contact.h"
#include "engine/physics/physics_shape.h"
#include "engine/physics/physics_world.h"

namespace eng {

namespace {

// Debian's Chipmunk is built with its debug checks, and the first space it makes announces that on
// standard output, where the simulator writes its results. The announcement goes to /dev/null.
cpSpace* newQuietSpace() {
    static bool announced = false;
    if (announced) return cpSpaceNew();
    announced = true;
    // Text already buffered must reach the real output first, or the flush below would send it to
    // /dev/null.
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved < 0 || devnull < 0) {
        if (saved >= 0) close(saved);
        if (devnull >= 0) close(devnull);
        return cpSpaceNew();
    }
    dup2(devnull, STDOUT_FILENO);
    close(devnull);
    cpSpace* space = cpSpaceNew();
    // The announcement may still sit in the stdio buffer, so it is flushed before the real output
    // is restored.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    return space;
}

}  // namespace

ChipmunkSpace::ChipmunkSpace(PhysicsWorld* world) : world_(world), space_(newQuietSpace()) {
    cpSpaceSetUserData(space_, this);
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(space_);
    handler->beginFunc = &ChipmunkSpace::onBegin;
    handler->preSolveFunc = &ChipmunkSpace::onPreSolve;
    handler->postSolveFunc = &ChipmunkSpace::onPostSolve;
    handler->separateFunc = &ChipmunkSpace::onSeparate;
    handler->userData = this;
}

ChipmunkSpace::~ChipmunkSpace() {
    cpSpaceFree(space_);
    // Contacts still touching are deleted after the space, so no arbiter outlives the contact it
    // points at.
    for (PhysicsContact* c : contacts_) delete c;
}

void ChipmunkSpace::setGravity(Vec2 gravity) {
    cpSpaceSetGravity(space_, cpv(gravity.x, gravity.y));
}

void ChipmunkSpace::step(float dt) {
    cpSpaceStep(space_, dt);
}

void ChipmunkSpace::readContactData(cpArbiter* arb, PhysicsContact& contact) {
    cpContactPointSet set = cpArbiterGetContactPointSet(arb);
    auto mid = [&](int i) {
        cpVect p = cpvlerp(set.points[i].pointA, set.points[i].pointB, 0.5);
        return Vec2(static_cast<float>(p.x), static_cast<float>(p.y));
    };
    // With one contact point p1 repeats p0; with none both keep the default Vec2.
    Vec2 p0 = set.count > 0 ? mid(0) : Vec2();
    Vec2 p1 = set.count > 1 ? mid(1) : p0;
    contact.setContactData(
        set.count, p0, p1,
        Vec2(static_cast<float>(set.normal.x), static_cast<float>(set.normal.y)));
}

cpBool ChipmunkSpace::onBegin(cpArbiter* arb, cpSpace*, void* data) {
    auto* self = static_cast<ChipmunkSpace*>(data);
    cpShape* pa = nullptr;
    cpShape* pb = nullptr;
    cpArbiterGetShapes(arb, &pa, &pb);
    PhysicsShape* a = ChipmunkShape::ownerOf(pa);
    PhysicsShape* b = ChipmunkShape::ownerOf(pb);
    // Cleared before the early returns, because the later callbacks read a null pointer as an
    // unreported pair.
    cpArbiterSetUserData(arb, nullptr);
    // Pieces of a shape whose owner is gone (destroyed during this step) take no part.
    if (!a || !b) return cpFalse;
    // Two pieces of one shape (an edge box's sides) never meet.
    if (a == b) return cpFalse;

    bool collide = PhysicsShape::shouldCollide(*a, *b);
    bool report = PhysicsShape::shouldReport(*a, *b);
    if (!report) return collide ? cpTrue : cpFalse;

    auto* contact = new PhysicsContact(a, b);
    self->contacts_.insert(contact);
    cpArbiterSetUserData(arb, contact);
    readContactData(arb, *contact);
    contact->beginReported = true;
    contact->accepted = self->world_->reportBegin(*contact);
    // A reported pair whose masks do not collide returns false even when accepted: it gets its
    // begin and separate reports, but no solving in between.
    return (contact->accepted && collide) ? cpTrue : cpFalse;
}

cpBool ChipmunkSpace::onPreSolve(cpArbiter* arb, cpSpace*, void* data) {
    auto* self = static_cast<ChipmunkSpace*>(data);
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    // No contact means the masks already let this pair collide in onBegin, so it goes on.
    if (!contact) return cpTrue;
    readContactData(arb, *contact);
    float restitution = static_cast<float>(cpArbiterGetRestitution(arb));
    float friction = static_cast<float>(cpArbiterGetFriction(arb));
    bool keep = self->world_->reportPreSolve(*contact, restitution, friction);
    // Chipmunk computes both values afresh for the pair on each step, so what is set here holds
    // for this step alone.
    cpArbiterSetRestitution(arb, restitution);
    cpArbiterSetFriction(arb, friction);
    return keep ? cpTrue : cpFalse;
}

void ChipmunkSpace::onPostSolve(cpArbiter* arb, cpSpace*, void* data) {
    auto* self = static_cast<ChipmunkSpace*>(data);
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    if (!contact) return;
    cpVect j = cpArbiterTotalImpulse(arb);
    self->world_->reportPostSolve(*contact, static_cast<float>(cpArbiterGetRestitution(arb)),
                                  static_cast<float>(cpArbiterGetFriction(arb)),
                                  Vec2(static_cast<float>(j.x), static_cast<float>(j.y)));
}

void ChipmunkSpace::onSeparate(cpArbiter* arb, cpSpace*, void* data) {
    auto* self = static_cast<ChipmunkSpace*>(data);
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    if (!contact) return;
    cpArbiterSetUserData(arb, nullptr);
    // A shape leaving the world ends its contacts without a report: its node may be on its way
    // out, and the game has nothing to do for a contact it is tearing down.
    cpShape* pa = nullptr;
    cpShape* pb = nullptr;
    cpArbiterGetShapes(arb, &pa, &pb);
    bool ownersAlive = ChipmunkShape::ownerOf(pa) && ChipmunkShape::ownerOf(pb);
    if (!cpArbiterIsRemoval(arb) && ownersAlive) self->world_->reportSeparate(*contact);
    // Leaves the set before it is deleted, or the destructor would delete it a second time.
    self->contacts_.erase(contact);
    delete contact;
}

}  // namespace eng
