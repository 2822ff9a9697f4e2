// Remote settings: the input as a served answer (a good one is kept in the cache's text, which
// must read back as the same values, for its address and within its lifetime only), as the
// cache's text at any time, and as the cache file read by its bounded reader.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/platform/regular_file.h"
#include "engine/platform/remote_settings_document.h"
#include "fuzz_support.h"

namespace doc = eng::remote_document;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::text(data, size));
    const std::string url = "https://settings.example/marrowquintel.json";

    // As an answer.
    doc::Answer answer;
    std::string error;
    if (doc::parseAnswer(text, answer, error)) {
        for (std::int64_t at :
             {std::numeric_limits<std::int64_t>::min(), std::int64_t(0),
              std::int64_t(1'800'000'000), std::numeric_limits<std::int64_t>::max()}) {
            const std::string cache = doc::cacheText(url, at, answer);
            doc::Values back;
            if (!doc::readCache(cache, url, at, 1800, back) || back != answer.values)
                __builtin_trap();
            if (doc::readCache(cache, url + "?", at, 1800, back)) __builtin_trap();
            if (at > std::numeric_limits<std::int64_t>::min() &&
                doc::readCache(cache, url, at - 1, 1800, back))
                __builtin_trap();  // from the future
        }
    } else if (error.empty()) {
        __builtin_trap();
    }

    // As the cache's text, read at times taken from the input.
    std::int64_t now = 0, lifetime = 1800;
    if (size >= 16) {
        std::memcpy(&now, data, sizeof now);
        std::memcpy(&lifetime, data + 8, sizeof lifetime);
    }
    doc::Values values;
    (void)doc::readCache(text, url, now, lifetime, values);
    (void)doc::readCache(text, url, now, 1800, values);

    // As the cache file: read whole when it fits the cap, refused when it does not.
    const std::string path = fuzz::writeInput("remote_settings.json", text);
    std::string read;
    const std::size_t cap = size > 0 ? data[0] * 16 : 0;
    const bool fits = eng::readRegularFile(path, cap, read, error);
    if (fits != (size <= cap) || (fits && read != text)) __builtin_trap();
    return 0;
}
