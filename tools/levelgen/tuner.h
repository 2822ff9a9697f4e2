#pragma once

#include <string>
#include <vector>

#include "level_entry.h"

struct TuneOptions {
    std::string workDir;  // where candidate files are written for the automatic player
    int tries = 15;       // tries played per candidate: seeds 1 .. tries
    int proofTries = 5;   // the proof's tries among them: seeds 1 .. proofTries
    int jobs = 2;
};

// Tunes each level of `levels` whose number is in `which` into its band of the curve, both over
// all its tries and over the proof's first ones: plays its tries with the automatic player and
// moves its moves (fewer when too many tries win, more when too few), then its seed when no number
// of moves fits or its wins come mostly without a star. A hand-made board that fits no moves gives
// way to a drawn board of its kinds. Writes what it does to stderr; returns the numbers of the
// levels it could not fit.
std::vector<int> tuneLevels(std::vector<LevelEntry>& levels, const std::vector<int>& which,
                            const TuneOptions& options);
