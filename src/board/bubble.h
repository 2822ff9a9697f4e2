#pragma once

#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/sprite.h"

// A bubble of the board or of the cannon: a sprite that knows its grid cell and its kind code.
// The class statics describe the grid shared by the whole game and map a cell to a point in the
// board layer and back.
class Bubble : public eng::Sprite {
  public:
    int row = 0;
    // Speed of a fired bubble; a shot moves speed x 0.014 units a frame.
    static constexpr int kShotSpeed = 1300;

    int column = 0;
    int image_id = 0;
    bool isVisited = false;
    bool isBursting = false;
    bool isReleased = false;
    bool isGearMoved = false;
    bool isReaperNeighbour = false;
    int category = 0;
    int speed = kShotSpeed;

    // The grid's measures at a scale factor of 1: a cell is 57 units wide (half a cell, rounded
    // down, for the staggered rows), a row 50 high, and the board's top line sits 80 below the
    // top of the frame, under the top bar.
    static constexpr int kDesignCellWidth = 57;
    static constexpr int kDesignHalfCellWidth = 28;
    static constexpr int kDesignRowHeight = 50;
    static constexpr int kTopBarHeight = 80;
    // Columns of a scrolling board, and the rows it shows before it scrolls.
    static constexpr int kBoardColumns = 11;
    static constexpr int kShownRows = 11;
    // Picture index 9 (file value 9) stands for colour 0.
    static constexpr int kColourZeroAlias = 9;

    static int ROW_GAP;
    static int rowOffset;
    static int usable_ScreenRows;
    static int column_offset;
    static int column_rightoffset;
    static float BubbleGrid_OriginX;
    // The colour map: entry c is the index into the simple pictures used for colour c.
    static std::vector<int> simpleBubbleIMageIds;

    Bubble() = default;
    static Bubble* create();
    ~Bubble() override;
    bool init() override;
    void onEnter() override;

    void init_Bubble(int row, int column, int code);
    // The frame name for a picture index (code % 10) and a category, or "" (logged) for a pair
    // outside the picture tables.
    static std::string get_Bubble_ImageName(int pictureIndex, int category);
    static void initBubbleImageIds();

    // Shows the named frame of the sprite-frame cache; a name the cache does not hold leaves the
    // bubble as it was. Returns whether the frame was set.
    bool showFrame(const std::string& frameName);
    // Shows the picture of the bubble's own code and category.
    bool showOwnPicture();

    // Places the bubble at the point of its own cell in its parent's space.
    void set_BubblePosition();
    // The point of a cell (column, row) in the board layer: the same point a bubble placed in
    // that cell sits at, and the one getPosition_InGrid maps back to the cell. The top line
    // already stands on the visible frame's top, so the visible origin is counted once.
    static eng::Vec2 calculate_Spritepos(const eng::Vec2& cell);
    // The cell (column, row) under a point of the board layer; not tested against the grid.
    static eng::Vec2 getPosition_InGrid(const eng::Vec2& point, eng::Node* node = nullptr);
    void reset_gridPosition(const eng::Vec2& cell);
    static void resetStaticElements();

    // The measures of one cell at the frame's scale: width int(57 x s), row height 50 x s, and
    // the y of the board's top line (the frame's top centre less 80).
    static int cellWidth();
    static float rowHeight();
    static float topLine();

    void simpleToZombiebubble();
    void breakwoodBubble();
    void freezedtoSimple();
};
