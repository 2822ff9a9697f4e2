#pragma once

#include <string>
#include <vector>

#include "level_entry.h"

// Gives each level of `levels` whose number is in `which` a seed that the perfect player wins
// it with at the default frame (the `win` of its line, for the quick proof): the seed it has when
// that still wins, else the first of seeds 1 to `most` that does. The levels' files are read from
// `dir`. Returns the numbers of the levels no seed won.
std::vector<int> findWinSeeds(std::vector<LevelEntry>& levels, const std::vector<int>& which,
                              const std::string& dir, int jobs, int most = 64);
