#pragma once

#include <set>
#include <string>
#include <vector>

#include "level_entry.h"

// Chooses every drawn level's design from the motif library: an outline no other scrolling
// board has where one is left (never one more than three share), a picture family not seen on
// the levels just before, asymmetric outlines for at least two boards in five, and a colour
// pattern unlike the level before. Rotating boards get designs that grow with the pages: small
// rings and spokes first, full flowers, shells and discs last. Hand-made levels keep theirs;
// so do levels that have a design unless `redraw`, and every level not in `only` (when it
// names any). The board's seed takes part in the choice: a level given a new seed and drawn
// again gets another design.
void chooseDesigns(std::vector<LevelEntry>& levels, bool redraw, const std::set<int>& only);

// The variety of the boards the description draws: distinct outlines, the most reused one,
// the asymmetric share of the scrolling boards, the growth of the rotating boards. `ok` says
// whether every board is playable (a clear-the-top board's top row full, a rotating board's
// hub there) and the figures meet the goals (90 % of the scrolling boards with an outline of
// their own, none serving more than three, 30 % asymmetric, rotating boards of the last six
// pages half as big again as those of the first three).
std::string varietyReport(const std::vector<LevelEntry>& levels, bool* ok);
