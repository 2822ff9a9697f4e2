#pragma once

#include <string>

#include "bridges/web_pages.h"

namespace eng {
class Sprite;
}

// One of the maker's other games shown on level selection, the result and the pause popup.
struct PromotedGame {
    const char* packageName;  // asked of the host: is it installed?
    const char* iconFrame;    // sprite frame of its icon
    const char* animation;    // looping animation of the icon (animation cache)
    webpages::Page storePage;
};

// The promoted games: 0 the first, 1 the second.
const PromotedGame& promotedGame(int index);

// The tile of a promoted game: its icon (from the sprite-frame cache) with a glow behind it and
// its animation looping, and a transparent 120x120 button over it that opens the game's store
// page. The caller places, scales and adds it. Null when the icon's frame is missing (logged).
eng::Sprite* createPromotionTile(const PromotedGame& game);
