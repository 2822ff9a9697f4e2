#pragma once

#include "engine/scene/node.h"

namespace eng {

class PhysicsWorld;

// The root of what the director shows. Its size is the design resolution; it is placed at the
// origin whatever its anchor.
class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;

    // The physics world of a scene made with physics (set by the physics module, which owns it);
    // nullptr for a plain scene.
    PhysicsWorld* getPhysicsWorld() const { return physicsWorld_; }
    void setPhysicsWorld(PhysicsWorld* world) { physicsWorld_ = world; }

  protected:
    Scene() = default;

  private:
    PhysicsWorld* physicsWorld_ = nullptr;
};

}  // namespace eng
