#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/platform/remote_config.h"

namespace eng::remote_document {

// What the remote settings read and write as text: the answer the maker serves (one JSON
// object) and the cache file that keeps a good one, {"address": <hash of the address>,
// "fetchedAt": <calendar seconds>, "settings": <the answer's object>}.

using Values = std::map<std::string, RemoteConfig::Value>;

// A good answer: the values reads can use (whole numbers that fit 64 bits, and strings; anything
// else left out, so it reads as absent) and the object as the cache keeps it (all of it).
struct Answer {
    Values values;
    std::string object;
};

// Parses an answer, the whole of `body`: false, with why in `error`, when it is not valid UTF-8
// JSON or not an object.
bool parseAnswer(std::string_view body, Answer& answer, std::string& error);

// The cache file's text for `answer` fetched from `url` at `fetchedAt`.
std::string cacheText(const std::string& url, std::int64_t fetchedAt, const Answer& answer);

// The values of a cache file's text when it is from `url` and younger than `lifetime` seconds
// at `now`, by the calendar clock; false for a damaged cache, another address, one as old as
// its lifetime or older, and one from the future (the clock was put back). Any 64-bit times
// are compared without overflow.
bool readCache(std::string_view text, const std::string& url, std::int64_t now,
               std::int64_t lifetime, Values& values);

// FNV-1a of the address, as the cache names it: which address it came from, without keeping
// the address itself.
std::string addressHash(const std::string& url);

}  // namespace eng::remote_document
