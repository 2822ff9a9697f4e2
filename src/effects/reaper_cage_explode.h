#pragma once

class Bubble;

// A caged reaper is destroyed: everything attached to it is jolted, the reaper and its six cage
// cells leave the board, and one target is counted.
class ReaperCageExplode {
  public:
    void createExplosion(Bubble* reaper);
};
