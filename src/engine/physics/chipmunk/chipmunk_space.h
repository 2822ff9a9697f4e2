#pragma once

#include <unordered_set>

#include "engine/base/geometry.h"

struct cpSpace;
struct cpArbiter;

namespace eng {

class PhysicsWorld;
class PhysicsContact;

// The Chipmunk space of one PhysicsWorld and its collision handler. The handler applies the
// reporting and collision rules of the shapes' bitmasks and hands reported contacts to the world.
class ChipmunkSpace {
  public:
    explicit ChipmunkSpace(PhysicsWorld* world);
    ~ChipmunkSpace();
    ChipmunkSpace(const ChipmunkSpace&) = delete;
    ChipmunkSpace& operator=(const ChipmunkSpace&) = delete;

    cpSpace* handle() const { return space_; }
    void setGravity(Vec2 gravity);
    void step(float dt);

  private:
    static unsigned char onBegin(cpArbiter* arb, cpSpace* space, void* data);
    static unsigned char onPreSolve(cpArbiter* arb, cpSpace* space, void* data);
    static void onPostSolve(cpArbiter* arb, cpSpace* space, void* data);
    static void onSeparate(cpArbiter* arb, cpSpace* space, void* data);
    static void readContactData(cpArbiter* arb, PhysicsContact& contact);

    PhysicsWorld* world_;
    cpSpace* space_;
    // Contacts alive between begin and separate (the arbiters point at them).
    std::unordered_set<PhysicsContact*> contacts_;
};

}  // namespace eng
