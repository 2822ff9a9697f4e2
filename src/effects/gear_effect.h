#pragma once

#include <vector>

#include "engine/base/geometry.h"

class Bubble;
class PlayScene;

// A gear turns: the ring of cells around its cluster of gears moves one step, bubbles and empty
// cells alike, and the gears spin a sixth of a turn.
class GearEffect {
  public:
    void createRotationEffect(Bubble* gear);

    // Turns a path of cells one step on `scene`'s board: the bubble of every cell slides to the
    // previous cell of the path (the first cell's to the last) over 0.5 s, and the board follows
    // at once. Shared with the reaper's ring.
    static void turnPath(PlayScene* scene, const std::vector<eng::Vec2>& path);
};
