#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/geometry.h"

namespace eng {

class Node;
class PhysicsBody;
class PhysicsShape;
class PhysicsContact;
class EventListenerPhysicsContact;
class ChipmunkSpace;
class ChipmunkShape;
class ChipmunkBody;

// The physics of one scene (Scene::createWithPhysics). The scene calls update(dt) once per frame;
// with automatic stepping on (the default) that makes one step of dt. Before a step the world
// gathers the bodies on the nodes of its scene (bodies whose nodes left the scene leave the world)
// and takes positions the game gave those nodes; after it, dynamic bodies move their nodes.
// Design units are physics units.
class PhysicsWorld {
  public:
    // `scene` is the root whose nodes' bodies this world simulates (may be null: then only bodies
    // added with addBody take part).
    explicit PhysicsWorld(Node* scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Node* getScene() const { return scene_; }

    Vec2 getGravity() const { return gravity_; }
    void setGravity(const Vec2& gravity);
    bool isAutoStep() const { return autoStep_; }
    void setAutoStep(bool autoStep) { autoStep_ = autoStep; }

    // Per frame, by the scene: one step when automatic stepping is on. The step is the fixed step
    // (1/60 s unless changed), not the frame's measured time, so that play does not depend on the
    // clock; a fixed step of 0 makes update use dt.
    void update(float dt);
    // One step of dt whatever the automatic-stepping switch says (synchronises with the scene's
    // nodes first, moves them after).
    void step(float dt);

    // Bodies join by their nodes being on the scene; these add or remove one directly (a body
    // added here while its node is not on the scene stays until removed).
    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);
    void removeAllBodies();
    const std::vector<PhysicsBody*>& getAllBodies() const { return bodies_; }
    PhysicsBody* getBody(int tag) const;

    // The world retains its listeners.
    void addContactListener(EventListenerPhysicsContact* listener);
    void removeContactListener(EventListenerPhysicsContact* listener);
    void removeAllContactListeners();

    // -- backend use: the contact callbacks, already filtered by the reporting rule.
    bool reportBegin(PhysicsContact& contact);
    bool reportPreSolve(PhysicsContact& contact, float& restitution, float& friction);
    void reportPostSolve(PhysicsContact& contact, float restitution, float friction, Vec2 impulse);
    void reportSeparate(PhysicsContact& contact);
    // A shape added to a body already in this world joins the space.
    void attachShape(PhysicsShape* shape);
    // Called by a body's destructor.
    void forgetBody(PhysicsBody* body);
    // True inside a step (contact callbacks): the space must not change then.
    bool isLocked() const { return stepping_; }
    // Runs `change` now, or right after the step when called from inside one.
    void runUnlocked(std::function<void()> change);
    // Backend pieces of things destroyed inside a step, freed right after it.
    void bury(std::unique_ptr<ChipmunkShape> shape);
    void bury(std::unique_ptr<ChipmunkBody> body);

  private:
    void gatherBodies();
    void collect(Node* node, std::vector<PhysicsBody*>& found);
    void insertBody(PhysicsBody* body, bool direct);
    void eraseBody(PhysicsBody* body);
    std::vector<EventListenerPhysicsContact*> activeListeners() const;

    Node* scene_;
    std::unique_ptr<ChipmunkSpace> space_;
    Vec2 gravity_;
    bool autoStep_ = true;
    std::vector<PhysicsBody*> bodies_;
    std::vector<PhysicsBody*> directBodies_;  // added with addBody
    // Room kept between steps: the bodies found in the scene, and the same sorted.
    std::vector<PhysicsBody*> found_, present_;
    std::vector<EventListenerPhysicsContact*> listeners_;
    bool stepping_ = false;
    float fixedStep_ = 1.0f / 60.0f;
    std::vector<std::function<void()>> deferred_;
    std::vector<std::unique_ptr<ChipmunkShape>> buriedShapes_;
    std::vector<std::unique_ptr<ChipmunkBody>> buriedBodies_;
};

}  // namespace eng
