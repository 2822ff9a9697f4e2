#pragma once

#include <cstdint>

// The level maker's own generator: the same numbers from the same seed on every machine and
// compiler (the standard library's distributions are not), so that a description always
// regenerates the same files.
class LevelRng {
  public:
    explicit LevelRng(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 (0 when n is 0).
    int below(int n) {
        return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n));
    }
    // True `percent` times in a hundred.
    bool chance(int percent) { return below(100) < percent; }

  private:
    std::uint64_t state_;
};
