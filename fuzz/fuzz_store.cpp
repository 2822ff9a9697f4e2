// The store file: loaded as the game loads it (a bad one kept aside), read for the game's keys,
// then a change saved and read back, which must come back exactly.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/platform/user_default.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string dir = fuzz::scratch() + "/store";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    std::string bytes(fuzz::text(data, size));
    fuzz::writeInput("store/store.xml", bytes);
    {
        eng::UserDefault store(dir);
        (void)store.getIntegerForKey("unlockedLevels", 1);
        (void)store.getBoolForKey("Sounds", true);
        (void)store.getStringForKey("StarValues");
        // Any text (but a NUL, which ends a C string) is stored as it is.
        std::string value = bytes.substr(0, 64);
        value.erase(std::remove(value.begin(), value.end(), '\0'), value.end());
        store.setStringForKey("fuzz", value);
        if (store.isWritable()) {
            eng::UserDefault again(dir);
            if (again.getStringForKey("fuzz") != value) __builtin_trap();
        }
    }
    return 0;
}
