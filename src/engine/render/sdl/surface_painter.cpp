#include "engine/render/sdl/surface_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "engine/assets/texture2d.h"
#include "engine/render/resample.h"
#include "engine/render/sdl/turned_texel.h"

namespace eng {
namespace {

// Floor and ceiling of a / b for b != 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) == (b < 0))) ++q;
    return q;
}

// A texel's four bytes as one word, the first in the low byte.
std::uint32_t texelAt(const std::uint8_t* p) {
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Asks for the cache line holding p ahead of its use; only a hint.
void prefetch(const std::uint8_t* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// Narrows [first, last] to the x where 0 <= start + step * x <= most.
void keepInside(std::int64_t start, std::int64_t step, std::int64_t most, int& first, int& last) {
    if (first > last) return;
    std::int64_t lo = first, hi = last;
    if (step == 0) {
        if (start < 0 || start > most) last = first - 1;
        return;
    }
    if (step > 0) {
        lo = std::max(lo, ceilDiv(-start, step));
        hi = std::min(hi, floorDiv(most - start, step));
    } else {
        lo = std::max(lo, ceilDiv(most - start, step));
        hi = std::min(hi, floorDiv(-start, step));
    }
    if (lo > hi) {
        last = first - 1;
        return;
    }
    first = int(lo);
    last = int(hi);
}

std::int64_t fixedOf(double v) {
    return std::int64_t(std::llround(v * 65536.0));
}

std::uint32_t bitsOf(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// A 1:1 blit's rows are short runs far apart, and between two frames they have usually left
// the cache: the picture's and the surface's rows a few ahead are asked for while one is laid.
constexpr int kRowsAhead = 4;

void prefetchRow(const std::uint32_t* row, std::size_t n) {
    const std::uint8_t* at = reinterpret_cast<const std::uint8_t*>(row);
    for (std::size_t i = 0; i < n * 4; i += 64) prefetch(at + i);
    prefetch(at + n * 4 - 1);
}

}  // namespace

void SurfacePainter::newFrame() {
    ++frame_;
    if (turnedPixels_ > turnedBudget()) trim();
}

long long SurfacePainter::turnedBudget() const {
    // The copies a mascot's bones and a spinning bubble cycle through, kept whole: one made
    // again each time it comes round costs a sampling per frame.
    return std::max(kTurnedBudget, surfacePixels_ * 5 / 2);
}

void SurfacePainter::trim() {
    // The copies used longest ago go (one made again is the same picture).
    {
        std::vector<std::pair<unsigned long long, const TurnKey*>> byUse;
        for (const auto& [key, copy] : turned_) byUse.push_back({copy.lastUsed, &key});
        std::sort(byUse.begin(), byUse.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<TurnKey> gone;
        long long left = turnedPixels_;
        const long long keep = turnedBudget() * 3 / 4;
        for (const auto& [used, key] : byUse) {
            if (left <= keep) break;
            const Turned& copy = turned_.at(*key);
            left -= (long long)copy.words.size();
            gone.push_back(*key);
        }
        for (const TurnKey& key : gone) turned_.erase(key);
        turnedPixels_ = left;
    }
}

bool SurfacePainter::samplable(const Texture2D& texture) {
    const int tw = texture.getPixelsWide(), th = texture.getPixelsHigh();
    return !texture.getPixels().empty() && tw > 0 && th > 0 && tw <= 32767 && th <= 32767;
}

bool SurfacePainter::placeCopy(const Texture2D& texture, const Rect& sourceRect, bool rotated,
                               const Size& size, const AffineTransform& t, bool flipX, TurnKey& key,
                               PixelRect& dst) const {
    if (!preTurned_ || !samplable(texture) || !(size.width > 0 && size.height > 0) ||
        std::fabs(t.determinant()) < 1e-9f)
        return false;
    // The quad's linear part as a turn times what is left, the turn to the nearest step.
    const double turn = std::atan2(double(t.b), double(t.a));
    const double cs = std::cos(turn), sn = std::sin(turn);
    const double la = std::hypot(double(t.a), double(t.b));
    const double lc = cs * t.c + sn * t.d, ld = -sn * t.c + cs * t.d;
    const double most = 1 << 20;
    if (!(la * kScaleSteps < most && std::fabs(lc) * kScaleSteps < most &&
          std::fabs(ld) * kScaleSteps < most))
        return false;
    key = TurnKey{texture.getSerial(),
                  sourceRect.origin.x,
                  sourceRect.origin.y,
                  sourceRect.size.width,
                  sourceRect.size.height,
                  size.width,
                  size.height,
                  rotated,
                  flipX,
                  int(std::lround(la * kScaleSteps)),
                  int(std::lround(lc * kScaleSteps)),
                  int(std::lround(ld * kScaleSteps)),
                  int(std::lround(turn / kTurnStep))};
    if (key.turn == -180) key.turn = 180;
    AffineTransform toTurned;
    int w = 0, h = 0;
    if (!turnedGrid(key, size, toTurned, w, h)) return false;
    // Laid with its centre on the quad's, to the nearest whole pixel.
    const Vec2 centre = t.apply(Vec2(size.width / 2, size.height / 2));
    if (!(std::fabs(centre.x) < 1e6f && std::fabs(centre.y) < 1e6f)) return false;
    dst = PixelRect{int(std::lround(centre.x - float(w / 2))),
                    int(std::lround(centre.y - float(h / 2))), w, h};
    return true;
}

bool SurfacePainter::turnedGrid(const TurnKey& key, const Size& size, AffineTransform& toTurned,
                                int& w, int& h) {
    // The copy's linear part from the key alone, so that the copy depends on nothing else.
    const double turn = double(key.turn) * kTurnStep;
    const double cs = std::cos(turn), sn = std::sin(turn);
    const double la = key.la / double(kScaleSteps), lc = key.lc / double(kScaleSteps),
                 ld = key.ld / double(kScaleSteps);
    const double a = cs * la, b = sn * la, c = cs * lc - sn * ld, d = sn * lc + cs * ld;
    const double ex = (std::fabs(a) * size.width + std::fabs(c) * size.height) / 2;
    const double ey = (std::fabs(b) * size.width + std::fabs(d) * size.height) / 2;
    if (!(ex < 512 && ey < 512)) return false;
    w = 2 * int(std::ceil(ex)) + 2;
    h = 2 * int(std::ceil(ey)) + 2;
    // Quad -> the copy's pixels, the quad's centre at the copy's centre.
    toTurned = AffineTransform{float(a),
                               float(b),
                               float(c),
                               float(d),
                               float(w / 2 - (a * size.width + c * size.height) / 2),
                               float(h / 2 - (b * size.width + d * size.height) / 2)};
    return std::fabs(toTurned.determinant()) >= 1e-9f;
}

std::uint32_t SurfacePainter::word(const std::uint8_t* rgba) const {
    std::uint32_t word = std::uint32_t(rgba[3]) << 24;
    for (int c = 0; c < 3; ++c)
        word |= std::uint32_t((rgba[c] * unsigned(rgba[3]) + 127) / 255) << (8 * order_.byteOf[c]);
    return word;
}

SurfaceBlend SurfacePainter::blendFor(Color4B tint, bool additive) const {
    SurfaceBlend blend;
    const unsigned ta = tint.a + (tint.a >> 7);
    const unsigned tintOf[3] = {(tint.r * ta) / 255, (tint.g * ta) / 255, (tint.b * ta) / 255};
    unsigned* tintAt[3] = {&blend.tint0, &blend.tint1, &blend.tint2};
    for (int c = 0; c < 3; ++c) *tintAt[order_.byteOf[c]] = tintOf[c];
    blend.tintA = ta;
    blend.additive = additive;
    blend.alphaMask = alphaMask_;
    return blend;
}

void SurfacePainter::Words::resize(std::size_t n) {
    words_.reset();
    size_ = 0;
    if (n == 0) return;
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    const std::size_t bytes = n * sizeof(std::uint32_t);
    void* at = nullptr;
    if (bytes >= kHugePage / 2) {
        // Whole huge pages, asked for; a system that gives none keeps ordinary ones.
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        at = std::aligned_alloc(kHugePage, rounded);
#if defined(__linux__)
        if (at) madvise(at, rounded, MADV_HUGEPAGE);
#endif
    } else {
        at = std::malloc(bytes);
    }
    if (!at) throw std::bad_alloc();
    words_.reset(static_cast<std::uint32_t*>(at));
    size_ = n;
}

void SurfacePainter::Words::Free::operator()(std::uint32_t* p) const {
    std::free(p);
}

void SurfacePainter::keepShown(const void* id, const std::vector<std::uint8_t>& rgba, int w,
                               int h) {
    if (rgba.size() != std::size_t(w) * std::size_t(h) * 4) return;
    Shown& shown = shown_[id];
    shown.w = w;
    shown.h = h;
    shown.words.resize(std::size_t(w) * std::size_t(h));
    std::uint32_t* words = shown.words.data();
    shown.opaque = true;
    for (std::size_t i = 0; i < shown.words.size(); ++i) {
        words[i] = word(&rgba[i * 4]);
        shown.opaque = shown.opaque && rgba[i * 4 + 3] == 255;
    }
}

namespace {

// `src` of a picture of `w` x `h` words laid at `dst` over the surface, inside the clip;
// `opaque`: every word of the picture is opaque.
void blitWords(const SurfacePixels& surface, const std::uint32_t* words, int w, int h, bool opaque,
               const PixelRect& src, const PixelRect& dst, const SurfaceBlend& blend, int clipX0,
               int clipY0, int clipX1, int clipY1) {
    const int x0 = std::max({dst.x, clipX0, 0, dst.x - src.x});
    const int y0 = std::max({dst.y, clipY0, 0, dst.y - src.y});
    const int x1 = std::min({dst.x + dst.w, clipX1, surface.w, dst.x - src.x + w});
    const int y1 = std::min({dst.y + dst.h, clipY1, surface.h, dst.y - src.y + h});
    if (x0 >= x1 || y0 >= y1) return;
    const std::size_t n = std::size_t(x1 - x0);
    auto from = [&](int y) {
        return words + std::size_t(src.y + y - dst.y) * std::size_t(w) +
               std::size_t(src.x + x0 - dst.x);
    };
    // The first rows asked for together, then each a few ahead of the one laid.
    for (int y = y0; y < std::min(y1, y0 + kRowsAhead); ++y) {
        prefetchRow(from(y), n);
        prefetchRow(surface.row(y) + x0, n);
    }
    // An opaque picture laid plain (a background) covers what is under it: a copy.
    const bool copy = opaque && blend.plain();
    for (int y = y0; y < y1; ++y) {
        if (y + kRowsAhead < y1) {
            prefetchRow(from(y + kRowsAhead), n);
            prefetchRow(surface.row(y + kRowsAhead) + x0, n);
        }
        if (copy) {
            blend.opaqueRow(from(y), surface.row(y) + x0, n);
        } else {
            blend.row(from(y), surface.row(y) + x0, n);
        }
    }
}

}  // namespace

bool SurfacePainter::blitShown(const SurfacePixels& surface, const void* id, const PixelRect& src,
                               const PixelRect& dst, Color4B tint, bool additive) {
    auto found = shown_.find(id);
    if (found == shown_.end()) return false;
    const Shown& shown = found->second;
    blitWords(surface, shown.words.data(), shown.w, shown.h, shown.opaque, src, dst,
              blendFor(tint, additive), clipX0_, clipY0_, clipX1_, clipY1_);
    return true;
}

void SurfacePainter::forgetTexture(std::uint64_t serial) {
    sources_.erase(serial);
    for (auto it = turned_.begin(); it != turned_.end();) {
        if (it->first.texture == serial) {
            turnedPixels_ -= (long long)it->second.words.size();
            it = turned_.erase(it);
        } else {
            ++it;
        }
    }
}

const SurfacePainter::Source& SurfacePainter::source(const Texture2D& texture, int x, int y, int w,
                                                     int h, int copyW, int copyH) {
    std::vector<Source>& copies =
        sources_[texture.getSerial()]
                [(std::uint64_t(unsigned(x)) << 48) | (std::uint64_t(unsigned(y)) << 32) |
                 (std::uint64_t(unsigned(w)) << 16) | unsigned(h)];
    for (const Source& copy : copies)
        if (copy.w == copyW && copy.h == copyH) return copy;
    const std::vector<std::uint8_t>& texels = texture.getPixels();
    const std::size_t tw = std::size_t(texture.getPixelsWide());
    std::vector<std::uint8_t> region(std::size_t(w) * std::size_t(h) * 4);
    for (int row = 0; row < h; ++row) {
        const std::uint8_t* from = &texels[(std::size_t(y + row) * tw + std::size_t(x)) * 4];
        std::copy(from, from + std::size_t(w) * 4, &region[std::size_t(row) * std::size_t(w) * 4]);
    }
    if (copyW != w || copyH != h) region = resampleRgba(region, w, h, copyW, copyH);
    // Premultiplied, each channel where the surface keeps it and alpha in the top byte.
    for (std::size_t at = 0; at + 3 < region.size(); at += 4) {
        const std::uint32_t packed = word(&region[at]);
        std::memcpy(&region[at], &packed, sizeof packed);
    }
    copies.push_back({copyW, copyH, std::move(region)});
    return copies.back();
}

bool SurfacePainter::prepare(const Texture2D& texture, const Rect& sourceRect, bool rotated,
                             const Size& size, const AffineTransform& t, bool flipX,
                             Sampling& sampling) {
    const int tw = texture.getPixelsWide(), th = texture.getPixelsHigh();
    // Output pixel -> quad coordinates (u right, v up) -> texel coordinates, both affine, in
    // 16.16 fixed point: a pixel's coordinates are the row's start plus x steps, exactly.
    const AffineTransform inv = t.inverse();
    const float pw = sourceRect.size.width, ph = sourceRect.size.height;
    const float qx = pw / size.width, qy = ph / size.height;
    // Quad (u, v) -> upright picture (col, row): col = u qx (mirrored: pw - u qx), row = ph - v qy.
    AffineTransform picture{flipX ? -qx : qx, 0, 0, -qy, flipX ? pw : 0, ph};
    // Upright picture -> texel: stored rotated, the column runs down and the row leftwards.
    AffineTransform stored =
        rotated ? AffineTransform{0, 1, -1, 0, sourceRect.origin.x + ph, sourceRect.origin.y}
                : AffineTransform{1, 0, 0, 1, sourceRect.origin.x, sourceRect.origin.y};
    const AffineTransform toTexel = stored.concat(picture).concat(inv);
    // The stored region in the texture, for clamping samples to the frame's own pixels.
    const float storedW = rotated ? ph : pw, storedH = rotated ? pw : ph;
    const int sx0 = std::clamp(int(std::floor(sourceRect.origin.x)), 0, tw - 1);
    const int sy0 = std::clamp(int(std::floor(sourceRect.origin.y)), 0, th - 1);
    const int sx1 = std::clamp(int(std::ceil(sourceRect.origin.x + storedW)) - 1, sx0, tw - 1);
    const int sy1 = std::clamp(int(std::ceil(sourceRect.origin.y + storedH)) - 1, sy0, th - 1);
    // How many output pixels one texel spans along each of the picture's axes. A sprite shown
    // much smaller than its picture is drawn from a copy of its pixels shrunk once, by area, to
    // about the size shown (a step of a quarter octave at or above it, so that a sprite that
    // breathes keeps its copy): every output pixel then stands for the texels it covers rather
    // than for four of them, and the taps stay close together in memory.
    const AffineTransform toOutput = toTexel.inverse();
    const float acrossX = std::hypot(toOutput.a, toOutput.b);
    const float acrossY = std::hypot(toOutput.c, toOutput.d);
    const int regionW = sx1 - sx0 + 1, regionH = sy1 - sy0 + 1;
    auto shrunkSide = [](int side, float shown) {
        // The largest 2^(-k/4) at or above `shown`; below two steps the picture is kept.
        float keep = 1;
        for (int k = 1; k < 40 && std::exp2(-0.25f * float(k)) >= shown; ++k)
            keep = std::exp2(-0.25f * float(k));
        if (keep > 0.75f) return side;
        return std::max(1, int(std::lround(float(side) * keep)));
    };
    const int copyW = shrunkSide(regionW, acrossX), copyH = shrunkSide(regionH, acrossY);
    const Source& from = source(texture, sx0, sy0, regionW, regionH, copyW, copyH);
    if (from.pixels.size() != std::size_t(copyW) * std::size_t(copyH) * 4) return false;
    sampling.source = &from;
    sampling.inv = inv;
    // Output pixel -> the copy's own pixels.
    sampling.toCopy =
        AffineTransform{float(copyW) / float(regionW), 0, 0, float(copyH) / float(regionH), 0, 0}
            .concat(AffineTransform::translation(-float(sx0), -float(sy0)))
            .concat(toTexel);
    sampling.uA = fixedOf(inv.a);
    sampling.vB = fixedOf(inv.b);
    sampling.uMax = fixedOf(size.width);
    sampling.vMax = fixedOf(size.height);
    sampling.sA = fixedOf(sampling.toCopy.a);
    sampling.tB = fixedOf(sampling.toCopy.b);
    sampling.lastX = copyW - 1;
    sampling.lastY = copyH - 1;
    return true;
}

void SurfacePainter::sample(const Sampling& sampling, int x0, int y0, int x1, int y1,
                            const SurfacePixels* surface, std::uint32_t* into,
                            const TurnedTexel* mixer) {
    const std::vector<std::uint8_t>& pre = sampling.source->pixels;
    const AffineTransform& inv = sampling.inv;
    const AffineTransform& toCopy = sampling.toCopy;
    const std::int64_t sA = sampling.sA, tB = sampling.tB;
    const int lastX = sampling.lastX, lastY = sampling.lastY;
    const std::size_t stride = std::size_t(lastX + 1) * 4;
    // The taps of a turned, shrunk sprite land all over its region, and between two frames the
    // region has usually left the cache: asking for all of it up front, in order, costs far less
    // than waiting for each tap's line in turn.
    for (std::size_t at = 0; at < pre.size(); at += 64) prefetch(&pre[at]);
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* row =
            surface ? surface->row(y) : into + std::size_t(y - y0) * (x1 - x0) - x0;
        // At pixel centres (x + 0.5, y + 0.5); the row's values at x = 0.
        const double py = double(y) + 0.5;
        const std::int64_t u0 = fixedOf(inv.c * py + inv.tx + inv.a * 0.5);
        const std::int64_t v0 = fixedOf(inv.d * py + inv.ty + inv.b * 0.5);
        // Texel coordinates less half a texel: the bilinear taps' origin.
        const std::int64_t s0 = fixedOf(toCopy.c * py + toCopy.tx + toCopy.a * 0.5 - 0.5);
        const std::int64_t t0 = fixedOf(toCopy.d * py + toCopy.ty + toCopy.b * 0.5 - 0.5);
        // Only the pixels whose centres fall inside the quad: 0 <= u < uMax and 0 <= v < vMax.
        int xs = x0, xe = x1 - 1;
        keepInside(u0, sampling.uA, sampling.uMax - 1, xs, xe);
        keepInside(v0, sampling.vB, sampling.vMax - 1, xs, xe);
        // Where no tap needs clamping, a run drawn by the mixer's fast way; the edges by hand.
        int is = xs, ie = xe;
        keepInside(s0, sA, std::int64_t(lastX) * 65536 - 1, is, ie);
        keepInside(t0, tB, std::int64_t(lastY) * 65536 - 1, is, ie);
        if (is <= ie) {
            const std::int64_t s = s0 + sA * is, t = t0 + tB * is;
            if (mixer) {
                mixer->span(pre.data(), stride, s, t, sA, tB, row + is, ie - is + 1);
            } else {
                TurnedTexel().span<true>(pre.data(), stride, s, t, sA, tB, row + is, ie - is + 1);
            }
        } else {
            is = xe + 1;
            ie = xe;
        }
        for (int x = xs; x <= xe; ++x) {
            if (x == is) x = ie + 1;
            if (x > xe) break;
            const std::int64_t fs = s0 + sA * x, ft = t0 + tB * x;
            const int ix = int(fs >> 16), iy = int(ft >> 16);
            const unsigned wx = unsigned((fs >> 8) & 255), wy = unsigned((ft >> 8) & 255);
            const int cx0 = std::clamp(ix, 0, lastX), cx1 = std::clamp(ix + 1, 0, lastX);
            const int cy0 = std::clamp(iy, 0, lastY), cy1 = std::clamp(iy + 1, 0, lastY);
            const std::uint8_t* top = &pre[std::size_t(cy0) * stride];
            const std::uint8_t* bottom = &pre[std::size_t(cy1) * stride];
            const std::uint32_t q00 = texelAt(top + std::size_t(cx0) * 4),
                                q01 = texelAt(top + std::size_t(cx1) * 4),
                                q10 = texelAt(bottom + std::size_t(cx0) * 4),
                                q11 = texelAt(bottom + std::size_t(cx1) * 4);
            if (((q00 | q01 | q10 | q11) >> 24) == 0) continue;  // all four taps clear
            if (mixer) {
                mixer->draw(q00, q01, q10, q11, wx, wy, row[x]);
            } else {
                row[x] = TurnedTexel::mix(q00, q01, q10, q11, wx, wy);
            }
        }
    }
}

std::size_t SurfacePainter::TurnKeyHash::operator()(const TurnKey& k) const {
    std::size_t h = std::size_t(k.texture);
    for (std::uint32_t v :
         {bitsOf(k.rx), bitsOf(k.ry), bitsOf(k.rw), bitsOf(k.rh), bitsOf(k.w), bitsOf(k.h),
          std::uint32_t(k.la), std::uint32_t(k.lc), std::uint32_t(k.ld), std::uint32_t(k.turn),
          std::uint32_t(k.rotated) << 1 | std::uint32_t(k.flipX)})
        h = h * 1000003u ^ std::size_t(v);
    return h;
}

const SurfacePainter::Turned* SurfacePainter::preTurned(const Texture2D& texture,
                                                        const TurnKey& key, const Size& size) {
    auto found = turned_.find(key);
    if (found != turned_.end()) {
        found->second.lastUsed = frame_;
        return &found->second;
    }
    AffineTransform toTurned;
    int w = 0, h = 0;
    if (!turnedGrid(key, size, toTurned, w, h)) return nullptr;
    // Twice the budget within a frame at most: past it, the copies used longest ago go now.
    if (turnedPixels_ + (long long)w * h > 2 * turnedBudget()) trim();
    Sampling sampling;
    if (!prepare(texture, Rect(key.rx, key.ry, key.rw, key.rh), key.rotated, size, toTurned,
                 key.flipX, sampling))
        return nullptr;
    scratch_.assign(std::size_t(w) * std::size_t(h), 0);
    sample(sampling, 0, 0, w, h, nullptr, scratch_.data(), nullptr);
    Turned made;
    made.w = w;
    made.h = h;
    made.lastUsed = frame_;
    made.rows.resize(std::size_t(h));
    std::size_t kept = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = &scratch_[std::size_t(y) * std::size_t(w)];
        int from = 0, to = w;
        while (from < to && row[from] >> 24 == 0) ++from;
        while (to > from && row[to - 1] >> 24 == 0) --to;
        made.rows[std::size_t(y)] = {from, to, kept};
        kept += std::size_t(to - from);
    }
    made.words.resize(kept);
    for (int y = 0; y < h; ++y) {
        const Turned::Row& row = made.rows[std::size_t(y)];
        std::copy(&scratch_[std::size_t(y) * std::size_t(w) + std::size_t(row.from)],
                  &scratch_[std::size_t(y) * std::size_t(w) + std::size_t(row.to)],
                  made.words.begin() + std::ptrdiff_t(row.at));
    }
    turnedPixels_ += (long long)kept;
    return &(turned_[key] = std::move(made));
}

bool SurfacePainter::drawTurned(const SurfacePixels& surface, const Texture2D& texture,
                                const Rect& sourceRect, bool rotated, const Size& size,
                                const AffineTransform& t, Color4B tint, bool additive, bool flipX) {
    if (!surface.pixels || std::fabs(t.determinant()) < 1e-9f) return false;
    if (!samplable(texture)) return false;
    const Rect box = t.apply(Rect(0, 0, size.width, size.height));
    if (!(std::fabs(box.getMinX()) < 1e6f && std::fabs(box.getMaxX()) < 1e6f &&
          std::fabs(box.getMinY()) < 1e6f && std::fabs(box.getMaxY()) < 1e6f))
        return true;
    surfacePixels_ = (long long)surface.w * surface.h;
    const SurfaceBlend blend = blendFor(tint, additive);
    TurnKey key;
    PixelRect dst;
    if (placeCopy(texture, sourceRect, rotated, size, t, flipX, key, dst)) {
        if (const Turned* copy = preTurned(texture, key, size)) {
            // In each row only where the copy is not clear. Its pixels depend on the key and
            // the place alone: the draw queue's box of a turned quad holds them all.
            const int cx0 = std::max(0, clipX0_), cx1 = std::min(surface.w, clipX1_);
            const int top = std::max({0, clipY0_, dst.y});
            const int bottom = std::min({surface.h, clipY1_, dst.y + dst.h});
            for (int y = top; y < bottom; ++y) {
                if (y + kRowsAhead < bottom) {
                    const Turned::Row& ahead = copy->rows[std::size_t(y + kRowsAhead - dst.y)];
                    const int l = std::max(cx0, dst.x + ahead.from);
                    const int r = std::min(cx1, dst.x + ahead.to);
                    if (l < r) {
                        prefetchRow(copy->at(l - dst.x, y + kRowsAhead - dst.y),
                                    std::size_t(r - l));
                        prefetchRow(surface.row(y + kRowsAhead) + l, std::size_t(r - l));
                    }
                }
                const Turned::Row& row = copy->rows[std::size_t(y - dst.y)];
                const int left = std::max(cx0, dst.x + row.from);
                const int right = std::min(cx1, dst.x + row.to);
                if (left >= right) continue;
                blend.row(copy->at(left - dst.x, y - dst.y), surface.row(y) + left,
                          std::size_t(right - left));
            }
            return true;
        }
    }
    const int x0 = std::max({0, clipX0_, int(std::floor(box.getMinX()))});
    const int y0 = std::max({0, clipY0_, int(std::floor(box.getMinY()))});
    const int x1 = std::min({surface.w, clipX1_, int(std::ceil(box.getMaxX())) + 1});
    const int y1 = std::min({surface.h, clipY1_, int(std::ceil(box.getMaxY())) + 1});
    if (x0 >= x1 || y0 >= y1) return true;
    Sampling sampling;
    if (!prepare(texture, sourceRect, rotated, size, t, flipX, sampling)) return false;
    TurnedTexel mix;
    mix.blend = blend;
    mix.prepare();
    sample(sampling, x0, y0, x1, y1, &surface, nullptr, &mix);
    return true;
}

}  // namespace eng
