#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "headless/autoplay_result.h"
#include "headless/player_model.h"
#include "headless/try_pool.h"

// The automatic player: plays each level headless as a player would, through the touch
// handlers (aim, swap, fire) and looking only at what a player sees, and reports one JSON line
// per level and try, then a summary (win rate, mean stars, frames simulated per CPU second).
struct AutoplayOptions {
    std::vector<std::string> files;
    unsigned seed = 1;  // try t plays with seed + t
    int tries = 1;
    int jobs = 1;  // tries played side by side, in as many player processes
    std::optional<std::pair<int, int>> frame;
    // Who plays: every try is played by each of these; the first is the one the curve judges,
    // the others' rates are reported beside it.
    std::vector<PlayerModel> players{PlayerModel::perfect()};
    // Judges each level against its band of the difficulty curve (by the level number in its
    // file name) and prints a line per level; the run then fails when a level is out of its band,
    // never won, or won mostly without a star.
    bool curve = false;
    // Draws the win rate and mean stars of each level, with the bands behind them, into this PNG.
    std::optional<std::string> chart;
};

// Plays one try in this process (the engine is set up and torn down here).
AutoplayResult playLevelAutomatically(const std::string& file, unsigned seed,
                                      const std::optional<std::pair<int, int>>& frame,
                                      const PlayerModel& player = PlayerModel::perfect());

// {"summary":true,"runs":N,"won":W,"winRate":R,"meanStars":M,"levels":L,"levelsWon":K,
//  "frames":F,"seconds":T,"framesPerCpuSecond":P,"player":...[,"aimSigmaDegrees":S,
//  "carelessShare":C]}: the tries of `results` that `player` played.
std::string autoplaySummaryLine(const std::vector<AutoplayResult>& results,
                                const PlayerModel& player);

// Returns 0 when every file could be played (won or not) and, with `curve`, every level is
// proven on its curve; 1 when a file could not be played or a level is not proven; 2 for a usage
// problem; 3 when a try met a missing or broken asset (its result would not be the game's).
int runAutoplay(const AutoplayOptions& options);
