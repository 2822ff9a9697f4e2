#pragma once

#include <string>
#include <utility>
#include <vector>

#include "headless/level_tally.h"

// The figures that say whether the levels make a curve for a player, from the tallies of one
// player model at one frame.
struct CurveFigures {
    int levels = 0;
    int outsideBand = 0;  // levels whose win-rate interval misses their band
    int neverWon = 0;
    // Per page (1..18, index 0 is page 1): the mean win rate and the mean stars of its levels
    // played; -1 for a page with none.
    std::vector<double> pageMeans;
    std::vector<double> pageStars;
    int pagesRising = 0;  // pages whose mean is more than a point above the page before
    int hardLevels = 0;   // hard levels with a neighbour played
    // Hard levels at least 10 points below the mean of their two neighbours.
    int hardBelowNeighbours = 0;
    int won = 0;
    int wonWithStars = 0;
};

CurveFigures curveFigures(const std::vector<LevelTally>& tallies);

// {"curveSummary":true,"player":...,"frame":"WxH","levels":N,"outsideBand":N,"neverWon":N,
//  "pageMeans":[...],"pagesRising":N,"hardLevels":N,"hardBelowNeighbours":N,
//  "hardBelowShare":R,"wonWithStarShare":R,"pageMeanStars":[...]}
std::string curveSummaryLine(const std::vector<LevelTally>& tallies, const std::string& player,
                             const std::pair<int, int>& frame);
