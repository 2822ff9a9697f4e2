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
    double firstLevelRate = -1;  // level 1's win rate, -1 when it was not played
};

CurveFigures curveFigures(const std::vector<LevelTally>& tallies);

// What the curve must show for people, each goal with whether the figures meet it and the figure
// itself: at most 5 % of the levels outside their band and none never won; page means falling
// (no page more than a point above the one before) from a first page that already has a curve
// (its mean at most 97 %, level 1 won at least 90 %); 90 % of the hard levels at least 10 points
// below their neighbours; most wins with a star and the stars falling from the first page to the
// last.
struct CurveGoal {
    std::string name;
    bool met = false;
    std::string figure;
};
std::vector<CurveGoal> curveGoals(const CurveFigures& figures);

// {"curveSummary":true,"player":...,"frame":"WxH","levels":N,"outsideBand":N,"neverWon":N,
//  "pageMeans":[...],"pagesRising":N,"hardLevels":N,"hardBelowNeighbours":N,
//  "hardBelowShare":R,"wonWithStarShare":R,"pageMeanStars":[...]}
std::string curveSummaryLine(const std::vector<LevelTally>& tallies, const std::string& player,
                             const std::pair<int, int>& frame);
