/*
 * Sets up a root node sized to the director's window, with an optional physics world that the
 * scene owns and updatePhysics steps.
 */
#include "engine/scene/scene.h"

#include "engine/physics/physics_world.h"
#include "engine/scene/director.h"

namespace eng {

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->init();
    scene->autorelease();
    return scene;
}

Scene* Scene::createWithPhysics() {
    auto* scene = new Scene();
    scene->initWithPhysics();
    scene->autorelease();
    return scene;
}

Scene::~Scene() {
    // The world goes first: the children's bodies then simply drop out of nothing.
    delete physicsWorld_;
    physicsWorld_ = nullptr;
}

bool Scene::initWithPhysics() {
    // init comes first, so the world receives a scene that already has its size.
    if (!init()) return false;
    // A repeated call replaces the old world.
    delete physicsWorld_;
    physicsWorld_ = new PhysicsWorld(this);
    return true;
}

void Scene::updatePhysics(float dt) {
    if (physicsWorld_) physicsWorld_->update(dt);
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace eng
