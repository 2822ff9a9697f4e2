#pragma once

#include <vector>

#include "engine/base/geometry.h"

class Bubble;
class PlayScene;

// The ring of bubbles around a caged reaper turns one step; the cage cells stay where they are.
class ReaperRotateEffect {
  public:
    void createEffect(Bubble* reaper);

    // The cells the ring walk collects around `reaper`, in path order. Marks bubbles on the way
    // (isGearMoved, isReaperNeighbour) as the walk goes; createEffect clears them again.
    static std::vector<eng::Vec2> ringPath(PlayScene* scene, Bubble* reaper);
};
