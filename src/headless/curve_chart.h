#pragma once

#include <string>
#include <vector>

#include "headless/level_tally.h"

// The difficulty curve as a designer looks at it: for each level, in the order given, its win
// rate over the automatic player's tries in front of the band its place on the curve asks for,
// and below it the mean stars of its tries; pages marked and numbered. False (logged) when the
// picture cannot be written.
bool drawCurveChart(const std::vector<LevelTally>& levels, const std::string& path);
