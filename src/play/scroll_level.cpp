// The scrolling level: scene factory, release tick and the per-frame landing pass.
#include "play/scroll_level.h"

#include "board/bubble.h"
#include "board/my_game_scene.h"
#include "engine/scene/scene.h"

eng::Scene* ScrollLevel::createScene(Level::GAMETYPE type, int levelNumber) {
    eng::Scene* scene = eng::Scene::createWithPhysics();
    ScrollLevel* layer = create(levelNumber, type);
    if (!layer) return nullptr;
    layer->setName("scrollLayer");
    scene->addChild(layer);
    return scene;
}

ScrollLevel* ScrollLevel::create(int levelNumber, Level::GAMETYPE type) {
    auto* layer = new ScrollLevel(levelNumber, type);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

ScrollLevel::ScrollLevel(int levelNumber, Level::GAMETYPE type) : HelloWorld(levelNumber) {
    Bubble::column_offset = 0;
    gameScene = new MyGameScene(this, levelNumber, type);
    gameScene->add_Images_For_Bubbles();
    gameScene->set_Rowoffset();
}

void ScrollLevel::onEnter() {
    HelloWorld::onEnter();
}

void ScrollLevel::update(float dt) {
    HelloWorld::update(dt);
}

bool ScrollLevel::init() {
    return HelloWorld::init();
}

void ScrollLevel::releaseFloatingSpecials(float) {}

void ScrollLevel::eliminate_Row(std::vector<Bubble*> row) {
    for (Bubble* b : row) {
        if (!b || b->isBursting) continue;
        burstQueue.push_back(b);
        b->isBursting = true;
    }
}

void ScrollLevel::landShot(Bubble*, const eng::Vec2&) {}
void ScrollLevel::reactToNeighbours(Bubble*) {}
void ScrollLevel::absorbByGabriz(Bubble*, Bubble*) {}
void ScrollLevel::spreadRainbow(Bubble*, Bubble*) {}
