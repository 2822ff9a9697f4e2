#pragma once

#include <string>
#include <utility>
#include <vector>

#include "headless/autoplay_result.h"
#include "headless/level_curve.h"

// The automatic player's tries of one level, counted against the level's place on the
// difficulty curve.
struct LevelTally {
    std::string file;
    int level = 0;  // from the file name; 0 when it names no level of the map
    int tries = 0;
    int won = 0;
    int wonWithStars = 0;  // won tries that earned at least one star
    int errors = 0;
    long long stars = 0;  // over all tries
    level_curve::Band band;

    double winRate() const { return tries > 0 ? static_cast<double>(won) / tries : 0; }
    double meanStars() const { return tries > 0 ? static_cast<double>(stars) / tries : 0; }
    // The 95 % Wilson score interval of the win rate: where the level's true rate lies, given
    // its tries. Honest at 0 and at every win, where the plain rate's interval collapses.
    std::pair<double, double> interval() const;
    // The interval meets the band: the tries do not show the level to be outside it.
    bool inBand() const;
    // More than half of the won tries earned a star.
    bool starsMean() const { return 2 * wonWithStars > won; }
    // Won at least once, inside its band, its wins mostly with a star, no try that failed.
    bool proven() const { return won > 0 && inBand() && starsMean() && errors == 0; }
};

// One tally per file, in the order the files first appear.
std::vector<LevelTally> tallyLevels(const std::vector<AutoplayResult>& results);

// {"level":N,"file":...,"page":P,"role":...,"tries":K,"won":W,"winRate":R,"band":[lo,hi],
//  "interval":[lo,hi],"inBand":B,"wonWithStars":S,"meanStars":M,"proven":B,"player":...,
//  then for each other player beside it: NAME:{"tries":K,"won":W,"winRate":R,"meanStars":M}}
std::string curveLine(const LevelTally& tally, const std::string& player = "perfect",
                      const std::vector<std::pair<std::string, const LevelTally*>>& beside = {});
