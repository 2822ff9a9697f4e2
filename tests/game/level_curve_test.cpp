// The difficulty curve the levels are tuned to, and the tally autoplay judges them by.
#include <gtest/gtest.h>

#include <cmath>

#include "headless/level_curve.h"
#include "headless/level_tally.h"

namespace {

using level_curve::Role;

TEST(LevelCurve, BandsFallFromTheFirstPageToTheLastWithHardLevelsAndBreathers) {
    struct Case {
        int level;
        int page;
        Role role;
        double low, high;
    };
    const Case cases[] = {
        {1, 1, Role::Normal, 0.9, 1.0},          {2, 1, Role::Normal, 0.9, 1.0},
        {5, 1, Role::Hard, 0.794, 1.0},          {6, 1, Role::Breather, 0.9, 1.0},
        {20, 1, Role::Hard, 0.794, 1.0},         {21, 2, Role::Breather, 0.9, 1.0},
        {342, 18, Role::Normal, 0.3, 0.6},       {360, 18, Role::Hard, 0.194, 0.494},
        {356, 18, Role::Breather, 0.406, 0.706},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(level_curve::pageOf(c.level), c.page);
        EXPECT_EQ(level_curve::roleOf(c.level), c.role);
        EXPECT_NEAR(level_curve::bandOf(c.level).low, c.low, 0.001);
        EXPECT_NEAR(level_curve::bandOf(c.level).high, c.high, 0.001);
    }
    EXPECT_EQ(level_curve::pageOf(0), 0);
    EXPECT_EQ(level_curve::pageOf(361), 0);
    // Every band leaves room for five tries to land in it, and asks for at least one win.
    for (int level = 1; level <= level_curve::kLevels; ++level) {
        const level_curve::Band band = level_curve::bandOf(level);
        bool reachable = false;
        for (int won = 1; won <= 5; ++won) reachable = reachable || band.holds(won / 5.0);
        EXPECT_TRUE(reachable) << level;
        EXPECT_GT(band.low, 0) << level;
    }
}

TEST(LevelTally, AProvenLevelIsWonInItsBandMostlyWithAStar) {
    auto tries = [](const char* file, std::initializer_list<std::pair<const char*, int>> games) {
        std::vector<AutoplayResult> results;
        for (const auto& [outcome, stars] : games) {
            AutoplayResult r;
            r.file = file;
            r.outcome = outcome;
            r.stars = stars;
            results.push_back(r);
        }
        return tallyLevels(results);
    };
    // Page 18, band 30-60 %: two wins of five, both with stars.
    auto t =
        tries("levelData342.json", {{"won", 1}, {"won", 2}, {"lost", 0}, {"lost", 3}, {"lost", 0}});
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].level, 342);
    EXPECT_TRUE(t[0].proven());
    // The same wins with one star between them: half is not most.
    t = tries("levelData342.json", {{"won", 0}, {"won", 2}, {"lost", 0}, {"lost", 0}, {"lost", 0}});
    EXPECT_FALSE(t[0].proven());
    // Too easy for its page, and never won.
    t = tries("levelData342.json", {{"won", 1}, {"won", 1}, {"won", 1}, {"won", 1}, {"lost", 0}});
    EXPECT_FALSE(t[0].proven());
    t = tries("levelData2.json", {{"lost", 0}, {"offer", 0}});
    EXPECT_FALSE(t[0].proven());
    // A file that names no level of the map has no band to miss, but must still be won.
    t = tries("small.json", {{"won", 1}, {"lost", 0}});
    EXPECT_EQ(t[0].level, 0);
    EXPECT_TRUE(t[0].proven());
}

}  // namespace
