#pragma once

#include <string>
#include <vector>

#include "level_entry.h"

// The first draft of the 360 levels' description, before the tuner sets their moves: which
// level type each place of a page gets, where each special kind is introduced (alone, on a
// breather), which kinds the others mix, how big and how colourful the boards grow page by page,
// and where the hand-made boards (in `handmadeDir`) are kept. Empty, with `error`, when the
// hand-made boards the first levels need are not there.
std::vector<LevelEntry> planCurve(const std::string& handmadeDir, std::string* error);
