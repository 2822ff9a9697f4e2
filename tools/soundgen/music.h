// The background music: a cheerful 16-bar loop at 120 beats per minute in C major, rendered on
// looping canvases so that its end flows straight into its start.
#pragma once

#include <vector>

namespace soundgen {

// Interleaved stereo samples of exactly one loop.
std::vector<float> backgroundMusic();

// Length of the loop in seconds.
double backgroundMusicSeconds();

}  // namespace soundgen
