/*
 * Resamples a picture one axis at a time. For both directions tapsFor works out once which old
 * pixels feed a new one and with what weight, and resampleRgba then runs those two lists over the
 * pixels, summing across each old row and adding the result down into the new row. Sums are kept
 * in premultiplied floats, and colour is divided by alpha again at the very end.
 */
#include "engine/render/resample.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// The weights of the old pixels along one axis for each new one.
struct Tap {
    // Index of the first old pixel used; weights[k] belongs to old pixel first + k. The weights
    // add up to 1 apart from rounding, so a flat colour keeps its value.
    int first = 0;
    std::vector<float> weights;
};

std::vector<Tap> tapsFor(int from, int to) {
    std::vector<Tap> taps(static_cast<std::size_t>(to));
    const double step = double(from) / double(to);
    for (int i = 0; i < to; ++i) {
        Tap& tap = taps[std::size_t(i)];
        if (step > 1) {
            // Shrinking: the old pixels under [i, i + 1) in new units, by overlap.
            double a = i * step, b = (i + 1) * step;
            // The bound from - 1 matters when rounding puts b slightly above the old size, which
            // would otherwise add a pixel past the end.
            int first = int(std::floor(a)), last = std::min(from - 1, int(std::ceil(b)) - 1);
            tap.first = first;
            for (int j = first; j <= last; ++j) {
                double overlap = std::min(b, double(j + 1)) - std::max(a, double(j));
                tap.weights.push_back(float(overlap / step));
            }
        } else {
            // Growing (or the same size): bilinear between the two nearest pixel centres.
            double centre = (i + 0.5) * step - 0.5;
            int j = int(std::floor(centre));
            float w = float(centre - j);
            // Beyond the outermost pixel centres both neighbours clamp to the same pixel, which
            // then takes the full weight.
            int j0 = std::clamp(j, 0, from - 1), j1 = std::clamp(j + 1, 0, from - 1);
            tap.first = j0;
            if (j1 == j0) {
                tap.weights = {1.0f};
            } else {
                tap.weights = {1.0f - w, w};
            }
        }
    }
    return taps;
}

}  // namespace

std::vector<std::uint8_t> resampleRgba(const std::vector<std::uint8_t>& pixels, int width,
                                       int height, int toWidth, int toHeight) {
    if (width <= 0 || height <= 0 || toWidth <= 0 || toHeight <= 0 ||
        pixels.size() < std::size_t(width) * std::size_t(height) * 4)
        return {};
    const std::vector<Tap> across = tapsFor(width, toWidth), down = tapsFor(height, toHeight);
    std::vector<std::uint8_t> out(std::size_t(toWidth) * std::size_t(toHeight) * 4);
    // One old row resampled across, premultiplied; then rows summed down into `sum`.
    std::vector<float> row(std::size_t(toWidth) * 4), sum(row.size());
    for (int y = 0; y < toHeight; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        const Tap& vertical = down[std::size_t(y)];
        for (std::size_t k = 0; k < vertical.weights.size(); ++k) {
            const std::uint8_t* src =
                &pixels[std::size_t(vertical.first + int(k)) * std::size_t(width) * 4];
            for (int x = 0; x < toWidth; ++x) {
                const Tap& horizontal = across[std::size_t(x)];
                float acc[4] = {0, 0, 0, 0};
                for (std::size_t m = 0; m < horizontal.weights.size(); ++m) {
                    const std::uint8_t* p = src + std::size_t(horizontal.first + int(m)) * 4;
                    // Weighting by alpha here is the premultiplication: a clear pixel adds nothing
                    // to the colour sums, whatever its RGB bytes hold.
                    float wa = horizontal.weights[m] * float(p[3]);
                    acc[0] += float(p[0]) * wa;
                    acc[1] += float(p[1]) * wa;
                    acc[2] += float(p[2]) * wa;
                    acc[3] += wa;
                }
                float w = vertical.weights[k];
                float* s = &sum[std::size_t(x) * 4];
                for (int c = 0; c < 4; ++c) s[c] += acc[c] * w;
            }
        }
        std::uint8_t* dst = &out[std::size_t(y) * std::size_t(toWidth) * 4];
        for (int x = 0; x < toWidth; ++x) {
            const float* s = &sum[std::size_t(x) * 4];
            float a = s[3];
            std::uint8_t* d = dst + std::size_t(x) * 4;
            // No alpha means no colour to recover, and this also keeps the division below from
            // dividing by zero.
            if (a <= 0.0f) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            // The clamp comes before the 0.5 is added, so the largest value is 255.5, which
            // truncates to 255 and cannot wrap.
            for (int c = 0; c < 3; ++c)
                d[c] = std::uint8_t(std::clamp(s[c] / a, 0.0f, 255.0f) + 0.5f);
            d[3] = std::uint8_t(std::clamp(a, 0.0f, 255.0f) + 0.5f);
        }
    }
    return out;
}

}  // namespace eng
