#pragma once

#include <list>
#include <vector>

#include "board/level.h"
#include "engine/base/geometry.h"

class Bubble;
class PlayScene;
namespace eng {
class Layer;
}

// Turns a level into the visible board: owns the `Level`, makes the board layer that holds every
// grid bubble, sizes the playing area, gives each bubble its picture and decoration, places the
// top-row markers of a "Clear The Top" level, makes bubbles for the cannon and runs the board's
// special bubbles (big cages, gears, hidden, question and spelled bubbles).
class MyGameScene {
  public:
    using Cells = std::vector<eng::Vec2>;

    Level* level = nullptr;
    eng::Layer* bubbleLayer = nullptr;
    int physicsBubbleCount = 0;

    // Makes the board layer ("bubbleLayer", tag 10) on `scene`, the level, and sizes the grid.
    MyGameScene(PlayScene* scene, int levelNumber, Level::GAMETYPE type);
    ~MyGameScene();
    MyGameScene(const MyGameScene&) = delete;
    MyGameScene& operator=(const MyGameScene&) = delete;

    void setGrid_Dimensions();
    void add_Images_For_Bubbles();
    void set_Rowoffset();
    void setLayer_AnchorPoint(const eng::Vec2& cell);
    // A bubble for the cannon of a colour picked from `colours`; not added to any parent.
    Bubble* createSimpleBubble(std::vector<int> colours);
    // The colours still on the visible board, in order of first sight from the bottom row up;
    // the cannon magazine's codes when there are none.
    std::vector<int> getBubbleTypeinMainbubbleMatrix();

    // -- special bubbles
    void editNeighboursofBigCageBubble();
    Cells getGroupBubblesPos_CageBubble(Bubble* cage);
    void processBubbleGear(Bubble* gear, Cells* toMove, Cells* emptyCells, Cells* gears);
    void hiddenBubbleToSimpleBubble(Bubble* b);
    void hiddenBubbleToSimpleBubble(Bubble* b, int colour);
    void spelled();

    // -- falling bubbles: a bubble that leaves the board without bursting becomes a physics body
    // kicked sideways and upwards, falling under the scene's gravity into the buckets.
    void convert_ToPhysicsBubbles(Bubble* bubble);
    void convert_ToPhysicsBubbles(const std::list<Bubble*>& bubbles);

  private:
    void decorate(Bubble* bubble);
    void placeTopMarkers();

    PlayScene* scene_ = nullptr;
};
