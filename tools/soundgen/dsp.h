// Small synthesis toolkit for the sound generator: a seeded noise source, biquad filters, a sample
// canvas that can wrap around (for seamless loops), note helpers and level analysis.
#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double noteHz(double midi);

// Uniform white noise in [-1, 1) from a xorshift generator; the same seed gives the same noise.
class Noise {
  public:
    explicit Noise(std::uint32_t seed);
    float next();

  private:
    std::uint32_t state_;
};

// A sine of fixed frequency computed by rotating a phasor: one multiply-add per sample instead of
// a call to sin, for the music's many steady partials. Starts at phase 0.
class Phasor {
  public:
    explicit Phasor(double hz);
    double next() {
        double s = s_;
        double c = c_ * cw_ - s_ * sw_;
        s_ = s_ * cw_ + c_ * sw_;
        c_ = c;
        return s;
    }

  private:
    double c_ = 1, s_ = 0, cw_, sw_;
};

// Transposed direct form II biquad with the usual cookbook designs. Coefficients may be changed
// while it runs (for sweeps); the state is kept.
class Biquad {
  public:
    void lowpass(double hz, double q);
    void highpass(double hz, double q);
    void bandpass(double hz, double q);
    float process(float x);

  private:
    void set(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

// A mono sample buffer of fixed length. A looping canvas wraps writes past the end to the start,
// so a note that rings over the loop point is heard at the beginning, as it is when the loop
// plays again; a plain canvas drops them.
class Canvas {
  public:
    Canvas(double seconds, bool loop);
    void add(long index, float value);
    long size() const { return static_cast<long>(samples_.size()); }
    static long at(double seconds) { return static_cast<long>(seconds * kRate + 0.5); }
    std::vector<float>& samples() { return samples_; }
    const std::vector<float>& samples() const { return samples_; }

  private:
    std::vector<float> samples_;
    bool loop_;
};

// Attack (raised-cosine) then exponential decay with time constant `decay`.
double envAttackDecay(double t, double attack, double decay);

// A sine whose pitch glides exponentially from hz0 to hz1 over `glide` seconds, shaped by an
// attack/decay envelope and cut off (with a 5 ms fade) at `length`.
void addGlide(Canvas& c, double start, double length, double hz0, double hz1, double glide,
              double gain, double attack, double decay);

// An FM bell: carrier at hz, modulator at hz * ratio with an index that fades with the tone.
void addBell(Canvas& c, double start, double hz, double length, double gain, double ratio = 3.5,
             double index = 2.0, double decay = 0.35);

// Noise through a band-pass filter whose centre sweeps exponentially from hz0 to hz1.
void addNoiseSweep(Canvas& c, double start, double length, double hz0, double hz1, double q,
                   double gain, double attack, double decay, std::uint32_t seed);

// Levels of an interleaved signal.
struct Levels {
    double seconds = 0;
    double peak = 0;     // largest absolute sample
    double rms = 0;      // over the whole signal
    double loudest = 0;  // largest RMS over a 50 ms window: how loud the sound's body is
};
Levels analyse(const std::vector<float>& interleaved, int channels);

// Scales so that the loudest 50 ms window reaches `loudest`, but never lets the peak pass
// `ceiling`.
void normalise(std::vector<float>& interleaved, int channels, double loudest, double ceiling);

// Scales so that the RMS over the whole signal reaches `rms`, under the same peak ceiling: for
// the music, whose level is steady.
void normaliseRms(std::vector<float>& interleaved, int channels, double rms, double ceiling);

// Fades the last `seconds` linearly to silence so a sound never ends on a click.
void fadeTail(std::vector<float>& mono, double seconds);

double toDb(double amplitude);

}  // namespace soundgen
