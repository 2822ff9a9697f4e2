// A scene's physics world: made with the scene, stepped by the director once a frame, gone with
// the scene.
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"

namespace eng {

Scene* Scene::createWithPhysics() {
    auto* scene = new Scene();
    return keepIf(scene, scene->initWithPhysics());
}

Scene::~Scene() {
    // The world goes first: the children's bodies then simply drop out of nothing.
    delete physicsWorld_;
    physicsWorld_ = nullptr;
}

bool Scene::initWithPhysics() {
    if (!init()) return false;
    delete physicsWorld_;
    physicsWorld_ = new PhysicsWorld(this);
    return true;
}

void Scene::updatePhysics(float dt) {
    if (physicsWorld_) physicsWorld_->update(dt);
}

}  // namespace eng
