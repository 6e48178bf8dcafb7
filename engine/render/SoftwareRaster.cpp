#include "render/SoftwareRaster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng::raster {

namespace {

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
// RGBA32 pixel, two channels per multiply.
inline uint32_t over(uint32_t d, uint32_t src, uint32_t a) {
    const uint32_t w = widen(a), iw = 256 - w;
    const uint32_t rb = (((src & 0x00FF00FFu) * w + (d & 0x00FF00FFu) * iw) >> 8) & 0x00FF00FFu;
    const uint32_t g = (((src & 0x0000FF00u) * w + (d & 0x0000FF00u) * iw) >> 8) & 0x0000FF00u;
    const uint32_t da = d >> 24;
    const uint32_t oa = a + ((da * iw) >> 8);
    return rb | g | (std::min<uint32_t>(oa, 255) << 24);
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

// One row of pixels. kUpright: the row reads a single texel row (no turn), fetched once.
template <bool kTextured, bool kAdditive, int kTint, bool kUpright>
void fillRow(uint8_t* dst, int count, const Source& s, float tx, float ty, float dtx, float dty,
             const Color4B& tint) {
    if constexpr (!kTextured) {
        for (int i = 0; i < count; ++i, dst += 4) blendPixel<kAdditive>(dst, tint.r, tint.g, tint.b, tint.a);
        return;
    } else {
        const uint32_t tr = widen(tint.r), tg = widen(tint.g), tb = widen(tint.b), ta = widen(tint.a);
        // Locals, so that writes through the byte pointer do not force reloads.
        const uint8_t* const pixels = s.pixels;
        const int pitch = s.pitch, minX = s.minX, maxX = s.maxX, minY = s.minY, maxY = s.maxY;
        const uint8_t* row =
            pixels + static_cast<ptrdiff_t>(std::clamp(static_cast<int>(ty), minY, maxY)) * pitch;
        for (int i = 0; i < count; ++i, dst += 4, tx += dtx) {
            const int ix = std::clamp(static_cast<int>(tx), minX, maxX);
            if constexpr (!kUpright) {
                row = pixels + static_cast<ptrdiff_t>(std::clamp(static_cast<int>(ty), minY, maxY)) * pitch;
                ty += dty;
            }
            const uint32_t px = load32(row + static_cast<ptrdiff_t>(ix) * 4);
            uint32_t a = px >> 24;
            if constexpr (kTint != kNoTint) a = (a * ta) >> 8;
            if (a == 0) continue;
            if constexpr (kAdditive || kTint == kColour) {
                const uint32_t r = px & 0xFF, g = (px >> 8) & 0xFF, b = (px >> 16) & 0xFF;
                if constexpr (kTint == kColour) {
                    blendPixel<kAdditive>(dst, (r * tr) >> 8, (g * tg) >> 8, (b * tb) >> 8, a);
                } else {
                    blendPixel<kAdditive>(dst, r, g, b, a);
                }
            } else if (a == 255) {
                store32(dst, px);
            } else {
                store32(dst, over(load32(dst), px, a));
            }
        }
    }
}

using RowFn = void (*)(uint8_t*, int, const Source&, float, float, float, float, const Color4B&);

template <bool kTextured, bool kAdditive, int kTint>
RowFn pickUpright(bool upright) {
    return upright ? fillRow<kTextured, kAdditive, kTint, true> : fillRow<kTextured, kAdditive, kTint, false>;
}

template <bool kAdditive>
RowFn pickTint(int tint, bool upright) {
    if (tint == kNoTint) return pickUpright<true, kAdditive, kNoTint>(upright);
    if (tint == kFadeOnly) return pickUpright<true, kAdditive, kFadeOnly>(upright);
    return pickUpright<true, kAdditive, kColour>(upright);
}

RowFn pickRow(bool textured, bool additive, int tint, bool upright) {
    if (!textured)
        return additive ? pickUpright<false, true, kColour>(true) : pickUpright<false, false, kColour>(true);
    return additive ? pickTint<true>(tint, upright) : pickTint<false>(tint, upright);
}

}  // namespace

namespace {
// A pixel coordinate kept within [lo, hi] while still a float, so that a corner far off the
// surface (or not a number) never overflows the conversion.
int toPixel(float v, int lo, int hi) {
    if (!(v >= static_cast<float>(lo))) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int>(v);
}
}  // namespace

void drawQuad(SDL_Surface* target, const PixelRect& clip, SDL_Surface* picture, const Rect& src,
              const Vec2 corners[4], const Color4B& tint, BlendMode blend) {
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
    const RowFn row = pickRow(picture != nullptr, blend == BlendMode::Additive, tintKind, upright);
    auto* base = static_cast<uint8_t*>(target->pixels);

    for (int y = y0; y < y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f - o.y;
        // u and v along this row as functions of the pixel centre's x.
        const float ua = uy * py - ux * o.x, va = vy * py - vx * o.x;
        float lo = minX - 1.f, hi = maxX + 1.f;
        if (!unitInterval(ua, ux, lo, hi) || !unitInterval(va, vx, lo, hi)) continue;
        const int x0 = toPixel(std::ceil(lo - 0.5f), clip.x0, clip.x1);
        const int x1 = toPixel(std::ceil(hi - 0.5f), clip.x0, clip.x1);
        if (x0 >= x1) continue;
        const float cx = static_cast<float>(x0) + 0.5f;
        const float u = ua + ux * cx, v = va + vx * cx;
        // Texel coordinates: u runs left to right, v bottom to top of the source rectangle.
        const float tx = sx0 + u * sw, ty = sy1 - v * sh;
        row(base + static_cast<ptrdiff_t>(y) * target->pitch + static_cast<ptrdiff_t>(x0) * 4, x1 - x0, s, tx,
            ty, ux * sw, -vx * sh, tint);
    }
}

}  // namespace eng::raster
