#pragma once

#include "engine/scene/node.h"

namespace eng {

class PhysicsWorld;

// The root of what the director shows. Its size is the design resolution; it is placed at the
// origin whatever its anchor.
class Scene : public Node {
  public:
    static Scene* create();
    // A scene with its own physics world (owned by the scene, gone with it).
    static Scene* createWithPhysics();
    ~Scene() override;
    bool init() override;
    bool initWithPhysics();

    // The physics world of a scene made with physics (the scene owns it and deletes it);
    // nullptr for a plain scene.
    PhysicsWorld* getPhysicsWorld() const { return physicsWorld_; }
    // Once per frame, by the director after the scheduler: steps the physics world, if any.
    void updatePhysics(float dt);

  protected:
    Scene() = default;

  private:
    PhysicsWorld* physicsWorld_ = nullptr;
};

}  // namespace eng
