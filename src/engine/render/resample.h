#pragma once

#include <cstdint>
#include <vector>

namespace eng {

// An RGBA picture (rows from the top, straight alpha) of `width` x `height` pixels resampled to
// `toWidth` x `toHeight`: each new pixel the average of the old ones it covers (by area) when
// shrinking, bilinear between the nearest four when growing, worked out with premultiplied
// colour so that transparent pixels lend no colour to the edges. Empty for an empty size.
std::vector<std::uint8_t> resampleRgba(const std::vector<std::uint8_t>& pixels, int width,
                                       int height, int toWidth, int toHeight);

}  // namespace eng
