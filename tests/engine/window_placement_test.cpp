// The window opens as the player left it: the placement kept in the store (size, place, full
// screen) is read back with bad values left out, fitted to the displays there are now, and an
// SDL window on the offscreen driver opens with it and keeps where it ended.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/user_default.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/window/sdl/sdl_view.h"
#include "engine/window/window_placement.h"
#include "support/harness.h"

namespace {

using eng::DisplayArea;
using eng::WindowPlacement;

// Marks both size and position as present; full screen keeps its default.
WindowPlacement placed(int x, int y, int w, int h) {
    WindowPlacement p;
    p.hasSize = p.hasPosition = true;
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
    return p;
}

// Points the shared UserDefault at an empty directory for as long as it lives and removes the
// directory afterwards. Create it before anything else in the test reads the store.
class StoreDir {
  public:
    // One per process: ctest runs this file's tests side by side.
    StoreDir()
        : dir_(std::filesystem::temp_directory_path() /
               ("mq_window_placement_test-" + std::to_string(::getpid()))) {
        // Clears what an earlier process with the same id may have left. The instance is destroyed
        // before the directory is set, so the next getInstance starts from the new place instead
        // of keeping old values in memory.
        std::filesystem::remove_all(dir_);
        eng::UserDefault::destroyInstance();
        eng::UserDefault::setDataDirectory(dir_.string());
    }
    ~StoreDir() {
        // Let go of the store before its directory is deleted. The error_code form keeps a failed
        // removal from throwing out of the destructor.
        eng::UserDefault::destroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    eng::UserDefault& store() { return *eng::UserDefault::getInstance(); }

  private:
    std::filesystem::path dir_;
};

TEST(WindowPlacement, OpensWhollyOnADisplay) {
    const std::vector<DisplayArea> one{{0, 0, 1920, 1050}};
    const std::vector<DisplayArea> small{{0, 0, 1280, 900}};
    const std::vector<DisplayArea> two{{0, 0, 1920, 1050}, {1920, 0, 1280, 1000}};
    const eng::WindowBorders none;
    const eng::WindowBorders framed{20, 1, 4, 1};
    WindowPlacement unplaced = placed(0, 0, 540, 960);
    unplaced.hasPosition = false;
    struct Case {
        const char* what;
        WindowPlacement wanted;
        std::vector<DisplayArea> displays;
        eng::WindowBorders borders;
        int x, y, width, height;
    };
    const Case cases[] = {
        {"on the display", placed(100, 80, 600, 900), one, none, 100, 80, 600, 900},
        {"the client area kept where it was", placed(100, 80, 600, 900), one, framed, 100, 80, 600,
         900},
        {"on the second display", placed(2000, 50, 600, 900), two, none, 2000, 50, 600, 900},
        {"on a display since unplugged: centred", placed(2000, 50, 600, 900), one, none, 660, 75,
         600, 900},
        {"no position: centred", unplaced, one, none, 690, 45, 540, 960},
        {"a title bar above the screen moves down", placed(100, -40, 600, 900), one, framed, 100,
         20, 600, 900},
        // --window 1280x720 with the x of a narrow window: moved on, not half off the screen.
        {"a wide window at an old x", placed(1000, 100, 1280, 720), small, framed, 1, 100, 1278,
         718},
        {"taller than the screen: shrunk, its shape kept", placed(10, 10, 540, 960), small, framed,
         10, 20, 492, 876},
        {"larger than any display", placed(0, 0, 5000, 4000), two, none, 0, 0, 1312, 1050},
        {"overlapping the second display most", placed(1800, 100, 600, 900), two, none, 1920, 100,
         600, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowPlacement p = eng::placeWindow(c.wanted, c.displays, c.borders);
        EXPECT_TRUE(p.hasSize && p.hasPosition);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        // Wholly on a display, decoration and all.
        const bool whole = std::any_of(c.displays.begin(), c.displays.end(), [&](const auto& d) {
            return p.x - c.borders.left >= d.x && p.y - c.borders.top >= d.y &&
                   p.x + p.width + c.borders.right <= d.x + d.width &&
                   p.y + p.height + c.borders.bottom <= d.y + d.height;
        });
        EXPECT_TRUE(whole);
    }
    // No display known: nothing to fit to.
    const WindowPlacement as = eng::placeWindow(placed(10, 10, 600, 900), {});
    EXPECT_EQ(as.x, 10);
    EXPECT_EQ(as.width, 600);
}

TEST(WindowPlacement, KeptInTheStoreWithBadValuesLeftOut) {
    StoreDir dir;
    eng::UserDefault& store = dir.store();
    EXPECT_FALSE(eng::loadWindowPlacement(store).hasSize);

    eng::saveWindowPlacement(store, placed(-30, 40, 700, 800));
    WindowPlacement back = eng::loadWindowPlacement(store);
    EXPECT_TRUE(back.hasSize && back.hasPosition);
    EXPECT_EQ(back.x, -30);
    EXPECT_EQ(back.y, 40);
    EXPECT_EQ(back.width, 700);
    EXPECT_EQ(back.height, 800);
    EXPECT_FALSE(back.fullscreen);

    // Full screen keeps the size and place from before it.
    WindowPlacement full;
    full.fullscreen = true;
    eng::saveWindowPlacement(store, full);
    back = eng::loadWindowPlacement(store);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_EQ(back.width, 700);
    EXPECT_EQ(back.x, -30);

    // A hand-edited store: a size that is no number or too small to use, a position far out:
    // left out.
    store.setIntegerForKey("window_width", 50);
    EXPECT_FALSE(eng::loadWindowPlacement(store).hasSize);
    store.setStringForKey("window_width", "wide");
    store.setIntegerForKey("window_x", 1 << 20);
    back = eng::loadWindowPlacement(store);
    EXPECT_FALSE(back.hasSize);
    EXPECT_FALSE(back.hasPosition);
    EXPECT_TRUE(back.fullscreen);
}

TEST(WindowPlacement, TheWindowOpensAsLeftAndKeepsWhereItEnded) {
    // SDL reads these when its subsystems start, so they must be set before the view is created.
    // The audio driver does not exist, so the view has to open without sound.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    StoreDir dir;
    mqtest::Harness harness;
    mqtest::LogCapture log;
    // Saved before the view is created, because that is when the placement is read.
    eng::saveWindowPlacement(dir.store(), placed(20, 30, 400, 500));

    eng::ViewOptions options;
    // Differs from the stored 400 x 500 on purpose, so the checks below can tell the window's size
    // from the game's frame.
    options.frame = eng::Size(270, 480);
    options.rememberPlacement = true;
    options.windowFrames = 2;
    eng::SdlView* view = eng::SdlView::create("test", options, eng::GLContextAttrs{});
    ASSERT_NE(view, nullptr) << SDL_GetError();
    harness.director()->setOpenGLView(view);
    SDL_Window* window = SDL_GetWindowFromID(view->windowId());
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 500);
    // The frame stays the game's own, whatever the window's size.
    EXPECT_EQ(harness.director()->getFrameSize(), eng::Size(270, 480));

    // Stands in for the player resizing the window while it is open.
    SDL_SetWindowSize(window, 420, 560);
    harness.run(eng::Scene::create());
    // The placement is written by the time run returns, so the store is read only after it.
    EXPECT_EQ(view->run(), 0);
    const WindowPlacement kept = eng::loadWindowPlacement(dir.store());
    // The size at the end, not the 400 x 500 the window was opened with.
    EXPECT_EQ(kept.width, 420);
    EXPECT_EQ(kept.height, 560);
    EXPECT_TRUE(kept.hasPosition);
    EXPECT_FALSE(kept.fullscreen);
}

}  // namespace
