#include "play/hello_world.h"

#include "board/my_game_scene.h"

HelloWorld::HelloWorld(int number) : levelNumber(number) {}

HelloWorld::~HelloWorld() {
    delete gameScene;
}

std::vector<int> HelloWorld::cannonMagazineCodes() const {
    return {};
}
