#pragma once

#include <string>

#include "bridges/sound_manager.h"
#include "engine/base/geometry.h"

namespace eng {
class FiniteTimeAction;
class Node;
class Sprite;
}  // namespace eng
class Bubble;
class PlayScene;
class Level;

// The steps every effect shares: finding the game-play scene of a node, the frame animations
// (with a stand-in of the same length when the cache lacks one, so a sequence always reaches
// its end handlers), the dimmer, emptying cells, the floating step and the stop of input once
// the level target is met.
class EffectKit {
  public:
    // The game-play scene a node belongs to: the nearest PlayScene among its ancestors (a grid
    // bubble's is its parent's parent), or null.
    static PlayScene* sceneOf(const eng::Node* node);
    // The running level of a scene, or null.
    static Level* levelOf(const PlayScene* scene);
    // The level type (1, 2 or 3) of a scene's level; 0 when there is none.
    static int levelType(const PlayScene* scene);

    // The animation `name` of the animation cache as an action, or (logged) a wait of the
    // length the game's animation of that name has.
    static eng::FiniteTimeAction* animation(const std::string& name);
    // How long the game's animation of that name lasts (0 for a name it does not know).
    static float animationLength(const std::string& name);
    // A sprite of the named frame, or (logged) an empty sprite that still runs its actions.
    static eng::Sprite* frameSprite(const std::string& frameName);

    // The dimmer "bf": added to the scene at z-order -1 unless the scene has one already.
    static void addDimmer(PlayScene* scene, float scale = 10.0f);
    static void removeDimmer(PlayScene* scene);

    // Empties the board cell of `bubble` when the cell holds that bubble (never another one).
    static void emptyCell(PlayScene* scene, const Bubble* bubble);
    // The bubble in a cell (column, row) of the scene's board, or null (empty, outside, no board).
    static Bubble* bubbleIn(PlayScene* scene, const eng::Vec2& cell);
    // Puts `bubble` (or null) into a cell (column, row) of the board; cells outside are ignored.
    static void setCell(PlayScene* scene, const eng::Vec2& cell, Bubble* bubble);
    // Removes a bubble from its parent with clean-up.
    static void removeBubble(Bubble* bubble);
    // The floating step and the removal of empty rows, on level types 1 and 2.
    static void floatingStep(PlayScene* scene);
    // When the targets collected meet the level target, no touch listener of the one-by-one
    // kind hears anything any more.
    static void stopInputIfTargetReached(PlayScene* scene);
    static void playSound(Sound sound);
};
