/*
 * Condenses the tallies of many levels into figures for the whole difficulty curve, then judges or
 * prints them. curveFigures does the counting, curveGoals compares its figures with fixed limits,
 * and curveSummaryLine counts afresh and writes the figures as JSON without the verdicts. In the
 * page means -1 stands for a page without played levels, and both readers have to check for it.
 */
#include "headless/curve_summary.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "headless/level_curve.h"

// Works in three passes: totals and sums per page, then page means, then hard levels against their
// neighbours. The last needs the finished map, as a neighbour may come later in the list.
CurveFigures curveFigures(const std::vector<LevelTally>& tallies) {
    CurveFigures f;
    std::map<int, const LevelTally*> byLevel;
    std::vector<double> rateSum(level_curve::kPages, 0), starSum(level_curve::kPages, 0);
    std::vector<int> count(level_curve::kPages, 0);
    for (const LevelTally& t : tallies) {
        // Without tries there is no rate to judge, so the level counts nowhere, not even as never
        // won.
        if (t.tries == 0) continue;
        ++f.levels;
        if (!t.inBand()) ++f.outsideBand;
        if (t.won == 0) ++f.neverWon;
        f.won += t.won;
        f.wonWithStars += t.wonWithStars;
        const int page = level_curve::pageOf(t.level);
        // A level off the map has counted in the totals above but has no page to add to and is
        // nobody's neighbour.
        if (page == 0) continue;
        byLevel[t.level] = &t;
        if (t.level == 1) f.firstLevelRate = t.winRate();
        rateSum[page - 1] += t.winRate();
        starSum[page - 1] += t.meanStars();
        ++count[page - 1];
    }
    for (int p = 0; p < level_curve::kPages; ++p) {
        f.pageMeans.push_back(count[p] > 0 ? rateSum[p] / count[p] : -1);
        f.pageStars.push_back(count[p] > 0 ? starSum[p] / count[p] : -1);
        // A page rises only when it is more than one point easier than the page before: after
        // 0.80, 0.81 passes and 0.82 counts. The 1e-9 absorbs floating-point error. A page next to
        // an empty one is not compared.
        if (p > 0 && count[p] > 0 && count[p - 1] > 0 &&
            f.pageMeans[p] > f.pageMeans[p - 1] + 0.01 + 1e-9)
            ++f.pagesRising;
    }
    for (const auto& [level, t] : byLevel) {
        if (level_curve::roleOf(level) != level_curve::Role::Hard) continue;
        double sum = 0;
        int n = 0;
        // One played neighbour is enough. With neighbours at 0.80 and 0.70 the mean is 0.75, so
        // the hard level must be won at most 0.65 of the time.
        for (int near : {level - 1, level + 1}) {
            const auto it = byLevel.find(near);
            if (it == byLevel.end()) continue;
            sum += it->second->winRate();
            ++n;
        }
        // Nothing to compare with, so the level stays out of the share altogether instead of
        // counting against it.
        if (n == 0) continue;
        ++f.hardLevels;
        if (t->winRate() <= sum / n - 0.10 + 1e-9) ++f.hardBelowNeighbours;
    }
    return f;
}

std::vector<CurveGoal> curveGoals(const CurveFigures& f) {
    std::vector<CurveGoal> goals;
    auto add = [&](const char* name, bool met, const std::string& figure) {
        goals.push_back({name, met, figure});
    };
    auto percent = [](double share) { return std::to_string(std::lround(100 * share)) + " %"; };
    // Whole-number division allows one level in twenty, rounded down: 45 levels allow 2, and fewer
    // than 20 allow none.
    const int allowed = f.levels / 20;
    add("outside their band", f.outsideBand <= allowed,
        std::to_string(f.outsideBand) + " of " + std::to_string(f.levels) + " (at most " +
            std::to_string(allowed) + ")");
    add("never won", f.neverWon == 0, std::to_string(f.neverWon));
    add("pages rising over the one before", f.pagesRising == 0, std::to_string(f.pagesRising));
    const double first = f.pageMeans.empty() ? -1 : f.pageMeans.front();
    add("page 1 mean", first >= 0 && first <= 0.97 + 1e-9, first >= 0 ? percent(first) : "none");
    add("level 1 near 100 %", f.firstLevelRate >= 0.9 - 1e-9,
        f.firstLevelRate >= 0 ? percent(f.firstLevelRate) : "not played");
    // With no hard level compared the share is 0 and the goal below is not met, so a run cannot
    // pass it by leaving them out.
    const double hardShare =
        f.hardLevels > 0 ? static_cast<double>(f.hardBelowNeighbours) / f.hardLevels : 0;
    add("hard levels 10 points below their neighbours", f.hardLevels > 0 && hardShare >= 0.9 - 1e-9,
        std::to_string(f.hardBelowNeighbours) + " of " + std::to_string(f.hardLevels) + " (" +
            percent(hardShare) + ")");
    // A share of all wins, not of levels; exactly half is not enough.
    const double starred = f.won > 0 ? static_cast<double>(f.wonWithStars) / f.won : 0;
    add("wins with a star", f.won > 0 && starred > 0.5, percent(starred));
    double firstStars = -1, lastStars = -1;
    // Takes the first and last pages that have a figure, skipping the -1 entries. With just one
    // such page both are equal, and the goal is not met.
    for (double stars : f.pageStars)
        if (stars >= 0) {
            if (firstStars < 0) firstStars = stars;
            lastStars = stars;
        }
    char stars[64];
    std::snprintf(stars, sizeof stars, "%.2f on the first page, %.2f on the last", firstStars,
                  lastStars);
    add("mean stars falling", firstStars >= 0 && lastStars < firstStars, stars);
    return goals;
}

std::string curveSummaryLine(const std::vector<LevelTally>& tallies, const std::string& player,
                             const std::pair<int, int>& frame) {
    const CurveFigures f = curveFigures(tallies);
    // Rounds to three places beforehand because the writer only cuts: 0.8996 becomes 0.9, not
    // 0.899.
    auto rounded = [](double v) { return std::round(v * 1000) / 1000; };
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    w.SetMaxDecimalPlaces(3);
    w.StartObject();
    w.Key("curveSummary");
    w.Bool(true);
    w.Key("player");
    w.String(player.c_str());
    w.Key("frame");
    const std::string size = std::to_string(frame.first) + "x" + std::to_string(frame.second);
    w.String(size.c_str());
    w.Key("levels");
    w.Int(f.levels);
    w.Key("outsideBand");
    w.Int(f.outsideBand);
    w.Key("neverWon");
    w.Int(f.neverWon);
    w.Key("pageMeans");
    w.StartArray();
    // An empty page is written as null, so that a value's position in the array still tells its
    // page.
    for (double m : f.pageMeans)
        if (m >= 0)
            w.Double(rounded(m));
        else
            w.Null();
    w.EndArray();
    w.Key("pagesRising");
    w.Int(f.pagesRising);
    w.Key("hardLevels");
    w.Int(f.hardLevels);
    w.Key("hardBelowNeighbours");
    w.Int(f.hardBelowNeighbours);
    w.Key("hardBelowShare");
    w.Double(f.hardLevels > 0 ? rounded(static_cast<double>(f.hardBelowNeighbours) / f.hardLevels)
                              : 0);
    w.Key("wonWithStarShare");
    w.Double(f.won > 0 ? rounded(static_cast<double>(f.wonWithStars) / f.won) : 0);
    w.Key("pageMeanStars");
    w.StartArray();
    for (double m : f.pageStars)
        if (m >= 0)
            w.Double(rounded(m));
        else
            w.Null();
    w.EndArray();
    w.EndObject();
    return out.GetString();
}
