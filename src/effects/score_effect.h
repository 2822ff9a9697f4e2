#pragma once

#include "engine/base/geometry.h"

namespace eng {
class Node;
}
class PlayScene;

// Points won: the score rises, the score label pulses and the points rise as a number where they
// were won. Also the final spark that drops every bubble left once the level target is met.
class ScoreEffect {
  public:
    // Adds `points` to the scene's score and shows them at `position` in `parent`.
    void createEffect(PlayScene* scene, const eng::Vec2& position, int points, eng::Node* parent);
    // The final-spark check, run when the target label's pulse ends; `label` is that label.
    void onEffectEnd(eng::Node* label);
    // The final spark on `scene` when its targets collected meet the level target.
    void finalSpark(PlayScene* scene);
};
