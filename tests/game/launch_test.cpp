// The first scene of a launch with no level given: a tap on the title card starts level 1.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/launch.h"
#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "engine/assets/file_utils.h"
#include "engine/platform/user_default.h"
#include "engine/scene/scene.h"
#include "play/hello_world.h"
#include "screens/level_page.h"
#include "support/harness.h"

// Launches the game with its own data directory, runs the title card as the first scene and taps
// it once. The running scene must then be a different one with a LevelPage as its first child.
TEST(TitleCard, ATapOpensLevelSelection) {
    mqtest::Harness harness;
    const auto dataDir = std::filesystem::temp_directory_path() / "mq_title_card_test";
    eng::UserDefault::setDataDirectory(dataDir.string());
    eng::FileUtils::getInstance()->setAssetRoot(MQ_TEST_ASSETS);
    applyLaunchSettings();
    eng::Scene* title = createTitleCardScene();
    harness.run(title);
    EXPECT_EQ(harness.director()->getRunningScene(), title);

    EXPECT_TRUE(harness.tap(eng::Vec2(384, 512)));
    harness.step(2);
    eng::Scene* running = harness.director()->getRunningScene();
    ASSERT_NE(running, title);
    // Asserted, not expected, because front() on an empty child list is undefined.
    ASSERT_FALSE(running->getChildren().empty());
    EXPECT_NE(dynamic_cast<LevelPage*>(running->getChildren().front()), nullptr);

    // The bubbles' static state and the store outlive this test, so they are dropped before the
    // directory goes.
    Bubble::resetStaticElements();
    eng::UserDefault::destroyInstance();
    std::filesystem::remove_all(dataDir);
}
