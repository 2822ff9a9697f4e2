// mq_soundgen: synthesises every sound file of the game into a folder (the build's
// assets/GameSounds) and logs the levels of each. Same bytes every run.
//
//   mq_soundgen OUTPUT_DIR

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dsp.h"
#include "effects.h"
#include "encode.h"
#include "music.h"

namespace fs = std::filesystem;
using namespace soundgen;

namespace {

// Loudness every effect is brought to (largest 50 ms RMS) and the peak none may pass.
constexpr double kEffectLoudness = 0.22;  // about -13 dBFS
constexpr double kMusicRms = 0.1;         // -20 dBFS over the whole loop, under the effects
constexpr double kCeiling = 0.84;         // about -1.5 dBFS, room for the lossy codecs' overshoot

// One row of the effects table: the output name, whose extension also picks the encoder, and the
// generator. std::function lets plain functions and the lambdas that bind a star number share one
// type.
struct Entry {
    const char* file;
    std::function<Mono()> make;
};

// Built on the first call and then shared by reference. Row order matters: main numbers the
// streams by position, so inserting or moving a row changes the serial, and thus the bytes, of the
// .ogg files it shifts.
const std::vector<Entry>& effects() {
    static const std::vector<Entry> table = {
        {"hitsimplebubble.ogg", soundHitSimple},
        {"starup.wav", soundStarUp},
        {"hitsstonebubble.ogg", soundHitStone},
        {"levelcleared.mp3", soundLevelCleared},
        {"levelfailed.mp3", soundLevelFailed},
        {"rescuealiensound.ogg", soundRescue},
        {"roweliminator.ogg", soundRowEliminator},
        {"bomb.ogg", soundBomb},
        {"bubblepop2.ogg", soundBubblePop},
        {"cageblast.wav", soundCageBlast},
        {"exchange.ogg", soundExchange},
        {"hiddenbubble.ogg", soundHiddenReveal},
        {"LazyBubbleHit.ogg", soundLazyHit},
        {"portalsound.ogg", soundPortal},
        {"shoot2.ogg", soundShoot},
        {"specialobject.ogg", soundSpecialObject},
        {"sound_btn.mp3", soundButton},
        {"star_1.mp3", [] { return soundStar(1); }},
        {"star_2.mp3", [] { return soundStar(2); }},
        {"star_3.mp3", [] { return soundStar(3); }},
        {"ready.ogg", soundReady},
        {"go.ogg", soundGo},
    };
    return table;
}

// The length test must come first: the sizes are unsigned, so a name shorter than the tail would
// wrap the subtraction to a huge offset and make compare throw.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Picks the format from the case-sensitive extension; only the Ogg branch uses the serial. An
// unknown extension throws, which ends the run through main's handler.
Bytes encodeFor(const std::string& file, const std::vector<float>& s, int channels,
                std::uint32_t serial) {
    if (endsWith(file, ".wav")) return encodeWav(s, channels);
    if (endsWith(file, ".ogg")) return encodeOgg(s, channels, 0.5f, serial);
    // 128 kbit/s joint stereo carries the synthesised music without an audible loss; the
    // page downloads a fifth less of it than at 160.
    if (endsWith(file, ".mp3")) return encodeMp3(s, channels, channels == 1 ? 96 : 128);
    throw std::runtime_error("no encoder for " + file);
}

// Writes to a sibling such as bomb.ogg.tmp and then renames it over the target, so a failed write
// throws before an existing bomb.ogg is touched.
void writeFile(const fs::path& path, const Bytes& bytes) {
    fs::path tmp = path;
    tmp += ".tmp";
    {
        // The inner scope closes the stream before the rename, so buffered bytes are out and no
        // open handle is held on the file being moved.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, path);
}

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Takes the samples by value because levelling changes them in place. One channel means an effect,
// levelled by its loudest stretch; anything else is treated as music, levelled by its overall RMS.
void produce(const fs::path& dir, const std::string& file, std::vector<float> s, int channels,
             std::uint32_t serial, Clock::time_point started) {
    if (channels == 1) {
        normalise(s, channels, kEffectLoudness, kCeiling);
    } else {
        normaliseRms(s, channels, kMusicRms, kCeiling);
    }
    // Measured after levelling but before encoding, so the log describes the samples handed to the
    // encoder, not what a lossy file decodes to.
    Levels lv = analyse(s, channels);
    Bytes bytes = encodeFor(file, s, channels, serial);
    writeFile(dir / file, bytes);
    std::printf(
        "  %-22s %s %6.3f s  peak %6.1f dBFS  rms %6.1f dBFS  loudest %6.1f dBFS  %7zu bytes"
        "  %4.0f ms\n",
        file.c_str(), channels == 1 ? "mono  " : "stereo", lv.seconds, toDb(lv.peak), toDb(lv.rms),
        toDb(lv.loudest), bytes.size(), msSince(started));
}

}  // namespace

// Returns 2 for wrong usage, 1 when an exception stops the run and 0 on success. Files finished
// before a failure stay in the folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mq_soundgen OUTPUT_DIR\n");
        return 2;
    }
    auto started = Clock::now();
    try {
        fs::path dir = argv[1];
        fs::create_directories(dir);
        std::printf("mq_soundgen: writing the game's sounds into %s\n", dir.string().c_str());
        // Goes up by one per effect whatever its format, so bomb.ogg, the eighth row, gets
        // 0x4D510008.
        std::uint32_t serial = 0x4D510001u;
        for (const Entry& e : effects()) {
            // Taken before e.make() runs, so the logged time covers synthesis as well as
            // levelling, encoding and writing.
            auto t = Clock::now();
            produce(dir, e.file, e.make(), 1, serial++, t);
        }
        auto t = Clock::now();
        produce(dir, "bgmusic.mp3", backgroundMusic(), 2, serial, t);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "mq_soundgen: %s\n", ex.what());
        return 1;
    }
    // The extra one is the music loop, which is not in the table: 22 effects give 23 files.
    std::printf("mq_soundgen: %zu files in %.0f ms\n", effects().size() + 1, msSince(started));
    return 0;
}
