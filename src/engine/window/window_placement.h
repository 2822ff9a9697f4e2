#pragma once

#include <vector>

namespace eng {

class UserDefault;

// Where the game's window sits on the desktop: its size and the position of its top-left corner
// in desktop pixels, and whether it is full screen. The window opens as the player left it; the
// placement lives in the store under the window's own keys (window_x, window_y, window_width,
// window_height, window_fullscreen).
struct WindowPlacement {
    bool hasSize = false;
    int width = 0, height = 0;
    bool hasPosition = false;
    int x = 0, y = 0;
    bool fullscreen = false;
};

// A display's usable area in desktop pixels.
struct DisplayArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// The placement kept in `store`. A size or a position that is missing, is not a number or is far
// out of range is left out (the window then opens at its default size, centred).
WindowPlacement loadWindowPlacement(const UserDefault& store);
// Keeps `placement` in `store`. While full screen only the flag is written, so the size and
// place of the window from before full screen come back when the player leaves it.
void saveWindowPlacement(UserDefault& store, const WindowPlacement& placement);

// The stored placement made fit for the displays there are now: a size larger than the largest
// display shrinks to it, one smaller than a usable window is left out; a position is kept only
// when the window's top-left corner (where its title bar is grabbed) lies on some display, so a
// window last seen on a display since unplugged opens centred.
WindowPlacement fitToDisplays(WindowPlacement placement, const std::vector<DisplayArea>& displays);

}  // namespace eng
