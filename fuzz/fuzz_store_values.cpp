// The store's keys and values: any keys and values (any bytes but a NUL, which ends a C string)
// are set in one batch, written, and read back by a new store of the same folder, which must hold
// exactly those keys with exactly those values.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "engine/platform/user_default.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

namespace {

std::string withoutNul(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string dir = fuzz::scratch() + "/store-values";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    FuzzedDataProvider input(data, size);
    std::map<std::string, std::string> expected;
    {
        eng::UserDefault store(dir);
        eng::UserDefault::Batch batch(&store);
        while (input.remaining_bytes() > 0 && expected.size() < 64) {
            const std::string key = withoutNul(input.ConsumeRandomLengthString(64));
            const std::string value = withoutNul(input.ConsumeRandomLengthString(256));
            switch (input.ConsumeIntegralInRange<int>(0, 3)) {
                case 0:
                    store.deleteValueForKey(key);
                    expected.erase(key);
                    break;
                case 1: {
                    const int number = input.ConsumeIntegral<int>();
                    store.setIntegerForKey(key, number);
                    expected[key] = std::to_string(number);
                    break;
                }
                default:
                    store.setStringForKey(key, value);
                    expected[key] = value;
                    break;
            }
        }
    }
    eng::UserDefault again(dir);
    std::map<std::string, std::string> read;
    for (const std::string& key : again.keys()) read[key] = again.getStringForKey(key);
    if (read != expected) __builtin_trap();
    return 0;
}
