/*
 * Turns a served settings answer or a cache file's text into a map of usable values, and builds
 * the cache text, working only on strings passed in. parseAnswer fills an Answer with the filtered
 * values and the whole object as text; cacheText embeds that text as it is, so members left out of
 * the values still reach the cache. readCache later puts the stored object through the same
 * filter, so fresh and cached answers read alike. The time and the lifetime come in as arguments.
 */
#include "engine/platform/remote_settings_document.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <optional>

#include "engine/assets/json_parse.h"

namespace eng::remote_document {

namespace {

Values usableValues(const rapidjson::Value& object) {
    Values values;
    // The last member of a repeated key decides, even when it is unusable: {"a":1,"a":true} leaves
    // "a" absent, not 1.
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
        std::string key(it->name.GetString(), it->name.GetStringLength());
        // A number written as 3.0 is parsed as a double, so it is left out although its value is
        // whole.
        if (it->value.IsInt64())
            values[key] = it->value.GetInt64();
        else if (it->value.IsString())
            values[key] = std::string(it->value.GetString(), it->value.GetStringLength());
        else
            values.erase(key);
    }
    return values;
}

// How old a cache written at `fetchedAt` is at `now`, in seconds; empty for one from the future.
// The difference of any two 64-bit times fits 64 bits unsigned, INT64_MIN and the far future
// included.
std::optional<std::uint64_t> cacheAge(std::int64_t now, std::int64_t fetchedAt) {
    if (fetchedAt > now) return std::nullopt;
    // Converted before subtracting: 5 and -3 give 8 by unsigned wraparound, where a signed
    // difference could overflow.
    return std::uint64_t(now) - std::uint64_t(fetchedAt);
}

}  // namespace

std::string addressHash(const std::string& url) {
    std::uint64_t h = 1469598103934665603ull;
    // Unsigned, so that a byte above 0x7f is not sign-extended into the upper bits of the hash.
    for (unsigned char c : url) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen zero-padded hex digits and the terminator.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(h));
    return buffer;
}

bool parseAnswer(std::string_view body, Answer& answer, std::string& error) {
    rapidjson::Document doc;
    const rapidjson::ParseResult parsed =
        json::parse<rapidjson::kParseValidateEncodingFlag>(body, doc);
    if (parsed.IsError()) {
        error = std::string("the answer is not JSON (") +
                rapidjson::GetParseError_En(parsed.Code()) + " at byte " +
                std::to_string(parsed.Offset()) + ")";
        return false;
    }
    if (!doc.IsObject()) {
        error = "the answer is JSON but not an object";
        return false;
    }
    // Reached only after both checks, so a failed parse leaves the caller's answer untouched.
    answer.values = usableValues(doc);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    doc.Accept(w);
    answer.object.assign(buffer.GetString(), buffer.GetSize());
    return true;
}

std::string cacheText(const std::string& url, std::int64_t fetchedAt, const Answer& answer) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("address");
    w.String(addressHash(url).c_str());
    w.Key("fetchedAt");
    w.Int64(fetchedAt);
    w.Key("settings");
    // Copied without being checked, so the object must already be valid JSON, as parseAnswer
    // writes it.
    w.RawValue(answer.object.data(), answer.object.size(), rapidjson::kObjectType);
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

bool readCache(std::string_view text, const std::string& url, std::int64_t now,
               std::int64_t lifetime, Values& values) {
    rapidjson::Document doc;
    // Each HasMember stands before its operator[], which asserts on a missing member.
    if (json::parse(text, doc).IsError() || !doc.IsObject() || !doc.HasMember("address") ||
        !doc["address"].IsString() || !doc.HasMember("fetchedAt") || !doc["fetchedAt"].IsInt64() ||
        !doc.HasMember("settings") || !doc["settings"].IsObject()) {
        return false;  // a damaged cache is as good as none: the fetch replaces it
    }
    if (doc["address"].GetString() != addressHash(url)) return false;
    const std::optional<std::uint64_t> age = cacheAge(now, doc["fetchedAt"].GetInt64());
    // The sign is tested before the cast, since -1 would become a huge unsigned lifetime. With a
    // lifetime of 60, an age of 59 is a hit and 60 a miss.
    if (!age || lifetime <= 0 || *age >= std::uint64_t(lifetime)) return false;
    values = usableValues(doc["settings"]);
    return true;
}

}  // namespace eng::remote_document
