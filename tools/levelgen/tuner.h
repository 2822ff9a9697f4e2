#pragma once

#include <string>
#include <vector>

#include "headless/level_curve.h"
#include "headless/player_model.h"
#include "level_entry.h"

struct TuneOptions {
    std::string workDir;  // where candidate files are written for the automatic player
    // Tries played per candidate at each frame, seeds seedBase .. seedBase + tries - 1: the
    // tuning's own seeds, apart from the proof's. A candidate that fits plays as many tries
    // again from seedBase + 100,000 and is taken only if they find it where it aimed, give or
    // take a sixth of its band, and inside its band.
    int tries = 16;
    unsigned seedBase = 1;
    PlayerModel player = PlayerModel::human();
    std::vector<std::pair<int, int>> frames{level_curve::kProofFrames.begin(),
                                            level_curve::kProofFrames.end()};
    int jobs = 2;
};

// Tunes each level of `levels` whose number is in `which` into its band of the curve at every
// frame of `frames` and, over them all, into the part of its band its role asks for (the middle
// half, the lowest third for a hard level, the highest for a breather): plays its tries with
// the automatic player and moves its moves (fewer when too many tries win, more when too few),
// then its seed when no number of moves fits or its wins come mostly without a star. A
// hand-made board that fits no moves gives way to a drawn board of its kinds. Writes what it does
// to stderr; returns the numbers of the levels it could not fit.
std::vector<int> tuneLevels(std::vector<LevelEntry>& levels, const std::vector<int>& which,
                            const TuneOptions& options);
