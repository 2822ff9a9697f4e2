// Skeletons with their atlas: the input is the skeleton file, a NUL byte, then the atlas file.
// What loads is posed in each animation at times before, inside and far past it.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/skeleton/skeleton_data.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view all = fuzz::text(data, size);
    std::size_t cut = all.find('\0');
    std::string_view skeleton = all.substr(0, cut);
    std::string_view atlas =
        cut == std::string_view::npos ? std::string_view() : all.substr(cut + 1);
    eng::SkeletonData d;
    std::string error;
    if (!d.load(skeleton, atlas, &error)) return 0;
    const float times[] = {-1.0f, 0.0f, 0.37f, 2.5f, 1e9f, NAN, INFINITY};
    for (const std::string& name : d.animationNames()) {
        for (float t : times) {
            (void)d.pose(name, t, true);
            (void)d.pose(name, t, false);
        }
    }
    (void)d.pose("no such animation", 0, true);
    return 0;
}
