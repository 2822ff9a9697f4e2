#pragma once
// SplitMix64: the small, well-mixed generator the tools draw their own numbers from, the same on
// every platform. One step moves `state` on and returns the mixed value.
#include <cstdint>

inline std::uint64_t splitMix64(std::uint64_t& state) {
    constexpr std::uint64_t kIncrement = 0x9E3779B97F4A7C15ull;
    constexpr std::uint64_t kMultiplierA = 0xBF58476D1CE4E5B9ull;
    constexpr std::uint64_t kMultiplierB = 0x94D049BB133111EBull;
    constexpr int kShiftA = 30;
    constexpr int kShiftB = 27;
    constexpr int kShiftC = 31;
    std::uint64_t z = (state += kIncrement);
    z = (z ^ (z >> kShiftA)) * kMultiplierA;
    z = (z ^ (z >> kShiftB)) * kMultiplierB;
    return z ^ (z >> kShiftC);
}
