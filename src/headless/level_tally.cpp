/*
 * Sums the automatic player's results into one tally per level file and writes a tally as one line
 * of JSON. tallyLevels makes a single pass and keeps whole counts; curveLine later gets the rates
 * and the verdict from the tally's own methods, so they are worked out from the final counts.
 */
#include "headless/level_tally.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <map>

#include "screens/level_start.h"

std::vector<LevelTally> tallyLevels(const std::vector<AutoplayResult>& results) {
    std::vector<LevelTally> tallies;
    // Maps a file name to its position in tallies. A position stays right when push_back moves the
    // elements, where a pointer would not.
    std::map<std::string, std::size_t> index;
    for (const AutoplayResult& r : results) {
        auto it = index.find(r.file);
        if (it == index.end()) {
            LevelTally tally;
            tally.file = r.file;
            const int number = levelNumberOfFile(r.file);
            // A number that lies on no page becomes 0, and the band is then the one for level 0.
            tally.level = level_curve::pageOf(number) > 0 ? number : 0;
            tally.band = level_curve::bandOf(tally.level);
            it = index.emplace(r.file, tallies.size()).first;
            tallies.push_back(tally);
        }
        LevelTally& tally = tallies[it->second];
        ++tally.tries;
        tally.stars += r.stars;
        if (r.outcome == "won") {
            ++tally.won;
            if (r.stars > 0) ++tally.wonWithStars;
        }
        if (r.outcome == "error") ++tally.errors;
    }
    return tallies;
}

std::string curveLine(const LevelTally& t) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    w.SetMaxDecimalPlaces(3);
    // SetMaxDecimalPlaces cuts digits off, so the value is rounded first: 2 wins in 3 tries give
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
    w.Key("wonWithStars");
    w.Int(t.wonWithStars);
    w.Key("meanStars");
    w.Double(rounded(t.meanStars()));
    w.Key("proven");
    w.Bool(t.proven());
    w.EndObject();
    return out.GetString();
}
