// The window's software drawing on its surface: a turned quad redrawn through a clip gives,
// inside the clip, exactly the pixels of it drawn whole, and leaves the rest alone.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/texture2d.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/render/sdl/surface_blend.h"
#include "engine/render/sdl/turned_texel.h"

namespace {

// Gives the rows packed with no gaps, so callers find pixel (x, y) at y * w + x. Reading through
// Uint32 pointers holds only for a surface of 32-bit pixels.
std::vector<Uint32> pixelsOf(SDL_Surface* surface) {
    std::vector<Uint32> out;
    for (int y = 0; y < surface->h; ++y) {
        // The step from row to row is the pitch, in bytes, which may be more than four times the
        // width; stepping by w pixels instead would drift into a row's padding.
        const Uint32* row = reinterpret_cast<const Uint32*>(
            static_cast<const std::uint8_t*>(surface->pixels) + std::ptrdiff_t(y) * surface->pitch);
        out.insert(out.end(), row, row + surface->w);
    }
    return out;
}

// A hidden window's own surface with SDL's software renderer on it: not one backed by OpenGL,
// whose driver keeps allocations the leak checker would report as ours.
struct SurfaceWindow {
    // Each handle stays null, and video false, until its step of open() succeeds, so the
    // destructor undoes just the steps that were reached.
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    bool video = false;

    // Every step runs only if the one before it worked, so the last handle alone tells whether all
    // did. The driver is chosen before the video subsystem starts, and the hint is set before the
    // window's surface is asked for, since SDL reads each at that point.
    bool open(int w, int h) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (video) window = SDL_CreateWindow("t", 0, 0, w, h, SDL_WINDOW_HIDDEN);
        if (window) surface = SDL_GetWindowSurface(window);
        if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
        return sdl != nullptr;
    }
    // Undone in the reverse of the order made: the renderer draws into the window's surface, so it
    // goes first. The surface belongs to the window and goes with it, so it is not freed here.
    ~SurfaceWindow() {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

TEST(SdlRendererSurface, AClippedTurnedQuadEqualsTheWholeOneInsideTheClip) {
    SurfaceWindow w;
    ASSERT_TRUE(w.open(64, 64)) << SDL_GetError();
    SDL_Window* window = w.window;
    SDL_Surface* surface = w.surface;
    SDL_Renderer* sdl = w.sdl;
    {
        // An 8x8 picture with a colour ramp and an alpha ramp, the top-left corner transparent.
        std::vector<std::uint8_t> rgba;
        // Alpha runs from 95 at the left to 95 + 20 * 7 = 235 at the right, so the quad lets the
        // cleared colour through everywhere. The colours are not multiplied by it: blue is 200
        // even where alpha is 95.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                rgba.insert(rgba.end(), {std::uint8_t(x * 32), std::uint8_t(y * 32), 200,
                                         std::uint8_t(x + y == 0 ? 0 : 95 + 20 * x)});
        eng::Texture2D* texture = new eng::Texture2D();
        ASSERT_TRUE(texture->initWithRgba(8, 8, rgba));
        eng::SdlRenderer renderer(sdl, 64, 64, window);
        // Scaled to 40 by 36 pixels, turned by 0.6 radians and moved by a fraction of a pixel, so
        // the quad's edges and its texel steps do not line up with the pixel grid.
        const eng::AffineTransform turned = eng::AffineTransform::translation(31.3f, 12.7f)
                                                .concat(eng::AffineTransform::rotation(0.6f))
                                                .concat(eng::AffineTransform::scale(5, 4.5f));
        // Columns 20 to 32 and rows 18 to 26, 117 pixels in all. The far edges, 33 and 27, are
        // already outside.
        const eng::PixelRect clip{20, 18, 13, 9};
        struct Case {
            std::string name;
            bool rotated, flipX;
            eng::BlendMode blend;
            eng::Color4B tint;
        };
        // The cases vary what could go differently under a clip: the tint, the reading order of
        // the texels (mirrored and stored rotated) and the way of blending.
        for (const Case& c :
             {Case{"plain", false, false, eng::BlendMode::Alpha, {255, 255, 255, 255}},
              Case{"tinted, half seen", false, false, eng::BlendMode::Alpha, {200, 90, 255, 128}},
              Case{"mirrored, stored rotated",
                   true,
                   true,
                   eng::BlendMode::Alpha,
                   {255, 255, 255, 255}},
              Case{"additive", false, false, eng::BlendMode::Additive, {255, 255, 255, 200}}}) {
            SCOPED_TRACE(c.name);
            // Draws one whole frame and returns its pixels. Each call begins with the same clear
            // colour, so nothing of the frame before shows through and two results can be compared
            // word for word.
            auto draw = [&](const eng::PixelRect* within) {
                renderer.beginFrame(eng::AffineTransform::identity(), {10, 20, 30, 255});
                renderer.setClip(within);
                renderer.drawTexture(*texture, eng::Rect(0, 0, 8, 8), c.rotated, eng::Size(8, 8),
                                     turned, c.tint, c.blend, c.flipX);
                // The clip is taken off again so that it is not left set for the next call, which
                // may want the whole quad.
                renderer.setClip(nullptr);
                renderer.endFrame();
                // SDL may hold drawing commands back in a batch; without the flush the surface
                // could be read before they have been carried out.
                SDL_RenderFlush(sdl);
                return pixelsOf(surface);
            };
            const std::vector<Uint32> whole = draw(nullptr);
            const std::vector<Uint32> clipped = draw(&clip);
            // Whole 32-bit words are compared, so the clear colour has to be put into the
            // surface's own format first.
            const Uint32 clear = SDL_MapRGB(surface->format, 10, 20, 30);
            int drawn = 0;
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    const std::size_t i = std::size_t(y) * 64 + std::size_t(x);
                    const bool inside =
                        x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
                    // Equality is exact, with no tolerance: a clipped row that starts partway
                    // along must sample the same texel positions as the full row does there. Pixel
                    // (20, 18) must match the whole picture, while (19, 18) must still be the
                    // clear colour.
                    ASSERT_EQ(clipped[i], inside ? whole[i] : clear) << x << "," << y;
                    // Counts the clip's pixels that the quad really changed. If nothing were drawn
                    // at all, every comparison above would still hold, and only this count would
                    // show it.
                    drawn += inside && whole[i] != clear;
                }
            }
            EXPECT_GT(drawn, 20) << "the quad crosses the clip";
        }
        texture->release();
    }
}

// Turned bubbles laid from copies turned to the nearest degree look as the exactly sampled ones
// do: no pixel is more than 8 levels outside the colours the exact picture has within a pixel of
// it (nothing moves by more than a pixel), and the mean difference is under two levels.
TEST(SdlRendererSurface, PreTurnedBubblesMatchTheExactlySampledOnes) {
    const int size = 160;
    SurfaceWindow w;
    ASSERT_TRUE(w.open(size, size)) << SDL_GetError();
    SDL_Window* window = w.window;
    SDL_Surface* surface = w.surface;
    SDL_Renderer* sdl = w.sdl;
    {
        // A 40-pixel bubble with a sharp rim, a highlight and colour across.
        std::vector<std::uint8_t> rgba;
        // The distance is taken from 19.5, the middle of pixels 0 to 39. Alpha falls from 255 to 0
        // over the last pixel of the radius of 20: at (0, 19) the distance is about 19.51, so edge
        // is 0.49 and alpha 125, while the corners get 0. The ramps stay within a byte: x * 6
        // reaches 234 and 250 - y * 5 goes down to 55.
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                const float dx = float(x) - 19.5f, dy = float(y) - 19.5f;
                const float edge = 20 - std::sqrt(dx * dx + dy * dy);
                const bool shine = (x - 12) * (x - 12) + (y - 12) * (y - 12) < 20;
                rgba.insert(rgba.end(),
                            {std::uint8_t(shine ? 255 : x * 6), std::uint8_t(shine ? 255 : 60),
                             std::uint8_t(shine ? 255 : 250 - y * 5),
                             std::uint8_t(edge <= 0   ? 0
                                          : edge >= 1 ? 255
                                                      : int(edge * 255))});
            }
        }
        eng::Texture2D* texture = new eng::Texture2D();
        ASSERT_TRUE(texture->initWithRgba(40, 40, rgba));
        eng::SdlRenderer renderer(sdl, size, size, window);
        // 1.7 radians is 97.40 degrees and the ninth bubble, 0.008 further on, stands at 97.86, so
        // within that one frame the nearest degree is 97 for some bubbles and 98 for others.
        for (float angle : {0.31f, 1.7f, -2.9f}) {
            SCOPED_TRACE(angle);
            auto draw = [&](bool preTurned) {
                // Set on every call, both ways, because the same renderer draws the exact and the
                // copied picture.
                renderer.setPreTurned(preTurned);
                renderer.beginFrame(eng::AffineTransform::identity(), {30, 40, 50, 255});
                // Three by three bubbles, each 44 pixels across after scaling and about 50 apart,
                // so they neither overlap nor reach the edge of the 160-pixel window. The
                // fractional spacing gives them different offsets within a pixel.
                for (int i = 0; i < 9; ++i) {
                    // The last translation brings the picture's centre to the origin, so that the
                    // scale and the turn are about the bubble's middle and the first translation
                    // says where that middle lands.
                    const eng::AffineTransform t =
                        eng::AffineTransform::translation(30.3f + float(i % 3) * 49.7f,
                                                          29.6f + float(i / 3) * 50.2f)
                            .concat(eng::AffineTransform::rotation(angle + 0.001f * float(i)))
                            .concat(eng::AffineTransform::scale(1.1f, 1.1f))
                            .concat(eng::AffineTransform::translation(-20, -20));
                    renderer.drawTexture(*texture, eng::Rect(0, 0, 40, 40), false,
                                         eng::Size(40, 40), t, {255, 255, 255, 255},
                                         eng::BlendMode::Alpha, false);
                }
                renderer.endFrame();
                SDL_RenderFlush(sdl);
                return pixelsOf(surface);
            };
            const std::vector<Uint32> exact = draw(false), copied = draw(true);
            double sum = 0;
            // worst is how far a channel lies outside the range of its neighbourhood, and stays 0
            // while all are within it; sum adds up the plain differences at the same place. The
            // first allows a rim to shift by a pixel, the second keeps the picture as a whole
            // close.
            int differing = 0, worst = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const Uint32 got = copied[std::size_t(y) * size + std::size_t(x)];
                    differing += got != exact[std::size_t(y) * size + std::size_t(x)];
                    // Only the three low bytes, which hold the colours, are compared; the top byte
                    // is left out.
                    for (int c = 0; c < 3; ++c) {
                        // Neighbours past the edge are read as the edge pixel itself: at x = 0 the
                        // column to the left is column 0 again. Unclamped, the index would leave
                        // the row or the vector.
                        auto channel = [&](int px, int py) {
                            px = std::clamp(px, 0, size - 1);
                            py = std::clamp(py, 0, size - 1);
                            return int(
                                (exact[std::size_t(py) * size + std::size_t(px)] >> (8 * c)) & 255);
                        };
                        int lo = 255, hi = 0;
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx) {
                                lo = std::min(lo, channel(x + dx, y + dy));
                                hi = std::max(hi, channel(x + dx, y + dy));
                            }
                        const int v = int((got >> (8 * c)) & 255);
                        // At most one of the two differences is positive. With neighbours from 100
                        // to 140, a value of 145 gives 5, one of 96 gives 4, and one of 120 gives
                        // two negatives that leave worst as it was.
                        worst = std::max({worst, lo - v, v - hi});
                        sum += std::abs(v - channel(x, y));
                    }
                }
            }
            EXPECT_LE(worst, 8);
            EXPECT_LT(sum / (size * size * 3), 2.0);
            // Were both pictures drawn the same way, the two limits above would be met without
            // testing anything.
            EXPECT_GT(differing, 0) << "the copies were used";
        }
        texture->release();
    }
}

// A frame narrower than the window stands between black borders, and what a scene places past
// the frame's edges (a strip of grass wider than the screen) stays inside it.
TEST(SdlRendererSurface, NothingIsDrawnOutsideTheFrame) {
    SurfaceWindow w;
    ASSERT_TRUE(w.open(96, 64)) << SDL_GetError();
    SDL_Window* window = w.window;
    SDL_Surface* surface = w.surface;
    SDL_Renderer* sdl = w.sdl;
    {
        std::vector<std::uint8_t> rgba(8 * 8 * 4, 255);
        eng::Texture2D* texture = new eng::Texture2D();
        ASSERT_TRUE(texture->initWithRgba(8, 8, rgba));
        // The height limits the scale: 64 / 64 = 1 against 96 / 32 = 3. The spare 96 - 32 = 64
        // columns are split into two borders of 32.
        eng::SdlRenderer renderer(sdl, 32, 64, window);  // shown 1:1 from x = 32 to 64
        renderer.beginFrame(eng::AffineTransform::identity(), {0, 0, 0, 255});
        // The strip runs from -40 to 80 in a frame 32 wide, so it sticks out on both sides, and in
        // window columns (-8 to 112) it would cover both borders entirely. No clip is set here:
        // the frame alone has to hold it back.
        const eng::AffineTransform wide = eng::AffineTransform::translation(-40, 10);
        renderer.drawRect(eng::Size(120, 8), wide, {200, 100, 50, 255});
        renderer.drawTexture(*texture, eng::Rect(0, 0, 8, 8), false, eng::Size(120, 8),
                             eng::AffineTransform::translation(-40, 30), {255, 255, 255, 255},
                             eng::BlendMode::Alpha, false);
        // Starts inside the frame and runs out over its right edge at a slant, so the turned
        // drawing is held to the same limit as the upright strips.
        const eng::AffineTransform turned =
            eng::AffineTransform::translation(16, 40).concat(eng::AffineTransform::rotation(0.3f));
        renderer.drawTexture(*texture, eng::Rect(0, 0, 8, 8), false, eng::Size(90, 6), turned,
                             {255, 255, 255, 200}, eng::BlendMode::Alpha, false);
        renderer.endFrame();
        SDL_RenderFlush(sdl);
        const std::vector<Uint32> pixels = pixelsOf(surface);
        // The frame is cleared to black like the borders, so any other colour comes from one of
        // the strips.
        const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
        int inside = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 96; ++x) {
                const Uint32 p = pixels[std::size_t(y) * 96 + std::size_t(x)];
                if (x < 32 || x >= 64) {
                    ASSERT_EQ(p, black) << x << "," << y;
                } else {
                    inside += p != black;
                }
            }
        }
        // One upright strip fills at most 32 columns by 8 rows, 256 pixels, so a single strip is
        // not enough to pass.
        EXPECT_GT(inside, 32 * 8) << "the strips are drawn inside the frame";
        texture->release();
    }
}

// A turned sprite's pixel: the bilinear mix of four texels, tinted and laid over the pixel
// there, within the rounding down of its steps (under three levels) of the exact sums, and the same
// pixel whichever way the processor works it out; a run of pixels that clamps no tap (mixed two
// at a time) gives what the pixel-by-pixel mix gives.
TEST(TurnedTexel, MixesFourTexelsOverThePixelTheSameEitherWay) {
    // A fixed seed, so that a failing round i comes up again on the next run of the same build.
    std::mt19937 random(7);
    auto byte = [&](unsigned most) { return unsigned(random() % (most + 1)); };
    auto texel = [&] {
        // Premultiplied: no channel above the alpha.
        const unsigned a = random() % 4 == 0 ? 0 : byte(255);
        return byte(a) | byte(a) << 8 | byte(a) << 16 | a << 24;
    };
    int clear = 0;
    for (int i = 0; i < 200000; ++i) {
        eng::TurnedTexel mix;
        // Tints are in 256ths, with 256 leaving the texel as it is. The colour tints never exceed
        // the alpha tint, which keeps a premultiplied texel premultiplied after tinting.
        const unsigned ta = i % 3 == 0 ? 256 : byte(256);
        mix.blend.tintA = ta;
        mix.blend.tint0 = byte(ta);
        mix.blend.tint1 = byte(ta);
        mix.blend.tint2 = byte(ta);
        mix.blend.additive = i % 5 == 0;
        mix.blend.alphaMask = i % 2 ? 0xff000000u : 0;
        // Comes after the blend's fields are set and before the first draw.
        mix.prepare();
        const std::uint32_t q[4] = {texel(), texel(), texel(), texel()};
        // Weights are in 256ths and stop at 255. A weight of 0 puts everything on the left or the
        // upper pair of texels, so those edges are tried often.
        const unsigned wx = i % 7 == 0 ? 0 : byte(255), wy = i % 11 == 0 ? 0 : byte(255);
        // The top byte starts at 0, so a drawn pixel whose top byte equals the mask shows that the
        // mask was put in and not just kept from below.
        const std::uint32_t under = std::uint32_t(random()) & 0x00ffffffu;
        std::uint32_t portable = under;
        const bool drawn = mix.drawPortable(q[0], q[1], q[2], q[3], wx, wy, portable);
#if defined(__SSE2__)
        std::uint32_t sse2 = under;
        ASSERT_EQ(mix.drawSse2(q[0], q[1], q[2], q[3], wx, wy, sse2), drawn) << i;
        ASSERT_EQ(sse2, portable) << i;
#endif
        // The exact sums, in floating point.
        const double fx = wx / 256.0, fy = wy / 256.0;
        // The order is that of q: upper left, upper right, lower left, lower right. With wx = 64
        // and wy = 128 the weights are 0.375, 0.125, 0.375 and 0.125, which add up to 1.
        const double w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
        auto channel = [&](int c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += w[k] * double((q[k] >> (8 * c)) & 255);
            return sum;
        };
        const double alpha = channel(3) * ta / 256;
        if (!drawn) {
            ++clear;
            EXPECT_LT(alpha, 2.0) << i;  // less than a level, less the rounding down
            EXPECT_EQ(portable, under) << i;
            continue;
        }
        const unsigned tints[3] = {mix.blend.tint0, mix.blend.tint1, mix.blend.tint2};
        for (int c = 0; c < 3; ++c) {
            const double source = channel(c) * tints[c] / 256, below = (under >> (8 * c)) & 255;
            // The source is already multiplied by alpha, so only the pixel below is scaled. A
            // source of 100 with alpha 128 over 200 gives 100 + 200 * 127 / 255, about 199.6;
            // added instead, it would be 300 and stops at 255.
            const double expected = std::min(
                255.0, mix.blend.additive ? source + below : source + below * (255 - alpha) / 255);
            ASSERT_NEAR(double((portable >> (8 * c)) & 255), expected, 2.5) << i << " byte " << c;
        }
        ASSERT_EQ(portable & 0xff000000u, mix.blend.alphaMask) << i;
    }
    EXPECT_GT(clear, 1000) << "clear mixes were tried";

    // Runs over a picture with clear and opaque patches, pixel by pixel and two at a time.
    std::vector<std::uint32_t> picture(32 * 32);
    for (std::uint32_t& t : picture) t = random() % 3 == 0 ? 0 : texel();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(picture.data());
    for (int i = 0; i < 2000; ++i) {
        eng::TurnedTexel mix;
        mix.blend.tintA = i % 2 ? 256 : byte(256);
        mix.blend.tint0 = mix.blend.tint1 = mix.blend.tint2 = byte(mix.blend.tintA);
        mix.blend.additive = i % 5 == 0;
        mix.prepare();
        const int n = 1 + int(random() % 20);
        // 16.16 steps that keep every tap inside the 32x32 picture over n pixels.
        const std::int64_t ds = std::int64_t(random() % 65536) - 32768;
        const std::int64_t dt = std::int64_t(random() % 65536) - 32768;
        const std::int64_t s = 10 * 65536 + std::int64_t(random() % 65536);
        const std::int64_t t = 10 * 65536 + std::int64_t(random() % 65536);
        std::vector<std::uint32_t> under(static_cast<std::size_t>(n));
        for (std::uint32_t& u : under) u = std::uint32_t(random()) & 0x00ffffffu;
        std::vector<std::uint32_t> expected = under;
        for (int k = 0; k < n; ++k) {
            // The upper bits are the whole texel and the next eight its weight: 10.5 is 688128,
            // which gives texel 10 and weight 128.
            const std::int64_t fs = s + ds * k, ft = t + dt * k;
            const std::uint32_t* at = &picture[std::size_t(ft >> 16) * 32 + std::size_t(fs >> 16)];
            // Four clear texels leave the pixel below untouched, and the span functions are held
            // to the same.
            if (((at[0] | at[1] | at[32] | at[33]) >> 24) == 0) continue;
            mix.draw(at[0], at[1], at[32], at[33], unsigned((fs >> 8) & 255),
                     unsigned((ft >> 8) & 255), expected[std::size_t(k)]);
        }
        std::vector<std::uint32_t> portable = under;
        mix.spanPortable(bytes, 32 * 4, s, t, ds, dt, portable.data(), n);
        ASSERT_EQ(portable, expected) << i;
#if defined(__SSE2__)
        std::vector<std::uint32_t> sse2 = under;
        mix.spanSse2(bytes, 32 * 4, s, t, ds, dt, sse2.data(), n);
        ASSERT_EQ(sse2, expected) << i;
#endif
        // Written as they are, for a pre-turned copy: the bare mixes (clear ones left alone).
        std::vector<std::uint32_t> bare(std::size_t(n), 0), bareExpected(std::size_t(n), 0);
        for (int k = 0; k < n; ++k) {
            const std::int64_t fs = s + ds * k, ft = t + dt * k;
            const std::uint32_t* at = &picture[std::size_t(ft >> 16) * 32 + std::size_t(fs >> 16)];
            if (((at[0] | at[1] | at[32] | at[33]) >> 24) != 0)
                bareExpected[std::size_t(k)] =
                    eng::TurnedTexel::mix(at[0], at[1], at[32], at[33], unsigned((fs >> 8) & 255),
                                          unsigned((ft >> 8) & 255));
        }
        mix.spanPortable<true>(bytes, 32 * 4, s, t, ds, dt, bare.data(), n);
        ASSERT_EQ(bare, bareExpected) << i;
#if defined(__SSE2__)
        // Zeroed again because the portable run has just filled it: a pixel the SSE2 run wrongly
        // skipped would otherwise still hold the right answer.
        std::fill(bare.begin(), bare.end(), 0u);
        mix.spanSse2<true>(bytes, 32 * 4, s, t, ds, dt, bare.data(), n);
        ASSERT_EQ(bare, bareExpected) << i;
#endif
    }
}

// An upright sprite laid 1:1 over the surface: each pixel within rounding of the exact blend,
// clear pixels leave the surface alone, and rows of any length come out the same either way.
TEST(SurfaceBlend, LaysARowOverTheSurfaceTheSameEitherWay) {
    std::mt19937 random(11);
    auto byte = [&](unsigned most) { return unsigned(random() % (most + 1)); };
    for (int i = 0; i < 20000; ++i) {
        eng::SurfaceBlend blend;
        const unsigned ta = i % 3 == 0 ? 256 : byte(256);
        blend.tintA = ta;
        // Together with the full alpha tint of every third round, every twelfth has all four
        // factors at 256. Round 84 also has an all-opaque row and is not additive, the sort of row
        // the opaqueRow check below is for.
        blend.tint0 = i % 4 == 0 ? ta : byte(ta);
        blend.tint1 = i % 4 == 0 ? ta : byte(ta);
        blend.tint2 = i % 4 == 0 ? ta : byte(ta);
        blend.additive = i % 5 == 0;
        blend.alphaMask = i % 2 ? 0xff000000u : 0;
        // Lengths from 1 to 29 give rows shorter than one SSE2 or AVX2 register (4 and 8 pixels)
        // and rows that leave a remainder after whole registers.
        const std::size_t n = 1 + random() % 29;
        std::vector<std::uint32_t> from(n), under(n);
        for (std::size_t k = 0; k < n; ++k) {
            // Premultiplied, with runs of clear and opaque pixels.
            const unsigned kind = i % 7 == 0 ? 1 : random() % 4;  // some rows all opaque
            const unsigned a = kind == 0 ? 0 : kind == 1 ? 255 : byte(255);
            from[k] = byte(a) | byte(a) << 8 | byte(a) << 16 | a << 24;
            // The top byte already equals the mask here, so a pixel left alone and a pixel blended
            // must both end with the same top byte.
            under[k] = (std::uint32_t(random()) & 0x00ffffffu) | blend.alphaMask;
        }
        std::vector<std::uint32_t> portable = under;
        blend.rowPortable(from.data(), portable.data(), n);
#if defined(__SSE2__)
        std::vector<std::uint32_t> sse2 = under;
        blend.rowSse2(from.data(), sse2.data(), n);
        ASSERT_EQ(sse2, portable) << i;
#endif
#if defined(MQ_SURFACE_BLEND_AVX2)
        // Being compiled in does not mean the processor has AVX2; calling the row without asking
        // first could stop the test on an illegal instruction.
        if (eng::SurfaceBlend::haveAvx2()) {
            std::vector<std::uint32_t> avx2 = under;
            blend.rowAvx2(from.data(), avx2.data(), n);
            ASSERT_EQ(avx2, portable) << i;
        }
#endif
        // A row of opaque pixels laid plain is copied; the same words again.
        if (blend.plain() &&
            std::all_of(from.begin(), from.end(), [](std::uint32_t w) { return w >> 24 == 255; })) {
            std::vector<std::uint32_t> copied = under;
            blend.opaqueRow(from.data(), copied.data(), n);
            ASSERT_EQ(copied, portable) << i;
        }
        for (std::size_t k = 0; k < n; ++k) {
            const double alpha = double(from[k] >> 24) * ta / 256;
            // With nothing to lay, the word must be unchanged exactly, not merely within rounding.
            // Additive rows go on to the sums below, where a clear source adds 0.
            if (alpha == 0 && !blend.additive) {
                ASSERT_EQ(portable[k], under[k]) << i;
                continue;
            }
            const unsigned tints[3] = {blend.tint0, blend.tint1, blend.tint2};
            for (int c = 0; c < 3; ++c) {
                const double source = double((from[k] >> (8 * c)) & 255) * tints[c] / 256;
                const double below = (under[k] >> (8 * c)) & 255;
                // The tolerance is tighter than for turned texels because no four-texel mix comes
                // first to add its own rounding.
                const double expected = std::min(
                    255.0, blend.additive ? source + below : source + below * (255 - alpha) / 255);
                ASSERT_NEAR(double((portable[k] >> (8 * c)) & 255), expected, 1.5) << i;
            }
            ASSERT_EQ(portable[k] & 0xff000000u, blend.alphaMask) << i;
        }
    }
}

}  // namespace
