/*
 * Runs the simulation of one scene and keeps its set of bodies matched to the node tree. A step
 * gathers bodies, pulls node positions, advances the space, applies postponed changes and then
 * pushes results back to the nodes. While stepping_ is set the space must not change, so additions
 * and removals wait in deferred_ and destroyed backend pieces wait in the buried lists. Contact
 * callbacks arrive from within the step and are passed to the enabled listeners.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/physics/chipmunk/chipmunk_body.h"
#include "engine/physics/chipmunk/chipmunk_shape.h"
#include "engine/physics/chipmunk/chipmunk_space.h"
#include "engine/physics/event_listener_physics_contact.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_contact.h"
#include "engine/physics/physics_shape.h"
#include "engine/scene/node.h"

namespace eng {

PhysicsWorld::PhysicsWorld(Node* scene)
    : scene_(scene), space_(std::make_unique<ChipmunkSpace>(this)) {
    setGravity(Vec2(0, -98));
}

PhysicsWorld::~PhysicsWorld() {
    removeAllContactListeners();
    // Iterates over a copy because eraseBody shrinks bodies_. The bodies themselves survive; they
    // only lose their world.
    std::vector<PhysicsBody*> bodies = bodies_;
    for (PhysicsBody* b : bodies) eraseBody(b);
    buriedShapes_.clear();
    buriedBodies_.clear();
}

void PhysicsWorld::setGravity(const Vec2& gravity) {
    gravity_ = gravity;
    space_->setGravity(gravity);
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::update(float dt) {
    if (!autoStep_) return;
    // With the default fixed step, a frame of 0.05 s still advances the simulation by 1/60 s.
    step(fixedStep_ > 0 ? fixedStep_ : dt);
}

void PhysicsWorld::step(float dt) {
    if (stepping_) {
        log::warning("physics: a step was asked for from inside a step; ignored");
        return;
    }
    // Rejects zero, negative and NaN steps alike.
    if (!(dt > 0)) return;
    // Must run before stepping_ is set, because it adds and removes bodies in the space directly.
    gatherBodies();
    std::vector<PhysicsBody*> bodies = bodies_;
    // Retained so that a callback or deferred change dropping the last other reference cannot
    // destroy a body that the loops below still visit.
    for (PhysicsBody* b : bodies) b->retain();
    for (PhysicsBody* b : bodies) b->pullFromNode(false);

    stepping_ = true;
    space_->step(dt);
    stepping_ = false;

    // Changes asked for by the contact callbacks, then what they destroyed.
    std::vector<std::function<void()>> deferred;
    // The lock is already off, so a change that itself calls removeBody or runUnlocked acts at
    // once instead of queueing again.
    deferred.swap(deferred_);
    for (auto& change : deferred) change();
    // Shape pieces are freed before the body pieces.
    buriedShapes_.clear();
    buriedBodies_.clear();

    for (PhysicsBody* b : bodies)
        if (b->getWorld() == this) b->pushToNode();
    for (PhysicsBody* b : bodies) b->release();
}

void PhysicsWorld::runUnlocked(std::function<void()> change) {
    if (stepping_)
        deferred_.push_back(std::move(change));
    else
        change();
}

void PhysicsWorld::bury(std::unique_ptr<ChipmunkShape> shape) {
    if (shape) buriedShapes_.push_back(std::move(shape));
}

void PhysicsWorld::bury(std::unique_ptr<ChipmunkBody> body) {
    if (body) buriedBodies_.push_back(std::move(body));
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::collect(Node* node, std::vector<PhysicsBody*>& found) {
    PhysicsBody* body = node->getPhysicsBody();
    // A disabled body is skipped, but the node's children are still visited. Parents come before
    // children in the result.
    if (body && body->getNode() == node && body->isEnabled()) found.push_back(body);
    for (Node* child : node->getChildren()) collect(child, found);
}

void PhysicsWorld::gatherBodies() {
    // Without a scene the membership is left alone, so bodies stay until they are removed
    // explicitly.
    if (!scene_) return;
    std::vector<PhysicsBody*>& found = found_;
    found.clear();
    collect(scene_, found);
    // Looked up by address below; the order of `found` itself is the scene's and matters.
    present_.assign(found.begin(), found.end());
    std::sort(present_.begin(), present_.end());
    for (PhysicsBody* b : found) {
        if (b->getWorld() == this) continue;
        // A body belongs to one world at a time, so it leaves its former world before joining this
        // one.
        if (b->getWorld()) b->getWorld()->removeBody(b);
        insertBody(b, false);
    }
    std::vector<PhysicsBody*> bodies = bodies_;
    for (PhysicsBody* b : bodies) {
        bool direct =
            std::find(directBodies_.begin(), directBodies_.end(), b) != directBodies_.end();
        // A body stays if it was found in the scene, or if it was added directly and is still
        // enabled.
        if (!std::binary_search(present_.begin(), present_.end(), b) && !(direct && b->isEnabled()))
            eraseBody(b);
    }
}

void PhysicsWorld::insertBody(PhysicsBody* body, bool direct) {
    // Recorded before the early return, so calling addBody on a body that joined through its node
    // also marks it as direct.
    if (direct &&
        std::find(directBodies_.begin(), directBodies_.end(), body) == directBodies_.end())
        directBodies_.push_back(body);
    if (body->getWorld() == this) return;
    bodies_.push_back(body);
    body->setWorld(this);
    body->markUnsynced();
    body->backend()->addToSpace(space_->handle());
    for (PhysicsShape* s : body->getShapes())
        if (s->backend()) s->backend()->addToSpace(space_->handle());
}

// Harmless for a body that is not a member: only its direct mark is dropped. Shapes leave the
// space before their body, the reverse of insertBody. Call it only outside a step.
void PhysicsWorld::eraseBody(PhysicsBody* body) {
    directBodies_.erase(std::remove(directBodies_.begin(), directBodies_.end(), body),
                        directBodies_.end());
    auto it = std::find(bodies_.begin(), bodies_.end(), body);
    if (it == bodies_.end()) return;
    bodies_.erase(it);
    body->setWorld(nullptr);
    for (PhysicsShape* s : body->getShapes())
        if (s->backend()) s->backend()->removeFromSpace(space_->handle());
    if (body->backend()) body->backend()->removeFromSpace(space_->handle());
}

void PhysicsWorld::addBody(PhysicsBody* body) {
    if (!body) return;
    if (body->getWorld() && body->getWorld() != this) body->getWorld()->removeBody(body);
    // The queued change holds a raw pointer, so this reference keeps the body alive until the
    // change has run.
    body->retain();
    runUnlocked([this, body] {
        insertBody(body, true);
        body->release();
    });
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    if (!body) return;
    if (!stepping_) {
        eraseBody(body);
        return;
    }
    // Queued removals hold a reference for the same reason; a second removal of the same body
    // finds nothing left to erase.
    body->retain();
    deferred_.push_back([this, body] {
        eraseBody(body);
        body->release();
    });
}

void PhysicsWorld::removeAllBodies() {
    // Copied because, outside a step, each removeBody call shrinks bodies_.
    std::vector<PhysicsBody*> bodies = bodies_;
    for (PhysicsBody* b : bodies) removeBody(b);
}

void PhysicsWorld::attachShape(PhysicsShape* shape) {
    // Shapes of a body that has not joined yet are skipped here; insertBody adds them along with
    // the body.
    if (shape->backend() && shape->getBody() && shape->getBody()->getWorld() == this)
        shape->backend()->addToSpace(space_->handle());
}

// The body is being destroyed, so it cannot be retained and queued as in removeBody. Inside a step
// its backend pieces are taken away and buried instead, which lets them outlive it.
void PhysicsWorld::forgetBody(PhysicsBody* body) {
    directBodies_.erase(std::remove(directBodies_.begin(), directBodies_.end(), body),
                        directBodies_.end());
    if (!stepping_) {
        eraseBody(body);
        return;
    }
    // Destroyed inside a step: the space is locked, so its pieces leave after the step.
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), body), bodies_.end());
    body->setWorld(nullptr);
    for (PhysicsShape* s : body->getShapes()) {
        std::unique_ptr<ChipmunkShape> piece = s->takeBackend();
        if (piece) {
            piece->orphan();
            bury(std::move(piece));
        }
    }
    bury(body->takeBackend());
}

PhysicsBody* PhysicsWorld::getBody(int tag) const {
    // When several bodies share a tag, the one that joined earliest is returned.
    for (PhysicsBody* b : bodies_)
        if (b->getTag() == tag) return b;
    return nullptr;
}

// ---------------------------------------------------------------- contacts

void PhysicsWorld::addContactListener(EventListenerPhysicsContact* listener) {
    if (!listener) return;
    // A listener is registered and retained once, however often it is added, so one removal
    // balances it.
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    listener->retain();
    listeners_.push_back(listener);
}

void PhysicsWorld::removeContactListener(EventListenerPhysicsContact* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    // Taken off the list before the release, which may destroy the listener.
    listeners_.erase(it);
    listener->release();
}

void PhysicsWorld::removeAllContactListeners() {
    std::vector<EventListenerPhysicsContact*> listeners;
    listeners.swap(listeners_);
    for (auto* l : listeners) l->release();
}

// Returns a retained snapshot, so callbacks may add or remove listeners while it is walked. The
// caller must pass it to releaseAll. A listener disabled during the round is still called.
std::vector<EventListenerPhysicsContact*> PhysicsWorld::activeListeners() const {
    std::vector<EventListenerPhysicsContact*> out;
    for (auto* l : listeners_) {
        if (!l->isEnabled()) continue;
        l->retain();
        out.push_back(l);
    }
    return out;
}

namespace {
void releaseAll(std::vector<EventListenerPhysicsContact*>& listeners) {
    for (auto* l : listeners) l->release();
}
}  // namespace

bool PhysicsWorld::reportBegin(PhysicsContact& contact) {
    auto listeners = activeListeners();
    bool accept = true;
    for (auto* l : listeners)
        if (l->onContactBegin) accept = l->onContactBegin(contact) && accept;
    releaseAll(listeners);
    return accept;
}

bool PhysicsWorld::reportPreSolve(PhysicsContact& contact, float& restitution, float& friction) {
    auto listeners = activeListeners();
    // The listeners share this object in turn, and its final restitution and friction are written
    // back to the caller.
    PhysicsContactPreSolve solve(restitution, friction);
    bool keep = true;
    for (auto* l : listeners)
        if (l->onContactPreSolve) keep = l->onContactPreSolve(contact, solve) && keep;
    releaseAll(listeners);
    restitution = solve.getRestitution();
    friction = solve.getFriction();
    return keep;
}

void PhysicsWorld::reportPostSolve(PhysicsContact& contact, float restitution, float friction,
                                   Vec2 impulse) {
    auto listeners = activeListeners();
    // Values only go in here: nothing is read back after the listeners have run.
    PhysicsContactPostSolve solve(restitution, friction, impulse);
    for (auto* l : listeners)
        if (l->onContactPostSolve) l->onContactPostSolve(contact, solve);
    releaseAll(listeners);
}

void PhysicsWorld::reportSeparate(PhysicsContact& contact) {
    auto listeners = activeListeners();
    for (auto* l : listeners)
        if (l->onContactSeparate) l->onContactSeparate(contact);
    releaseAll(listeners);
}

}  // namespace eng
