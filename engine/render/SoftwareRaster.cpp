#include "render/SoftwareRaster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define GOLF_RASTER_AVX2 1
#endif

namespace eng::raster {

namespace {

// Pixels a vector row handles at a time: 1 (none), 4 (SSE2) or 8 (AVX2, where the processor
// has it).
int maxVectorWidth() {
#if defined(GOLF_RASTER_AVX2)
    static const int width = __builtin_cpu_supports("avx2") ? 8 : 4;
    return width;
#elif defined(__SSE2__)
    return 4;
#else
    return 1;
#endif
}
int gVectorWidth = maxVectorWidth();
bool gVectorRows = gVectorWidth > 1;

// x / 255 rounded, for x in 0..255*255.
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// The x interval (of pixel centres) where 0 <= a + b*x < 1.
inline bool unitInterval(float a, float b, float& lo, float& hi) {
    if (b == 0.f) return a >= 0.f && a < 1.f;
    float t0 = -a / b, t1 = (1.f - a) / b;
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    return lo < hi;
}

struct Source {
    const uint8_t* pixels = nullptr;
    int pitch = 0;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;  // texels of the source rectangle, inclusive
};

// A texel coordinate in 16.16 fixed point (upright rows step their column in it).
inline int64_t toFixed(float v) {
    // Rounded half away from zero, as llround does, without its library call (rows call it).
    const double x = std::clamp(static_cast<double>(v) * 65536.0, -4.0e18, 4.0e18);
    return static_cast<int64_t>(x >= 0 ? x + 0.5 : x - 0.5);
}

// A texel coordinate as a texel index within [lo, hi]; clamped before the conversion, since a
// picture drawn hugely scaled puts it far beyond what an int holds (and NaN gives lo).
inline int texelIndex(float v, int lo, int hi) {
    if (!(v >= static_cast<float>(lo))) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int>(v);
}

// The texel row an upright row of pixels reads.
inline const uint32_t* texelRow(const Source& s, float ty) {
    return reinterpret_cast<const uint32_t*>(
        s.pixels + static_cast<ptrdiff_t>(texelIndex(ty, s.minY, s.maxY)) * s.pitch);
}

// 0..255 as 0..256, so that "* w >> 8" stands for "* w / 255" (within one step).
inline uint32_t widen(uint32_t v) {
    return v + (v >> 7);
}

// Blends one straight-alpha colour (channels r, g, b, alpha a, all 0..255) into a pixel.
template <bool kAdditive>
inline void blendPixel(uint8_t* d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if constexpr (kAdditive) {
        const uint32_t w = widen(a);
        d[0] = static_cast<uint8_t>(std::min<uint32_t>(255, d[0] + ((r * w) >> 8)));
        d[1] = static_cast<uint8_t>(std::min<uint32_t>(255, d[1] + ((g * w) >> 8)));
        d[2] = static_cast<uint8_t>(std::min<uint32_t>(255, d[2] + ((b * w) >> 8)));
    } else if (a == 255) {
        d[0] = static_cast<uint8_t>(r), d[1] = static_cast<uint8_t>(g), d[2] = static_cast<uint8_t>(b),
        d[3] = 255;
    } else {
        const uint32_t inv = 255 - a;
        d[0] = static_cast<uint8_t>(div255(r * a + d[0] * inv));
        d[1] = static_cast<uint8_t>(div255(g * a + d[1] * inv));
        d[2] = static_cast<uint8_t>(div255(b * a + d[2] * inv));
        d[3] = static_cast<uint8_t>(a + div255(d[3] * inv));
    }
}

// Straight-alpha "over" of a source pixel with alpha a (already including any fade) on a packed
// 32-bit pixel (alpha in the top byte), two channels per multiply: each colour channel becomes
// (s*w + d*(256-w)) >> 8 with w = a widened to 0..256, and the alpha (255*w + da*(256-w)) >> 8,
// so that an opaque target stays opaque. The vector rows below compute exactly the same.
inline uint32_t over(uint32_t d, uint32_t src, uint32_t a) {
    const uint32_t w = widen(a), iw = 256 - w;
    const uint32_t s = src | 0xFF000000u;
    const uint32_t rb = (((s & 0x00FF00FFu) * w + (d & 0x00FF00FFu) * iw) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((s >> 8) & 0x00FF00FFu) * w + ((d >> 8) & 0x00FF00FFu) * iw) & 0xFF00FF00u;
    return rb | ag;
}

inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void store32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

enum Tint { kNoTint, kFadeOnly, kColour };

// Red and blue swapped: a picture's pixel as the pixel of a target kept in the other order.
inline uint32_t swapRedBlue(uint32_t px) {
    return (px & 0xFF00FF00u) | ((px >> 16) & 0xFFu) | ((px & 0xFFu) << 16);
}

// One row of pixels. kUpright: the row reads a single texel row (no turn), fetched once.
// kBgra: the target keeps red and blue the other way round from the picture. Texel i of the row is sampled at
// (tx + i*dtx, ty + i*dty) from the row's unclipped start, so that a row drawn in pieces (clipped to parts of
// the target) gives the same pixels as the whole row: `first` is the index of the first pixel drawn.
template <bool kTextured, bool kAdditive, int kTint, bool kUpright, bool kBgra>
void fillRow(uint8_t* dst, int first, int count, const Source& s, float tx, float ty, float dtx, float dty,
             const Color4B& tint) {
    if constexpr (!kTextured) {
        // The tint arrives in the target's order.
        for (int i = 0; i < count; ++i, dst += 4) blendPixel<kAdditive>(dst, tint.r, tint.g, tint.b, tint.a);
        return;
    } else {
        const uint32_t tr = widen(tint.r), tg = widen(tint.g), tb = widen(tint.b), ta = widen(tint.a);
        // Locals, so that writes through the byte pointer do not force reloads.
        const uint8_t* const pixels = s.pixels;
        const int pitch = s.pitch, minX = s.minX, maxX = s.maxX, minY = s.minY, maxY = s.maxY;
        const uint8_t* row =
            pixels + static_cast<ptrdiff_t>(
                         std::clamp(static_cast<int>(ty + static_cast<float>(first) * dty), minY, maxY)) *
                         pitch;
        // Along an upright row the texel column steps in 16.16 fixed point.
        const int64_t fx = toFixed(tx), fdx = toFixed(dtx);
        for (int i = first, end = first + count; i < end; ++i, dst += 4) {
            const float fi = static_cast<float>(i);
            int ix;
            if constexpr (kUpright)
                ix = static_cast<int>(std::clamp<int64_t>((fx + i * fdx) >> 16, minX, maxX));
            else
                ix = std::clamp(static_cast<int>(tx + fi * dtx), minX, maxX);
            if constexpr (!kUpright)
                row = pixels +
                      static_cast<ptrdiff_t>(std::clamp(static_cast<int>(ty + fi * dty), minY, maxY)) * pitch;
            uint32_t px = load32(row + static_cast<ptrdiff_t>(ix) * 4);
            uint32_t a = px >> 24;
            if constexpr (kTint != kNoTint) a = (a * ta) >> 8;
            if (a == 0) continue;
            if constexpr (kAdditive || kTint == kColour) {
                uint32_t r = px & 0xFF, g = (px >> 8) & 0xFF, b = (px >> 16) & 0xFF;
                if constexpr (kTint == kColour) r = (r * tr) >> 8, g = (g * tg) >> 8, b = (b * tb) >> 8;
                if constexpr (kBgra) std::swap(r, b);
                blendPixel<kAdditive>(dst, r, g, b, a);
            } else {
                if constexpr (kBgra) px = swapRedBlue(px);
                if (a == 255) {
                    store32(dst, px);
                } else {
                    store32(dst, over(load32(dst), px, a));
                }
            }
        }
    }
}

#if defined(__SSE2__)
// Red and blue of four packed pixels swapped.
inline __m128i swapRedBlue4(__m128i v) {
    const __m128i ag = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i low = _mm_set1_epi32(0xFF);
    return _mm_or_si128(_mm_and_si128(v, ag), _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), low),
                                                           _mm_slli_epi32(_mm_and_si128(v, low), 16)));
}
#endif

#if defined(GOLF_RASTER_AVX2)
// The eight texels of `in` at columns `at` (of the 16.16 column fi stepped by fdx). Drawn at its
// size or larger (0 <= fdx <= 1.0) the eight lie among the eight texels from fi's own column,
// which are loaded at once and put in place, where those lie in the row's first hi + 1 texels;
// else each is fetched on its own.
__attribute__((target("avx2"))) inline __m256i texels8(const uint32_t* in, __m256i at, int32_t fi, bool near,
                                                       int32_t hi) {
    if (near && (fi >> 16) + 7 <= hi) {
        const int32_t b = fi >> 16;
        return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + b)),
                                           _mm256_sub_epi32(at, _mm256_set1_epi32(b)));
    }
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(in), at, 4);
}
#endif

#if defined(GOLF_RASTER_AVX2)
// Eight pixels at a time over the target: the arithmetic of the four-pixel rows below, twice as
// wide. kGather: the texels are read at columns (f + k*fdx) >> 16 of `in` (a scaled row whose
// columns all lie in the source rectangle and fit 32 bits), else in a straight run from `in`.
// Returns how many pixels it drew (a multiple of 8).
template <int kTint, bool kBgra, bool kGather>
__attribute__((target("avx2"))) int blendRun8(uint32_t* out, const uint32_t* in, int count, uint32_t ta,
                                              int32_t f = 0, int32_t fdx = 0, int32_t hi = 0) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i alphaByte = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i fade = _mm256_set1_epi32(static_cast<int>(ta));
    const __m256i opaque = _mm256_set1_epi32(0xFF);
    const __m256i ag = _mm256_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m256i low = _mm256_set1_epi32(0xFF);
    const __m256i steps =
        _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(fdx));
    const bool near = fdx >= 0 && fdx <= 65536;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i px;
        if constexpr (kGather) {
            const int32_t fi = f + i * fdx;
            px = texels8(in, _mm256_srai_epi32(_mm256_add_epi32(_mm256_set1_epi32(fi), steps), 16), fi, near,
                         hi);
        } else {
            px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        }
        __m256i a = _mm256_srli_epi32(px, 24);
        if constexpr (kTint == kFadeOnly) a = _mm256_srli_epi32(_mm256_mullo_epi16(a, fade), 8);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, zero)) == -1) continue;
        if constexpr (kBgra)
            px = _mm256_or_si256(_mm256_and_si256(px, ag),
                                 _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(px, 16), low),
                                                 _mm256_slli_epi32(_mm256_and_si256(px, low), 16)));
        if (kTint == kNoTint && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, opaque)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), px);
            continue;
        }
        __m256i w = _mm256_add_epi32(a, _mm256_srli_epi32(a, 7));
        w = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
        const __m256i wLo = _mm256_unpacklo_epi32(w, w), wHi = _mm256_unpackhi_epi32(w, w);
        const __m256i src = _mm256_or_si256(px, alphaByte);
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i));
        const __m256i lo16 = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(src, zero), wLo),
                             _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(full, wLo))),
            8);
        const __m256i hi16 = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(src, zero), wHi),
                             _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(full, wHi))),
            8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo16, hi16));
    }
    return i;
}

// Eight texels of a scaled opaque row, at columns (f + k*fdx) >> 16 of `in`, copied (the
// columns as for blendRun8). Returns how many pixels it drew (a multiple of 8).
template <bool kBgra>
__attribute__((target("avx2"))) int copyGather8(uint32_t* out, const uint32_t* in, int count, int32_t f,
                                                int32_t fdx, int32_t hi) {
    const __m256i ag = _mm256_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m256i low = _mm256_set1_epi32(0xFF);
    const __m256i steps =
        _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(fdx));
    const bool near = fdx >= 0 && fdx <= 65536;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const int32_t fi = f + i * fdx;
        __m256i px =
            texels8(in, _mm256_srai_epi32(_mm256_add_epi32(_mm256_set1_epi32(fi), steps), 16), fi, near, hi);
        if constexpr (kBgra)
            px = _mm256_or_si256(_mm256_and_si256(px, ag),
                                 _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(px, 16), low),
                                                 _mm256_slli_epi32(_mm256_and_si256(px, low), 16)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), px);
    }
    return i;
}
#endif

// Whether the 16.16 columns from `start` to `last` (either way round) lie in [lo, hi] and every
// column between them fits 32-bit fixed point (the vector rows step them in 32-bit lanes).
inline bool columnsInside(int64_t start, int64_t last, int64_t lo, int64_t hi) {
    return (start >> 16) >= lo && (start >> 16) <= hi && (last >> 16) >= lo && (last >> 16) <= hi &&
           hi < (int64_t{1} << 14);
}

// The pixels at the ends of a row whose texel column falls outside the source rectangle (a
// pixel centre just past its edge, read clamped): [0, head) and [tail, count). Answers whether
// there are such ends and something between them, so that the row can be drawn in three pieces
// and its middle the vector way (a row drawn in pieces gives the same pixels).
inline bool outsideEnds(int count, int64_t start, int64_t fdx, int64_t lo, int64_t hi, int& head, int& tail) {
    if (!gVectorRows || count < 8) return false;
    const auto inside = [&](int k) {
        const int64_t c = (start + k * fdx) >> 16;
        return c >= lo && c <= hi;
    };
    head = 0, tail = count;
    while (head < count && !inside(head)) ++head;
    while (tail > head && !inside(tail - 1)) --tail;
    return head < tail && (head > 0 || tail < count);
}

// A row of an opaque picture copied as it is (upright, untinted, not added): no blending and, at
// one texel a pixel, a straight run of texels.
template <bool kBgra>
void copyRow(uint8_t* dst, int first, int count, const Source& s, float tx, float ty, float dtx, float,
             const Color4B&) {
    const int64_t fdx = toFixed(dtx), start = toFixed(tx) + first * fdx;
    if (int head = 0, tail = 0; outsideEnds(count, start, fdx, s.minX, s.maxX, head, tail)) {
        copyRow<kBgra>(dst, first, head, s, tx, ty, dtx, 0.f, Color4B());
        copyRow<kBgra>(dst + static_cast<ptrdiff_t>(head) * 4, first + head, tail - head, s, tx, ty, dtx, 0.f,
                       Color4B());
        copyRow<kBgra>(dst + static_cast<ptrdiff_t>(tail) * 4, first + tail, count - tail, s, tx, ty, dtx,
                       0.f, Color4B());
        return;
    }
    auto* out = reinterpret_cast<uint32_t*>(dst);  // target rows are 4-byte aligned
    const uint32_t* in = texelRow(s, ty);
    if (fdx == 65536 && (start >> 16) >= s.minX && (start >> 16) + count - 1 <= s.maxX) {
        in += start >> 16;
        if constexpr (!kBgra) {
            std::memcpy(out, in, static_cast<size_t>(count) * 4);
        } else {
            int i = 0;
#if defined(__SSE2__)
            for (; gVectorRows && i + 4 <= count; i += 4) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), swapRedBlue4(v));
            }
#endif
            for (; i < count; ++i) out[i] = swapRedBlue(in[i]);
        }
        return;
    }
    int i = 0;
    // Scaled: where the first and last texels of the row lie in the source rectangle, all do
    // (the column moves one way), and eight or four are gathered and stored at a time.
    const int64_t last = start + (count - 1) * fdx;
    if (gVectorRows && columnsInside(start, last, s.minX, s.maxX)) {
#if defined(GOLF_RASTER_AVX2)
        if (gVectorWidth >= 8 && count >= 8)
            i = copyGather8<kBgra>(out, in, count, static_cast<int32_t>(start), static_cast<int32_t>(fdx),
                                   s.maxX);
#endif
#if defined(__SSE2__)
        for (int64_t f = start + i * fdx; i + 4 <= count; i += 4, f += 4 * fdx) {
            const __m128i v = _mm_set_epi32(
                static_cast<int>(in[(f + 3 * fdx) >> 16]), static_cast<int>(in[(f + 2 * fdx) >> 16]),
                static_cast<int>(in[(f + fdx) >> 16]), static_cast<int>(in[f >> 16]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), kBgra ? swapRedBlue4(v) : v);
        }
#endif
    }
    for (; i < count; ++i) {
        const int ix = static_cast<int>(std::clamp<int64_t>((start + i * fdx) >> 16, s.minX, s.maxX));
        out[i] = kBgra ? swapRedBlue(in[ix]) : in[ix];
    }
}

// A row of a picture along one texel row, faded or not, blended over the target (the common
// case: cards and panels): integer stepping, and four pixels at a time where the processor has
// vector instructions (the same arithmetic as over(), so a pixel does not depend on where its
// row was split).
template <int kTint, bool kBgra>
void blendRowUpright(uint8_t* dst, int first, int count, const Source& s, float tx, float ty, float dtx,
                     float, const Color4B& tint) {
    const uint32_t* in = texelRow(s, ty);
    auto* out = reinterpret_cast<uint32_t*>(dst);  // target rows are 4-byte aligned
    const int64_t fdx = toFixed(dtx);
    int64_t f = toFixed(tx) + first * fdx;
    const int64_t lo = s.minX, hi = s.maxX;
    if (int head = 0, tail = 0; outsideEnds(count, f, fdx, lo, hi, head, tail)) {
        blendRowUpright<kTint, kBgra>(dst, first, head, s, tx, ty, dtx, 0.f, tint);
        blendRowUpright<kTint, kBgra>(dst + static_cast<ptrdiff_t>(head) * 4, first + head, tail - head, s,
                                      tx, ty, dtx, 0.f, tint);
        blendRowUpright<kTint, kBgra>(dst + static_cast<ptrdiff_t>(tail) * 4, first + tail, count - tail, s,
                                      tx, ty, dtx, 0.f, tint);
        return;
    }
    const uint32_t ta = widen(tint.a);
    const auto texel = [&](int64_t at, uint32_t& a) {
        uint32_t px = in[std::clamp<int64_t>(at >> 16, lo, hi)];
        a = px >> 24;
        if constexpr (kTint == kFadeOnly) a = (a * ta) >> 8;
        if constexpr (kBgra) px = swapRedBlue(px);
        return px;
    };
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // Four pixels over the target: w (0..256) of each pixel in the four 16-bit lanes of its
    // channels, pixels 0-1 in wLo and 2-3 in wHi.
    const auto blend4 = [&](uint32_t* at, __m128i src, __m128i wLo, __m128i wHi) {
        src = _mm_or_si128(src, alphaByte);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i lo16 = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(src, zero), wLo),
                          _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, wLo))),
            8);
        const __m128i hi16 = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(src, zero), wHi),
                          _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, wHi))),
            8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_packus_epi16(lo16, hi16));
    };
    const __m128i fade = _mm_set1_epi32(static_cast<int>(ta));
    const __m128i opaque = _mm_set1_epi32(0xFF);
    // Four texels over the target, their alphas worked out side by side, and runs of four fully
    // clear or fully opaque pixels skipped or copied.
    const auto over4 = [&](uint32_t* at, __m128i px) {
        __m128i a = _mm_srli_epi32(px, 24);
        if constexpr (kTint == kFadeOnly) a = _mm_srli_epi32(_mm_mullo_epi16(a, fade), 8);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) return;
        if constexpr (kBgra) px = swapRedBlue4(px);
        if (kTint == kNoTint && _mm_movemask_epi8(_mm_cmpeq_epi32(a, opaque)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), px);
            return;
        }
        __m128i w = _mm_add_epi32(a, _mm_srli_epi32(a, 7));
        w = _mm_or_si128(w, _mm_slli_epi32(w, 16));
        blend4(at, px, _mm_unpacklo_epi32(w, w), _mm_unpackhi_epi32(w, w));
    };
    const int64_t last = f + (count - 1) * fdx;
    if (gVectorRows && fdx == 65536 && (f >> 16) >= lo && (last >> 16) <= hi) {
        // One texel a pixel, all inside the source rectangle (cards and panels drawn at their
        // pixels' size): texels loaded straight from their row.
        const uint32_t* run = in + (f >> 16);
#if defined(GOLF_RASTER_AVX2)
        if (gVectorWidth >= 8) {
            i = blendRun8<kTint, kBgra, false>(out, run, count, ta);
            f += i * fdx;
        }
#endif
        for (; i + 4 <= count; i += 4, f += 4 * fdx)
            over4(out + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + i)));
    } else if (gVectorRows && columnsInside(f, last, lo, hi)) {
        // Scaled (pictures drawn larger or smaller, as in the deal's zoom), every column inside
        // the source rectangle: texels gathered, no clamping.
#if defined(GOLF_RASTER_AVX2)
        if (gVectorWidth >= 8 && count >= 8) {
            i = blendRun8<kTint, kBgra, true>(out, in, count, ta, static_cast<int32_t>(f),
                                              static_cast<int32_t>(fdx), s.maxX);
            f += i * fdx;
        }
#endif
        for (; i + 4 <= count; i += 4, f += 4 * fdx)
            over4(out + i,
                  _mm_set_epi32(static_cast<int>(in[(f + 3 * fdx) >> 16]),
                                static_cast<int>(in[(f + 2 * fdx) >> 16]),
                                static_cast<int>(in[(f + fdx) >> 16]), static_cast<int>(in[f >> 16])));
    }
    const auto w16 = [](uint32_t a) { return static_cast<short>(widen(a)); };
    for (; gVectorRows && i + 4 <= count; i += 4, f += 4 * fdx) {
        uint32_t a0, a1, a2, a3;
        const uint32_t p0 = texel(f, a0), p1 = texel(f + fdx, a1), p2 = texel(f + 2 * fdx, a2),
                       p3 = texel(f + 3 * fdx, a3);
        if ((a0 | a1 | a2 | a3) == 0) continue;
        const short w0 = w16(a0), w1 = w16(a1), w2 = w16(a2), w3 = w16(a3);
        blend4(out + i,
               _mm_set_epi32(static_cast<int>(p3), static_cast<int>(p2), static_cast<int>(p1),
                             static_cast<int>(p0)),
               _mm_set_epi16(w1, w1, w1, w1, w0, w0, w0, w0), _mm_set_epi16(w3, w3, w3, w3, w2, w2, w2, w2));
    }
#endif
    for (; i < count; ++i, f += fdx) {
        uint32_t a;
        const uint32_t px = texel(f, a);
        if (a == 0) continue;
        out[i] = a == 255 ? px : over(out[i], px, a);
    }
}

using RowFn = void (*)(uint8_t*, int, int, const Source&, float, float, float, float, const Color4B&);

template <bool kTextured, bool kAdditive, int kTint, bool kBgra>
RowFn pickUpright(bool upright) {
    return upright ? fillRow<kTextured, kAdditive, kTint, true, kBgra>
                   : fillRow<kTextured, kAdditive, kTint, false, kBgra>;
}

template <bool kAdditive, bool kBgra>
RowFn pickTint(int tint, bool upright) {
    if (!kAdditive && upright && tint == kNoTint) return blendRowUpright<kNoTint, kBgra>;
    if (!kAdditive && upright && tint == kFadeOnly) return blendRowUpright<kFadeOnly, kBgra>;
    if (tint == kNoTint) return pickUpright<true, kAdditive, kNoTint, kBgra>(upright);
    if (tint == kFadeOnly) return pickUpright<true, kAdditive, kFadeOnly, kBgra>(upright);
    return pickUpright<true, kAdditive, kColour, kBgra>(upright);
}

template <bool kBgra>
RowFn pickOrder(bool textured, bool additive, int tint, bool upright) {
    if (!textured)
        return additive ? pickUpright<false, true, kColour, false>(true)
                        : pickUpright<false, false, kColour, false>(true);
    return additive ? pickTint<true, kBgra>(tint, upright) : pickTint<false, kBgra>(tint, upright);
}

RowFn pickRow(bool textured, bool additive, int tint, bool upright, bool bgra) {
    return bgra ? pickOrder<true>(textured, additive, tint, upright)
                : pickOrder<false>(textured, additive, tint, upright);
}

}  // namespace

namespace {
// A pixel coordinate kept within [lo, hi] while still a float, so that a corner far off the
// surface (or not a number) never overflows the conversion.
// Pixel coordinates of a row's unclipped start lie within this (a quad far beyond it draws
// nothing on any surface this renderer makes).
constexpr int kFar = 1 << 24;

int toPixel(float v, int lo, int hi) {
    if (!(v >= static_cast<float>(lo))) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int>(v);
}
}  // namespace

int setVectorWidth(int pixels) {
    gVectorWidth = std::clamp(pixels <= 1 ? 1 : pixels < 8 ? 4 : 8, 1, maxVectorWidth());
    gVectorRows = gVectorWidth > 1;
    return gVectorWidth;
}

int vectorWidth() {
    return gVectorWidth;
}

bool isBgra(const SDL_Surface* target) {
    const uint32_t f = target->format->format;
    return f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888;
}

bool canDrawOn(const SDL_Surface* target) {
    const uint32_t f = target->format->format;
    return isBgra(target) || f == SDL_PIXELFORMAT_ABGR8888 || f == SDL_PIXELFORMAT_XBGR8888;
}

void drawQuad(SDL_Surface* target, const PixelRect& clip, SDL_Surface* picture, const Rect& src,
              const Vec2 corners[4], const Color4B& tint, BlendMode blend, bool opaque) {
    if (tint.a == 0) return;
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(corners[i].x) || !std::isfinite(corners[i].y)) return;
    const Vec2 o = corners[0];
    const Vec2 e1 = corners[1] - o;  // along the picture's width
    const Vec2 e2 = corners[3] - o;  // along its height, bottom to top
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (std::fabs(det) < 1e-6f) return;  // seen edge-on
    const float inv = 1.f / det;
    // (u, v) of a point p: u = ((p-o) x e2) / det, v = (e1 x (p-o)) / det.
    const float ux = e2.y * inv, uy = -e2.x * inv;
    const float vx = -e1.y * inv, vy = e1.x * inv;

    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, corners[i].x), maxX = std::max(maxX, corners[i].x);
        minY = std::min(minY, corners[i].y), maxY = std::max(maxY, corners[i].y);
    }
    const int y0 = toPixel(std::floor(minY), clip.y0, clip.y1);
    const int y1 = toPixel(std::ceil(maxY), clip.y0, clip.y1);
    if (y0 >= y1) return;

    Source s;
    float sx0 = 0, sy1 = 0, sw = 0, sh = 0;
    if (picture) {
        s.pixels = static_cast<const uint8_t*>(picture->pixels);
        s.pitch = picture->pitch;
        sx0 = src.getMinX(), sy1 = src.getMaxY(), sw = src.size.width, sh = src.size.height;
        s.minX = toPixel(std::floor(sx0), 0, picture->w - 1);
        s.maxX = toPixel(std::ceil(src.getMaxX()) - 1.f, s.minX, picture->w - 1);
        s.minY = toPixel(std::floor(src.getMinY()), 0, picture->h - 1);
        s.maxY = toPixel(std::ceil(sy1) - 1.f, s.minY, picture->h - 1);
    }
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255;
    const int tintKind = !white ? kColour : (tint.a == 255 ? kNoTint : kFadeOnly);
    // Rows that run along texel rows (no turn) read one texel row each.
    const bool upright = std::fabs(vx * sh) < 1e-7f;
    // Channels are swapped only for a picture kept in the other order than the target's.
    const bool targetBgra = isBgra(target);
    const bool bgra = picture && targetBgra != isBgra(picture);
    const bool copy = picture && opaque && upright && tintKind == kNoTint && blend == BlendMode::Alpha;
    const RowFn row =
        copy ? (bgra ? copyRow<true> : copyRow<false>)
             : pickRow(picture != nullptr, blend == BlendMode::Additive, tintKind, upright, bgra);
    // The tint in the order of the picture's bytes; a solid colour in the target's.
    const bool tintBgra = picture ? isBgra(picture) : targetBgra;
    const Color4B colour = tintBgra ? Color4B(tint.b, tint.g, tint.r, tint.a) : tint;
    auto* base = static_cast<uint8_t*>(target->pixels);

    // An upright quad's rows all span the same pixels and read the same columns: worked out once,
    // with the same arithmetic as for any row (u does not depend on y, v not on x).
    if (uy == 0.f && vx == 0.f) {
        const float ua = -(ux * o.x);
        float lo = minX - 1.f, hi = maxX + 1.f;
        if (!unitInterval(ua, ux, lo, hi)) return;
        const int xs = toPixel(std::ceil(lo - 0.5f), -kFar, kFar);
        const int x0 = std::clamp(xs, clip.x0, clip.x1);
        const int x1 = toPixel(std::ceil(hi - 0.5f), clip.x0, clip.x1);
        if (x0 >= x1) return;
        const float tx = sx0 + (ua + ux * (static_cast<float>(xs) + 0.5f)) * sw;
        uint8_t* at = base + static_cast<ptrdiff_t>(x0) * 4;
        // A copied row depends on nothing but its texel row: a picture drawn taller than its
        // pixels repeats the row above it, which is copied from there (no texels read again).
        int lastTexelRow = -1, lastY = -2;
        const int first = x0 - xs, count = x1 - x0;
        // A blended picture drawn scaled and taller than its pixels reads the same texels for
        // several rows: they are gathered once into a run of their own, which the rows blend
        // from as a picture at its own size (the same texels, so the same pixels).
        const bool gatherOnce = gVectorRows && !copy && picture && blend == BlendMode::Alpha &&
                                tintKind != kColour && std::fabs(vy * sh) < 1.f &&
                                toFixed(ux * sw) != 65536 && count >= 8 && first < kFar;
        thread_local std::vector<uint32_t> gathered;
        Source run;
        if (gatherOnce) {
            gathered.resize(static_cast<size_t>(count));
            run.pixels = reinterpret_cast<const uint8_t*>(gathered.data());
            run.maxX = count - 1;
        }
        for (int y = y0; y < y1; ++y) {
            const float va = vy * (static_cast<float>(y) + 0.5f - o.y);
            if (!(va >= 0.f && va < 1.f)) continue;
            const float ty = sy1 - va * sh;
            uint8_t* dst = at + static_cast<ptrdiff_t>(y) * target->pitch;
            if (copy || gatherOnce) {
                const int texelRowNow = texelIndex(ty, s.minY, s.maxY);
                const bool repeat = texelRowNow == lastTexelRow && (gatherOnce || y == lastY + 1);
                lastTexelRow = texelRowNow, lastY = y;
                if (copy && repeat) {
                    std::memcpy(dst, dst - target->pitch, static_cast<size_t>(count) * 4);
                    continue;
                }
                if (gatherOnce) {
                    if (!repeat)
                        copyRow<false>(reinterpret_cast<uint8_t*>(gathered.data()), first, count, s, tx, ty,
                                       ux * sw, 0.f, colour);
                    // Column k of the run for the row's pixel k: 16.16 start -first, one a pixel.
                    row(dst, first, count, run, -static_cast<float>(first), 0.f, 1.f, 0.f, colour);
                    continue;
                }
            }
            row(dst, first, count, s, tx, ty, ux * sw, 0.f, colour);
        }
        return;
    }
    for (int y = y0; y < y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f - o.y;
        // u and v along this row as functions of the pixel centre's x.
        const float ua = uy * py - ux * o.x, va = vy * py - vx * o.x;
        float lo = minX - 1.f, hi = maxX + 1.f;
        if (!unitInterval(ua, ux, lo, hi) || !unitInterval(va, vx, lo, hi)) continue;
        // The row's first pixel unclipped, then the part of the row inside the clip.
        const int xs = toPixel(std::ceil(lo - 0.5f), -kFar, kFar);
        const int x0 = std::clamp(xs, clip.x0, clip.x1);
        const int x1 = toPixel(std::ceil(hi - 0.5f), clip.x0, clip.x1);
        if (x0 >= x1) continue;
        const float cx = static_cast<float>(xs) + 0.5f;
        const float u = ua + ux * cx, v = va + vx * cx;
        // Texel coordinates: u runs left to right, v bottom to top of the source rectangle.
        const float tx = sx0 + u * sw, ty = sy1 - v * sh;
        row(base + static_cast<ptrdiff_t>(y) * target->pitch + static_cast<ptrdiff_t>(x0) * 4, x0 - xs,
            x1 - x0, s, tx, ty, ux * sw, -vx * sh, colour);
    }
}

}  // namespace eng::raster
