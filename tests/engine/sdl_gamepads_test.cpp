// A gamepad on the desktop window, played by SDL's virtual joystick on the offscreen video
// driver: plugged in while the game runs, its A button and left stick reach the game as the
// pad's keys, and pulled out while the stick is held it lets go of what it held.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_keyboard.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/window/sdl/sdl_gamepads.h"
#include "engine/window/sdl/sdl_view.h"
#include "support/harness.h"

namespace {

using K = eng::EventKeyboard::KeyCode;

Uint32 giveUp(Uint32, void*) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    return 0;
}

TEST(SdlGamepads, AVirtualPadPluggedInPlaysAndPulledOutLetsGo) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The offscreen window never has the keyboard's focus, and SDL keeps a pad's input from a
    // window without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    mqtest::Harness harness;
    mqtest::LogCapture log;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    eng::ViewOptions options;
    options.frame = eng::Size(270, 480);
    eng::SdlView* view = eng::SdlView::create("test", options, eng::GLContextAttrs{});
    ASSERT_NE(view, nullptr) << SDL_GetError();
    ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
    eng::Director* director = harness.director();
    director->setOpenGLView(view);

    std::vector<std::string> heard;
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    auto name = [](K key) {
        switch (key) {
            case K::KEY_PAD_A:
                return std::string("a");
            case K::KEY_PAD_LEFT:
                return std::string("left");
            default:
                return std::to_string(static_cast<int>(key));
        }
    };
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [&](K key, eng::Event*) { heard.push_back(name(key) + " down"); };
    keys->onKeyReleased = [&](K key, eng::Event*) { heard.push_back(name(key) + " up"); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);

    int frame = 0;
    int device = -1;
    SDL_Joystick* stick = nullptr;
    layer->schedule(
        [&](float) {
            switch (++frame) {
                case 2:
                    device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                                       SDL_CONTROLLER_AXIS_MAX,
                                                       SDL_CONTROLLER_BUTTON_MAX, 0);
                    if (device >= 0) stick = SDL_JoystickOpen(device);
                    break;
                case 4:
                    if (stick) SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
                    break;
                case 5:
                    if (stick) SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
                    break;
                case 6:
                    // Past half-way to the left; a little back toward the middle still holds.
                    if (stick) SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -26000);
                    break;
                case 7:
                    if (stick) SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -12000);
                    break;
                case 8:
                    if (stick) SDL_JoystickClose(stick);
                    stick = nullptr;
                    SDL_JoystickDetachVirtual(device);
                    break;
                case 10:
                    director->end();
                    break;
                default:
                    break;
            }
        },
        "script");
    harness.run(scene);
    SDL_TimerID safety = SDL_AddTimer(5000, giveUp, nullptr);
    EXPECT_EQ(view->run(), 0);
    SDL_RemoveTimer(safety);
    ASSERT_GE(device, 0) << SDL_GetError();

    EXPECT_EQ(heard, (std::vector<std::string>{"a down", "a up", "left down", "left up"}));
    EXPECT_TRUE(log.contains("plugged in"));
    EXPECT_TRUE(log.contains("pulled out"));
    SDL_QuitSubSystem(SDL_INIT_TIMER);
}

}  // namespace
