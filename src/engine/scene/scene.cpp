#include "engine/scene/scene.h"

#include "engine/scene/director.h"

namespace eng {

// A scene's physics world (createWithPhysics, the destructor, stepping) is kept with the physics,
// in engine/physics/scene_physics.cpp.

Scene* Scene::create() {
    auto* scene = new Scene();
    return keepIf(scene, scene->init());
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace eng
