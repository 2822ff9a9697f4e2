#pragma once

#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/layer.h"

class Bubble;
class MyGameScene;

// The game-play scene of one level: a layer that holds the board and, as the game grows, the
// cannon, the aiming guide, the buckets and the head-up display. The two level variants derive
// from it. Here: the level, the progress counter the board builder raises, the board builder, and
// the grid queries every game-play step asks.
class HelloWorld : public eng::Layer {
  public:
    int levelNumber = 0;
    int collectedTargets = 0;
    MyGameScene* gameScene = nullptr;

    explicit HelloWorld(int levelNumber);
    ~HelloWorld() override;

    // -- grid queries on the running level's board (bounds from the level reader's statics)
    // The contents of the in-bounds neighbour cells of (row, column), in direction order; empty
    // cells give null entries, cells outside the board are skipped.
    std::vector<Bubble*> neighbour_BubblesList(int row, int column);
    // The six neighbour cells of (row, column) in direction order, (-1, -1) for those outside.
    std::vector<eng::Vec2> neighbour_BubblesPositionList(int row, int column);
    bool check_IsvalidPosition(const eng::Vec2& cell);
    // One step back toward the board for a cell outside it (column by one, row below 0 by one).
    eng::Vec2 correct_If_Invalid_Position(const eng::Vec2& cell);
    // How many scrolled-out rows may come back when `emptyRows` rows at the bottom are empty;
    // takes them off Bubble::rowOffset.
    int getShift_rowOffset(int emptyRows);
    bool islast_RowEmpty();
    // Degrees of the vector from `from` to `to`: 0 to the right, 90 straight up.
    static float getAngleOfTwoVectors(const eng::Vec2& from, const eng::Vec2& to);

    // The codes of the bubbles in the cannon's magazine, front to back; empty while the scene
    // has no cannon.
    std::vector<int> cannonMagazineCodes() const;
};
