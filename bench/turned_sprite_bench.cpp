// A sprite drawn turned on the window's surface, as the mascot's bones and the spinning swap
// bubble are every frame: a picture with soft edges, shrunk to about a third (the mascot) or
// two thirds (the bubble) and turned a little further each time.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/assets/texture2d.h"
#include "engine/render/sdl/sdl_renderer.h"

namespace {

// Times whole frames that each draw one picture at a new angle. The first argument is the
// picture's side in pixels, the second its scale in per cent, so 28 becomes 0.28. Window, picture
// and renderer are made before the loop over state, which keeps their cost out of the timing.
void turnedSprite(benchmark::State& state) {
    const int side = int(state.range(0));
    const float scale = float(state.range(1)) / 100.0f;
    // The driver name is read when the video subsystem starts, so it is set first; offscreen needs
    // no display. The hint has to come before SDL_GetWindowSurface, and keeps the surface from
    // being backed by an accelerated texture.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 540, 960, SDL_WINDOW_HIDDEN);
    // A null passes down the chain: no window gives no surface, and no surface no renderer, so the
    // one test of sdl covers all three steps.
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    {
        // A disc with a soft rim on a clear ground, coloured across.
        std::vector<std::uint8_t> rgba;
        const float r = float(side) / 2;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
                const float edge = r - std::sqrt(dx * dx + dy * dy);
                // Opacity climbs by 64 a pixel inward from the rim: 1.5 pixels in gives 96 and
                // just under 4 gives 255, so the ramp meets the solid part without overflowing a
                // byte.
                const int a = edge <= 0 ? 0 : edge >= 4 ? 255 : int(edge * 64);
                rgba.insert(rgba.end(), {std::uint8_t(x * 255 / side), std::uint8_t(y * 255 / side),
                                         120, std::uint8_t(a)});
            }
        }
        auto* texture = new eng::Texture2D();
        texture->initWithRgba(side, side, rgba);
        eng::SdlRenderer renderer(sdl, 540, 960, window);
        float angle = 0;
        for (auto _ : state) {
            renderer.beginFrameOver(eng::AffineTransform::identity());
            // Read from the last factor back: the picture's middle moves to the origin, is shrunk
            // and turned there, then lands on (270, 480), the window's centre. Without the shift
            // by -r the picture would swing about its corner.
            const eng::AffineTransform t = eng::AffineTransform::translation(270, 480)
                                               .concat(eng::AffineTransform::rotation(angle))
                                               .concat(eng::AffineTransform::scale(scale, scale))
                                               .concat(eng::AffineTransform::translation(-r, -r));
            renderer.drawTexture(*texture, eng::Rect(0, 0, float(side), float(side)), false,
                                 eng::Size(float(side), float(side)), t, {255, 255, 255, 255},
                                 eng::BlendMode::Alpha, false);
            renderer.endFrame();
            // In radians, about 0.74 of a degree: a full turn takes some 483 frames.
            angle += 0.013f;
        }
        // Items are pixels of the shrunk square, clear corners included, its side cut to a whole
        // number: 213 * 0.28 is 59.64, hence 59 * 59 = 3481 a frame.
        state.SetItemsProcessed(state.iterations() * std::int64_t(float(side) * scale) *
                                std::int64_t(float(side) * scale));
        texture->release();
    }
    // The inner block has ended, so the SdlRenderer built on this handle is gone before the handle
    // is. The surface belongs to the window and goes with it.
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(turnedSprite)->Args({213, 28})->Args({72, 66});

// A turning board: 154 bubbles of eight colours, 72-pixel pictures shown 60 pixels wide, the
// board turned a third of a degree a frame about its centre, drawn whole each frame; exactly
// sampled (0) or from copies turned to the nearest degree (1).
void turnedBoard(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 540, 960, SDL_WINDOW_HIDDEN);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    {
        const int side = 72;
        std::vector<eng::Texture2D*> bubbles;
        for (int colour = 0; colour < 8; ++colour) {
            std::vector<std::uint8_t> rgba;
            const float r = float(side) / 2;
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    const float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
                    const float edge = r - std::sqrt(dx * dx + dy * dy);
                    const int a = edge <= 0 ? 0 : edge >= 2 ? 255 : int(edge * 127);
                    rgba.insert(rgba.end(), {std::uint8_t(colour * 30 + x), std::uint8_t(y * 3),
                                             std::uint8_t(200 - colour * 20), std::uint8_t(a)});
                }
            }
            // The vector holds plain pointers and frees nothing itself; the reference that comes
            // with new is given back by the release after the last frame.
            bubbles.push_back(new eng::Texture2D());
            bubbles.back()->initWithRgba(side, side, rgba);
        }
        eng::SdlRenderer renderer(sdl, 540, 960, window);
        renderer.setPreTurned(state.range(0) != 0);
        const float scale = 60.0f / float(side);
        float angle = 0;
        for (auto _ : state) {
            renderer.beginFrameOver(eng::AffineTransform::identity());
            const eng::AffineTransform board = eng::AffineTransform::translation(270, 560).concat(
                eng::AffineTransform::rotation(angle));
            for (int row = 0; row < 14; ++row) {
                for (int col = 0; col < 11; ++col) {
                    // Columns run from -200 to 200 about the board's centre, odd rows 20 further
                    // right. The step of 40 is less than the 60 pixels a bubble is wide, so
                    // neighbours overlap and blend.
                    const float x = float(col - 5) * 40 + (row % 2 ? 20.0f : 0.0f);
                    const float y = (6.5f - float(row)) * 35;
                    // The board's turn is the outermost factor, so it carries each bubble round
                    // the centre and turns its picture by the same angle; 36 is half of side.
                    const eng::AffineTransform t =
                        board.concat(eng::AffineTransform::translation(x, y))
                            .concat(eng::AffineTransform::scale(scale, scale))
                            .concat(eng::AffineTransform::translation(-36, -36));
                    // Along a row the index steps by 3, which shares no factor with 8, so all
                    // eight pictures pass before one repeats: 0, 3, 6, 1, 4, 7, 2, 5.
                    renderer.drawTexture(*bubbles[std::size_t(row * 7 + col * 3) % 8],
                                         eng::Rect(0, 0, float(side), float(side)), false,
                                         eng::Size(float(side), float(side)), t,
                                         {255, 255, 255, 255}, eng::BlendMode::Alpha, false);
                }
            }
            renderer.endFrame();
            angle += 0.0058f;
        }
        // Items are bubbles here, not pixels: 14 rows of 11. The number has to follow the loop
        // bounds if they change.
        state.SetItemsProcessed(state.iterations() * 154);
        for (eng::Texture2D* bubble : bubbles) bubble->release();
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(turnedBoard)->Arg(0)->Arg(1);

}  // namespace
