#pragma once

#include <vector>

#include "board/level.h"
#include "play/hello_world.h"

class Bubble;
namespace eng {
class Scene;
}

// The game-play scene of levels of type 3: the board is built around its hub (the pivot) and the
// whole board layer turns about it after every landed shot. The board never scrolls; bubbles
// that come too close to an edge of the screen are destroyed by a wall check every 0.2 s, and
// the level is won when the pivot is cut free.
class RotateLevel : public HelloWorld {
  public:
    // The action tag of the board's turn: a new turn stops the one still running.
    static constexpr int kTurnTag = 309;

    // A physics scene (gravity (0, -700), stepping off: nothing falls and no contact is reported)
    // holding the level's layer, named "scrollLayer". When the layer cannot be set up the scene
    // is returned empty (logged).
    static eng::Scene* createScene(Level::GAMETYPE type, int levelNumber);
    static RotateLevel* create(int levelNumber, Level::GAMETYPE type);

    RotateLevel(int levelNumber, Level::GAMETYPE type);

    void update(float dt) override;
    bool init() override;

    // The wall check: bubbles near the four lines of the screen are destroyed, then the floating
    // step runs.
    void chkWallCollision(float dt);
    // Starts the turn of the board for a shot that touched the bubble in `touchedCell`.
    void rotate_Layer(const eng::Vec2* touchedCell, Bubble* shot);

    // The four lines of the wall check, in world space: the x of the left and right lines and
    // the y of the top and bottom lines (the bottom one follows Bubble::ROW_GAP).
    static float leftWallX();
    static float rightWallX();
    static float topWallY();
    static float bottomWallY();
    // Whether a world point is at one of the four lines.
    static bool isAtWall(const eng::Vec2& world);

    // Bubbles that came loose from the board carry a falling body, but this board's physics
    // world does not step: each frame they are moved here instead, from the kick their body was
    // given and under the scene's gravity, and taken away once below the screen. Nothing touches
    // them on the way (no contact is reported here), so no bucket scores them.
    void dropLooseBubbles();

  private:
    // The lowest row gap whose cannon strip still holds the swap button and the bubble holder.
    int lowestRowGap() const;
    void landShot(Bubble* shot, const eng::Vec2& touchedCell);
    void reactToNeighbours(Bubble* shot);
};
