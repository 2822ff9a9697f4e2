#pragma once

#include <vector>

#include "board/level.h"
#include "play/hello_world.h"

class Bubble;
namespace eng {
class Scene;
}

// The game-play scene of levels of type 1 and 2: the board scrolls up as it grows, row
// eliminators that fell off the board are released one by one, and every frame each shot in
// flight is tested for landing, with everything a landed shot sets off.
class ScrollLevel : public HelloWorld {
  public:
    // A physics scene (gravity (0, -700)) holding the level's layer, named "scrollLayer". Null
    // when the layer cannot be initialised.
    static eng::Scene* createScene(Level::GAMETYPE type, int levelNumber);
    static ScrollLevel* create(int levelNumber, Level::GAMETYPE type);

    ScrollLevel(int levelNumber, Level::GAMETYPE type);

    void onEnter() override;
    void update(float dt) override;
    bool init() override;

    // Queues the bubbles of a row for bursting (the row eliminator's end).
    void eliminate_Row(const std::vector<Bubble*>& row) override;

  private:
    // What a landed shot sets off, from the group search to the growth of the board.
    void landShot(Bubble* shot, const eng::Vec2& landingCell);
    void reactToNeighbours(Bubble* shot);
    void absorbByGabriz(Bubble* shot, Bubble* gabriz);
};
