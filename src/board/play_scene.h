#pragma once

#include <deque>
#include <list>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/layer.h"

class Bubble;
class FallingEffect;
class MyGameScene;
namespace eng {
class Sprite;
}

// What the board and the effects need of the game-play scene they run in: its board, the score
// and target counts with their panels, the burst and debris queues, and a few grid and board
// steps. The game-play scene (HelloWorld, in play/) implements it; the board and the effects see
// only this.
class PlayScene : public eng::Layer {
  public:
    int collectedTargets = 0;
    int score = 0;
    MyGameScene* gameScene = nullptr;
    std::deque<Bubble*> burstQueue;
    eng::Sprite* scorePanel = nullptr;
    eng::Sprite* targetPanel = nullptr;
    std::list<FallingEffect*> debrisEffects;

    // The contents of the in-bounds neighbour cells of (row, column), in direction order; empty
    // cells give null entries, cells outside the board are skipped.
    virtual std::vector<Bubble*> neighbour_BubblesList(int row, int column) = 0;
    virtual std::vector<Bubble*> neighbour_BubblesList(Bubble* bubble) = 0;
    // The six neighbour cells of (row, column) in direction order, (-1, -1) for those outside.
    virtual std::vector<eng::Vec2> neighbour_BubblesPositionList(int row, int column) = 0;
    virtual bool check_IsvalidPosition(const eng::Vec2& cell) = 0;
    virtual std::vector<Bubble*> findLinked_Bubble(Bubble* start, bool resetMarks,
                                                   bool sameColour) = 0;
    virtual void findAndProcessFloatingBubbles(float dt) = 0;
    virtual int remove_EmptyRows() = 0;
    virtual void updateProgressBar(float dt) = 0;
    // The codes of the bubbles in the cannon's magazine, front to back; empty while the scene
    // has no cannon.
    virtual std::vector<int> cannonMagazineCodes() const = 0;
    // A row eliminator's sweep: the bubbles of the row it kept go to the burst queue. The
    // scrolling board overrides this with its own row step.
    virtual void eliminate_Row(const std::vector<Bubble*>& row);
};
