// The desktop window on SDL's offscreen video driver (no display needed): the frame letterboxed
// in a wider window, the mouse as the touch in design units, Escape and Backspace as the back
// key, focus stopping and restarting the animation, Ctrl+Q ending the director.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_keyboard.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/input/touch.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/window/sdl/sdl_view.h"
#include "support/harness.h"

namespace {

using eng::Vec2;

// SDL_Event is a union, so only the member that matches the type is filled in. Coordinates are
// window pixels counted from the top left, and a motion reports the left button as held whatever
// was sent before it.
void pushMouse(Uint32 type, Uint32 window, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = window;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.windowID = window;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

// Sends the press and the release together, since the test counts back keys on release.
void pushKey(Uint32 window, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = window;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
}

void pushWindow(Uint32 window, SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = what;
    SDL_PushEvent(&e);
}

// Runs on SDL's timer thread, from which pushing an event is allowed. The pointer carries the
// window id itself, not an address, so nothing has to outlive the call. Returning 0 keeps the
// timer from firing again.
Uint32 regainFocus(Uint32, void* window) {
    pushWindow(Uint32(reinterpret_cast<std::uintptr_t>(window)), SDL_WINDOWEVENT_FOCUS_GAINED);
    return 0;
}

// Ends the loop if the script stalls, so a failure shows as failed checks and not as a hang.
Uint32 giveUp(Uint32, void*) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    return 0;
}

TEST(SdlView, InputAndFocusOnTheOffscreenDriver) {
    // These are read when SDL starts its subsystems, so they must be set before the view is
    // created.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    mqtest::Harness harness;
    mqtest::LogCapture log;
    // Needed by both timers below; it is shut down again at the end.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    eng::ViewOptions options;
    options.frame = eng::Size(270, 480);
    eng::SdlView* view = eng::SdlView::create("test", options, eng::GLContextAttrs{});
    ASSERT_NE(view, nullptr) << SDL_GetError();
    eng::Director* director = harness.director();
    director->setOpenGLView(view);
    EXPECT_EQ(director->getFrameSize(), eng::Size(270, 480));
    Uint32 window = view->windowId();
    // Twice as wide as the frame: the frame is shown 135 pixels in from the left.
    SDL_SetWindowSize(SDL_GetWindowFromID(window), 540, 480);

    std::vector<std::pair<char, Vec2>> touches;
    int backKeys = 0;
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](eng::Touch* t, eng::Event*) {
        touches.emplace_back('b', t->getLocation());
        // Claims the touch, so that its moves and its end come to this listener too.
        return true;
    };
    touch->onTouchMoved = [&](eng::Touch* t, eng::Event*) {
        touches.emplace_back('m', t->getLocation());
    };
    touch->onTouchEnded = [&](eng::Touch* t, eng::Event*) {
        touches.emplace_back('e', t->getLocation());
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, layer);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [&](eng::EventKeyboard::KeyCode code, eng::Event*) {
        if (eng::EventKeyboard::isBackKey(code)) ++backKeys;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);

    int frame = 0;
    layer->schedule(
        [&](float) {
            // Each step gets a frame of its own, so the loop has handled one event before the next
            // is pushed. The frames without a step do nothing.
            switch (++frame) {
                case 2:
                    // The first 135 is the empty band on the left, the second half the frame's
                    // width: the centre of the picture.
                    pushMouse(SDL_MOUSEBUTTONDOWN, window, 135 + 135, 240);
                    break;
                case 3:
                    pushMouse(SDL_MOUSEMOTION, window, 135 + 270, 0);
                    break;
                case 4:
                    pushMouse(SDL_MOUSEBUTTONUP, window, 135 + 270, 0);
                    pushMouse(SDL_MOUSEMOTION, window, 135, 480);  // no button: no touch
                    break;
                case 5:
                    pushKey(window, SDLK_ESCAPE);
                    pushKey(window, SDLK_BACKSPACE);
                    break;
                case 6:
                    pushWindow(window, SDL_WINDOWEVENT_FOCUS_LOST);
                    // With the animation stopped this script gets no more frames, so the focus has
                    // to come back from a timer. Frame 10 is reached only if the animation
                    // restarts.
                    SDL_AddTimer(150, regainFocus, reinterpret_cast<void*>(std::uintptr_t(window)));
                    break;
                case 10:
                    pushKey(window, SDLK_q, KMOD_LCTRL);
                    break;
                default:
                    break;
            }
        },
        "script");
    harness.run(scene);
    SDL_TimerID safety = SDL_AddTimer(5000, giveUp, nullptr);
    EXPECT_EQ(view->run(), 0);
    // Removed once the loop is over, so that it can't push a late quit event.
    SDL_RemoveTimer(safety);

    // Frame 270x480 of the 768x1024 design, no border: 0.46875 pixels per unit, the visible
    // part starting 96 units in.
    ASSERT_EQ(touches.size(), 3u);
    // The scale is 480 / 1024 = 0.46875, so 270 pixels show 576 of the 768 units and (768 - 576) /
    // 2 = 96 are cut off on each side. The tolerance of 3 units is about one and a half pixels.
    auto expectAt = [&](std::size_t i, char phase, Vec2 design) {
        EXPECT_EQ(touches[i].first, phase);
        EXPECT_NEAR(touches[i].second.x, design.x, 3) << i;
        EXPECT_NEAR(touches[i].second.y, design.y, 3) << i;
    };
    // 96 + 288 = 384 and 512, the centre of the design.
    expectAt(0, 'b', Vec2(96 + 135 / 0.46875f, 240 / 0.46875f));
    // 96 + 576 = 672 and 1024: the window's top row is the highest y, because design units count
    // upwards.
    expectAt(1, 'm', Vec2(96 + 270 / 0.46875f, 480 / 0.46875f));
    expectAt(2, 'e', Vec2(96 + 270 / 0.46875f, 480 / 0.46875f));
    EXPECT_EQ(backKeys, 2);
    EXPECT_TRUE(log.contains("animation stopped"));
    EXPECT_TRUE(log.contains("animation started"));
    EXPECT_TRUE(director->isEnded());
    // Shows that the script reached its last step, which a quit from the safety timer during a
    // stall would not.
    EXPECT_GE(frame, 10);
    EXPECT_TRUE(log.contains("frames per second"));
    SDL_QuitSubSystem(SDL_INIT_TIMER);
}

}  // namespace
