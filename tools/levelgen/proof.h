#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "headless/level_curve.h"

struct ProofOptions {
    // The human model's tries per level and frame, from seedBase on: seeds the tuner never plays
    // (it plays from 1).
    int tries = 40;
    unsigned seedBase = 1000000;
    // The perfect player's tries beside them, per level and frame, on the same seeds (0: none).
    int perfectTries = 5;
    int jobs = 2;
    std::vector<std::pair<int, int>> frames{level_curve::kProofFrames.begin(),
                                            level_curve::kProofFrames.end()};
    // The chart of the first frame's curve, as a PNG.
    std::optional<std::string> chart;
    // Judge only how many levels lie outside their band (at most 5 %), each level's tries of all
    // frames together: the check that stays sound with few tries, where "never won" or a page's
    // mean would be chance.
    bool bandsOnly = false;
};

// Plays the proof of the levels `which` (files levelData<N>.json in `dir`) and prints, per frame,
// a line per level (its wins, tries, 95 % interval, band and role for the human model, the perfect
// player's beside them) and the curve's figures; then the goals, frame by frame, as a table.
// Returns 0 when every goal is met at every frame, 1 when one is not or a try failed, 3 when a
// try met a missing or broken asset.
int proveLevels(const std::vector<int>& which, const std::string& dir, const ProofOptions& options);
