#pragma once

#include <string>
#include <vector>

#include "level_entry.h"

// A level's board as its file holds it: file values row by row (0 empty, 9 colour 0).
struct Board {
    int type = 1;
    int columns = 11;
    std::vector<std::vector<int>> cells;
    int target = 0;  // the goal the game derives (7, the least of its draw, for a top level)
    int moves = 0;   // a hand-made board's own moves as it shipped
};

// Draws the board of a level from its description line: a hand-made one from its drawing in
// the description. False with `error` when the line cannot make a board.
bool makeBoard(const LevelEntry& entry, Board* board, std::string* error);

// The level file: the layout the hand-made files use, one board row a line.
std::string levelFileText(const Board& board, int moves);
