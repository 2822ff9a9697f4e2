// The difficulty curve the levels are tuned to, and the tally autoplay judges them by.
#include <gtest/gtest.h>

#include <cmath>

#include "headless/curve_summary.h"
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

// The proof's figures from the tallies: a hard level counts as standing out when it is 10 points
// below the mean of the neighbours played; a page more than a point above the one before
// rises; a level whose interval misses its band is outside, one never won is never won.
TEST(CurveFigures, OutsideNeverWonPagesAndHardLevels) {
    auto tally = [](int level, int won, int tries) {
        LevelTally t;
        t.level = level;
        t.band = level_curve::bandOf(level);
        t.tries = tries;
        t.won = won;
        t.wonWithStars = won;
        t.stars = 2LL * won;
        return t;
    };
    std::vector<LevelTally> tallies;
    // Page 1 (bands from 90 %): level 4 at 95 %, hard level 5 at 80 % (15 points below the
    // mean of 95 % and 95 %), level 6 at 95 %; level 10 hard but as easy as its neighbours.
    for (int level : {1, 2, 3, 4, 6, 7, 8, 9, 11}) tallies.push_back(tally(level, 38, 40));
    tallies.push_back(tally(5, 32, 40));
    tallies.push_back(tally(10, 38, 40));
    // Page 2 falls (level 21 never won, so outside too); page 3, all won, rises over it.
    tallies.push_back(tally(21, 0, 40));
    tallies.push_back(tally(22, 40, 40));
    tallies.push_back(tally(23, 40, 40));
    tallies.push_back(tally(42, 40, 40));
    tallies.push_back(tally(43, 40, 40));
    const CurveFigures f = curveFigures(tallies);
    EXPECT_EQ(f.levels, 16);
    EXPECT_EQ(f.neverWon, 1);
    EXPECT_EQ(f.outsideBand, 1);
    EXPECT_EQ(f.hardLevels, 2);
    EXPECT_EQ(f.hardBelowNeighbours, 1);
    EXPECT_NEAR(f.pageMeans[0], (10 * 0.95 + 0.8) / 11, 1e-9);
    EXPECT_NEAR(f.pageMeans[1], 2.0 / 3, 1e-9);
    EXPECT_EQ(f.pagesRising, 1);
    EXPECT_LT(f.pageMeans[3], 0);  // not played
    EXPECT_EQ(f.firstLevelRate, 0.95);
    const std::vector<CurveGoal> goals = curveGoals(f);
    ASSERT_FALSE(goals.empty());
    EXPECT_EQ(goals[0].name, "outside their band");
    EXPECT_FALSE(goals[0].met);  // 5 % of 16 levels allows none
    for (const CurveGoal& goal : goals) {
        if (goal.name == "level 1 near 100 %" || goal.name == "wins with a star") {
            EXPECT_TRUE(goal.met) << goal.name;
        } else if (goal.name == "never won" || goal.name == "pages rising over the one before") {
            EXPECT_FALSE(goal.met) << goal.name;
        }
    }
}

}  // namespace
