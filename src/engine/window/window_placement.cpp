#include "engine/window/window_placement.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/platform/user_default.h"

namespace eng {
namespace {

constexpr const char* kX = "window_x";
constexpr const char* kY = "window_y";
constexpr const char* kWidth = "window_width";
constexpr const char* kHeight = "window_height";
constexpr const char* kFullscreen = "window_fullscreen";

// No desktop is wider than this; a value beyond it was never written by the game.
constexpr int kFarOut = 1 << 16;
// Smaller than this a window cannot be used (or grabbed) any more.
constexpr int kMinSide = 120;

// Read as text, so that a value that is no number is left out quietly.
bool readInt(const UserDefault& store, const char* key, int lo, int hi, int& out) {
    if (!store.hasKey(key)) return false;
    const std::string text = store.getStringForKey(key);
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole text must be a number in range: "800px" stops before the end and is refused, as is
    // an empty text. `out` is written only on success.
    if (result.ec != std::errc() || result.ptr != end || value < lo || value > hi) return false;
    out = static_cast<int>(value);
    return true;
}

// How many pixels of the rectangle lie on the display.
long long overlap(const DisplayArea& d, int x, int y, int w, int h) {
    const long long across = std::min(x + w, d.x + d.width) - std::max(x, d.x);
    const long long down = std::min(y + h, d.y + d.height) - std::max(y, d.y);
    return across > 0 && down > 0 ? across * down : 0;
}

}  // namespace

WindowPlacement loadWindowPlacement(const UserDefault& store) {
    WindowPlacement p;
    p.hasSize = readInt(store, kWidth, kMinSide, kFarOut, p.width) &&
                readInt(store, kHeight, kMinSide, kFarOut, p.height);
    p.hasPosition =
        readInt(store, kX, -kFarOut, kFarOut, p.x) && readInt(store, kY, -kFarOut, kFarOut, p.y);
    p.fullscreen = store.getBoolForKey(kFullscreen, false);
    if (!p.hasSize) p.width = p.height = 0;
    if (!p.hasPosition) p.x = p.y = 0;
    return p;
}

void saveWindowPlacement(UserDefault& store, const WindowPlacement& placement) {
    // The keys go to the file together: one write at the end of the run, not one a key.
    UserDefault::Batch together(&store);
    if (store.getBoolForKey(kFullscreen, false) != placement.fullscreen ||
        !store.hasKey(kFullscreen))
        store.setBoolForKey(kFullscreen, placement.fullscreen);
    if (placement.fullscreen) return;
    auto put = [&store](const char* key, int value) {
        if (!store.hasKey(key) || store.getIntegerForKey(key, value + 1) != value)
            store.setIntegerForKey(key, value);
    };
    if (placement.hasSize) {
        put(kWidth, placement.width);
        put(kHeight, placement.height);
    }
    if (placement.hasPosition) {
        put(kX, placement.x);
        put(kY, placement.y);
    }
}

WindowPlacement placeWindow(WindowPlacement p, const std::vector<DisplayArea>& displays,
                            const WindowBorders& b) {
    if (displays.empty() || p.width <= 0 || p.height <= 0) return p;
    const DisplayArea* on = &displays.front();
    long long most = 0;
    if (p.hasPosition) {
        // The whole window as the player sees it, decoration included.
        const int x = p.x - b.left, y = p.y - b.top;
        const int w = p.width + b.left + b.right, h = p.height + b.top + b.bottom;
        for (const DisplayArea& d : displays) {
            if (const long long shared = overlap(d, x, y, w, h); shared > most) {
                most = shared;
                on = &d;
            }
        }
    }
    // The room for the client area inside the decoration; the shape kept when it shrinks.
    const int roomW = std::max(1, on->width - b.left - b.right);
    const int roomH = std::max(1, on->height - b.top - b.bottom);
    if (p.width > roomW || p.height > roomH) {
        const double fit = std::min(double(roomW) / p.width, double(roomH) / p.height);
        p.width = std::clamp(int(p.width * fit), 1, roomW);
        p.height = std::clamp(int(p.height * fit), 1, roomH);
    }
    const int left = on->x + b.left, top = on->y + b.top;
    if (most == 0) {
        p.x = left + (roomW - p.width) / 2;
        p.y = top + (roomH - p.height) / 2;
    } else {
        p.x = std::clamp(p.x, left, left + roomW - p.width);
        p.y = std::clamp(p.y, top, top + roomH - p.height);
    }
    p.hasSize = p.hasPosition = true;
    return p;
}

}  // namespace eng
