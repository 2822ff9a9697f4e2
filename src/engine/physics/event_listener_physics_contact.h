#pragma once

#include <functional>

#include "engine/base/ref.h"
#include "engine/physics/physics_contact.h"

namespace eng {

// The four contact callbacks, registered on a world (PhysicsWorld::addContactListener). Each is
// optional. Only reported contacts reach them (see PhysicsShape for the rule).
// - onContactBegin: the shapes first touch; false rejects the contact until they separate (no
//   pre-solve, post-solve or collision response for it).
// - onContactPreSolve: every step while they touch, before the solver; false ignores the contact
//   for this step.
// - onContactPostSolve: after the solver, for contacts that were solved.
// - onContactSeparate: the shapes stopped touching (also after a rejected begin).
// With several listeners, every one is called and a false from any of them counts.
class EventListenerPhysicsContact : public Ref {
  public:
    static EventListenerPhysicsContact* create();

    std::function<bool(PhysicsContact&)> onContactBegin;
    std::function<bool(PhysicsContact&, PhysicsContactPreSolve&)> onContactPreSolve;
    std::function<void(PhysicsContact&, const PhysicsContactPostSolve&)> onContactPostSolve;
    std::function<void(PhysicsContact&)> onContactSeparate;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    bool init() { return true; }

  private:
    bool enabled_ = true;
};

}  // namespace eng
