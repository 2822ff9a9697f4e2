#pragma once

#include <vector>

#include "engine/base/geometry.h"

class Bubble;
namespace eng {
class Sprite;
}

// One level in play: the matrix of bubble nodes built from the level reader's statics, the
// level's goal and shots, and the special cells the game looks up instead of scanning the board.
// The matrix holds plain pointers to nodes that the board layer owns.
class Level {
  public:
    enum GAMETYPE : int { CLEAR_THE_TOP = 1, FREE_PANDA_CUBS = 2, ROTATING = 3 };

    GAMETYPE gameType;
    int target = 0;
    int movesLeft = 0;
    int maxScore = 0;
    std::vector<eng::Vec2> anchorCells;
    std::vector<eng::Vec2> reaperCells;
    std::vector<eng::Sprite*> topMarkers;
    std::vector<std::vector<Bubble*>> bubbleMatrix;
    std::vector<eng::Vec2> bigCageCells;
    std::vector<eng::Vec2> gearCells;

    Level(int levelNumber, GAMETYPE type);
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    void fill_Bubble_Matrix(int levelNumber);
    // Appends `count` empty rows at the bottom and updates the reader's row count.
    void addRow(int count);

    // The bubble in (row, column), or null for an empty cell or one outside the matrix.
    Bubble* bubbleAt(int row, int column) const;
};
