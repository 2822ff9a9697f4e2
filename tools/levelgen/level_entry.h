#pragma once

#include <string>
#include <vector>

// A board drawn by hand in the description (the board language of board_text.h).
struct HandmadeBoard {
    int number = 0;  // the N of "handmade-N"; 0: none
    int type = 1;
    int moves = 0;                  // the moves it was drawn with
    std::vector<std::string> rows;  // as drawn
    int line = 0;                   // where its drawing starts in the description
};

// One level of the description: what the level maker draws from.
struct LevelEntry {
    int level = 0;
    int type = 1;     // 1 clear the top, 2 free the cubs, 3 rotating board
    int size = 6;     // scrolling boards: rows of bubbles; the rotating board: rings round the hub
    int colours = 3;  // colours on the board
    // The special kinds it features (names of kinds.h), or one entry "handmade-N": the board
    // drawn by hand as board N of the description.
    std::vector<std::string> kinds;
    int moves = 20;
    unsigned seed = 1;  // the board's own seed; the tuner moves it on when no moves fit
    int win = 0;        // a try seed the proof wins, 0 when none is known yet
    // The board's design: its outline and its colour pattern from the motif library
    // ("heart.3/rings"), or "-" for a board the maker chooses from its seed.
    std::string design = "-";
    HandmadeBoard board;  // the hand-made board of "handmade-N", read with the description

    int handmade() const;  // N of "handmade-N", else 0
};

// The description file: a header comment, then one line per level:
//   level type size colours kinds moves seed win [design]
// with kinds "-" for none or names joined by commas, then the hand-made boards, each
//   board N type T moves M
//   <its rows>
//   end
// Lines starting with '#' are comments. `boards` (may be null) receives every hand-made board,
// used or not; a level naming a board the description does not draw is an error.
bool readDescription(const std::string& path, std::vector<LevelEntry>* levels, std::string* error,
                     std::vector<HandmadeBoard>* boards = nullptr);
// Rewrites the level lines; the hand-made boards (everything from the line "# Hand-made
// boards" on) are kept as the file at `path` has them.
bool writeDescription(const std::string& path, const std::vector<LevelEntry>& levels,
                      std::string* error);
