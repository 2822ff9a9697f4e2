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
    // Four wins of five is not shown to be above a band of 30-60 %: the interval reaches down
    // into it. Never won is never proven.
    t = tries("levelData342.json", {{"won", 1}, {"won", 1}, {"won", 1}, {"won", 1}, {"lost", 0}});
    EXPECT_TRUE(t[0].proven());
    t = tries("levelData2.json", {{"lost", 0}, {"offer", 0}});
    EXPECT_FALSE(t[0].proven());
    // A file that names no level of the map has no band to miss, but must still be won.
    t = tries("small.json", {{"won", 1}, {"lost", 0}});
    EXPECT_EQ(t[0].level, 0);
    EXPECT_TRUE(t[0].proven());
}

// The 95 % Wilson interval, and a level inside its band when the interval meets it: 36 wins of 40
// is too easy for the last page, 20 of 40 fits it, none is never inside.
TEST(LevelTally, WilsonIntervalOfTheWinsMeetsTheBand) {
    struct Case {
        int won, tries;
        double low, high;
        bool inBand;  // for level 342, band 30-60 %
    };
    const Case cases[] = {
        {0, 40, 0.0, 0.088, false},  {20, 40, 0.352, 0.648, true}, {36, 40, 0.769, 0.960, false},
        {40, 40, 0.912, 1.0, false}, {1, 5, 0.036, 0.624, true},   {14, 40, 0.221, 0.505, true},
        {8, 40, 0.105, 0.348, true}, {7, 40, 0.087, 0.319, true},  {5, 40, 0.055, 0.261, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.won) + " of " + std::to_string(c.tries));
        LevelTally t;
        t.level = 342;
        t.band = level_curve::bandOf(342);
        t.tries = c.tries;
        t.won = c.won;
        const auto [low, high] = t.interval();
        EXPECT_NEAR(low, c.low, 0.001);
        EXPECT_NEAR(high, c.high, 0.001);
        EXPECT_EQ(t.inBand(), c.inBand);
    }
}

}  // namespace
