// Every sound file the game names is in the build's asset tree, decodes in the format its name
// says, lasts a sensible time, is audible without clipping, and the music loops seamlessly.

#include <gtest/gtest.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string kSoundDir = std::string(MQ_TEST_ASSETS) + "/GameSounds/";

// ok is set just when the whole sound has decoded. On failure error says why, and samples may
// still hold what came before it.
struct Decoded {
    bool ok = false;
    std::string error;
    int channels = 0;
    long rate = 0;
    std::vector<float> samples;  // interleaved

    double seconds() const {
        // samples counts each channel's values, so 88200 of them in stereo at 44.1 kHz are one
        // second. Without a rate or channels the answer is 0 instead of a division by zero.
        return channels > 0 && rate > 0
                   ? static_cast<double>(samples.size()) / channels / static_cast<double>(rate)
                   : 0;
    }
};

Decoded decodeOgg(const std::string& path) {
    Decoded d;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) {
        d.error = "not an Ogg Vorbis stream";
        return d;
    }
    vorbis_info* vi = ov_info(&vf, -1);
    d.channels = vi->channels;
    d.rate = vi->rate;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // Gives at most 4096 frames, often fewer, as one array per channel. The decoder owns these
        // arrays and reuses them, so they are copied out, interleaved, before the next call. 0
        // marks the end and a negative value an error.
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            d.error = "corrupt Vorbis data";
            ov_clear(&vf);
            return d;
        }
        for (long i = 0; i < n; ++i) {
            for (int c = 0; c < d.channels; ++c) d.samples.push_back(pcm[c][i]);
        }
    }
    ov_clear(&vf);
    d.ok = true;
    return d;
}

Decoded decodeMp3(const std::string& path) {
    Decoded d;
    int err = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (mh == nullptr) {
        d.error = "mpg123_new failed";
        return d;
    }
    // Gapless mode cuts off the encoder delay and padding recorded in the file; without it they
    // would sit at the loop point and the seam test would measure them.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    // Clearing the list of formats first leaves float as the one permitted sample type, which the
    // cast of buf below relies on.
    mpg123_format_none(mh);
    mpg123_format(mh, 44100, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open(mh, path.c_str()) != MPG123_OK) {
        d.error = std::string("cannot open: ") + mpg123_strerror(mh);
        mpg123_delete(mh);
        return d;
    }
    int encoding = 0;
    if (mpg123_getformat(mh, &d.rate, &d.channels, &encoding) != MPG123_OK) {
        d.error = "no MPEG audio frames";
        mpg123_delete(mh);
        return d;
    }
    std::vector<unsigned char> buf(1 << 16);
    for (;;) {
        size_t got = 0;
        int r = mpg123_read(mh, buf.data(), buf.size(), &got);
        const auto* f = reinterpret_cast<const float*>(buf.data());
        // Copied before r is looked at, as the read that reports the end may still deliver
        // samples.
        d.samples.insert(d.samples.end(), f, f + got / sizeof(float));
        if (r == MPG123_DONE) break;
        // This announces the output format and is no failure, so reading goes on.
        if (r == MPG123_NEW_FORMAT) continue;
        if (r != MPG123_OK) {
            d.error = std::string("decoding failed: ") + mpg123_strerror(mh);
            mpg123_close(mh);
            mpg123_delete(mh);
            return d;
        }
    }
    mpg123_close(mh);
    mpg123_delete(mh);
    d.ok = true;
    return d;
}

// Reads up to 4 bytes as a little-endian number, starting from the highest: 44 AC 00 00 gives
// 0xAC44, which is 44100. The caller must make sure that they lie inside b.
std::uint32_t le(const std::vector<unsigned char>& b, size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

// Our effects are plain 16-bit PCM WAVE files: RIFF, a "fmt " chunk, then "data".
Decoded decodeWav(const std::string& path) {
    Decoded d;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    // The size is tested first so that both string ranges stay inside b. A file that cannot be
    // opened leaves b empty and ends here too.
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
        d.error = "not a RIFF/WAVE file";
        return d;
    }
    int bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        std::string id(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
        size_t size = le(b, at + 4, 4);
        size_t body = at + 8;
        if (body + size > b.size()) {
            d.error = "chunk " + id + " runs past the end of the file";
            return d;
        }
        // The fields read here end at byte 16 of the body. A shorter fmt chunk is skipped, so bits
        // stays 0 and the data chunk is refused.
        if (id == "fmt " && size >= 16) {
            if (le(b, body, 2) != 1) {
                d.error = "not PCM";
                return d;
            }
            d.channels = static_cast<int>(le(b, body + 2, 2));
            d.rate = static_cast<long>(le(b, body + 4, 4));
            bits = static_cast<int>(le(b, body + 14, 2));
        } else if (id == "data") {
            if (bits != 16 || d.channels < 1) {
                d.error = "data before a 16-bit fmt chunk";
                return d;
            }
            for (size_t i = 0; i + 1 < size; i += 2) {
                // The cast restores the sign, so 0xFFFF becomes -1. Dividing by 32768 maps -32768
                // to -1 and 32767 to 0.99997.
                auto v = static_cast<std::int16_t>(le(b, body + i, 2));
                d.samples.push_back(static_cast<float>(v) / 32768.0f);
            }
            d.ok = true;
            return d;
        }
        // RIFF pads chunks to an even length without counting the pad byte, so a 5-byte body moves
        // at on by 6.
        at = body + size + (size & 1);
    }
    d.error = "no data chunk";
    return d;
}

Decoded decode(const std::string& file) {
    std::string path = kSoundDir + file;
    std::string ext = file.substr(file.rfind('.') + 1);
    if (ext == "ogg") return decodeOgg(path);
    if (ext == "mp3") return decodeMp3(path);
    return decodeWav(path);
}

struct Levels {
    double peak = 0, rms = 0, loudest = 0;
};

Levels levels(const Decoded& d) {
    Levels lv;
    double sum = 0;
    for (float x : d.samples) {
        lv.peak = std::max(lv.peak, static_cast<double>(std::fabs(x)));
        sum += static_cast<double>(x) * x;
    }
    lv.rms = d.samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(d.samples.size()));
    // 50 ms is 2205 frames, or 4410 values in stereo; a shorter clip is a single window. Windows
    // start a tenth of their length apart, so a burst that straddles two of them is caught nearly
    // whole by one in between.
    size_t win = std::min(d.samples.size(), static_cast<size_t>(0.05 * d.rate) * d.channels);
    // At least 1, or a window of under ten values would give a step of 0 and the loop would never
    // end.
    size_t step = std::max<size_t>(1, win / 10);
    for (size_t at = 0; win > 0 && at + win <= d.samples.size(); at += step) {
        double w = 0;
        for (size_t i = at; i < at + win; ++i)
            w += static_cast<double>(d.samples[i]) * d.samples[i];
        lv.loudest = std::max(lv.loudest, std::sqrt(w / static_cast<double>(win)));
    }
    return lv;
}

// Silence gets -200 in place of minus infinity, so differences and printed levels stay finite.
double db(double a) {
    return a > 0 ? 20 * std::log10(a) : -200;
}

// Effects are tested by the names listed here, so a new row in the generator's table needs one
// here as well.
const std::vector<std::string> kEffects = {"hitsimplebubble.ogg", "starup.wav",
                                           "hitsstonebubble.ogg", "levelcleared.mp3",
                                           "levelfailed.mp3",     "rescuealiensound.ogg",
                                           "roweliminator.ogg",   "bomb.ogg",
                                           "bubblepop2.ogg",      "cageblast.wav",
                                           "exchange.ogg",        "hiddenbubble.ogg",
                                           "LazyBubbleHit.ogg",   "portalsound.ogg",
                                           "shoot2.ogg",          "specialobject.ogg",
                                           "sound_btn.mp3",       "star_1.mp3",
                                           "star_2.mp3",          "star_3.mp3",
                                           "ready.ogg",           "go.ogg"};
const std::string kMusic = "bgmusic.mp3";

class SoundFile : public ::testing::TestWithParam<std::string> {};

TEST_P(SoundFile, DecodesAudiblyWithoutClippingAndLastsSensibly) {
    const std::string& file = GetParam();
    Decoded d = decode(file);
    // ASSERT ends the test here, since the levels of a failed decode would mean nothing.
    ASSERT_TRUE(d.ok) << file << ": " << d.error;
    EXPECT_EQ(d.rate, 44100);
    Levels lv = levels(d);
    std::printf("%-22s %d ch %7.3f s  peak %6.1f dBFS  rms %6.1f dBFS  loudest %6.1f dBFS\n",
                file.c_str(), d.channels, d.seconds(), db(lv.peak), db(lv.rms), db(lv.loudest));
    if (file == kMusic) {
        EXPECT_EQ(d.channels, 2);
        EXPECT_GE(d.seconds(), 30.0);
        EXPECT_LE(d.seconds(), 120.0);
    } else {
        EXPECT_GE(d.seconds(), 0.03);
        EXPECT_LT(d.seconds(), 3.0);
    }
    EXPECT_GT(db(lv.loudest), -30.0) << file << " is nearly silent";
    // A full-scale 16-bit sample decodes to 0.99997 and fails, while the generator's ceiling of
    // 0.84 leaves room for the overshoot of a lossy codec.
    EXPECT_LT(lv.peak, 0.999) << file << " clips";
}

INSTANTIATE_TEST_SUITE_P(AllSounds, SoundFile, ::testing::ValuesIn([] {
                             std::vector<std::string> all = kEffects;
                             all.push_back(kMusic);
                             return all;
                         }()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             // GoogleTest takes just letters, digits and underscores in these
                             // names, so star_1.mp3 becomes star_1_mp3.
                             for (char c : info.param)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(SoundLevels, EffectsSitAtSimilarLoudness) {
    double quietest = 1e9, loudest = -1e9;
    std::string quietName, loudName;
    for (const std::string& file : kEffects) {
        Decoded d = decode(file);
        ASSERT_TRUE(d.ok) << file << ": " << d.error;
        double l = db(levels(d).loudest);
        if (l < quietest) quietest = l, quietName = file;
        if (l > loudest) loudest = l, loudName = file;
    }
    // 8 dB is a factor of about 2.5 in amplitude. Some spread is expected, as the peak ceiling can
    // hold a spiky sound below the common loudness.
    EXPECT_LE(loudest - quietest, 8.0) << quietName << " at " << quietest << " dBFS against "
                                       << loudName << " at " << loudest << " dBFS";
}

TEST(SoundLevels, MusicLoopsWithoutSeamOrGap) {
    Decoded d = decode(kMusic);
    ASSERT_TRUE(d.ok) << d.error;
    ASSERT_EQ(d.channels, 2);
    const size_t frames = d.samples.size() / 2;
    // More than a second of sound, so that the quarter-second windows below fit and frames - 1
    // cannot wrap round.
    ASSERT_GT(frames, 44100u);
    for (int c = 0; c < 2; ++c) {
        auto x = [&](size_t i) { return static_cast<double>(d.samples[i * 2 + c]); };
        double steps = 0;
        for (size_t i = 1; i < frames; ++i) steps += (x(i) - x(i - 1)) * (x(i) - x(i - 1));
        // The typical change between neighbouring samples is the yardstick for the seam: if it is
        // 0.02, a step of up to 0.13 passes.
        double stepRms = std::sqrt(steps / static_cast<double>(frames - 1));
        // Going from the last sample back to the first is an ordinary step, not a jump.
        EXPECT_LT(std::fabs(x(0) - x(frames - 1)), 6 * stepRms + 0.01) << "channel " << c;
        // No fade-out or fade-in at the loop point: both ends play at full level.
        auto rmsOf = [&](size_t from, size_t n) {
            double s = 0;
            for (size_t i = from; i < from + n; ++i) s += x(i) * x(i);
            return std::sqrt(s / static_cast<double>(n));
        };
        const size_t quarter = 44100 / 4;
        double head = rmsOf(0, quarter), tail = rmsOf(frames - quarter, quarter);
        double whole = rmsOf(0, frames);
        // 0.4 is about 8 dB down, which allows for an end that is quieter than the average; each
        // window is 0.25 s, half a beat of the music.
        EXPECT_GT(head, whole * 0.4) << "channel " << c;
        EXPECT_GT(tail, whole * 0.4) << "channel " << c;
    }
}

}  // namespace
