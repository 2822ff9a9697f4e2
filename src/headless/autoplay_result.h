#pragma once

#include <string>
#include <vector>

// What one try came to.
struct AutoplayResult {
    std::string file;
    unsigned seed = 0;
    std::string player = "perfect";
    // "won", "lost", "offer", "playing", "error" (the level cannot be played) or "untrusted" (an
    // asset the game depends on is missing or broken; `error` names it)
    std::string outcome;
    int shots = 0;
    int score = 0;
    int stars = 0;
    unsigned long long frames = 0;
    double seconds = 0;  // process CPU
    std::string error;
    // The colour of each bubble fired, in order (in the process that played the try only): two
    // tries are the same game when they fire the same colours at the same board.
    std::vector<int> colours;
};

// The try as one JSON line: {"file":...,"seed":S,"outcome":...,"shots":N,"score":N,"stars":N,
// "frames":N,"seconds":T,"player":...[,"error":...]}.
std::string autoplayLine(const AutoplayResult& result);
// The try a line of autoplayLine tells, for the task (`file`, `seed`) it was played for; an
// "error" outcome when the line is not one.
AutoplayResult parseAutoplayLine(const std::string& line, const std::string& file, unsigned seed);
