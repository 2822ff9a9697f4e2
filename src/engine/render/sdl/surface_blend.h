#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Eight pixels at a time where the processor has AVX2, chosen as the program runs (the build
// itself asks for no more than SSE2).
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && \
    !defined(__EMSCRIPTEN__)
#define MQ_SURFACE_BLEND_AVX2 1
#include <immintrin.h>
#endif

namespace eng {

// A row of premultiplied pixels laid 1:1 over a row of the window's surface, tinted: what an
// upright sprite shown at the size it was resampled to costs. Both are 32-bit words in the
// surface's own byte order, colour in the low three bytes; the sprite's alpha in the top byte.
// Blended: colour + under * (255 - alpha) / 255, rounded; additive: colour + under, at most 255.
struct SurfaceBlend {
    // The tint, premultiplied, in 256ths (0..256), by byte of the surface's order; `a` its alpha.
    unsigned tint0 = 256, tint1 = 256, tint2 = 256, tintA = 256;
    bool additive = false;
    std::uint32_t alphaMask = 0;  // the surface's alpha bits, set on every pixel written

    std::uint32_t one(std::uint32_t s, std::uint32_t under) const {
        const unsigned c0 = ((s & 255) * tint0) >> 8, c1 = (((s >> 8) & 255) * tint1) >> 8,
                       c2 = (((s >> 16) & 255) * tint2) >> 8, a = ((s >> 24) * tintA) >> 8;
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

    void rowPortable(const std::uint32_t* from, std::uint32_t* to, std::size_t n) const {
        for (std::size_t i = 0; i < n; ++i)
            if (from[i] >> 24 != 0 || additive) to[i] = one(from[i], to[i]);
    }

#if defined(__SSE2__)
    // `one` for the pixels in 16-bit lanes (one or two, channels in surface order): `s` the
    // sprite's, `under` the surface's, `tint` the tint in the same lanes.
    __m128i over(__m128i s, __m128i under, __m128i tint) const {
        s = _mm_srli_epi16(_mm_mullo_epi16(s, tint), 8);
        if (additive) return _mm_add_epi16(s, under);
        // under * (255 - a) / 255, rounded: (v + 128 + ((v + 128) >> 8)) >> 8 is exact here.
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
        __m128i v = _mm_add_epi16(_mm_mullo_epi16(under, _mm_sub_epi16(_mm_set1_epi16(255), a)),
                                  _mm_set1_epi16(128));
        v = _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
        return _mm_add_epi16(s, v);
    }
    __m128i tintLanes() const {
        return _mm_setr_epi16(short(tint0), short(tint1), short(tint2), short(tintA), short(tint0),
                              short(tint1), short(tint2), short(tintA));
    }
    // Bytes of 16-bit lanes back into words: colour kept, the alpha byte the surface's.
    std::uint32_t packed(__m128i lanes) const {
        return (std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, _mm_setzero_si128()))) &
                0x00ffffffu) |
               alphaMask;
    }

    // Four pixels at a time, two to a register half; the same arithmetic as `one`.
    void rowSse2(const std::uint32_t* from, std::uint32_t* to, std::size_t n) const {
        const __m128i zero = _mm_setzero_si128(), tint = tintLanes();
        const __m128i keep = _mm_set1_epi32(0x00ffffff), mask = _mm_set1_epi32(int(alphaMask));
        // Untinted, four opaque pixels are a copy.
        const bool copyOpaque = plain();
        const __m128i opaque = _mm_set1_epi32(255);
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            const __m128i alpha = _mm_srli_epi32(s, 24);
            // Four clear pixels change nothing under a blend.
            if (!additive && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff) continue;
            if (copyOpaque && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque)) == 0xffff) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                                 _mm_or_si128(_mm_and_si128(s, keep), mask));
                continue;
            }
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
            const __m128i lo = over(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), tint);
            const __m128i hi = over(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), tint);
            const __m128i out = _mm_or_si128(_mm_and_si128(_mm_packus_epi16(lo, hi), keep), mask);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), out);
        }
        rowPortable(from + i, to + i, n - i);
    }
#endif

#if defined(MQ_SURFACE_BLEND_AVX2)
    // `over` for four pixels (two to each 128-bit half) in 16-bit lanes.
    __attribute__((target("avx2"))) __m256i over8(__m256i s, __m256i under, __m256i tint) const {
        s = _mm256_srli_epi16(_mm256_mullo_epi16(s, tint), 8);
        if (additive) return _mm256_add_epi16(s, under);
        const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xff), 0xff);
        __m256i v =
            _mm256_add_epi16(_mm256_mullo_epi16(under, _mm256_sub_epi16(_mm256_set1_epi16(255), a)),
                             _mm256_set1_epi16(128));
        v = _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_srli_epi16(v, 8)), 8);
        return _mm256_add_epi16(s, v);
    }

    // Eight pixels at a time; the same arithmetic as `one`.
    __attribute__((target("avx2"))) void rowAvx2(const std::uint32_t* from, std::uint32_t* to,
                                                 std::size_t n) const {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i tint = _mm256_broadcastsi128_si256(tintLanes());
        const __m256i keep = _mm256_set1_epi32(0x00ffffff),
                      mask = _mm256_set1_epi32(int(alphaMask));
        const bool copyOpaque = plain();
        const __m256i opaque = _mm256_set1_epi32(255);
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
            const __m256i alpha = _mm256_srli_epi32(s, 24);
            if (!additive && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) continue;
            if (copyOpaque && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, opaque)) == -1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i),
                                    _mm256_or_si256(_mm256_and_si256(s, keep), mask));
                continue;
            }
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
            const __m256i lo =
                over8(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), tint);
            const __m256i hi =
                over8(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), tint);
            const __m256i out =
                _mm256_or_si256(_mm256_and_si256(_mm256_packus_epi16(lo, hi), keep), mask);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), out);
        }
        if (i == n) return;
        // The last one to seven pixels the same way, loaded and stored under a mask (a short
        // row, as a bubble's are, would otherwise spend most of its time on them one by one).
        const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i inside = _mm256_cmpgt_epi32(_mm256_set1_epi32(int(n - i)), lane);
        const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(from + i), inside);
        const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(to + i), inside);
        const __m256i lo =
            over8(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), tint);
        const __m256i hi =
            over8(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), tint);
        __m256i out = _mm256_or_si256(_mm256_and_si256(_mm256_packus_epi16(lo, hi), keep), mask);
        // Under a blend a clear pixel keeps what is under it, as the pixel-by-pixel rows do.
        if (!additive)
            out = _mm256_blendv_epi8(out, d, _mm256_cmpeq_epi32(_mm256_srli_epi32(s, 24), zero));
        _mm256_maskstore_epi32(reinterpret_cast<int*>(to + i), inside, out);
    }

    static bool haveAvx2() {
        static const bool have = __builtin_cpu_supports("avx2");
        return have;
    }
#endif

    // Whether every opaque pixel is laid as it is: no tint, no adding.
    bool plain() const {
        return !additive && tint0 == 256 && tint1 == 256 && tint2 == 256 && tintA == 256;
    }
    // `row` for a row of opaque pixels under a plain blend: each is its colour and the
    // surface's alpha bits, whatever lies under it.
    void opaqueRow(const std::uint32_t* from, std::uint32_t* to, std::size_t n) const {
        std::size_t i = 0;
#if defined(MQ_SURFACE_BLEND_AVX2)
        if (n >= 8 && haveAvx2()) i = opaqueRowAvx2(from, to, n);
#endif
        for (; i < n; ++i) to[i] = (from[i] & 0x00ffffffu) | alphaMask;
    }
#if defined(MQ_SURFACE_BLEND_AVX2)
    // Eight at a time; returns how many were laid.
    __attribute__((target("avx2"))) std::size_t opaqueRowAvx2(const std::uint32_t* from,
                                                              std::uint32_t* to,
                                                              std::size_t n) const {
        const __m256i keep = _mm256_set1_epi32(0x00ffffff),
                      mask = _mm256_set1_epi32(int(alphaMask));
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i),
                                _mm256_or_si256(_mm256_and_si256(s, keep), mask));
        }
        return i;
    }
#endif

    void row(const std::uint32_t* from, std::uint32_t* to, std::size_t n) const {
#if defined(MQ_SURFACE_BLEND_AVX2)
        if (n >= 8 && haveAvx2()) {
            rowAvx2(from, to, n);
            return;
        }
#endif
#if defined(__SSE2__)
        rowSse2(from, to, n);
#else
        rowPortable(from, to, n);
#endif
    }
};

}  // namespace eng
