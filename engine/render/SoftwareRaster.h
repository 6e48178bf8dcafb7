#pragma once
// The software renderer's own drawing of one quad into an RGBA32 surface: an affine picture (or
// a solid colour) sampled at pixel centres with the nearest texel, tinted, and blended with
// straight alpha or added. Much faster than general triangle drawing for the game's sprites.
#include "base/Types.h"
#include "render/Renderer.h"

struct SDL_Surface;

namespace eng::raster {

struct PixelRect {
    int x0, y0, x1, y1;  // half-open: x0 <= x < x1
};

// Rows are drawn several pixels at a time with the processor's vector instructions where it has
// them: 8 with AVX2, else 4 with SSE2 (the widest there is, by default); at 1 every pixel goes
// through the plain path. All give the same pixels. Answers the width set (a width the
// processor cannot do falls back to the next narrower one).
int setVectorWidth(int pixels);
int vectorWidth();

// Whether the rasteriser can draw on a surface of this format (32-bit, red-first or blue-first).
bool canDrawOn(const SDL_Surface* target);

// `corners` are output pixels (bottom-left, bottom-right, top-right, top-left of the picture);
// the quad is taken as the parallelogram of the first, second and fourth. The target is any
// surface canDrawOn accepts; pictures are RGBA32 or BGRA32 (a picture in the target's own order is
// copied without swapping its channels). `opaque`: every pixel of the picture is fully
// opaque (it may then be copied instead of blended). `src` is in the
// picture's pixels (origin top-left). `picture` null draws the tint as a solid colour.
void drawQuad(SDL_Surface* target, const PixelRect& clip, SDL_Surface* picture, const Rect& src,
              const Vec2 corners[4], const Color4B& tint, BlendMode blend, bool opaque = false);

}  // namespace eng::raster
