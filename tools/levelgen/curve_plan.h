#pragma once

#include <string>
#include <vector>

#include "level_entry.h"

// The first draft of the 360 levels' description, before the tuner sets their moves: which
// level type each place of a page gets, where each special kind is introduced (alone, on a
// breather), which kinds the others mix, how big and how colourful the boards grow page by page,
// and where the hand-made boards (`boards`, drawn in the description) are kept. Empty, with
// `error`, when the first three hand-made boards (the first three levels) are missing.
std::vector<LevelEntry> planCurve(const std::vector<HandmadeBoard>& boards, std::string* error);
