#include "effects.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"

namespace soundgen {

namespace {

Mono done(Canvas& c) {
    Mono m = std::move(c.samples());
    fadeTail(m, 0.01);
    return m;
}

// A brass-like FM note: the modulation index follows the loudness, so the tone opens as it
// swells and darkens as it fades.
void addBrass(Canvas& c, double start, double hz, double length, double gain, double vibrato) {
    long first = Canvas::at(start), n = Canvas::at(length);
    double phaseC = 0, phaseM = 0;
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double rise = std::min(1.0, t / 0.04);
        double fall = std::min(1.0, (length - t) / 0.12);
        double env = rise * std::max(0.0, fall) * (0.8 + 0.2 * std::exp(-t / 0.15));
        double vib = 1.0 + vibrato * std::min(1.0, t / 0.3) * std::sin(2 * kPi * 5.5 * t);
        double mod = 2.2 * env * std::sin(phaseM);
        c.add(first + i, static_cast<float>(gain * env * std::sin(phaseC + mod)));
        phaseC += 2 * kPi * hz * vib / kRate;
        phaseM += 2 * kPi * hz * vib / kRate;
    }
}

// Formant voice: a glottal pulse train through three band-pass resonators whose frequencies
// move between vowel targets. `track` gives pitch, loudness and formants at time t.
struct VoiceFrame {
    double pitch, amp, f1, f2, f3;
};

template <typename Track>
void addVoice(Canvas& c, double start, double length, double gain, Track track) {
    long first = Canvas::at(start), n = Canvas::at(length);
    Biquad r1, r2, r3;
    Noise breath(0x5EED0021u);
    double phase = 0, previous = 0;
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        VoiceFrame f = track(t);
        if (i % 32 == 0) {
            r1.bandpass(f.f1, 6);
            r2.bandpass(f.f2, 9);
            r3.bandpass(f.f3, 11);
        }
        // Rosenberg-like pulse: a smooth rise, a quick fall, then a closed phase. Its first
        // difference (the flow's derivative, as the lips radiate it) lifts the upper harmonics
        // so the second and third formants are heard.
        double p = phase - std::floor(phase), g;
        if (p < 0.45) {
            g = 0.5 - 0.5 * std::cos(kPi * p / 0.45);
        } else if (p < 0.55) {
            g = std::cos(kPi * (p - 0.45) / 0.2);
        } else {
            g = 0;
        }
        double src = (g - previous) * 8 + 0.01 * breath.next();
        previous = g;
        auto x = static_cast<float>(src);
        double v = r1.process(x) + 0.9 * r2.process(x) + 0.6 * r3.process(x);
        c.add(first + i, static_cast<float>(gain * f.amp * v));
        phase += f.pitch / kRate;
    }
}

// Voice first, brought to a fixed peak, then the beep under it at a fixed share, so the two sit
// in the same balance whatever the resonators' gain.
Mono voiceOverBeep(Canvas& voice, double beepNote, double beepLength, double beepShare) {
    Levels lv = analyse(voice.samples(), 1);
    if (lv.peak > 0) {
        for (float& x : voice.samples()) x = static_cast<float>(x / lv.peak);
    }
    addBell(voice, 0.0, noteHz(beepNote), beepLength, beepShare, 1.0, 0.3, 0.35);
    return done(voice);
}

double lerp(double a, double b, double x) {
    return a + (b - a) * std::clamp(x, 0.0, 1.0);
}

double smooth(double t, double t0, double t1) {
    double x = std::clamp((t - t0) / (t1 - t0), 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

}  // namespace

Mono soundHitSimple() {
    Canvas c(0.16, false);
    addGlide(c, 0, 0.14, 900, 480, 0.05, 0.8, 0.001, 0.035);
    addNoiseSweep(c, 0, 0.03, 3000, 2000, 1.5, 0.5, 0.0005, 0.006, 0x5EED0001u);
    return done(c);
}

Mono soundStarUp() {
    Canvas c(0.9, false);
    const double notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
    for (int i = 0; i < 4; ++i) {
        addBell(c, 0.07 * i, noteHz(notes[i]), 0.9 - 0.07 * i, 0.5, 2.0, 1.2, 0.25);
        addBell(c, 0.07 * i + 0.01, noteHz(notes[i] + 12), 0.4, 0.12, 3.0, 0.5, 0.1);
    }
    addNoiseSweep(c, 0.15, 0.6, 6000, 11000, 4, 0.25, 0.05, 0.18, 0x5EED0002u);
    return done(c);
}

Mono soundHitStone() {
    Canvas c(0.35, false);
    // Inharmonic modes of a small hard block.
    const double modes[][3] = {
        {620, 0.5, 0.05}, {1430, 0.35, 0.03}, {2390, 0.25, 0.02}, {3710, 0.15, 0.012}};
    for (const auto& m : modes) addGlide(c, 0, 0.3, m[0], m[0], 0.01, m[1], 0.0005, m[2]);
    addGlide(c, 0, 0.25, 160, 90, 0.08, 0.6, 0.001, 0.06);
    addNoiseSweep(c, 0, 0.06, 2500, 1500, 1.2, 0.9, 0.0003, 0.012, 0x5EED0003u);
    return done(c);
}

Mono soundLevelCleared() {
    Canvas c(2.6, false);
    // Three pickup notes, then a held major chord with the melody reaching the top.
    const double g = 0.3;
    addBrass(c, 0.00, noteHz(67), 0.16, g, 0.0);          // G4
    addBrass(c, 0.17, noteHz(67), 0.16, g, 0.0);          // G4
    addBrass(c, 0.34, noteHz(67), 0.16, g, 0.0);          // G4
    addBrass(c, 0.52, noteHz(72), 0.5, g, 0.0);           // C5
    addBrass(c, 1.05, noteHz(76), 0.25, g, 0.0);          // E5
    addBrass(c, 1.32, noteHz(79), 1.25, g, 0.006);        // G5 held
    addBrass(c, 1.32, noteHz(72), 1.25, g * 0.7, 0.004);  // chord under it
    addBrass(c, 1.32, noteHz(76), 1.25, g * 0.7, 0.004);
    addBrass(c, 1.32, noteHz(60), 1.25, g * 0.6, 0.0);
    for (int i = 0; i < 6; ++i) {
        addBell(c, 1.32 + 0.08 * i, noteHz(84 + (i % 3) * 4), 0.8, 0.12, 3.5, 1.5, 0.2);
    }
    addNoiseSweep(c, 1.3, 1.2, 5000, 9000, 2, 0.12, 0.01, 0.4, 0x5EED0004u);  // cymbal-ish
    return done(c);
}

Mono soundLevelFailed() {
    Canvas c(2.3, false);
    // G4, F#4, F4, then a long E4 that sags in pitch as it fades.
    addBrass(c, 0.00, noteHz(67), 0.38, 0.35, 0.0);
    addBrass(c, 0.42, noteHz(66), 0.38, 0.35, 0.0);
    addBrass(c, 0.84, noteHz(65), 0.38, 0.35, 0.0);
    long first = Canvas::at(1.26), n = Canvas::at(1.0);
    double phaseC = 0, phaseM = 0;
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = std::min(1.0, t / 0.04) * std::exp(-t / 0.45) * std::min(1.0, (1.0 - t) / 0.1);
        double hz =
            noteHz(64 - 1.0 * smooth(t, 0.2, 1.0)) * (1 + 0.012 * std::sin(2 * kPi * 4.5 * t));
        double mod = 2.0 * env * std::sin(phaseM);
        c.add(first + i, static_cast<float>(0.4 * env * std::sin(phaseC + mod)));
        phaseC += 2 * kPi * hz / kRate;
        phaseM += 2 * kPi * hz / kRate;
    }
    // A soft low minor chord underneath.
    for (double note : {52.0, 55.0, 59.0}) addBell(c, 0.0, noteHz(note), 2.2, 0.12, 1.0, 0.6, 0.7);
    return done(c);
}

Mono soundRescue() {
    Canvas c(0.85, false);
    addGlide(c, 0, 0.22, noteHz(72), noteHz(84), 0.18, 0.55, 0.005, 0.12);
    addGlide(c, 0.2, 0.3, noteHz(84), noteHz(91), 0.1, 0.5, 0.005, 0.12);
    addBell(c, 0.32, noteHz(96), 0.5, 0.3, 2.0, 1.0, 0.15);
    addBell(c, 0.40, noteHz(100), 0.45, 0.25, 2.0, 1.0, 0.12);
    addNoiseSweep(c, 0.25, 0.5, 7000, 12000, 5, 0.3, 0.02, 0.15, 0x5EED0006u);
    return done(c);
}

Mono soundRowEliminator() {
    Canvas c(0.95, false);
    addNoiseSweep(c, 0, 0.9, 300, 7000, 2.5, 1.0, 0.08, 0.45, 0x5EED0007u);
    // A zipping sawtooth-like glide (a few harmonics) that rises with the noise.
    long n = Canvas::at(0.85);
    double phase = 0;
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double hz = 220 * std::exp(std::log(8.0) * t / 0.85);
        double env = envAttackDecay(t, 0.05, 0.35) * std::min(1.0, (0.85 - t) / 0.05);
        double v = 0;
        for (int h = 1; h <= 5; ++h) v += std::sin(h * phase) / h;
        c.add(i, static_cast<float>(0.12 * env * v));
        phase += 2 * kPi * hz / kRate;
    }
    return done(c);
}

Mono soundBomb() {
    Canvas c(1.6, false);
    addGlide(c, 0, 1.0, 110, 38, 0.35, 0.9, 0.002, 0.3);  // the thump
    // Rumbling noise whose low-pass closes as the blast dies.
    Noise noise(0x5EED0008u);
    Biquad lp1, lp2;
    long n = Canvas::at(1.55);
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        if (i % 16 == 0) {
            double cut = 200 + 5000 * std::exp(-t / 0.12);
            lp1.lowpass(cut, 0.7);
            lp2.lowpass(cut, 0.7);
        }
        double env = envAttackDecay(t, 0.003, 0.45) * std::min(1.0, (1.55 - t) / 0.25);
        c.add(i, static_cast<float>(1.4 * env * lp2.process(lp1.process(noise.next()))));
    }
    addNoiseSweep(c, 0, 0.15, 3000, 1200, 0.8, 0.5, 0.0005, 0.04, 0x5EED0108u);  // the crack
    return done(c);
}

Mono soundBubblePop() {
    Canvas c(0.15, false);
    addGlide(c, 0, 0.12, 380, 1500, 0.045, 0.9, 0.002, 0.04);
    addNoiseSweep(c, 0, 0.02, 4000, 4000, 2, 0.35, 0.0003, 0.004, 0x5EED0009u);
    return done(c);
}

Mono soundCageBlast() {
    Canvas c(0.9, false);
    // Metal bars: inharmonic FM clangs at a few pitches.
    addBell(c, 0.0, 523, 0.85, 0.35, 1.41, 4.0, 0.22);
    addBell(c, 0.005, 787, 0.7, 0.25, 1.41, 3.0, 0.16);
    addBell(c, 0.01, 1190, 0.5, 0.18, 2.76, 2.5, 0.1);
    addNoiseSweep(c, 0, 0.35, 4000, 900, 0.9, 1.0, 0.001, 0.07, 0x5EED000Au);
    addGlide(c, 0, 0.3, 180, 70, 0.15, 0.4, 0.002, 0.08);
    return done(c);
}

Mono soundExchange() {
    Canvas c(0.32, false);
    addGlide(c, 0, 0.28, 500, 1000, 0.2, 0.45, 0.01, 0.12);
    addGlide(c, 0.0, 0.28, 1000, 500, 0.2, 0.4, 0.01, 0.12);
    addNoiseSweep(c, 0, 0.2, 1500, 3000, 3, 0.2, 0.03, 0.06, 0x5EED000Bu);
    return done(c);
}

Mono soundHiddenReveal() {
    Canvas c(0.9, false);
    // A quick whole-tone run of soft bells with a shimmer (two slightly detuned voices).
    for (int i = 0; i < 6; ++i) {
        double note = 79 + 2 * i;
        double hz = noteHz(note);
        addBell(c, 0.045 * i, hz, 0.6, 0.25, 1.0, 1.6, 0.2);
        addBell(c, 0.045 * i + 0.003, hz * 1.006, 0.6, 0.2, 2.0, 0.8, 0.2);
    }
    addNoiseSweep(c, 0.0, 0.6, 3000, 10000, 6, 0.3, 0.1, 0.2, 0x5EED000Cu);
    return done(c);
}

Mono soundLazyHit() {
    Canvas c(0.6, false);
    long n = Canvas::at(0.55);
    double phase = 0;
    Biquad lp;
    lp.lowpass(900, 1.2);
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double hz = 210 * std::exp(-std::log(2.0) * std::min(t, 0.45) / 0.45) *
                    (1 + 0.06 * std::sin(2 * kPi * 7 * t));
        double env = envAttackDecay(t, 0.01, 0.2) * std::min(1.0, (0.55 - t) / 0.05);
        // Soft square (odd harmonics) for a hollow, rubbery tone.
        double v = std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5;
        c.add(i, static_cast<float>(0.6 * env * lp.process(static_cast<float>(v))));
        phase += 2 * kPi * hz / kRate;
    }
    addNoiseSweep(c, 0, 0.05, 600, 400, 1, 0.4, 0.001, 0.015, 0x5EED000Du);
    return done(c);
}

Mono soundPortal() {
    Canvas c(0.8, false);
    addNoiseSweep(c, 0, 0.45, 400, 3000, 4, 0.7, 0.15, 0.2, 0x5EED000Eu);
    // A swirling FM tone: the modulator runs slightly detuned so the timbre rotates.
    long n = Canvas::at(0.45);
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double hz = 300 * std::exp(std::log(3.0) * t / 0.45);
        double env = envAttackDecay(t, 0.15, 0.2) * std::min(1.0, (0.45 - t) / 0.05);
        double mod = 1.5 * std::sin(2 * kPi * (hz * 1.5 + 7) * t);
        c.add(i, static_cast<float>(0.35 * env * std::sin(2 * kPi * hz * t + mod)));
    }
    addBell(c, 0.33, noteHz(88), 0.45, 0.4, 3.0, 1.2, 0.15);
    addBell(c, 0.36, noteHz(95), 0.4, 0.2, 3.0, 1.0, 0.12);
    return done(c);
}

Mono soundShoot() {
    Canvas c(0.2, false);
    addGlide(c, 0, 0.16, 1400, 280, 0.12, 0.7, 0.001, 0.06);
    Noise noise(0x5EED000Fu);
    Biquad hp;
    hp.highpass(2500, 0.7);
    long n = Canvas::at(0.08);
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        c.add(i,
              static_cast<float>(0.5 * envAttackDecay(t, 0.001, 0.015) * hp.process(noise.next())));
    }
    return done(c);
}

Mono soundSpecialObject() {
    Canvas c(1.1, false);
    addBell(c, 0.0, noteHz(88), 1.0, 0.45, 3.5, 1.4, 0.3);     // E6
    addBell(c, 0.12, noteHz(95), 0.95, 0.4, 3.5, 1.4, 0.3);    // B6
    addBell(c, 0.12, noteHz(83), 0.95, 0.15, 1.0, 0.5, 0.35);  // B5 body
    return done(c);
}

Mono soundButton() {
    Canvas c(0.07, false);
    addGlide(c, 0, 0.06, 1800, 1200, 0.03, 0.6, 0.0005, 0.012);
    addGlide(c, 0, 0.06, 600, 500, 0.03, 0.4, 0.0005, 0.018);
    addNoiseSweep(c, 0, 0.01, 5000, 5000, 2, 0.3, 0.0002, 0.002, 0x5EED0011u);
    return done(c);
}

Mono soundStar(int n) {
    Canvas c(1.0, false);
    // Star 1: C6; star 2: E6; star 3: G6 with the octave added. Each rings over a soft fifth.
    const double root[] = {84, 88, 91};
    int k = std::clamp(n, 1, 3) - 1;
    double note = root[k];
    addBell(c, 0.0, noteHz(note), 0.95, 0.45, 2.0, 1.5, 0.3);
    addBell(c, 0.0, noteHz(note - 5), 0.9, 0.15, 1.0, 0.4, 0.3);
    addBell(c, 0.05, noteHz(note + 12), 0.5, 0.12 + 0.05 * k, 3.0, 0.8, 0.12);
    if (k == 2) addBell(c, 0.1, noteHz(note + 17), 0.7, 0.15, 2.0, 1.0, 0.2);
    addNoiseSweep(c, 0.02, 0.4, 8000, 12000, 6, 0.15 + 0.05 * k, 0.02, 0.1, 0x5EED0012u + k);
    return done(c);
}

Mono soundReady() {
    Canvas c(0.8, false);
    // "re-dy": /r/ glides into /e/, a short closure for the /d/, then /i/; pitch rises a little.
    addVoice(c, 0.0, 0.62, 0.5, [](double t) {
        VoiceFrame f{};
        f.pitch = 170 + 40 * smooth(t, 0.3, 0.6);
        double onset = smooth(t, 0.0, 0.04), end = 1 - smooth(t, 0.5, 0.62);
        double closure = 1 - 0.85 * (smooth(t, 0.2, 0.24) - smooth(t, 0.27, 0.31));
        f.amp = onset * end * closure;
        double e = smooth(t, 0.02, 0.1), i = smooth(t, 0.26, 0.34);
        f.f1 = lerp(lerp(400, 530, e), 280, i);
        f.f2 = lerp(lerp(1300, 1850, e), 2300, i);
        f.f3 = lerp(lerp(1700, 2500, e), 3000, i);
        return f;
    });
    return voiceOverBeep(c, 69, 0.75, 0.3);  // A4 beep beneath
}

Mono soundGo() {
    Canvas c(0.7, false);
    // "go": a brief /g/ burst, then /o/ rounding towards /u/; pitch high and falling.
    addNoiseSweep(c, 0.0, 0.03, 1500, 1200, 2, 0.5, 0.001, 0.008, 0x5EED0016u);
    addVoice(c, 0.02, 0.55, 0.6, [](double t) {
        VoiceFrame f{};
        f.pitch = 240 - 70 * smooth(t, 0.05, 0.5);
        f.amp = smooth(t, 0.0, 0.03) * (1 - smooth(t, 0.38, 0.55));
        double u = smooth(t, 0.15, 0.45);
        f.f1 = lerp(500, 330, u);
        f.f2 = lerp(900, 750, u);
        f.f3 = lerp(2450, 2300, u);
        return f;
    });
    return voiceOverBeep(c, 81, 0.65, 0.3);  // A5 beep beneath, an octave up
}

}  // namespace soundgen
