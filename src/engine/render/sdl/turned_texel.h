#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/render/sdl/surface_blend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

// One output pixel of a sprite drawn turned on the window's surface: four premultiplied texels
// (words in the surface's byte order, alpha in the top byte) mixed bilinearly, then tinted and
// laid over the pixel there by `blend`.
//
// The mix is worked down the column first, exactly (16 bits a channel), then across the row
// with one bit dropped, in 2^-15 fixed point; both ways below do the very same arithmetic and
// give the same pixel. `wx`, `wy` are the weights of the right and lower taps in 256ths.
struct TurnedTexel {
    SurfaceBlend blend;
#if defined(__SSE2__)
    __m128i tint = _mm_set1_epi16(256);  // blend's tint in lanes: prepare() after setting it
#endif
    void prepare() {
#if defined(__SSE2__)
        tint = blend.tintLanes();
#endif
    }

    // The four taps mixed, as a premultiplied word, untinted.
    static std::uint32_t mix(std::uint32_t q00, std::uint32_t q01, std::uint32_t q10,
                             std::uint32_t q11, unsigned wx, unsigned wy) {
        constexpr std::uint32_t lanes = 0x00ff00ff;
        // Down: bytes 0 and 2 (then 1 and 3) in 16-bit lanes, at most 255 * 256 each.
        auto down = [&](std::uint32_t top, std::uint32_t bottom) {
            return ((top * (256 - wy) + bottom * wy) >> 1) & 0x7fff7fffu;
        };
        // Across: the lanes spread to 32 bits, where 32767 * 256 and its rounding still fit.
        auto across = [&](std::uint32_t left, std::uint32_t right) {
            const std::uint64_t l = std::uint64_t(left & 0xffff) | std::uint64_t(left >> 16) << 32;
            const std::uint64_t r = std::uint64_t(right & 0xffff) | std::uint64_t(right >> 16)
                                                                        << 32;
            return ((l * (256 - wx) + r * wx + 0x0000400000004000ull) >> 15) &
                   0x000000ff000000ffull;
        };
        const std::uint64_t even =
            across(down(q00 & lanes, q10 & lanes), down(q01 & lanes, q11 & lanes));
        const std::uint64_t odd = across(down((q00 >> 8) & lanes, (q10 >> 8) & lanes),
                                         down((q01 >> 8) & lanes, (q11 >> 8) & lanes));
        return std::uint32_t(even) | std::uint32_t(odd) << 8 | std::uint32_t(even >> 32) << 16 |
               std::uint32_t(odd >> 32) << 24;
    }

    // The whole pixel the portable way; false (and `pixel` untouched) where the tinted mix is
    // clear.
    bool drawPortable(std::uint32_t q00, std::uint32_t q01, std::uint32_t q10, std::uint32_t q11,
                      unsigned wx, unsigned wy, std::uint32_t& pixel) const {
        const std::uint32_t s = mix(q00, q01, q10, q11, wx, wy);
        if ((((s >> 24) * blend.tintA) >> 8) == 0) return false;
        pixel = blend.one(s, pixel);
        return true;
    }

#if defined(__SSE2__)
    // The same pixel with the four channels side by side in one register.
    bool drawSse2(std::uint32_t q00, std::uint32_t q01, std::uint32_t q10, std::uint32_t q11,
                  unsigned wx, unsigned wy, std::uint32_t& pixel) const {
        const __m128i zero = _mm_setzero_si128();
        const __m128i top = _mm_unpacklo_epi8(
            _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(q00)), _mm_cvtsi32_si128(int(q01))), zero);
        const __m128i bottom = _mm_unpacklo_epi8(
            _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(q10)), _mm_cvtsi32_si128(int(q11))), zero);
        // Down, exactly: left taps' channels in lanes 0-3, right taps' in 4-7; then halved.
        __m128i column = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - wy))),
                                       _mm_mullo_epi16(bottom, _mm_set1_epi16(short(wy))));
        column = _mm_srli_epi16(column, 1);
        // Across: each channel's left and right side by side, weighed and summed in one step.
        const __m128i pairs = _mm_unpacklo_epi16(column, _mm_srli_si128(column, 8));
        const __m128i weights = _mm_set1_epi32(int(wx << 16 | (256 - wx)));
        const __m128i mixed = _mm_srli_epi32(
            _mm_add_epi32(_mm_madd_epi16(pairs, weights), _mm_set1_epi32(1 << 14)), 15);
        const __m128i s = _mm_packs_epi32(mixed, zero);
        if (((unsigned(_mm_extract_epi16(s, 3)) * blend.tintA) >> 8) == 0) return false;
        const __m128i under = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(pixel)), zero);
        pixel = blend.packed(blend.over(s, under, tint));
        return true;
    }
#endif

    bool draw(std::uint32_t q00, std::uint32_t q01, std::uint32_t q10, std::uint32_t q11,
              unsigned wx, unsigned wy, std::uint32_t& pixel) const {
#if defined(__SSE2__)
        return drawSse2(q00, q01, q10, q11, wx, wy, pixel);
#else
        return drawPortable(q00, q01, q10, q11, wx, wy, pixel);
#endif
    }

    // A run of `n` pixels of a row whose four taps all lie inside the picture, so that none is
    // clamped: the taps' origin (s, t) in 16.16 texels of `pre` (rows `stride` bytes apart),
    // stepped by (ds, dt) a pixel. Each pixel comes out as `draw` gives it.
    // `raw`: the mixes are written as they are (premultiplied words, alpha on top, untinted)
    // instead of laid over the row, for a copy of the sprite turned.
    template <bool raw = false>
    void spanPortable(const std::uint8_t* pre, std::size_t stride, std::int64_t s, std::int64_t t,
                      std::int64_t ds, std::int64_t dt, std::uint32_t* row, int n) const {
        for (int k = 0; k < n; ++k, s += ds, t += dt) {
            const std::uint8_t* top =
                pre + std::size_t(t >> 16) * stride + std::size_t(s >> 16) * 4;
            const std::uint32_t q00 = word(top), q01 = word(top + 4), q10 = word(top + stride),
                                q11 = word(top + stride + 4);
            if (((q00 | q01 | q10 | q11) >> 24) == 0) continue;
            if constexpr (raw) {
                row[k] =
                    mix(q00, q01, q10, q11, unsigned((s >> 8) & 255), unsigned((t >> 8) & 255));
                continue;
            }
            drawPortable(q00, q01, q10, q11, unsigned((s >> 8) & 255), unsigned((t >> 8) & 255),
                         row[k]);
        }
    }

#if defined(__SSE2__)
    // The same run two pixels at a time: each pixel's two pairs of neighbouring taps loaded as
    // one 64-bit word each, the two mixes packed side by side and laid over in one step.
    template <bool raw = false>
    void spanSse2(const std::uint8_t* pre, std::size_t stride, std::int64_t s, std::int64_t t,
                  std::int64_t ds, std::int64_t dt, std::uint32_t* row, int n) const {
        const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi32(1 << 14);
        const __m128i alphas = _mm_set1_epi32(int(0xff000000u));
        const __m128i keep = _mm_set1_epi32(0x00ffffff),
                      mask = _mm_set1_epi32(int(blend.alphaMask));
        // One pixel's mix as four 32-bit channels, from its upper and lower pair of taps.
        auto mixed = [&](__m128i top, __m128i bottom, unsigned wx, unsigned wy) {
            top = _mm_unpacklo_epi8(top, zero);
            bottom = _mm_unpacklo_epi8(bottom, zero);
            __m128i column = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - wy))),
                                           _mm_mullo_epi16(bottom, _mm_set1_epi16(short(wy))));
            column = _mm_srli_epi16(column, 1);
            const __m128i pairs = _mm_unpacklo_epi16(column, _mm_srli_si128(column, 8));
            const __m128i weights = _mm_set1_epi32(int(wx << 16 | (256 - wx)));
            return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, weights), half), 15);
        };
        auto load = [](const std::uint8_t* p) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        };
        int k = 0;
        for (; k + 2 <= n; k += 2) {
            const std::int64_t s1 = s + ds, t1 = t + dt;
            const std::uint8_t* a = pre + std::size_t(t >> 16) * stride + std::size_t(s >> 16) * 4;
            const std::uint8_t* b =
                pre + std::size_t(t1 >> 16) * stride + std::size_t(s1 >> 16) * 4;
            const __m128i topA = load(a), bottomA = load(a + stride);
            const __m128i topB = load(b), bottomB = load(b + stride);
            const unsigned wxA = unsigned((s >> 8) & 255), wyA = unsigned((t >> 8) & 255);
            const unsigned wxB = unsigned((s1 >> 8) & 255), wyB = unsigned((t1 >> 8) & 255);
            s = s1 + ds;
            t = t1 + dt;
            // All eight taps clear: both pixels stay as they are.
            const __m128i any =
                _mm_or_si128(_mm_or_si128(topA, bottomA), _mm_or_si128(topB, bottomB));
            if ((_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(any, alphas), zero)) & 0xff) ==
                0xff)
                continue;
            const __m128i mix2 =
                _mm_packs_epi32(mixed(topA, bottomA, wxA, wyA), mixed(topB, bottomB, wxB, wyB));
            if constexpr (raw) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(row + k), _mm_packus_epi16(mix2, zero));
                continue;
            }
            const bool drawA = ((unsigned(_mm_extract_epi16(mix2, 3)) * blend.tintA) >> 8) != 0;
            const bool drawB = ((unsigned(_mm_extract_epi16(mix2, 7)) * blend.tintA) >> 8) != 0;
            if (!drawA && !drawB) continue;
            const __m128i under =
                _mm_unpacklo_epi8(load(reinterpret_cast<const std::uint8_t*>(row + k)), zero);
            const __m128i out = _mm_or_si128(
                _mm_and_si128(_mm_packus_epi16(blend.over(mix2, under, tint), zero), keep), mask);
            const std::uint32_t lo = std::uint32_t(_mm_cvtsi128_si32(out));
            const std::uint32_t hi = std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(out, 4)));
            if (drawA) row[k] = lo;
            if (drawB) row[k + 1] = hi;
        }
        spanPortable<raw>(pre, stride, s, t, ds, dt, row + k, n - k);
    }
#endif

    template <bool raw = false>
    void span(const std::uint8_t* pre, std::size_t stride, std::int64_t s, std::int64_t t,
              std::int64_t ds, std::int64_t dt, std::uint32_t* row, int n) const {
#if defined(__SSE2__)
        spanSse2<raw>(pre, stride, s, t, ds, dt, row, n);
#else
        spanPortable<raw>(pre, stride, s, t, ds, dt, row, n);
#endif
    }

  private:
    static std::uint32_t word(const std::uint8_t* p) {
        std::uint32_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
};

}  // namespace eng
