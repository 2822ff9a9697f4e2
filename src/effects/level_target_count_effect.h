#pragma once

class PlayScene;

// The target label after the targets collected have changed: shows "collected/target", pulses,
// and at the end of the pulse starts the final spark once the target is met.
class LevelTargetCountEffect {
  public:
    void createEffect(PlayScene* scene);
};
