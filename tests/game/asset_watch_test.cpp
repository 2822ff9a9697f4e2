// The tools' watch for broken assets: an asset reader's complaint makes the result untrusted, a
// sound's does not, and every line still reaches the sink that was there before.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "headless/asset_watch.h"
#include "support/harness.h"

namespace {

TEST(AssetWatch, AnAssetReadersComplaintIsAFaultAndLinesPassOn) {
    mqtest::LogCapture outer;
    {
        AssetWatch watch;
        eng::log::warning("audio: no sound file \"GameSounds/bomb.ogg\"");
        eng::log::info("texture: an info line is no complaint");
        eng::log::warning("game scene: a line of play, not of an asset");
        EXPECT_FALSE(watch.faulty());
        eng::log::warning("texture: cannot read 'baseportal.png'");
        eng::log::warning("font: cannot load 'Panel/newFont/coloredNum.fnt'");
        ASSERT_TRUE(watch.faulty());
        EXPECT_EQ(watch.fault(), "texture: cannot read 'baseportal.png'");
    }
    // Everything reached the capture, during the watch and after it.
    eng::log::warning("sprite: after the watch");
    EXPECT_TRUE(outer.contains("no sound file", eng::LogLevel::Warning));
    EXPECT_TRUE(outer.contains("cannot read 'baseportal.png'", eng::LogLevel::Warning));
    EXPECT_TRUE(outer.contains("after the watch", eng::LogLevel::Warning));
}

}  // namespace
