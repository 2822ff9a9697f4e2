#pragma once

#include <functional>

namespace eng {
class Node;
class Scene;
}  // namespace eng

// The screens the game-play scene opens, which live above it: filled in by the screens at start
// (installGameScreens). An empty hook means the screen is not there (a headless tool playing a
// level): the scene logs and goes on without it.
struct GameScreens {
    // A new level-selection scene.
    static std::function<eng::Scene*()> levelSelection;
    // The pause popup for a level.
    static std::function<eng::Node*(int level)> pause;
    // The out-of-bubbles offer.
    static std::function<eng::Node*()> bonusOffer;
    // The result popup: gameState 1 won, 0 lost.
    static std::function<eng::Node*(int level, int score, int gameState, int stars)> result;
};
