#pragma once

#include <cstdint>

// The contact-test masks of the game's physics bodies. The game-play scene's contact listener
// tells the bodies of a contact apart by them: a shot bounces off the walls and passes through
// falling bubbles, a falling bubble scores in the bucket it touches.
namespace ContactMask {

inline constexpr std::uint32_t kSideWall = 0x1;
// The top wall of a rotating board (a scrolling board has none).
inline constexpr std::uint32_t kTopWall = 0x2;
// A bubble falling from the board.
inline constexpr std::uint32_t kFalling = 0x100;
// A fired bubble in flight.
inline constexpr std::uint32_t kShot = 0x110;

// The five buckets under the board, left to right, and the points a bubble caught in each scores.
inline constexpr std::uint32_t kBuckets[5] = {0x50, 0x20, 0x30, 0x40, 0x60};
inline constexpr int kBucketPoints[5] = {100, 300, 500, 300, 100};

}  // namespace ContactMask
