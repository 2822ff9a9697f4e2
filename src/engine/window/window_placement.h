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
// out of range is left out (the window then opens at its default size, centred), and so is a
// size too small to use.
WindowPlacement loadWindowPlacement(const UserDefault& store);
// Keeps `placement` in `store`. While full screen only the flag is written, so the size and
// place of the window from before full screen come back when the player leaves it.
void saveWindowPlacement(UserDefault& store, const WindowPlacement& placement);

// The decoration a window manager puts round the window's client area, in desktop pixels.
struct WindowBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// Where the window opens and how large, for the displays there are now. `wanted` holds the size
// to open at (required) and, when it has one, the position of the client area's top-left corner
// (what SDL reports and takes; the decoration sits round it). The window goes on the display
// that holds most of it (the first display when it lies on none, a display since unplugged),
// shrunk to that display's usable area with the decoration round it and its shape kept. A
// position that would put a part of it off that display is moved on just far enough; with no
// position, or on no display, it is centred. With no display at all nothing changes.
WindowPlacement placeWindow(WindowPlacement wanted, const std::vector<DisplayArea>& displays,
                            const WindowBorders& borders = {});

}  // namespace eng
