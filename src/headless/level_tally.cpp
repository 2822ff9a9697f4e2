/*
 * Folds the automatic player's results into one tally per level file and writes a tally as a JSON
 * object. tallyLevels does the counting and gives the tally the band of its level; the interval is
 * then worked out from the counts, inBand compares it with the band, and curveLine puts the
 * numbers and the verdict on one line.
 */
#include "headless/level_tally.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "screens/level_start.h"

std::vector<LevelTally> tallyLevels(const std::vector<AutoplayResult>& results) {
    std::vector<LevelTally> tallies;
    std::map<std::string, std::size_t> index;
    for (const AutoplayResult& r : results) {
        // The index holds positions, not pointers, because push_back may move the tallies.
        auto it = index.find(r.file);
        if (it == index.end()) {
            LevelTally tally;
            tally.file = r.file;
            const int number = levelNumberOfFile(r.file);
            tally.level = level_curve::pageOf(number) > 0 ? number : 0;
            tally.band = level_curve::bandOf(tally.level);
            it = index.emplace(r.file, tallies.size()).first;
            tallies.push_back(tally);
        }
        LevelTally& tally = tallies[it->second];
        ++tally.tries;
        tally.stars += r.stars;
        // An outcome that is neither "won" nor "error" still counts as a try, so it lowers the win
        // rate.
        if (r.outcome == "won") {
            ++tally.won;
            if (r.stars > 0) ++tally.wonWithStars;
        }
        if (r.outcome == "error") ++tally.errors;
    }
    return tallies;
}

// With 3 wins in 5 tries p is 0.6, the centre 0.557 and the half width 0.326, so the interval runs
// from 0.231 to 0.882. Without tries it is the whole range, which meets any band.
std::pair<double, double> LevelTally::interval() const {
    if (tries <= 0) return {0, 1};
    constexpr double z = 1.959963984540054;  // the normal quantile of 97.5 %
    const double n = tries;
    const double p = winRate();
    const double z2n = z * z / n;
    const double centre = (p + z2n / 2) / (1 + z2n);
    const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4 * n)) / (1 + z2n);
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

bool LevelTally::inBand() const {
    const auto [low, high] = interval();
    return high >= band.low - 1e-9 && low <= band.high + 1e-9;
}

std::string curveLine(const LevelTally& t, const std::string& player,
                      const std::vector<std::pair<std::string, const LevelTally*>>& beside) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    w.SetMaxDecimalPlaces(3);
    // Values are rounded here because the writer cuts surplus decimals off: 2/3 comes out as
    // 0.667, not 0.666.
    auto rounded = [](double v) { return std::round(v * 1000) / 1000; };
    w.StartObject();
    w.Key("level");
    w.Int(t.level);
    w.Key("file");
    w.String(t.file.c_str(), static_cast<rapidjson::SizeType>(t.file.size()));
    w.Key("page");
    w.Int(level_curve::pageOf(t.level));
    w.Key("role");
    w.String(level_curve::roleName(level_curve::roleOf(t.level)));
    w.Key("tries");
    w.Int(t.tries);
    w.Key("won");
    w.Int(t.won);
    w.Key("winRate");
    w.Double(rounded(t.winRate()));
    w.Key("band");
    w.StartArray();
    w.Double(rounded(t.band.low));
    w.Double(rounded(t.band.high));
    w.EndArray();
    const auto [low, high] = t.interval();
    w.Key("interval");
    w.StartArray();
    w.Double(rounded(low));
    w.Double(rounded(high));
    w.EndArray();
    w.Key("inBand");
    w.Bool(t.inBand());
    w.Key("wonWithStars");
    w.Int(t.wonWithStars);
    w.Key("meanStars");
    w.Double(rounded(t.meanStars()));
    w.Key("proven");
    w.Bool(t.proven());
    w.Key("player");
    w.String(player.c_str());
    // The other players' names become keys of the same object, so they must differ from the fixed
    // keys above. The pointers are followed untested and must not be null.
    for (const auto& [name, other] : beside) {
        w.Key(name.c_str());
        w.StartObject();
        w.Key("tries");
        w.Int(other->tries);
        w.Key("won");
        w.Int(other->won);
        w.Key("winRate");
        w.Double(rounded(other->winRate()));
        w.Key("meanStars");
        w.Double(rounded(other->meanStars()));
        w.EndObject();
    }
    w.EndObject();
    return out.GetString();
}
