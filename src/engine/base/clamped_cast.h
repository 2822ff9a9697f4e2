#pragma once

#include <cmath>
#include <limits>

namespace eng {

// Number conversions for values read from files: a double outside the target's range is clamped
// to it instead of overflowing (which is undefined); NaN gives `fallback`.
template <typename Target>
Target clampedCast(double value, Target fallback = Target()) {
    if (std::isnan(value)) return fallback;
    constexpr double lo = static_cast<double>(std::numeric_limits<Target>::lowest());
    constexpr double hi = static_cast<double>(std::numeric_limits<Target>::max());
    if (value <= lo) return std::numeric_limits<Target>::lowest();
    // For 64-bit integers `hi` rounds up to 2^63 or 2^64, itself out of range.
    if (value >= hi) return std::numeric_limits<Target>::max();
    return static_cast<Target>(value);
}

}  // namespace eng
