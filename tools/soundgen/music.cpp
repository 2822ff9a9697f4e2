/*
 * Builds the music loop from note tables and simple synthesised voices. backgroundMusic walks the
 * melody and the chord progression, turns beats into seconds and has the helpers sum each note
 * into one of six looping canvases, one per part. Since the helpers only add, notes may overlap,
 * and a tail that passes the end of the loop sounds at its start. Once the parts are complete, a
 * last pass pans them, adds echoes of the lead and writes interleaved stereo.
 */
#include "music.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"

namespace soundgen {

namespace {

constexpr double kBeat = 0.5;  // 120 beats per minute
constexpr int kBars = 16;
// 16 bars of 4 beats at 0.5 s make 32 s. kProgression needs one chord per bar and kMelody fills
// beats 0 to 64, so a new kBars means changing both.
constexpr double kLoop = kBars * 4 * kBeat;

struct Chord {
    int bass;      // MIDI note of the bass root
    int tones[3];  // the voicing of the chord stabs and pad
};

constexpr Chord kC{36, {60, 64, 67}}, kG{43, {59, 62, 67}}, kAm{45, {57, 60, 64}},
    kF{41, {57, 60, 65}}, kEm{40, {55, 59, 64}};

// Verse twice over I-V-vi-IV, then a bridge that climbs back to the top through G.
const Chord kProgression[kBars] = {kC, kG, kAm, kF,  kC, kG, kAm, kF,
                                   kF, kG, kEm, kAm, kF, kG, kC,  kG};

struct Note {
    double beat, beats;
    int midi;
};

// The tune, beat positions from the top of the loop.
const Note kMelody[] = {
    // Bars 1-4
    {0, 1, 76},
    {1, 1, 79},
    {2, 1.5, 84},
    {3.5, 0.5, 83},
    {4, 1, 79},
    {5, 1, 74},
    {6, 1, 79},
    {7, 1, 83},
    {8, 1.5, 84},
    {9.5, 0.5, 83},
    {10, 1, 81},
    {11, 1, 76},
    {12, 1, 77},
    {13, 1, 81},
    {14, 2, 79},
    // Bars 5-8
    {16, 0.5, 76},
    {16.5, 0.5, 77},
    {17, 1, 79},
    {18, 1, 76},
    {19, 1, 72},
    {20, 1, 74},
    {21, 1, 79},
    {22, 1.5, 83},
    {23.5, 0.5, 81},
    {24, 1, 81},
    {25, 1, 84},
    {26, 1, 88},
    {27, 0.5, 86},
    {27.5, 0.5, 84},
    {28, 1, 84},
    {29, 1, 81},
    {30, 2, 79},
    // Bars 9-12
    {32, 0.5, 81},
    {32.5, 0.5, 84},
    {33, 1, 89},
    {34, 1, 88},
    {35, 1, 84},
    {36, 1.5, 86},
    {37.5, 0.5, 83},
    {38, 1, 79},
    {39, 1, 83},
    {40, 1, 88},
    {41, 1, 83},
    {42, 1, 79},
    {43, 1, 83},
    {44, 1.5, 84},
    {45.5, 0.5, 83},
    {46, 2, 81},
    // Bars 13-16
    {48, 0.5, 77},
    {48.5, 0.5, 81},
    {49, 1, 84},
    {50, 1, 81},
    {51, 1, 84},
    {52, 1, 86},
    {53, 1, 83},
    {54, 1, 86},
    {55, 1, 91},
    {56, 1.5, 88},
    {57.5, 0.5, 86},
    {58, 1, 84},
    {59, 1, 79},
    {60, 1, 86},
    {61, 1, 83},
    {62, 1, 79},
    {63, 1, 74},
};

// Beats to seconds: beat 3.5 is 1.75 s. Canvas::at is the next step, from seconds to a sample
// index.
double at(double beat) {
    return beat * kBeat;
}

// Lead: a soft whistle (sine with a touch of 2nd and 3rd harmonic), vibrato growing on long notes.
void addLead(Canvas& c, double start, double length, double hz, double gain) {
    long first = Canvas::at(start), n = Canvas::at(length + 0.12);
    double phase = 0;
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = std::min(1.0, t / 0.015) * (0.75 + 0.25 * std::exp(-t / 0.08));
        if (t > length) env *= std::max(0.0, 1 - (t - length) / 0.12);
        // Vibrato is absent for the first 0.15 s and reaches its full 0.4% at 0.45 s, so a
        // half-beat note, held for 0.23 s, gets about a quarter of it.
        double vib =
            1 + 0.004 * std::min(1.0, std::max(0.0, t - 0.15) / 0.3) * std::sin(2 * kPi * 5.5 * t);
        double sn = std::sin(phase), cs = std::cos(phase);
        // 2 sin cos is the sine of twice the angle and 3 sin - 4 sin^3 that of three times it, so
        // both harmonics follow the vibrato without phases of their own.
        double v = sn + 0.25 * (2 * sn * cs) + 0.08 * (3 * sn - 4 * sn * sn * sn);
        c.add(first + i, static_cast<float>(gain * env * v));
        // The phase is summed step by step because the pitch varies; sin(2 pi hz t) with a
        // changing hz would swing the pitch further the longer the note lasts.
        phase += 2 * kPi * hz * vib / kRate;
    }
}

// Chord stab and bass: plucked harmonics, the higher ones dying first.
void addPluck(Canvas& c, double start, double hz, double length, double gain, double decay,
              int harmonics) {
    long first = Canvas::at(start), n = Canvas::at(length);
    std::vector<Phasor> partial;
    std::vector<double> amp, fall;
    for (int h = 1; h <= harmonics; ++h) {
        partial.emplace_back(hz * h);
        amp.push_back(1.0 / std::pow(h, 1.2));
        // Turns a rate of fall per second into a factor per sample. With a decay of 0.12 the first
        // harmonic falls at 13.3 per second and the sixth at 38.3, so the tone dulls as it rings.
        fall.push_back(std::exp(-(1.0 / decay + 5.0 * h) / kRate));
    }
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (size_t h = 0; h < partial.size(); ++h) {
            v += partial[h].next() * amp[h];
            amp[h] *= fall[h];
        }
        // A 3 ms rise and a 10 ms fall avoid clicks, the second because the note may still be
        // ringing when it is cut.
        double a = std::min(1.0, t / 0.003) * std::min(1.0, (length - t) / 0.01);
        c.add(first + i, static_cast<float>(gain * a * v));
    }
}

// Pad: two slightly detuned soft voices, slow to swell.
void addPad(Canvas& c, double start, double length, double hz, double gain) {
    // The 0.4 s release outlasts the bar: a pad held for 1.9 s fades until 2.3 s, under the 0.3 s
    // swell of the next bar's chord.
    long first = Canvas::at(start), n = Canvas::at(length + 0.4);
    std::vector<Phasor> partial;
    const double weight[] = {1.0, 0.25, 0.08};
    // Voices 0.46% apart beat slowly, about 1.2 times a second at middle C. One voice's three
    // harmonics are stored before the other's, which the k % 3 below relies on.
    for (double d : {0.9977, 1.0023}) {
        for (int h = 1; h <= 3; ++h) partial.emplace_back(hz * d * h);
    }
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = std::min(1.0, t / 0.3);
        if (t > length) env *= std::max(0.0, 1 - (t - length) / 0.4);
        double v = 0;
        for (size_t k = 0; k < partial.size(); ++k) v += weight[k % 3] * partial[k].next();
        c.add(first + i, static_cast<float>(gain * env * v));
    }
}

void addKick(Canvas& c, double start, double gain) {
    long first = Canvas::at(start), n = Canvas::at(0.3);
    double phase = 0;
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // The pitch drops from 145 Hz towards 45 Hz with a 30 ms time constant. The sine starts at
        // zero, so the kick needs no attack ramp.
        double hz = 45 + 100 * std::exp(-t / 0.03);
        double env = std::exp(-t / 0.09) * std::min(1.0, (0.3 - t) / 0.02);
        c.add(first + i, static_cast<float>(gain * env * std::sin(phase)));
        phase += 2 * kPi * hz / kRate;
    }
}

void addSnare(Canvas& c, double start, double gain, std::uint32_t seed) {
    long first = Canvas::at(start), n = Canvas::at(0.22);
    Noise noise(seed);
    Biquad bp;
    bp.bandpass(2200, 0.8);
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double body = std::sin(2 * kPi * 185 * t) * std::exp(-t / 0.04);
        double rattle = bp.process(noise.next()) * std::exp(-t / 0.06);
        double a = std::min(1.0, t / 0.001) * std::min(1.0, (0.22 - t) / 0.02);
        c.add(first + i, static_cast<float>(gain * a * (0.5 * body + 1.2 * rattle)));
    }
}

void addHat(Canvas& c, double start, double gain, double decay, std::uint32_t seed) {
    // After five decay times the hat is below 1% of its level, so it can stop without a closing
    // fade.
    long first = Canvas::at(start), n = Canvas::at(decay * 5);
    Noise noise(seed);
    Biquad hp1, hp2;
    hp1.highpass(7000, 0.7);
    hp2.highpass(7000, 0.7);
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double a = std::min(1.0, t / 0.0005) * std::exp(-t / decay);
        c.add(first + i, static_cast<float>(gain * a * hp2.process(hp1.process(noise.next()))));
    }
}

}  // namespace

double backgroundMusicSeconds() {
    return kLoop;
}

std::vector<float> backgroundMusic() {
    Canvas lead(kLoop, true), chords(kLoop, true), pad(kLoop, true), bass(kLoop, true),
        drums(kLoop, true), hats(kLoop, true);

    for (const Note& n : kMelody) {
        addLead(lead, at(n.beat), at(n.beats) * 0.92, noteHz(n.midi), 0.22);
    }

    // Drum hits take seeds in call order, so an added hit changes the noise of those after it. Bar
    // 0 uses ten, two for snares and eight for hats, and bar 1 starts at 0x5EED100A.
    std::uint32_t seed = 0x5EED1000u;
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& ch = kProgression[bar];
        double b0 = bar * 4.0;
        for (int e = 0; e < 4; ++e) {  // stabs on the off-beats
            for (int tone : ch.tones) {
                addPluck(chords, at(b0 + e + 0.5), noteHz(tone), 0.35, 0.09, 0.12, 6);
            }
        }
        for (int tone : ch.tones) addPad(pad, at(b0), at(4) - 0.1, noteHz(tone), 0.025);

        const Note bassLine[] = {{0, 1, ch.bass},
                                 {1.5, 0.5, ch.bass},
                                 {2, 1, ch.bass + 12},
                                 {3, 0.5, ch.bass + 7},
                                 {3.5, 0.5, ch.bass + 12}};
        for (const Note& n : bassLine) {
            addPluck(bass, at(b0 + n.beat), noteHz(n.midi), at(n.beats) * 0.95, 0.35, 0.25, 4);
        }

        addKick(drums, at(b0), 0.7);
        addKick(drums, at(b0 + 2), 0.7);
        if (bar % 4 == 3) addKick(drums, at(b0 + 3.5), 0.5);
        addSnare(drums, at(b0 + 1), 0.3, seed++);
        addSnare(drums, at(b0 + 3), 0.3, seed++);
        if (bar == kBars - 1) {  // a little fill leading back to the top
            addSnare(drums, at(b0 + 3.5), 0.2, seed++);
            addSnare(drums, at(b0 + 3.75), 0.25, seed++);
        }
        for (int e = 0; e < 8; ++e) {
            bool off = e % 2 == 1;
            addHat(hats, at(b0 + e * 0.5), off ? 0.16 : 0.09, off ? 0.035 : 0.015, seed++);
        }
    }

    // Mix to stereo: bass, drums and lead near the centre, chords a little left, hats a little
    // right; the lead's ping-pong echo wraps around the loop like everything else.
    const long n = lead.size();
    std::vector<float> out(static_cast<size_t>(n) * 2);
    auto put = [&](long i, double l, double r) {
        out[static_cast<size_t>(i) * 2] += static_cast<float>(l);
        out[static_cast<size_t>(i) * 2 + 1] += static_cast<float>(r);
    };
    const long echo = Canvas::at(at(0.75));
    for (long i = 0; i < n; ++i) {
        auto s = [&](const Canvas& c, long k) {
            // % keeps the sign of k, so an echo that looks back past the start is negative until n
            // is added. At i = 0 the first echo reads the lead 0.375 s before the loop's end.
            k %= n;
            if (k < 0) k += n;
            return static_cast<double>(c.samples()[static_cast<size_t>(k)]);
        };
        double centre = s(bass, i) + s(drums, i);
        double ld = s(lead, i);
        // The first echo, 0.375 s late, sits mostly on the right and the second, 0.75 s late,
        // mostly on the left.
        double e1 = s(lead, i - echo) * 0.3, e2 = s(lead, i - 2 * echo) * 0.15;
        double ch = s(chords, i), pd = s(pad, i), ht = s(hats, i);
        put(i, centre + 0.95 * ld + 0.15 * e1 + e2 + 0.75 * ch + pd + 0.55 * ht,
            centre + 0.95 * ld + e1 + 0.15 * e2 + 0.5 * ch + pd + 0.8 * ht);
    }
    return out;
}

}  // namespace soundgen
