#include "headless/level_curve.h"

#include <algorithm>
#include <cstdio>

namespace level_curve {
namespace {

// How far along the curve a level plays: its page, moved on for a hard level and back for a
// breather, kept within the curve's reach (one step past the last page for its hard levels).
int stepOf(int level) {
    const int page = pageOf(level);
    if (page == 0) return 0;
    switch (roleOf(level)) {
        case Role::Hard:
            return std::min(page + 3, kPages + 3);
        case Role::Breather:
            return std::max(page - 3, 1);
        case Role::Normal:
            break;
    }
    return page;
}

// The bands: the first page's low is 90 %, falling evenly to 30 % on the last, each band 0.3 wide
// (and never above 100 %).
constexpr double kFirstPageLow = 0.9;
constexpr double kLowFall = 0.6;
constexpr double kBandWidth = 0.3;
constexpr std::size_t kTableLineChars = 96;

Band bandOfStep(int step) {
    Band band;
    band.low =
        kFirstPageLow - kLowFall * static_cast<double>(step - 1) / static_cast<double>(kPages - 1);
    band.high = std::min(1.0, band.low + kBandWidth);
    return band;
}

}  // namespace

int pageOf(int level) {
    if (level < 1 || level > kLevels) return 0;
    return (level - 1) / kLevelsPerPage + 1;
}

Role roleOf(int level) {
    if (level < 1 || level > kLevels) return Role::Normal;
    const int place = (level - 1) % kLevelsPerPage + 1;  // 1..20 on its page
    if (place % kHardEvery == 0) return Role::Hard;
    // After a hard level; the page's first level follows the previous page's last.
    if (place % kHardEvery == 1 && level > 1) return Role::Breather;
    return Role::Normal;
}

const char* roleName(Role role) {
    switch (role) {
        case Role::Hard:
            return "hard";
        case Role::Breather:
            return "breather";
        case Role::Normal:
            break;
    }
    return "normal";
}

Band bandOf(int level) {
    if (pageOf(level) == 0) return Band{};
    return bandOfStep(stepOf(level));
}

std::string bandTable() {
    std::string out = "page  normal       hard         breather\n";
    char line[kTableLineChars];
    for (int page = 1; page <= kPages; ++page) {
        const int first = (page - 1) * kLevelsPerPage + 1;
        // Levels 2, 5 and 6 of the page: a normal one, a hard one and the breather after it.
        const Band normal = bandOf(first + 1);
        const Band hard = bandOf(first + 4);
        const Band breather = bandOf(first + 5);
        std::snprintf(line, sizeof line,
                      "%4d  %3.0f-%3.0f %%    %3.0f-%3.0f %%    %3.0f-%3.0f %%\n", page,
                      100 * normal.low, 100 * normal.high, 100 * hard.low, 100 * hard.high,
                      100 * breather.low, 100 * breather.high);
        out += line;
    }
    return out;
}

}  // namespace level_curve
