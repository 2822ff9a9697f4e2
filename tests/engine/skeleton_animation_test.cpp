// The skeletal-animation node: loading, the track-0 queue's timing, and drawing the pose.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/file_utils.h"
#include "engine/render/software/software_renderer.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/skeleton_animation.h"
#include "support/harness.h"

namespace {

using eng::SkeletonAnimation;

const std::string kDir = std::string(MQ_TEST_FIXTURES) + "/skeleton/";

class SkeletonAnimationTest : public ::testing::Test {
  protected:
    mqtest::Harness harness;
    eng::Scene* scene = nullptr;

    SkeletonAnimation* make(float scale = 1) {
        SkeletonAnimation* node =
            SkeletonAnimation::createWithJsonFile(kDir + "block.json", kDir + "block.atlas", scale);
        EXPECT_NE(node, nullptr);
        scene = eng::Scene::create();
        scene->addChild(node);
        harness.run(scene);
        return node;
    }
    std::string playing(SkeletonAnimation* node) {
        SkeletonAnimation::TrackEntry* e = node->getCurrent(0);
        return e ? e->animation : "";
    }
};

TEST_F(SkeletonAnimationTest, MissingOrBadFilesGiveNoNode) {
    mqtest::LogCapture log;
    EXPECT_EQ(SkeletonAnimation::createWithJsonFile(kDir + "none.json", kDir + "block.atlas"),
              nullptr);
    EXPECT_TRUE(log.contains("none.json"));
    // The atlas given as the skeleton: not a skeleton.
    EXPECT_EQ(SkeletonAnimation::createWithJsonFile(kDir + "block.atlas", kDir + "block.atlas"),
              nullptr);
}

TEST_F(SkeletonAnimationTest, UnknownAnimationOrTrackKeepsWhatPlays) {
    SkeletonAnimation* node = make();
    ASSERT_NE(node->setAnimation(0, "idle", true), nullptr);
    mqtest::LogCapture log;
    EXPECT_EQ(node->setAnimation(0, "dance", true), nullptr);
    EXPECT_EQ(node->addAnimation(0, "dance", true, 0), nullptr);
    EXPECT_EQ(node->setAnimation(1, "slide", true), nullptr);
    EXPECT_TRUE(log.contains("dance"));
    EXPECT_EQ(playing(node), "idle");
    EXPECT_EQ(node->getQueuedCount(), 0u);
}

// The mascot's opening: idle looping, a cheer queued 3.3 s after idle started, idle again with no
// delay (after one loop of the cheer, 0.5 s).
TEST_F(SkeletonAnimationTest, QueuedWithDelayStartsAfterThePreviousStart) {
    SkeletonAnimation* node = make();
    node->setAnimation(0, "idle", true);
    node->addAnimation(0, "slide", true, 3.3f);
    node->addAnimation(0, "idle", true, 0);
    struct Case {
        double at;
        const char* expect;
    };
    for (Case c : {Case{3.2, "idle"}, Case{3.4, "slide"}, Case{3.75, "slide"}, Case{3.9, "idle"},
                   Case{10, "idle"}}) {
        harness.stepSeconds(c.at - harness.director()->getTotalTime());
        EXPECT_EQ(playing(node), c.expect) << "at " << c.at << " s";
    }
    EXPECT_EQ(node->getQueuedCount(), 0u);
}

// A cheer queued with no delay behind a looping idle waits for the idle's current loop to end;
// the idle queued 2 s after it then follows.
TEST_F(SkeletonAnimationTest, QueuedWithoutDelayWaitsForTheLoopToEnd) {
    SkeletonAnimation* node = make();
    node->setAnimation(0, "idle", true);
    harness.stepSeconds(1.4);  // into the second loop of idle
    node->addAnimation(0, "slide", true, 0);
    node->addAnimation(0, "idle", true, 2.0f);
    harness.stepSeconds(0.5);  // 1.9 s: idle's second loop ends at 2.0 s
    EXPECT_EQ(playing(node), "idle");
    harness.stepSeconds(0.2);
    EXPECT_EQ(playing(node), "slide");
    harness.stepSeconds(2.0);  // idle again 2 s after the cheer started
    EXPECT_EQ(playing(node), "idle");
    // Set drops the queue.
    node->addAnimation(0, "slide", false, 0);
    node->setAnimation(0, "slide", false);
    EXPECT_EQ(node->getQueuedCount(), 0u);
}

TEST_F(SkeletonAnimationTest, QueuedOnAnEmptyTrackStartsAfterItsDelay) {
    SkeletonAnimation* node = make();
    node->addAnimation(0, "slide", false, 0.5f);
    harness.stepSeconds(0.4);
    EXPECT_EQ(node->getCurrent(0), nullptr);
    harness.stepSeconds(0.2);
    EXPECT_EQ(playing(node), "slide");
}

TEST_F(SkeletonAnimationTest, DrawsThePoseAtTheNodeScaledAndMoved) {
    SkeletonAnimation* node = make(2);
    node->setPosition(200, 200);
    node->setAnimation(0, "slide", false);
    eng::SoftwareRenderer renderer(768, 1024);
    harness.director()->drawScene(renderer);
    // The 16x16 block scaled 2 is centred on the node: red top-left, white bottom-right.
    auto px = [&](float x, float y) { return renderer.pixelAtFramePoint(x, y); };
    EXPECT_EQ(px(192, 208), eng::Color4B(255, 0, 0, 255));
    EXPECT_EQ(px(208, 192), eng::Color4B(255, 255, 255, 255));
    // At the end of the slide the body has moved 40 skeleton units: 80 in the node.
    harness.stepSeconds(0.6);
    harness.director()->drawScene(renderer);
    EXPECT_EQ(px(192, 208), eng::Color4B(0, 0, 0, 255));  // the cleared frame
    EXPECT_EQ(px(272, 208), eng::Color4B(255, 0, 0, 255));
    EXPECT_EQ(node->currentPose().size(), 1u);
}

}  // namespace
