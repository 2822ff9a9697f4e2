#pragma once

#include <string>
#include <vector>

// One level of the description: what the level maker draws from.
struct LevelEntry {
    int level = 0;
    int type = 1;     // 1 clear the top, 2 free the cubs, 3 rotating board
    int size = 6;     // scrolling boards: rows of bubbles; the rotating board: rings round the hub
    int colours = 3;  // colours on the board
    // The special kinds it features (names of kinds.h), or one entry "handmade-N": the board of
    // the hand-made level N as it shipped, kept.
    std::vector<std::string> kinds;
    int moves = 20;
    unsigned seed = 1;  // the board's own seed; the tuner moves it on when no moves fit
    int win = 0;        // a try seed the proof wins, 0 when none is known yet

    int handmade() const;  // N of "handmade-N", else 0
};

// The description file: a header comment, then one line per level:
//   level type size colours kinds moves seed win
// with kinds "-" for none or names joined by commas. Lines starting with '#' are comments.
bool readDescription(const std::string& path, std::vector<LevelEntry>* levels, std::string* error);
bool writeDescription(const std::string& path, const std::vector<LevelEntry>& levels,
                      std::string* error);
