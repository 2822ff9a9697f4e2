// The picture of a board at the start of a level, held against a stored one: the game's art, the
// board's cells, the head-up display and the cannon, drawn by the software renderer. A change
// that moves, recolours or drops what the player sees shows here; rounding does not.
//
// After a change to the art or the layout that is meant, write the new picture with
//   MQ_UPDATE_GOLDEN=1 build/debug/tests/game_tests --gtest_filter='BoardPicture.*'
// and look at it (tests/fixtures/render/board_start.png) before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/texture2d.h"
#include "engine/render/software/software_renderer.h"
#include "engine/scene/director.h"
#include "game/play_fixture.h"

namespace {

const std::string kGolden = std::string(MQ_TEST_FIXTURES) + "/render/board_start.png";

// Design 384x512 drawn at one pixel per unit: small enough to keep in the repository.
constexpr int kWidth = 384;
constexpr int kHeight = 512;

// A pixel differs when a channel is off by more than this; the pictures match when at most
// kMaxDifferingShare of the pixels differ (filtering and rounding, never a bubble).
constexpr int kChannelTolerance = 24;
constexpr double kMaxDifferingShare = 0.001;

TEST(BoardPicture, TheStartOfALevelLooksAsStored) {
    eng::seedRandom(11);
    const std::vector<std::vector<int>> rows = {
        {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6},
        {6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 0},
        {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5},
        {0, 0, 2, 2, 0, 0, 0, 4, 4, 0, 0},
    };
    mqtest::PlayTest play(1, rows, 20, eng::Size(kWidth, kHeight));
    ASSERT_NE(play.layer(), nullptr);
    play.harness().step(30);

    eng::SoftwareRenderer renderer(kWidth, kHeight);
    play.harness().director()->drawScene(renderer);

    if (std::getenv("MQ_UPDATE_GOLDEN")) {
        std::string why;
        ASSERT_TRUE(renderer.writePng(kGolden, why)) << why;
        GTEST_SKIP() << "wrote " << kGolden;
    }

    auto* golden = new eng::Texture2D();
    ASSERT_TRUE(golden->initWithFile(kGolden)) << "no stored picture " << kGolden;
    ASSERT_EQ(golden->getPixelsWide(), kWidth);
    ASSERT_EQ(golden->getPixelsHigh(), kHeight);
    const std::vector<std::uint8_t> want = golden->getPixels();
    golden->release();
    const std::vector<std::uint8_t> got = renderer.rgba();
    ASSERT_EQ(got.size(), want.size());

    int differing = 0;
    int firstX = -1, firstY = -1;
    for (std::size_t i = 0; i < got.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 4; ++c)
            worst = std::max(worst, std::abs(int(got[i + c]) - int(want[i + c])));
        if (worst <= kChannelTolerance) continue;
        if (differing++ == 0) {
            firstX = int(i / 4) % kWidth;
            firstY = int(i / 4) / kWidth;
        }
    }
    const double share = double(differing) / (kWidth * kHeight);
    std::string why;
    if (share > kMaxDifferingShare)
        renderer.writePng(::testing::TempDir() + "board_start.png", why);
    EXPECT_LE(share, kMaxDifferingShare)
        << differing << " pixels differ, the first at (" << firstX << ", " << firstY
        << ") from the top left; this run's picture is " << ::testing::TempDir()
        << "board_start.png";
}

}  // namespace
