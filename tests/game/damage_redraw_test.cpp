// A replayed level drawn the way the window draws it (each frame only over the pixels that
// changed) gives, frame after frame, the same picture as drawing every frame whole.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/devtools/input_recording.h"
#include "engine/render/software/software_renderer.h"
#include "game/play_fixture.h"
#include "play/bubble_cannon.h"
#include "play/hello_world.h"

namespace {

using Rows = std::vector<std::vector<int>>;

TEST(DamageRedraw, AReplayedLevelDrawnInPartsEqualsItDrawnWhole) {
    // Three rows of mixed colours, so that shots stick, burst groups and drop what hangs.
    const Rows board = {{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3},
                        {3, 1, 1, 2, 2, 3, 3, 1, 1, 2, 2},
                        {2, 3, 3, 1, 1, 2, 2, 3, 3, 1, 1},
                        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
    // A quarter of the design's pixels, so that whole frames are quick to draw.
    const int width = 192, height = 256;
    mqtest::PlayTest play(1, board, 12, eng::Size(float(width), float(height)));
    ASSERT_NE(play.layer(), nullptr);
    const eng::Vec2 cannon = play.layer()->cannon->getCannonPosition();

    // A shot every two seconds, aimed left, up and right, the finger held a few frames.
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
    ASSERT_TRUE(eng::parseInputScript(in, lines, error)) << error;
    eng::InputReplay replay(lines);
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
        // Every third frame, and every frame around the shots, against a whole redraw.
        if (i % 3 != 0 && (i % 120) > 40) continue;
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

}  // namespace
