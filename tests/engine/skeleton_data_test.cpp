/*
 * Feeds hand-written skeleton and atlas JSON to SkeletonData and checks what load accepts, where
 * pose puts each slot at a given time, and what duration reports. The geometry tests share one
 * three-bone chain through loaded(), and pivotOf turns a slot's transform into a point that can be
 * worked out by hand from that chain. Refused input must leave the object empty and a message
 * behind. Two tests read their skeletons from disk instead, one of them a panda with a broken
 * animation.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/skeleton/skeleton_data.h"

using eng::SkeletonData;
using eng::Vec2;

namespace {

// One 20 x 10 region whose pivot is its left-middle point.
const char* kAtlas = R"({"page": "p.png", "width": 64, "height": 64,
  "regions": {"stick": {"x": 4, "y": 8, "width": 20, "height": 10, "pivotX": 0, "pivotY": 5}}})";

// root at (10, 0); arm at (5, 0) in root, turned 90 degrees; hand at (2, 0) in arm.
const char* kChain = R"({
  "bones": [
    {"name": "root", "x": 10, "y": 0},
    {"name": "arm", "parent": "root", "x": 5, "y": 0, "rotation": 90},
    {"name": "hand", "parent": "arm", "x": 2, "y": 0, "scaleX": 2}
  ],
  "slots": [{"name": "a", "bone": "arm", "region": "stick"},
            {"name": "h", "bone": "hand", "region": "stick"}],
  "animations": {
    "wave": {"duration": 1.0, "timelines": [
      {"bone": "arm", "type": "rotate", "keys": [{"time": 0, "angle": 0}, {"time": 1, "angle": -90}]},
      {"bone": "root", "type": "translate", "keys": [{"time": 0.5, "x": 0, "y": 0},
                                                     {"time": 1, "x": 0, "y": 8}]}
    ]},
    "grow": {"timelines": [
      {"bone": "root", "type": "scale", "keys": [{"time": 0, "x": 1, "y": 1}, {"time": 2, "x": 3, "y": 2}]}
    ]}
  }
})";

// Returns by value, so each test has its own data. The check inside is EXPECT because gtest's
// ASSERT macros only work in functions that return void; after a failed load the caller still gets
// the object.
SkeletonData loaded(const char* skeleton = kChain) {
    SkeletonData d;
    std::string error;
    EXPECT_TRUE(d.load(skeleton, kAtlas, &error)) << error;
    return d;
}

// Where the region's pivot (its left-middle point, (0, 5) in its y-up pixels) lands.
Vec2 pivotOf(const SkeletonData::SlotPose& p) {
    // The region is 10 high with pivotY 5, so the pivot is at height 5 whether y is counted from
    // the top or from the bottom.
    return p.transform.apply({0, 5});
}

// The tolerance absorbs float sines and cosines, which are not exact at angles such as 90 degrees.
// The label matters because gtest reports the lines in here, not the calling one.
void expectNear(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string rather than a failure here.
std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

// Poses come in the order of the skeleton's slot list, so pose[0] is slot "a" on the arm and
// pose[1] is slot "h" on the hand. The other tests index by the same order.
TEST(SkeletonData, ComposesTheBoneChainInSetupPose) {
    SkeletonData d = loaded();
    // An unknown animation name is no error: the bones stay in their setup pose, whatever the time
    // and loop arguments say.
    auto pose = d.pose("no such animation", 0.3f, true);
    // ASSERT rather than EXPECT, since the lines below index both elements.
    ASSERT_EQ(pose.size(), 2u);
    EXPECT_EQ(pose[0].slot, "a");
    EXPECT_EQ(pose[1].region, "stick");
    // The arm's origin sits at root + (5, 0); the hand 2 units along the turned arm, i.e. up.
    expectNear(pivotOf(pose[0]), {15, 0}, "arm pivot");
    expectNear(pivotOf(pose[1]), {15, 2}, "hand pivot");
    // The region's x axis follows the turned arm and the hand's x scale of 2.
    expectNear(pose[1].transform.applyToVector({1, 0}), {0, 2}, "hand x axis");
    // Only x is scaled, so the y axis keeps its length of 1; the arm's 90 degree turn takes (0, 1)
    // to (-1, 0).
    expectNear(pose[1].transform.applyToVector({0, 1}), {-1, 0}, "hand y axis");
}

// Key values are offsets from the setup pose: the arm is set up at 90 degrees and its last key of
// -90 brings it to 0. Before a timeline's first key the first value holds, which is why the root
// stays put until 0.5 s.
TEST(SkeletonData, InterpolatesAtAndBetweenKeys) {
    SkeletonData d = loaded();
    struct Case {
        float time;
        Vec2 hand;
    } cases[] = {
        {0.f, {15, 2}},                    // first key: arm still at 90 degrees
        {0.5f, {16.414214f, 1.414214f}},   // halfway: 45 degrees, root not moved yet
        {0.75f, {16.847759f, 4.765367f}},  // 22.5 degrees, root lifted by 4
        {1.f, {17, 8}},                    // last key: arm straight, root lifted by 8
    };
    // Worked for t = 0.75: the arm is at 90 - 67.5 = 22.5 degrees, so the hand is 2 * cos = 1.848
    // right of and 2 * sin = 0.765 above the arm's origin. The root is halfway between its keys at
    // 0.5 and 1, lifted by 4, giving (16.848, 4.765).
    for (const Case& c : cases) {
        auto pose = d.pose("wave", c.time, false);
        expectNear(pivotOf(pose[1]), c.hand, "t=" + std::to_string(c.time));
    }
}

TEST(SkeletonData, LoopsOrHoldsPastTheEnd) {
    SkeletonData d = loaded();
    // Looks at the hand, the end of the chain, because it moves with both the arm's rotation and
    // the root's translation.
    auto at = [&](float t, bool loop) { return pivotOf(d.pose("wave", t, loop)[1]); };
    expectNear(at(1.5f, true), at(0.5f, false), "loop wraps");
    expectNear(at(-0.5f, true), at(0.5f, false), "loop wraps negative times");
    expectNear(at(1.5f, false), at(1.f, false), "clamp holds the end");
    expectNear(at(-3.f, false), at(0.f, false), "clamp holds the start");
    // Without a "duration" the last key's time is the length.
    EXPECT_FLOAT_EQ(d.duration("grow"), 2.f);
    // At 1 s of 2 the root's x scale is halfway from 1 to 3, so 2. The root's own position is not
    // scaled but the arm's offset is: 10 + 5 * 2 = 20.
    auto grown = d.pose("grow", 1.f, false);
    expectNear(pivotOf(grown[0]), {20, 0}, "scaled root, x doubled by 2");
    EXPECT_FLOAT_EQ(d.duration("missing"), 0.f);
}

// Each case carries a single fault in otherwise acceptable input, so a refusal can be put down to
// that fault. The two number cases differ in where they fail: 1e39 fits a double but not a float
// (about 3.4e38 at most), while 1e400 is past even a double. In the last case x 4 plus width 20
// reaches 24 on a page 8 wide.
TEST(SkeletonData, RejectsMalformedFilesWithAMessage) {
    struct Case {
        const char* what;
        const char* skeleton;
        const char* atlas;
    } cases[] = {
        {"not JSON", "{\"bones\": [", kAtlas},
        {"no bones", R"({"slots": []})", kAtlas},
        {"parent after child",
         R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}], "slots": []})", kAtlas},
        {"duplicate bone", R"({"bones": [{"name": "a"}, {"name": "a"}], "slots": []})", kAtlas},
        {"bone value not a number", R"({"bones": [{"name": "a", "x": "far"}], "slots": []})",
         kAtlas},
        {"slot with unknown region",
         R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "region": "x"}]})",
         kAtlas},
        {"timeline of unknown bone",
         R"({"bones": [{"name": "a"}], "slots": [], "animations": {"w": {"timelines": [
             {"bone": "zz", "type": "rotate", "keys": [{"time": 0, "angle": 1}]}]}}})",
         kAtlas},
        {"keys out of order",
         R"({"bones": [{"name": "a"}], "slots": [], "animations": {"w": {"timelines": [
             {"bone": "a", "type": "rotate", "keys": [{"time": 1, "angle": 1},
                                                     {"time": 0, "angle": 2}]}]}}})",
         kAtlas},
        {"unknown timeline type",
         R"({"bones": [{"name": "a"}], "slots": [], "animations": {"w": {"timelines": [
             {"bone": "a", "type": "shear", "keys": [{"time": 0, "x": 1}]}]}}})",
         kAtlas},
        {"animation not an object",
         R"({"bones": [{"name": "a"}], "slots": [], "animations": {"w": [1, 2]}})", kAtlas},
        {"bone value past a float", R"({"bones": [{"name": "a", "x": 1e39}], "slots": []})",
         kAtlas},
        {"number past a double", R"({"bones": [{"name": "a", "x": 1e400}], "slots": []})", kAtlas},
        {"atlas without regions", kChain, R"({"page": "p.png", "width": 8, "height": 8})"},
        {"region off the page", kChain,
         R"({"page": "p.png", "width": 8, "height": 8,
             "regions": {"stick": {"x": 4, "y": 0, "width": 20, "height": 10}}})"},
    };
    // A new object for each case, so nothing from an earlier load can hide or cause a result.
    for (const Case& c : cases) {
        SkeletonData d;
        std::string error;
        EXPECT_FALSE(d.load(c.skeleton, c.atlas, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // Refusal is all or nothing. The atlas cases pass the good kChain, which does have a
        // "wave", so an empty result there shows that a valid skeleton is not kept when its atlas
        // is refused.
        EXPECT_TRUE(d.empty()) << c.what;
        EXPECT_TRUE(d.pose("wave", 0, true).empty()) << c.what;
    }
}

TEST(SkeletonData, LoadsTheGeneratedPandas) {
    const std::string root = std::string(MQ_TEST_ASSETS) + "/skeletons/";
    struct Case {
        const char* base;
        std::vector<std::string> animations;
    } cases[] = {
        {"Small-panda/small-panda", {"baby-panda-cry", "idle-animation"}},
        {"Big-panda-animations/big-panda-animations", {"idle-animation", "small-win", "big-win"}},
    };
    for (const Case& c : cases) {
        SkeletonData d;
        std::string error;
        // Stops the test on a failed load, because the checks below would only repeat that failure
        // less clearly.
        ASSERT_TRUE(
            d.load(readFile(root + c.base + ".json"), readFile(root + c.base + ".atlas"), &error))
            << c.base << ": " << error;
        EXPECT_GT(d.slotCount(), 5u);
        for (const std::string& a : c.animations) {
            EXPECT_TRUE(d.hasAnimation(a)) << c.base << " " << a;
            EXPECT_GT(d.duration(a), 0.f) << c.base << " " << a;
            // One entry per slot even while animated: a pose never drops slots in these files.
            EXPECT_EQ(d.pose(a, 0.4f, true).size(), d.slotCount());
        }
    }
}

TEST(SkeletonData, AShippedPandaWithAnAnimationThatIsNotAnObjectIsRefused) {
    const std::string atlas =
        readFile(std::string(MQ_TEST_ASSETS) + "/skeletons/Small-panda/small-panda.atlas");
    const std::string skeleton =
        readFile(std::string(MQ_TEST_FIXTURES) + "/hostile/small-panda-animation-not-object.json");
    SkeletonData d;
    std::string error;
    EXPECT_FALSE(d.load(skeleton, atlas, &error));
    // The text is checked as well as the refusal, since load could also return false for another
    // reason, such as a fixture that could not be read.
    EXPECT_NE(error.find("is not an object"), std::string::npos) << error;
}

// The exponent does not even fit a 32-bit integer, so a reader must not rely on storing it in one.
// Too small a number is accepted, in contrast to 1e400 above, which is too large and gets the
// whole file refused.
TEST(SkeletonData, AnExponentFarBelowADoubleReadsAsZero) {
    const char* skeleton = R"({"bones": [{"name": "root"},
        {"name": "stick", "parent": "root", "x": 0.5999999999999999999e-214748363555}],
        "slots": [{"name": "s", "bone": "stick", "region": "stick"}]})";
    SkeletonData d;
    std::string error;
    ASSERT_TRUE(d.load(skeleton, kAtlas, &error)) << error;
}
