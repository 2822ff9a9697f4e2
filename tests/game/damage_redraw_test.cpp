// A replayed level drawn the way the window draws it (each frame only over the pixels that
// changed) gives, frame after frame, the same picture as drawing every frame whole.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/devtools/input_recording.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/render/software/software_renderer.h"
#include "game/play_fixture.h"
#include "play/bubble_cannon.h"
#include "play/hello_world.h"

namespace {

using Rows = std::vector<std::vector<int>>;

// Three rows of mixed colours, so that shots stick, burst groups and drop what hangs.
const Rows kBoard = {{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3},
                     {3, 1, 1, 2, 2, 3, 3, 1, 1, 2, 2},
                     {2, 3, 3, 1, 1, 2, 2, 3, 3, 1, 1},
                     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
// A quarter of the design's pixels, so that whole frames are quick to draw.
const int kWidth = 192, kHeight = 256;

// A shot every two seconds, aimed left, up and right, the finger held a few frames.
std::vector<eng::InputLine> shotsFrom(const eng::Vec2& cannon) {
    std::ostringstream script;
    int frame = 10;
    for (float dx : {-250.0f, 0.0f, 260.0f, -90.0f}) {
        const eng::Vec2 aim = cannon + eng::Vec2(dx, 500);
        for (const char* phase : {"began", "moved", "ended"}) {
            script << "{\"frame\": " << frame << ", \"touch\": \"" << phase
                   << "\", \"x\": " << aim.x << ", \"y\": " << aim.y << "}\n";
            frame += 3;
        }
        frame += 114;
    }
    std::istringstream in(script.str());
    std::vector<eng::InputLine> lines;
    std::string error;
    EXPECT_TRUE(eng::parseInputScript(in, lines, error)) << error;
    return lines;
}

// Every third frame, and every frame around the shots.
bool comparedAt(int frame) {
    return frame % 3 == 0 || (frame % 120) <= 40;
}

TEST(DamageRedraw, AReplayedLevelDrawnInPartsEqualsItDrawnWhole) {
    const int width = kWidth, height = kHeight;
    mqtest::PlayTest play(1, kBoard, 12, eng::Size(float(width), float(height)));
    ASSERT_NE(play.layer(), nullptr);
    eng::InputReplay replay(shotsFrom(play.layer()->cannon->getCannonPosition()));
    replay.install();

    eng::SoftwareRenderer parts(width, height, /*keepPicture=*/true);
    eng::SoftwareRenderer whole(width, height);
    eng::Director* director = play.harness().director();
    int partial = 0, unchanged = 0, compared = 0;
    const int frames = int(replay.framesToRun(60));
    for (int i = 0; i < frames && !director->isEnded(); ++i) {
        director->mainLoop(mqtest::Harness::kFrame, &parts);
        const std::vector<eng::PixelRect>& damage = parts.lastDamage();
        if (damage.empty()) ++unchanged;
        if (!damage.empty() && !(damage[0] == eng::PixelRect{0, 0, width, height})) ++partial;
        if (!comparedAt(i)) continue;
        director->drawScene(whole);
        ++compared;
        std::vector<std::uint8_t> a = parts.rgba(), b = whole.rgba();
        int differing = 0, firstX = -1, firstY = -1;
        for (std::size_t p = 0; p < a.size(); p += 4) {
            if (a[p] != b[p] || a[p + 1] != b[p + 1] || a[p + 2] != b[p + 2] ||
                a[p + 3] != b[p + 3]) {
                if (differing++ == 0) {
                    firstX = int(p / 4) % width;
                    firstY = int(p / 4) / width;
                }
            }
        }
        ASSERT_EQ(differing, 0) << "frame " << i << ": " << differing
                                << " pixels differ, the first at (" << firstX << ", " << firstY
                                << ")";
    }
    EXPECT_FALSE(replay.failed()) << replay.error();
    EXPECT_GT(compared, 100);
    // The test means something only if most frames were drawn in part or not at all.
    EXPECT_GT(partial + unchanged, frames / 2)
        << partial << " partial, " << unchanged << " unchanged of " << frames;
    EXPECT_GT(partial, 0);
}

// The same on the window's own surface, as a desktop without a graphics card draws it, on a
// plain level and a turning one: its turned sprites (laid from pre-turned copies at whole steps,
// a sprite that moved less than a step not drawn again), shrunk copies and 1:1 blends through a
// clip equal a whole redraw. One
// renderer only (pictures are uploaded to one at a time), so the whole redraw is made over the
// partial one every seventh frame (or the first frame after it that is settled: a sprite seen
// for the first time is drawn once before its resampled copy exists) and the frames between are
// drawn in part from it.
TEST(DamageRedraw, TheWindowSurfaceDrawnInPartsEqualsItDrawnWhole) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    auto pixels = [&] {
        SDL_RenderFlush(sdl);
        std::vector<std::uint32_t> out;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(surface->pixels) +
                std::ptrdiff_t(y) * surface->pitch);
            out.insert(out.end(), row, row + surface->w);
        }
        return out;
    };
    // A plain level, and a turning one whose board is laid from pre-turned copies.
    for (int type : {1, 3}) {
        SCOPED_TRACE("level type " + std::to_string(type));
        eng::SdlRenderer renderer(sdl, kWidth, kHeight, window);
        mqtest::PlayTest play(type, kBoard, 12, eng::Size(float(kWidth), float(kHeight)));
        ASSERT_NE(play.layer(), nullptr);
        eng::InputReplay replay(shotsFrom(play.layer()->cannon->getCannonPosition()));
        replay.install();
        eng::Director* director = play.harness().director();
        int compared = 0, shownInPart = 0;
        bool due = false;
        const int frames = int(replay.framesToRun(60));
        for (int i = 0; i < frames && !director->isEnded(); ++i) {
            director->mainLoop(mqtest::Harness::kFrame, &renderer);
            const unsigned long long before = renderer.pixelsShown();
            renderer.present();
            if (renderer.pixelsShown() - before < (unsigned long long)(kWidth * kHeight))
                ++shownInPart;
            due = due || i % 7 == 6;
            if (!due || !renderer.settled()) continue;
            due = false;
            const std::vector<std::uint32_t> inParts = pixels();
            renderer.frameMemory().invalidate();
            director->drawScene(renderer);
            renderer.present();
            const std::vector<std::uint32_t> whole = pixels();
            ++compared;
            std::size_t differing = 0, first = 0;
            for (std::size_t p = 0; p < whole.size(); ++p)
                if (inParts[p] != whole[p] && differing++ == 0) first = p;
            ASSERT_EQ(differing, 0u) << "frame " << i << ": the first at (" << first % kWidth
                                     << ", " << first / kWidth << ")";
        }
        EXPECT_FALSE(replay.failed()) << replay.error();
        EXPECT_GT(compared, 40);
        EXPECT_GT(shownInPart, frames / 2);
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
