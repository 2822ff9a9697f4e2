#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The level designers' simulator: plays a level with no window, firing at the given angles, and
// prints one JSON line per shot once the board is quiet, then the outcome. The same file, seed
// and angles always give the same output.
struct SimulateOptions {
    std::string file;
    std::vector<double> shots;  // aim angles in degrees: 0 right, 90 up
    std::optional<unsigned> seed;
    std::optional<std::pair<int, int>> frame;
    bool video = false;  // a rewarded video is available when the moves run out
    // After the run, the scene drawn into this PNG; while the level is still playing the player
    // holds a touch toward the last angle, so the aiming guide shows.
    std::optional<std::string> screenshot;
    int frames = 1;
};

// Returns the process exit status: 0 after a played run, 1 for a file the game cannot play
// (with check-level's error line), 2 for a usage problem.
int runSimulate(const SimulateOptions& options);

// The time the simulated clock of a headless run with `seed` starts at: a whole number of
// microseconds below 4000 s, well mixed, so that seeds next to each other start far apart (the
// cannon's colour pick is drawn from the clock) and the same seed always starts the same.
double headlessClockStart(unsigned seed);

// Parses "A,B,..." into angles; false (with `error`) for an empty list or an entry that is not a
// finite number strictly between 0 and 180 degrees.
bool parseShotList(const std::string& text, std::vector<double>& out, std::string& error);
