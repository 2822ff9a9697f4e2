/*
 * Keeps the window's size, position and full-screen flag between runs. loadWindowPlacement reads
 * them back with range checks, fitToDisplays then adapts the result to the displays present, and
 * saveWindowPlacement writes what has changed. Size and position are handled as separate pairs,
 * each with its own flag, so one can be dropped while the other is kept.
 */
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
// The corner patch that must lie on a display for a stored position to count.
constexpr int kCornerWidth = 64;
constexpr int kCornerHeight = 32;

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

bool contains(const DisplayArea& d, int x, int y, int w, int h) {
    return x >= d.x && y >= d.y && x + w <= d.x + d.width && y + h <= d.y + d.height;
}

}  // namespace

WindowPlacement loadWindowPlacement(const UserDefault& store) {
    WindowPlacement p;
    p.hasSize = readInt(store, kWidth, 1, kFarOut, p.width) &&
                readInt(store, kHeight, 1, kFarOut, p.height);
    p.hasPosition =
        readInt(store, kX, -kFarOut, kFarOut, p.x) && readInt(store, kY, -kFarOut, kFarOut, p.y);
    p.fullscreen = store.getBoolForKey(kFullscreen, false);
    // The first number of a pair may have been read before the second failed; clearing both leaves
    // no half-filled pair.
    if (!p.hasSize) p.width = p.height = 0;
    if (!p.hasPosition) p.x = p.y = 0;
    return p;
}

void saveWindowPlacement(UserDefault& store, const WindowPlacement& placement) {
    // A missing flag reads as false, so the hasKey test is what gets a first false written.
    if (store.getBoolForKey(kFullscreen, false) != placement.fullscreen ||
        !store.hasKey(kFullscreen))
        store.setBoolForKey(kFullscreen, placement.fullscreen);
    if (placement.fullscreen) return;
    auto put = [&store](const char* key, int value) {
        // If the store falls back to the default, value + 1 cannot equal `value`, so the number is
        // written. An equal stored number is left alone.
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

WindowPlacement fitToDisplays(WindowPlacement p, const std::vector<DisplayArea>& displays) {
    if (displays.empty()) {
        p.hasPosition = false;
        return p;
    }
    if (p.hasSize) {
        int maxW = 0, maxH = 0;
        for (const DisplayArea& d : displays) {
            maxW = std::max(maxW, d.width);
            maxH = std::max(maxH, d.height);
        }
        p.width = std::min(p.width, maxW);
        p.height = std::min(p.height, maxH);
        if (p.width < kMinSide || p.height < kMinSide) {
            p.hasSize = false;
            p.width = p.height = 0;
        }
    }
    if (p.hasPosition) {
        // The size has been fitted by now, so the patch matches the window that will open. On a
        // 1920x1080 display at 0,0 an x of 1850 passes, as 1850 + 64 is 1914, while 1900 reaches
        // 1964 and the position is dropped.
        const int w = p.hasSize ? std::min(p.width, kCornerWidth) : kCornerWidth;
        const int h = p.hasSize ? std::min(p.height, kCornerHeight) : kCornerHeight;
        const bool onScreen =
            std::any_of(displays.begin(), displays.end(),
                        [&](const DisplayArea& d) { return contains(d, p.x, p.y, w, h); });
        if (!onScreen) {
            p.hasPosition = false;
            p.x = p.y = 0;
        }
    }
    return p;
}

}  // namespace eng
