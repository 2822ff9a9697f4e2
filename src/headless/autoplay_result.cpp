/*
 * Carries the result of a try between processes as a line of JSON. autoplayLine writes it and
 * parseAutoplayLine reads the same keys back, except that the file and seed come from its caller,
 * so even a broken line yields a result for the right task. The fired colours are not written and
 * come back empty.
 */
#include "headless/autoplay_result.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>

#include "headless/output_line.h"

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// A try's seconds are written to a thousandth.
constexpr double kSecondsUnit = 0.001;

}  // namespace

std::string autoplayLine(const AutoplayResult& r) {
    rapidjson::StringBuffer out;
    Writer w(out);
    // The writer cuts digits after the third place instead of rounding, so 1.2996 would come out
    // as 1.299; the seconds are therefore rounded before they are written.
    w.SetMaxDecimalPlaces(3);
    w.StartObject();
    w.Key("file");
    w.String(r.file.c_str(), static_cast<rapidjson::SizeType>(r.file.size()));
    w.Key("seed");
    w.Uint(r.seed);
    w.Key("outcome");
    w.String(r.outcome.c_str());
    w.Key("shots");
    w.Int(r.shots);
    w.Key("score");
    w.Int(r.score);
    w.Key("stars");
    w.Int(r.stars);
    w.Key("frames");
    w.Uint64(r.frames);
    w.Key("seconds");
    w.Double(rounded(r.seconds, kSecondsUnit));
    w.Key("player");
    w.String(r.player.c_str());
    if (!r.error.empty()) {
        w.Key("error");
        w.String(r.error.c_str(), static_cast<rapidjson::SizeType>(r.error.size()));
    }
    w.EndObject();
    return out.GetString();
}

AutoplayResult parseAutoplayLine(const std::string& line, const std::string& file, unsigned seed) {
    AutoplayResult r;
    r.file = file;
    r.seed = seed;
    r.outcome = "error";
    rapidjson::Document d;
    d.Parse(line.c_str());
    // A document that failed to parse stays null, so an empty or broken line ends here with the
    // outcome still "error".
    if (!d.IsObject() || !d.HasMember("outcome") || !d["outcome"].IsString()) {
        r.error = "the player's process ended without a result";
        return r;
    }
    r.outcome = d["outcome"].GetString();
    // The key is looked for first because rapidjson asserts on a missing one; an absent or
    // non-integer value reads as 0.
    auto integer = [&](const char* key) {
        return d.HasMember(key) && d[key].IsInt64() ? d[key].GetInt64() : 0;
    };
    r.shots = static_cast<int>(integer("shots"));
    r.score = static_cast<int>(integer("score"));
    r.stars = static_cast<int>(integer("stars"));
    r.frames = d.HasMember("frames") && d["frames"].IsUint64() ? d["frames"].GetUint64() : 0;
    r.seconds = d.HasMember("seconds") && d["seconds"].IsNumber() ? d["seconds"].GetDouble() : 0;
    if (d.HasMember("player") && d["player"].IsString()) r.player = d["player"].GetString();
    if (d.HasMember("error") && d["error"].IsString()) r.error = d["error"].GetString();
    return r;
}
