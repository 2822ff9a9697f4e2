#include "engine/window/sdl/sdl_view.h"

#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <sys/resource.h>

#include <strings.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/user_default.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/scene/director.h"
#include "engine/window/sdl/sdl_gamepads.h"
#include "engine/window/window_placement.h"

namespace eng {
namespace {

// Processor time of the whole process, user and system together: 2.5 s of user time and 1 s of
// system time give 3.5. run() subtracts two readings to get the cost of its own loop.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The name OpenGL gives its renderer, from a hidden window of its own; empty without OpenGL.
std::string openGlRendererName() {
    // SDL needs a window made for OpenGL before it can create a context, so a hidden one of 1x1
    // serves for the question and is destroyed again below.
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return "";
    std::string name;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned);
        // Looked up through SDL, so this code needs no OpenGL library at link time. The call works
        // only with a current context, which SDL_GL_CreateContext has just made this one.
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned GL_RENDERER_NAME = 0x1F01;
        // The text belongs to OpenGL, so it is copied into `name` before the context is deleted.
        if (const unsigned char* text = getString ? getString(GL_RENDERER_NAME) : nullptr)
            name = reinterpret_cast<const char*>(text);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return name;
}

// Whether OpenGL here is drawn by the processor (Mesa's llvmpipe, softpipe or swrast), where
// it costs more than SDL's own software renderer for the same picture. Without a graphics
// device node there is no other kind of OpenGL to be had, and no probe is needed.
bool openGlIsSoftware(std::string& why) {
#ifdef __EMSCRIPTEN__
    // In a page OpenGL is the browser's WebGL (its own rasteriser where it has no GPU), and
    // there are no device nodes to look at.
    why = "WebGL";
    return false;
#endif
    namespace fs = std::filesystem;
    // With an error_code, a missing /dev/dri gives an empty listing instead of an exception, and
    // `device` keeps what the line before found.
    std::error_code ec;
    bool device = fs::exists("/dev/nvidia0", ec);
    for (const auto& entry : fs::directory_iterator("/dev/dri", ec)) {
        // A starts-with test: renderD128 counts as a device that can draw, card0 alone does not.
        if (entry.path().filename().string().rfind("renderD", 0) == 0) device = true;
    }
    if (!device) {
        why = "no graphics device";
        return true;
    }
    std::string name = openGlRendererName();
    if (name.empty()) {
        why = "no OpenGL";
        return true;
    }
    // The search runs on a lower-case copy, while the log keeps the name as the driver wrote it.
    // The lambda takes unsigned char because std::tolower is undefined for negative values.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    why = "OpenGL renderer '" + name + "'";
    for (const char* software : {"llvmpipe", "softpipe", "swrast"})
        if (lower.find(software) != std::string::npos) return true;
    return false;
}

// Text with a set number of decimals for the closing log line: fixed(59.94, 1) gives "59.9".
std::string fixed(double v, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

}  // namespace

struct SdlView::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    // SDL's software renderer over the window's surface (remade when the surface is).
    bool onSurface = false;
    SDL_Surface* surface = nullptr;
    unsigned long long retiredDrawCalls = 0, retiredPixels = 0;  // by renderers since remade
    unsigned long long drawCalls() const {
        return retiredDrawCalls + (renderer ? renderer->drawCalls() : 0);
    }
    unsigned long long pixelsShown() const {
        return retiredPixels + (renderer ? renderer->pixelsShown() : 0);
    }
    int frameW = 0, frameH = 0;
    bool touching = false;
    bool fixedStep = false;
    unsigned long long endAfter = 0;
    bool rememberPlacement = false;
    double lastFrame = 0;  // the page's loop: when the last frame ran, in seconds
    SdlGamepads pads;
    bool backTab = false;  // the Tab held went down with Shift

    // Keeps where the window is now in the store, for the next run.
    void savePlacement() const {
        WindowPlacement p;
        p.fullscreen = isFullscreen();
        if (!p.fullscreen) {
            SDL_GetWindowSize(window, &p.width, &p.height);
            SDL_GetWindowPosition(window, &p.x, &p.y);
            p.hasSize = p.width > 0 && p.height > 0;
            p.hasPosition = true;
        }
        saveWindowPlacement(*UserDefault::getInstance(), p);
    }

    ~Impl() {
        // The uploads go first, then the window.
        renderer.reset();
        if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    // The half pixel aims at the middle of the window's pixel. SDL counts y downwards from the
    // top, and the subtraction turns it to count upwards: a p.y of 100.5 in a frame 1024 high
    // becomes 923.5.
    Vec2 toDesign(int x, int y) const {
        Vec2 p = renderer->windowToFrame(float(x) + 0.5f, float(y) + 0.5f);
        return Director::getInstance()->convertFrameToDesign(Vec2(p.x, float(frameH) - p.y));
    }

    // Draws on the window's surface as it is now; false (logged) when there is none.
    bool makeSurfaceRenderer() {
        // The counts must be taken over before the reset, which destroys the object that holds
        // them. The SdlRenderer then goes before the SDL renderer it was built on.
        if (renderer) retiredDrawCalls += renderer->drawCalls();
        if (renderer) retiredPixels += renderer->pixelsShown();
        renderer.reset();
        if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
        sdlRenderer = nullptr;
        surface = SDL_GetWindowSurface(window);
        if (surface) sdlRenderer = SDL_CreateSoftwareRenderer(surface);
        if (!sdlRenderer) {
            log::error(std::string("window: no software renderer: ") + SDL_GetError());
            return false;
        }
        renderer = std::make_unique<SdlRenderer>(sdlRenderer, frameW, frameH, window);
        return true;
    }

    // A resized or refitted window has a new surface: draw on that one, whole.
    bool keepSurface() {
        // Only the surface path has work here. SDL hands back the same surface until the window
        // changes, so an equal pointer means the renderer can stay; a different one, or the null
        // set by handle() on a resize, leads to a new renderer.
        if (!onSurface) return true;
        SDL_Surface* now = SDL_GetWindowSurface(window);
        if (now && now == surface) return true;
        return makeSurfaceRenderer();
    }

    void touch(TouchPhase phase, int x, int y) {
        Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, toDesign(x, y), 0);
    }

    // Without a window manager nobody answers SDL's request for full screen on X11: SDL then
    // takes the window for the display's size while it stays as it was, and the game would
    // draw a full-screen layout cropped into the old window. There the game covers the display
    // with the window itself (and puts it back as it was).
    bool coveringByHand = false;
    SDL_Rect beforeCovering{};

    bool isFullscreen() const {
        return coveringByHand || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    bool hasWindowManager() const {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::string(driver) != "x11") return true;
        int top = 0, left = 0, bottom = 0, right = 0;
        // A window manager decorates the window; the call fails where SDL cannot tell.
        if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return true;
        return top || left || bottom || right;
    }

    void toggleFullscreen() {
        if (coveringByHand) {
            coveringByHand = false;
            SDL_SetWindowSize(window, beforeCovering.w, beforeCovering.h);
            SDL_SetWindowPosition(window, beforeCovering.x, beforeCovering.y);
            return;
        }
        const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (!full && !hasWindowManager()) {
            SDL_Rect display;
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display) ==
                0) {
                SDL_GetWindowPosition(window, &beforeCovering.x, &beforeCovering.y);
                SDL_GetWindowSize(window, &beforeCovering.w, &beforeCovering.h);
                coveringByHand = true;
                SDL_SetWindowPosition(window, display.x, display.y);
                SDL_SetWindowSize(window, display.w, display.h);
                return;
            }
        }
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    // Returns false when the loop should restart its frame timing (focus regained).
    bool handle(const SDL_Event& e) {
        Director* director = Director::getInstance();
        EventDispatcher* events = director->getEventDispatcher();
        // A replay's input stands in for the pads' too.
        if (pads.handle(e, *events, director->hasFrameInputFeed())) return true;
        switch (e.type) {
            case SDL_QUIT:
                director->end();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                SDL_Keycode key = e.key.keysym.sym;
                if (down && key == SDLK_q && (e.key.keysym.mod & KMOD_CTRL)) {
                    director->end();
                    break;
                }
                if (down && key == SDLK_F11 && !e.key.repeat) {
                    toggleFullscreen();
                    break;
                }
                if (e.key.repeat) break;
                // A replay's input stands in for the player's until it is done.
                if (director->hasFrameInputFeed()) break;
                using K = EventKeyboard::KeyCode;
                K code = K::KEY_NONE;
                switch (key) {
                    case SDLK_ESCAPE:
                        code = K::KEY_ESCAPE;
                        break;
                    case SDLK_BACKSPACE:
                    case SDLK_AC_BACK:
                        code = K::KEY_BACK;
                        break;
                    case SDLK_RETURN:
                        code = K::KEY_ENTER;
                        break;
                    case SDLK_SPACE:
                        code = K::KEY_SPACE;
                        break;
                    case SDLK_TAB:
                        // Shift+Tab is a key of its own; its release is too, whenever Shift
                        // was let go.
                        if (down) backTab = (e.key.keysym.mod & KMOD_SHIFT) != 0;
                        code = backTab ? K::KEY_BACKTAB : K::KEY_TAB;
                        break;
                    case SDLK_PAGEUP:
                        code = K::KEY_PAGE_UP;
                        break;
                    case SDLK_PAGEDOWN:
                        code = K::KEY_PAGE_DOWN;
                        break;
                    case SDLK_LEFT:
                        code = K::KEY_LEFT_ARROW;
                        break;
                    case SDLK_RIGHT:
                        code = K::KEY_RIGHT_ARROW;
                        break;
                    case SDLK_UP:
                        code = K::KEY_UP_ARROW;
                        break;
                    case SDLK_DOWN:
                        code = K::KEY_DOWN_ARROW;
                        break;
                    case SDLK_MENU:
                        code = K::KEY_MENU;
                        break;
                    case SDLK_p:
                        code = K::KEY_P;
                        break;
                    default:
                        break;
                }
                if (code != K::KEY_NONE) events->dispatchKey(code, down);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                if (director->hasFrameInputFeed()) break;
                if (e.button.button == SDL_BUTTON_LEFT && !touching) {
                    touching = true;
                    touch(TouchPhase::Began, e.button.x, e.button.y);
                }
                break;
            case SDL_MOUSEMOTION:
                if (touching) touch(TouchPhase::Moved, e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && touching) {
                    touching = false;
                    touch(TouchPhase::Ended, e.button.x, e.button.y);
                }
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && onSurface) {
                    surface = nullptr;  // the next frame asks for the new one
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    if (touching) {
                        touching = false;
                        int x = 0, y = 0;
                        SDL_GetMouseState(&x, &y);
                        touch(TouchPhase::Cancelled, x, y);
                    }
#ifndef __EMSCRIPTEN__
                    // In a page the browser itself stops calling frames of a hidden tab, and a
                    // page that has lost the focus is still seen.
                    if (director->isAnimating()) {
                        log::info("window: focus lost; animation stopped");
                        director->stopAnimation();
                    }
#endif
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    if (!director->isAnimating()) {
                        log::info("window: focus regained; animation started");
                        director->startAnimation();
                        return false;
                    }
                }
                break;
            default:
                break;
        }
        return true;
    }
};

SdlView::SdlView(const Size& frame) : GLView(frame), impl_(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
SdlView::~SdlView() = default;

SdlView* SdlView::create(const std::string& title, const ViewOptions& options,
                         const GLContextAttrs& attrs) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::error(std::string("window: cannot start the video system: ") + SDL_GetError());
        return nullptr;
    }
    // Pads found now are announced as plugged in with the first events.
    SdlGamepads::start();
    // The drawing context the game asked for, where the renderer uses one.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The software renderer shows its picture straight on the window, not through a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    int frameW = std::max(1, int(std::lround(options.frame.width)));
    int frameH = std::max(1, int(std::lround(options.frame.height)));
    // The window opens at the frame's size (or the one asked for), where the player left it,
    // wholly on a display: shrunk, its shape kept, to the display's usable area.
    WindowPlacement wanted;
    wanted.hasSize = true;
    wanted.width = frameW;
    wanted.height = frameH;
    if (options.window.width >= 1 && options.window.height >= 1) {
        wanted.width = int(std::lround(options.window.width));
        wanted.height = int(std::lround(options.window.height));
    }
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Full screen is switched on once the window is there (see below), as F11 does.
    bool fullscreen = options.fullscreen;
    if (options.rememberPlacement) {
        const WindowPlacement last = loadWindowPlacement(*UserDefault::getInstance());
        if (last.hasSize && !options.sizeGiven) {
            wanted.width = last.width;
            wanted.height = last.height;
        }
        if (last.hasPosition) {
            wanted.hasPosition = true;
            wanted.x = last.x;
            wanted.y = last.y;
        }
        if (last.fullscreen) fullscreen = true;
    }
    std::vector<DisplayArea> displays;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
            displays.push_back({r.x, r.y, r.w, r.h});
    }
    const WindowPlacement placed = placeWindow(wanted, displays);
    const int winW = placed.width, winH = placed.height;
    const int winX = placed.hasPosition ? placed.x : int(SDL_WINDOWPOS_CENTERED);
    const int winY = placed.hasPosition ? placed.y : int(SDL_WINDOWPOS_CENTERED);

    auto* view = new SdlView(Size(float(frameW), float(frameH)));
    Impl& impl = *view->impl_;
    impl.frameW = frameW;
    impl.frameH = frameH;
    impl.fixedStep = options.fixedStep;
    impl.endAfter = options.windowFrames;
    impl.rememberPlacement = options.rememberPlacement;
    impl.window = SDL_CreateWindow(title.c_str(), winX, winY, winW, winH, flags);
    if (!impl.window) {
        log::error(std::string("window: cannot open a window: ") + SDL_GetError());
        delete view;
        return nullptr;
    }
    // A window manager puts its decoration where the window was asked to be, so the client
    // area lands lower and to the right: once the decoration is known the window is placed
    // again, the client area where it was (else every launch would creep by the title bar).
    if (placed.hasPosition) {
        SDL_PumpEvents();
        WindowBorders borders;
        if (SDL_GetWindowBordersSize(impl.window, &borders.top, &borders.left, &borders.bottom,
                                     &borders.right) == 0 &&
            (borders.top || borders.left || borders.bottom || borders.right)) {
            const WindowPlacement framed = placeWindow(placed, displays, borders);
            if (framed.width != winW || framed.height != winH)
                SDL_SetWindowSize(impl.window, framed.width, framed.height);
            int x = 0, y = 0;
            SDL_GetWindowPosition(impl.window, &x, &y);
            if (x != framed.x || y != framed.y)
                SDL_SetWindowPosition(impl.window, framed.x, framed.y);
        }
    }
    // Full screen from the windowed place and size the player comes back to, the way F11 goes
    // there: by SDL where a window manager answers, else by covering the display.
    if (fullscreen) impl.toggleFullscreen();
    // The cheaper renderer: SDL's software one where OpenGL would be drawn by the processor
    // anyway; SDL_RENDER_DRIVER, when set, chooses instead.
    std::string why;
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (forced && *forced) {
        impl.onSurface = strcasecmp(forced, "software") == 0;
        why = std::string("SDL_RENDER_DRIVER=") + forced;
    } else {
        impl.onSurface = openGlIsSoftware(why);
    }
    if (impl.onSurface) {
        if (!impl.makeSurfaceRenderer()) {
            delete view;
            return nullptr;
        }
    } else {
#ifdef __EMSCRIPTEN__
        // A page's canvas keeps its picture between frames only with a preserved drawing buffer;
        // then only what changed is drawn, and a frame where nothing did draws nothing.
        EM_ASM({
            const proto = HTMLCanvasElement.prototype;
            if (proto.mqKeepsPicture) return;
            const get = proto.getContext;
            proto.getContext = function(type, attributes) {
                if (type == 'webgl' || type == 'webgl2' || type == 'experimental-webgl')
                    attributes =
                        Object.assign({}, attributes || {}, {preserveDrawingBuffer : true});
                return get.call(this, type, attributes);
            };
            proto.mqKeepsPicture = true;
        });
#endif
        impl.sdlRenderer = SDL_CreateRenderer(impl.window, -1, SDL_RENDERER_ACCELERATED);
        if (!impl.sdlRenderer) impl.sdlRenderer = SDL_CreateRenderer(impl.window, -1, 0);
        if (!impl.sdlRenderer) {
            log::error(std::string("window: no renderer: ") + SDL_GetError());
            delete view;
            return nullptr;
        }
        SDL_RenderSetLogicalSize(impl.sdlRenderer, frameW, frameH);
        impl.renderer = std::make_unique<SdlRenderer>(impl.sdlRenderer, frameW, frameH);
#ifdef __EMSCRIPTEN__
        const int preserved = EM_ASM_INT({
            const context = typeof GLctx == 'undefined' ? null : GLctx;
            return context && context.getContextAttributes().preserveDrawingBuffer ? 1 : 0;
        });
        impl.renderer->keepPictureOnOutput(preserved != 0);
        why += preserved ? "; the canvas keeps its picture" : "";
#endif
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(impl.sdlRenderer, &info);
    // The size the window really got (after a window manager's decoration was allowed for; a
    // page's canvas has the size the page gives it), and its pixels where a high-density screen
    // has more of them.
    int shownW = winW, shownH = winH;
    SDL_GetWindowSize(impl.window, &shownW, &shownH);
    int pixelsW = 0, pixelsH = 0;
    SDL_GetRendererOutputSize(impl.sdlRenderer, &pixelsW, &pixelsH);
    std::string pixels;
    if (pixelsW > 0 && (pixelsW != shownW || pixelsH != shownH))
        pixels = " (" + std::to_string(pixelsW) + "x" + std::to_string(pixelsH) + " pixels)";
    log::info("window: " + std::to_string(shownW) + "x" + std::to_string(shownH) + pixels +
              " showing a " + std::to_string(frameW) + "x" + std::to_string(frameH) +
              " frame, renderer '" + (info.name ? info.name : "?") + "'" +
              (impl.onSurface ? " on the window's surface, redrawing what changes" : "") + " (" +
              why + ")");

    // A fixed step runs the game on the simulated clock, one frame's time per frame.
    setClockMode(options.fixedStep ? ClockMode::Simulated : ClockMode::Real);
    view->autorelease();
    return view;
}

unsigned SdlView::windowId() const {
    return impl_->window ? SDL_GetWindowID(impl_->window) : 0;
}

int SdlView::run() {
    Director* director = Director::getInstance();
    Impl& impl = *impl_;
#ifdef __EMSCRIPTEN__
    // In the page the browser calls one frame at a time (on its animation frames) and this call
    // never returns: what the launcher keeps for the run must not live on its stack.
    impl.lastFrame = emscripten_get_now() / 1000;
    emscripten_set_main_loop_arg(
        [](void* arg) {
            Impl& impl = *static_cast<SdlView*>(arg)->impl_;
            Director* director = Director::getInstance();
            SDL_Event e;
            while (SDL_PollEvent(&e)) impl.handle(e);
            if (director->isEnded()) {
                log::info("window: the game has ended");
                UserDefault::flushInstance();
                emscripten_cancel_main_loop();
                // A page is not quit: it stops the sound and shows its closing screen.
                EM_ASM({
                    if (Module.mqGameEnded) Module.mqGameEnded();
                });
                return;
            }
            const double t = emscripten_get_now() / 1000;
            float dt = float(std::clamp(t - impl.lastFrame, 0.0, 0.25));
            if (impl.fixedStep) dt = 1.0f / 60.0f;
            impl.lastFrame = t;
            if (director->isAnimating()) {
                director->mainLoop(dt, impl.renderer.get());
            } else {
                director->drawScene(*impl.renderer);
            }
            impl.renderer->present();
            if (impl.endAfter && director->getTotalFrames() >= impl.endAfter) director->end();
        },
        this, 0, 1);
    return 0;
#endif
    const double freq = double(SDL_GetPerformanceFrequency());
    auto now = [freq] { return double(SDL_GetPerformanceCounter()) / freq; };

    double start = now(), cpuStart = cpuSeconds();
    double last = start, next = start;
    unsigned long long frames = 0, slowFrames = 0, presented = 0;
    const unsigned long long callsBefore = impl.drawCalls(), pixelsBefore = impl.pixelsShown();
    while (!director->isEnded()) {
        SDL_Event e;
        bool resync = false;
        while (SDL_PollEvent(&e)) {
            if (!impl.handle(e)) resync = true;
        }
        if (director->isEnded()) break;
        if (!director->isAnimating()) {
            // In the background: keep the last picture up and wait for the focus.
            if (!impl.keepSurface()) break;
            director->drawScene(*impl.renderer);
            impl.renderer->present();
            SDL_WaitEventTimeout(nullptr, 100);
            last = next = now();
            continue;
        }
        double interval = std::max(0.001, director->getAnimationInterval());
        double t = now();
        if (resync) last = next = t;
        float dt = float(std::clamp(t - last, 0.0, 0.25));
        if (impl.fixedStep) dt = 1.0f / 60.0f;  // the headless step, so both runs agree
        last = t;
        if (!impl.keepSurface()) break;
        director->mainLoop(dt, impl.renderer.get());
        if (impl.renderer->present()) ++presented;
        ++frames;
        if (impl.endAfter && director->getTotalFrames() >= impl.endAfter) director->end();

        // Pacing: sleep to the next frame's deadline; when far behind, start afresh.
        next += interval;
        double after = now();
        if (after > next + interval) {
            ++slowFrames;
            if (after > next + 4 * interval) next = after;
        }
        while (after < next) {
            double wait = next - after;
            if (wait > 0.002) SDL_Delay(Uint32((wait - 0.001) * 1000));
            after = now();
            if (wait <= 0.002) break;
        }
    }
    double wall = now() - start;
    double cpu = cpuSeconds() - cpuStart;
    if (wall > 0 && frames > 0) {
        log::info("window: " + std::to_string(frames) + " frames in " + fixed(wall, 1) +
                  " s: " + fixed(double(frames) / wall, 1) + " frames per second, " +
                  std::to_string(slowFrames) + " late; CPU " + fixed(cpu / wall * 1000, 0) +
                  " ms per second of play; " + std::to_string(impl.renderer->uploadedTextures()) +
                  " textures uploaded; " +
                  fixed(double(impl.drawCalls() - callsBefore) / double(frames), 1) +
                  " draw calls per frame; " + std::to_string(presented) + " frames shown, " +
                  fixed(100.0 * double(impl.pixelsShown() - pixelsBefore) /
                            (double(frames) * impl.frameW * impl.frameH),
                        1) +
                  "% of the frame's pixels redrawn per frame");
    }
    if (impl.rememberPlacement) impl.savePlacement();
    return 0;
}

}  // namespace eng
