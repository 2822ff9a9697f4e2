// The game-play scene's assembly, its input handling and the debris task.
#include "play/hello_world.h"

#include "board/bubble.h"
#include "board/my_game_scene.h"

HelloWorld::HelloWorld(int number) : levelNumber(number) {}

HelloWorld::~HelloWorld() {
    delete shotDirection;
    delete gameScene;
}

void HelloWorld::onEnter() {
    eng::Layer::onEnter();
}

void HelloWorld::update(float) {}

bool HelloWorld::init() {
    if (!shotDirection) shotDirection = new eng::Vec2(0, 0);
    return eng::Layer::init();
}

bool HelloWorld::onTouchBegan(eng::Touch*, eng::Event*) {
    return false;
}

void HelloWorld::onTouchMoved(eng::Touch*, eng::Event*) {}

void HelloWorld::onTouchEnded(eng::Touch*, eng::Event*) {}

void HelloWorld::onKeyReleased(eng::EventKeyboard::KeyCode, eng::Event*) {}

float HelloWorld::lowerStripLimit() {
    return 50.0f * 1.0f * static_cast<float>(Bubble::ROW_GAP - 1);
}

void HelloWorld::pauseButtonPressed() {}

void HelloWorld::moveDebris(float) {}

std::vector<Bubble*> HelloWorld::neighbour_BubblesList(Bubble* bubble) {
    if (!bubble) return {};
    return neighbour_BubblesList(bubble->row, bubble->column);
}

std::vector<int> HelloWorld::cannonMagazineCodes() const {
    return {};
}
