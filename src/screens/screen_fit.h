#pragma once

#include "board/app_visible_game_frame.h"

namespace eng {
class Node;
}

// The screens and popups are laid out for a phone held upright: the whole design height is
// visible and only the width varies. A desktop window wider than 3:4 shows less than the design
// height (a 1280 x 720 window shows 768 x 432 design units), where the title, the panels and the
// button rows would run off the frame. There a screen lays its content out on the whole design
// area and shows it scaled down to the visible height, centred, like an upright phone screen in
// a landscape window; its background still covers the whole frame.
//
// The frame a screen lays its content out in: the visible game frame itself on an upright
// frame, the whole design area (scale factor 1) on a frame shorter than the design.
const AppVisibleGameFrame& fittedFrame();
// The scale that brings the fitted frame into the visible one (1 on an upright frame).
float fittedScale();
// A new child of `parent` that shows what is put in it at fittedScale() about the frame's centre;
// `parent` must be a full-screen layer (origin at the design origin). Returns `parent`'s new
// child at z-order `z`.
eng::Node* addFittedRoot(eng::Node* parent, int z = 0);
