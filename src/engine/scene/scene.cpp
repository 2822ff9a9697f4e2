#include "engine/scene/scene.h"

#include "engine/scene/director.h"

namespace eng {

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->init();
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace eng
