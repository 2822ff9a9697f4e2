// The window's software drawing on its surface: a turned quad redrawn through a clip gives,
// inside the clip, exactly the pixels of it drawn whole, and leaves the rest alone.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/texture2d.h"
#include "engine/render/sdl/sdl_renderer.h"

namespace {

std::vector<Uint32> pixelsOf(SDL_Surface* surface) {
    std::vector<Uint32> out;
    for (int y = 0; y < surface->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(
            static_cast<const std::uint8_t*>(surface->pixels) + std::ptrdiff_t(y) * surface->pitch);
        out.insert(out.end(), row, row + surface->w);
    }
    return out;
}

TEST(SdlRendererSurface, AClippedTurnedQuadEqualsTheWholeOneInsideTheClip) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The window's own surface, not one backed by OpenGL: the GL driver keeps allocations the
    // leak checker would report as ours.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    {
        // An 8x8 picture with a colour ramp and an alpha ramp, the top-left corner transparent.
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                rgba.insert(rgba.end(), {std::uint8_t(x * 32), std::uint8_t(y * 32), 200,
                                         std::uint8_t(x + y == 0 ? 0 : 95 + 20 * x)});
        eng::Texture2D* texture = new eng::Texture2D();
        ASSERT_TRUE(texture->initWithRgba(8, 8, rgba));
        eng::SdlRenderer renderer(sdl, 64, 64, window);
        const eng::AffineTransform turned = eng::AffineTransform::translation(31.3f, 12.7f)
                                                .concat(eng::AffineTransform::rotation(0.6f))
                                                .concat(eng::AffineTransform::scale(5, 4.5f));
        const eng::PixelRect clip{20, 18, 13, 9};
        struct Case {
            std::string name;
            bool rotated, flipX;
            eng::BlendMode blend;
            eng::Color4B tint;
        };
        for (const Case& c :
             {Case{"plain", false, false, eng::BlendMode::Alpha, {255, 255, 255, 255}},
              Case{"tinted, half seen", false, false, eng::BlendMode::Alpha, {200, 90, 255, 128}},
              Case{"mirrored, stored turned",
                   true,
                   true,
                   eng::BlendMode::Alpha,
                   {255, 255, 255, 255}},
              Case{"additive", false, false, eng::BlendMode::Additive, {255, 255, 255, 200}}}) {
            SCOPED_TRACE(c.name);
            auto draw = [&](const eng::PixelRect* within) {
                renderer.beginFrame(eng::AffineTransform::identity(), {10, 20, 30, 255});
                renderer.setClip(within);
                renderer.drawTexture(*texture, eng::Rect(0, 0, 8, 8), c.rotated, eng::Size(8, 8),
                                     turned, c.tint, c.blend, c.flipX);
                renderer.setClip(nullptr);
                renderer.endFrame();
                SDL_RenderFlush(sdl);
                return pixelsOf(surface);
            };
            const std::vector<Uint32> whole = draw(nullptr);
            const std::vector<Uint32> clipped = draw(&clip);
            const Uint32 clear = SDL_MapRGB(surface->format, 10, 20, 30);
            int drawn = 0;
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    const std::size_t i = std::size_t(y) * 64 + std::size_t(x);
                    const bool inside =
                        x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
                    ASSERT_EQ(clipped[i], inside ? whole[i] : clear) << x << "," << y;
                    drawn += inside && whole[i] != clear;
                }
            }
            EXPECT_GT(drawn, 20) << "the quad crosses the clip";
        }
        texture->release();
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
