/*
 * Builds sounds by adding tones and filtered noise into a Canvas, then measures and scales the
 * finished buffer. The add functions turn seconds into sample indices, shape each sample with an
 * attack/decay envelope and a tail fade, and leave wrapping or dropping to Canvas::add. Since they
 * sum into the buffer, sounds can be layered. Both normalise functions take their gain from
 * analyse, so they belong after the last layer is in.
 */
#include "dsp.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

double noteHz(double midi) {
    // Twelve notes double the frequency, so 81 gives 880 Hz; fractional notes work too and give
    // smooth pitch bends.
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// Zero is replaced because shifts and xors of zero stay zero, which would make the output a
// constant -1.
Noise::Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}

float Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 2147483648.0 - 1.0);
}

// Stores the cosine and sine of the angle advanced per sample, which next() uses to rotate. At
// 11025 Hz that is a quarter turn, giving 0, 1, 0, -1.
Phasor::Phasor(double hz)
    : cw_(std::cos(2 * kPi * hz / kRate)), sw_(std::sin(2 * kPi * hz / kRate)) {}

// Dividing by a0 here lets process() leave it out. z1_ and z2_ are not touched, so a running
// filter can be retuned without a restart.
void Biquad::set(double b0, double b1, double b2, double a0, double a1, double a2) {
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Biquad::lowpass(double hz, double q) {
    // The clamp holds the frequency between 10 and 19845 Hz, so w stays inside (0, pi) and alpha
    // stays positive for a positive q.
    double w = 2 * kPi * std::clamp(hz, 10.0, kRate * 0.45) / kRate;
    double alpha = std::sin(w) / (2 * q), cw = std::cos(w);
    set((1 - cw) / 2, 1 - cw, (1 - cw) / 2, 1 + alpha, -2 * cw, 1 - alpha);
}

void Biquad::highpass(double hz, double q) {
    double w = 2 * kPi * std::clamp(hz, 10.0, kRate * 0.45) / kRate;
    double alpha = std::sin(w) / (2 * q), cw = std::cos(w);
    set((1 + cw) / 2, -(1 + cw), (1 + cw) / 2, 1 + alpha, -2 * cw, 1 - alpha);
}

// With alpha as the outer coefficients the gain at the centre is 1 whatever q is; a higher q
// narrows the band and so lets less noise through.
void Biquad::bandpass(double hz, double q) {
    double w = 2 * kPi * std::clamp(hz, 10.0, kRate * 0.45) / kRate;
    double alpha = std::sin(w) / (2 * q), cw = std::cos(w);
    set(alpha, 0, -alpha, 1 + alpha, -2 * cw, 1 - alpha);
}

float Biquad::process(float x) {
    double y = b0_ * x + z1_;
    // The order matters: z1_ needs the old z2_, so it must be updated first.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return static_cast<float>(y);
}

Canvas::Canvas(double seconds, bool loop)
    : samples_(static_cast<size_t>(at(seconds))), loop_(loop) {}

void Canvas::add(long index, float value) {
    long n = size();
    if (n == 0) return;
    if (loop_) {
        index %= n;
        // The remainder keeps the sign of index: with n = 100, -1 stays -1 and becomes 99 here.
        if (index < 0) index += n;
    } else if (index < 0 || index >= n) {
        return;
    }
    samples_[static_cast<size_t>(index)] += value;
}

double envAttackDecay(double t, double attack, double decay) {
    if (t < 0) return 0;
    // Rises from 0 to 1 and meets the decay at exactly 1, so there is no step at t = attack. An
    // attack of 0 never reaches this division.
    if (t < attack) return 0.5 - 0.5 * std::cos(kPi * t / attack);
    return std::exp(-(t - attack) / decay);
}

namespace {

// Gain of the last 5 ms before `length`, so every helper ends at zero.
double tailFade(double t, double length) {
    double left = length - t;
    return left >= 0.005 ? 1.0 : std::max(0.0, left / 0.005);
}

}  // namespace

void addGlide(Canvas& c, double start, double length, double hz0, double hz1, double glide,
              double gain, double attack, double decay) {
    long first = Canvas::at(start), n = Canvas::at(length);
    // The rate is logarithmic, so hz0 and hz1 must both be positive. For 900 to 480 over 0.05 s, k
    // * 0.05 is log(480/900), which lands on 480; min() then holds that pitch.
    double phase = 0, k = std::log(hz1 / hz0) / std::max(glide, 1e-4);
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double hz = hz0 * std::exp(k * std::min(t, glide));
        double a = gain * envAttackDecay(t, attack, decay) * tailFade(t, length);
        c.add(first + i, static_cast<float>(a * std::sin(phase)));
        // Phase is accumulated because the frequency changes; sin(2 * pi * hz * t) would jump
        // ahead or back as hz moved.
        phase += 2 * kPi * hz / kRate;
    }
}

void addBell(Canvas& c, double start, double hz, double length, double gain, double ratio,
             double index, double decay) {
    long first = Canvas::at(start), n = Canvas::at(length);
    double wc = 2 * kPi * hz / kRate, wm = wc * ratio;
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = envAttackDecay(t, 0.002, decay) * tailFade(t, length);
        // The index decays faster than the loudness (0.6 of its time constant), so overtones die
        // first and the bell ends close to a pure sine.
        double mod = index * std::exp(-t / (decay * 0.6)) * std::sin(wm * i);
        c.add(first + i, static_cast<float>(gain * env * std::sin(wc * i + mod)));
    }
}

void addNoiseSweep(Canvas& c, double start, double length, double hz0, double hz1, double q,
                   double gain, double attack, double decay, std::uint32_t seed) {
    long first = Canvas::at(start), n = Canvas::at(length);
    Noise noise(seed);
    Biquad f;
    double k = std::log(hz1 / hz0) / length;
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // Retuning every 16 samples, about 0.36 ms, saves the trigonometry on the rest. It
        // includes i = 0, so the filter is set before its first sample.
        if (i % 16 == 0) f.bandpass(hz0 * std::exp(k * t), q);
        double a = gain * envAttackDecay(t, attack, decay) * tailFade(t, length);
        c.add(first + i, static_cast<float>(a * f.process(noise.next())));
    }
}

Levels analyse(const std::vector<float>& s, int channels) {
    Levels lv;
    if (s.empty() || channels < 1) return lv;
    size_t frames = s.size() / static_cast<size_t>(channels);
    lv.seconds = static_cast<double>(frames) / kRate;
    double sum = 0;
    for (float x : s) {
        lv.peak = std::max(lv.peak, static_cast<double>(std::fabs(x)));
        sum += static_cast<double>(x) * x;
    }
    lv.rms = std::sqrt(sum / static_cast<double>(s.size()));
    // Sliding 50 ms window, stepped by 5 ms.
    size_t win = static_cast<size_t>(0.05 * kRate) * static_cast<size_t>(channels);
    // 220.5 truncates to 220 frames; multiplying by channels afterwards keeps every window
    // starting on a whole frame.
    size_t step = static_cast<size_t>(0.005 * kRate) * static_cast<size_t>(channels);
    // A signal shorter than 50 ms is measured as one window, so loudest then equals rms.
    if (win > s.size()) win = s.size();
    for (size_t begin = 0; begin + win <= s.size(); begin += step) {
        double w = 0;
        for (size_t i = begin; i < begin + win; ++i) w += static_cast<double>(s[i]) * s[i];
        lv.loudest = std::max(lv.loudest, std::sqrt(w / static_cast<double>(win)));
    }
    return lv;
}

void normalise(std::vector<float>& s, int channels, double loudest, double ceiling) {
    Levels lv = analyse(s, channels);
    if (lv.peak <= 0 || lv.loudest <= 0) return;
    // The smaller gain wins. With loudest 0.1, peak 0.5 and targets 0.2 and 0.8, the choice is
    // between 2 and 1.6; 1.6 puts the peak at 0.8 and leaves the body at 0.16.
    double g = std::min(loudest / lv.loudest, ceiling / lv.peak);
    for (float& x : s) x = static_cast<float>(x * g);
}

void normaliseRms(std::vector<float>& s, int channels, double rms, double ceiling) {
    Levels lv = analyse(s, channels);
    // A silent signal is left as it is, since its levels would be divisors below.
    if (lv.peak <= 0 || lv.rms <= 0) return;
    double g = std::min(rms / lv.rms, ceiling / lv.peak);
    for (float& x : s) x = static_cast<float>(x * g);
}

void fadeTail(std::vector<float>& mono, double seconds) {
    size_t n = std::min(mono.size(), static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        // Runs backwards from the last sample, which is multiplied by 0. A buffer shorter than the
        // fade is faded over its whole length.
        mono[mono.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / n);
    }
}

double toDb(double amplitude) {
    // Zero has no logarithm, so -200 serves as the floor for silence; 0.5 gives about -6 dB.
    return amplitude > 0 ? 20.0 * std::log10(amplitude) : -200.0;
}

}  // namespace soundgen
