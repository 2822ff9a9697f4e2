// Encoders for the three formats the game's sound files use. Each takes interleaved float
// samples in [-1, 1] at 44.1 kHz and returns the whole file's bytes; the same samples always give
// the same bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

using Bytes = std::vector<unsigned char>;

// RIFF/WAVE, 16-bit PCM.
Bytes encodeWav(const std::vector<float>& interleaved, int channels);

// Ogg Vorbis at a VBR quality in [-0.1, 1]; `serial` is the Ogg stream serial number, fixed so
// that builds repeat byte for byte.
Bytes encodeOgg(const std::vector<float>& interleaved, int channels, float quality,
                std::uint32_t serial);

// MPEG-1 Layer III at a constant bit rate, with a LAME "Info" frame that carries the encoder
// delay and padding so that decoders can play it gaplessly (the music loop depends on it). No ID3
// tags.
Bytes encodeMp3(const std::vector<float>& interleaved, int channels, int kbps);

}  // namespace soundgen
