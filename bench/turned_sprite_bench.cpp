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

void turnedSprite(benchmark::State& state) {
    const int side = int(state.range(0));
    const float scale = float(state.range(1)) / 100.0f;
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
        // A disc with a soft rim on a clear ground, coloured across.
        std::vector<std::uint8_t> rgba;
        const float r = float(side) / 2;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
                const float edge = r - std::sqrt(dx * dx + dy * dy);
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
            const eng::AffineTransform t = eng::AffineTransform::translation(270, 480)
                                               .concat(eng::AffineTransform::rotation(angle))
                                               .concat(eng::AffineTransform::scale(scale, scale))
                                               .concat(eng::AffineTransform::translation(-r, -r));
            renderer.drawTexture(*texture, eng::Rect(0, 0, float(side), float(side)), false,
                                 eng::Size(float(side), float(side)), t, {255, 255, 255, 255},
                                 eng::BlendMode::Alpha, false);
            renderer.endFrame();
            angle += 0.013f;
        }
        state.SetItemsProcessed(state.iterations() * std::int64_t(float(side) * scale) *
                                std::int64_t(float(side) * scale));
        texture->release();
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(turnedSprite)->Args({213, 28})->Args({72, 66});

}  // namespace
