#pragma once

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

// One output pixel of a sprite drawn turned on the window's surface: four premultiplied texels
// mixed bilinearly, tinted and laid over the pixel already there. Texels and pixels are 32-bit
// words in the surface's own byte order, colour in the low three bytes and alpha (texels) or
// nothing (pixels) in the top one, so no channel is moved on the way.
//
// The mix is worked down the column first, exactly (16 bits a channel), then across the row
// with one bit dropped, in 15ths-of-a-bit fixed point; both ways below do the very same
// arithmetic and give the same pixel.
struct TurnedTexel {
    // The tint, premultiplied, in 256ths (0..256), by byte of the surface's order; `a` its alpha.
    unsigned tint0 = 256, tint1 = 256, tint2 = 256, tintA = 256;
    bool additive = false;
    std::uint32_t alphaMask = 0;  // the surface's alpha bits, set on every pixel written

    // The mixed texel's alpha once tinted, 0..255 (0: the pixel is left alone), and its colour.
    // `wx`, `wy` are the weights of the right and lower taps in 256ths (0..255).
    unsigned mix(std::uint32_t q00, std::uint32_t q01, std::uint32_t q10, std::uint32_t q11,
                 unsigned wx, unsigned wy, unsigned& c0, unsigned& c1, unsigned& c2) const {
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
        c0 = (unsigned(even) * tint0) >> 8;
        c2 = (unsigned(even >> 32) * tint2) >> 8;
        c1 = (unsigned(odd) * tint1) >> 8;
        return (unsigned(odd >> 32) * tintA) >> 8;
    }

    // The pixel `under` with the mix laid over it (the portable way).
    std::uint32_t over(std::uint32_t under, unsigned a, unsigned c0, unsigned c1,
                       unsigned c2) const {
        const unsigned d0 = under & 255, d1 = (under >> 8) & 255, d2 = (under >> 16) & 255;
        unsigned r0, r1, r2;
        if (additive) {
            r0 = d0 + c0;
            r1 = d1 + c1;
            r2 = d2 + c2;
        } else {
            const unsigned k = 255 - a;
            r0 = c0 + (d0 * k + 127) / 255;
            r1 = c1 + (d1 * k + 127) / 255;
            r2 = c2 + (d2 * k + 127) / 255;
        }
        return std::min(255u, r0) | std::min(255u, r1) << 8 | std::min(255u, r2) << 16 | alphaMask;
    }

    // The whole pixel the portable way; false (and `pixel` untouched) where the mix is clear.
    bool drawPortable(std::uint32_t q00, std::uint32_t q01, std::uint32_t q10, std::uint32_t q11,
                      unsigned wx, unsigned wy, std::uint32_t& pixel) const {
        unsigned c0, c1, c2;
        const unsigned a = mix(q00, q01, q10, q11, wx, wy, c0, c1, c2);
        if (a == 0) return false;
        pixel = over(pixel, a, c0, c1, c2);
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
        const __m128i tint =
            _mm_setr_epi16(short(tint0), short(tint1), short(tint2), short(tintA), 0, 0, 0, 0);
        const __m128i source =
            _mm_srli_epi16(_mm_mullo_epi16(_mm_packs_epi32(mixed, zero), tint), 8);
        const unsigned a = unsigned(_mm_extract_epi16(source, 3));
        if (a == 0) return false;
        const __m128i under = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(pixel)), zero);
        __m128i out;
        if (additive) {
            out = _mm_add_epi16(source, under);
        } else {
            // under * (255 - a) / 255, rounded: (v + 128 + ((v + 128) >> 8)) >> 8 is exact here.
            __m128i v = _mm_add_epi16(_mm_mullo_epi16(under, _mm_set1_epi16(short(255 - a))),
                                      _mm_set1_epi16(128));
            v = _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
            out = _mm_add_epi16(source, v);
        }
        pixel = (std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(out, zero))) & 0x00ffffffu) |
                alphaMask;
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
};

}  // namespace eng
