#pragma once

#include "engine/base/geometry.h"

// The part of the design area that is really visible, and the measures every scene and effect
// places its nodes by. All in design units.
class AppVisibleGameFrame {
  public:
    eng::Size designSize;
    float visibleWidth = 0;
    float visibleHeight = 0;
    eng::Vec2 visibleOrigin;
    eng::Vec2 leftCenter;
    eng::Vec2 rightCenter;
    eng::Vec2 topCenter;
    eng::Vec2 bottomCenter;
    eng::Vec2 center;
    eng::Vec2 topLeft;
    eng::Vec2 topRight;
    eng::Vec2 bottomLeft;
    eng::Vec2 bottomRight;
    eng::Rect designRect;
    eng::Size visibleSize;
    float scaleFactor = 0;

    // Reads the visible size and origin from the director and fills the corners, midpoints and
    // centre.
    void initialize();
    // Fills the same fields from a given visible size and origin.
    void initialize(const eng::Size& visible, const eng::Vec2& origin);
    // The design rectangle becomes `size`, centred on `center`.
    void setDesignRect(const eng::Size& size);
};

extern AppVisibleGameFrame g_visibleframeRect;

// The window's size when none is asked for, in pixels: 540 x 960, a 9:16 phone's shape, which
// shows a visible frame of 576 x 1024 design units. The headless tools play and draw at this
// frame too unless given another, so that what they measure is what a player meets.
constexpr int kDefaultWindowWidth = 540;
constexpr int kDefaultWindowHeight = 960;

// The launch steps that size the game: search paths, design resolution 768 x 1024 with no
// borders, the visible frame, the scale factor (never above 1), the design rectangle of the
// 11-column board and the 1/60 s frame interval. The window and the first scene are the
// caller's.
void applyLaunchSettings();

// The width of the board the scale factor is measured against: 11 columns of 57 less the column
// offsets, plus half a column rounded down (655 with no offsets).
int baseBoardWidth();
// The widest frame of a given height (pixels or design units: only the ratio counts) whose play
// area holds the board. Up to the design's 3:4 the whole design height shows; wider, the frame
// shows all of the design's width and less of its height, and below a height of 980 design units
// the top bar, the eleven rows the board shows before it scrolls and the cannon strip under them
// no longer fit: the bottom rows would lie over the cannon. The tools refuse such a --frame; a
// window that wide shows this frame with black borders at its sides.
int widestPlayableFrameWidth(int height);
// The cell width for a scale factor: int(57 x s).
int cellWidthFor(float scaleFactor);
