// The window's surface (SDL's software renderer with our own painter: 1:1 copies resampled once,
// turned bubbles from copies turned to the nearest degree) and the screenshot renderer (exact
// bilinear sampling of every quad) draw the same level alike. They resample differently, so the
// pictures are compared within a tolerance: a mean difference under 3 levels a channel; 99 % of
// the pixels no more than 8 levels outside the colours the screenshot has within a pixel of
// them, and 99.9 % no more than 48 (what differs is the rims of sprites, a pixel apart at most).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/sdl/sdl_renderer.h"
#include "engine/render/software/software_renderer.h"
#include "game/play_fixture.h"

namespace {

const int kWidth = 270, kHeight = 480;

TEST(WindowPicture, TheWindowSurfaceDrawsALevelAsTheScreenshotRendererDoes) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    {
        // A plain level and a turning one (its board drawn turned).
        for (int type : {1, 3}) {
            SCOPED_TRACE("level type " + std::to_string(type));
            eng::SdlRenderer renderer(sdl, kWidth, kHeight, window);
            mqtest::PlayTest play(type,
                                  {{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3},
                                   {3, 1, 1, 2, 2, 3, 3, 1, 1, 2, 2},
                                   {2, 3, 3, 1, 1, 2, 2, 3, 3, 1, 1},
                                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                                  12, eng::Size(float(kWidth), float(kHeight)));
            ASSERT_NE(play.layer(), nullptr);
            eng::Director* director = play.harness().director();
            // Two seconds in: the pictures shown at a scale of their own have their copies.
            for (int i = 0; i < 120; ++i) director->mainLoop(mqtest::Harness::kFrame, &renderer);
            renderer.frameMemory().invalidate();
            director->drawScene(renderer);
            SDL_RenderFlush(sdl);
            eng::SoftwareRenderer shot(kWidth, kHeight);
            director->drawScene(shot);
            const std::vector<std::uint8_t> expected = shot.rgba();
            auto shotAt = [&](int x, int y, int c) {
                x = std::clamp(x, 0, kWidth - 1);
                y = std::clamp(y, 0, kHeight - 1);
                return int(
                    expected[(std::size_t(y) * kWidth + std::size_t(x)) * 4 + std::size_t(c)]);
            };
            double sum = 0;
            int within8 = 0, within48 = 0;
            for (int y = 0; y < kHeight; ++y) {
                const auto* row = reinterpret_cast<const Uint32*>(
                    static_cast<const std::uint8_t*>(surface->pixels) +
                    std::ptrdiff_t(y) * surface->pitch);
                for (int x = 0; x < kWidth; ++x) {
                    Uint8 rgb[3];
                    SDL_GetRGB(row[x], surface->format, &rgb[0], &rgb[1], &rgb[2]);
                    int worst = 0;
                    for (int c = 0; c < 3; ++c) {
                        sum += std::abs(int(rgb[c]) - shotAt(x, y, c));
                        int lo = 255, hi = 0;
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx) {
                                lo = std::min(lo, shotAt(x + dx, y + dy, c));
                                hi = std::max(hi, shotAt(x + dx, y + dy, c));
                            }
                        worst = std::max({worst, lo - int(rgb[c]), int(rgb[c]) - hi});
                    }
                    within8 += worst <= 8;
                    within48 += worst <= 48;
                }
            }
            const double pixels = double(kWidth) * kHeight;
            EXPECT_LT(sum / (pixels * 3), 3.0);
            EXPECT_GT(within8 / pixels, 0.99);
            EXPECT_GT(within48 / pixels, 0.999);
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
