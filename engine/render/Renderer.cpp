#include "render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/Log.h"
#include "render/SoftwareRaster.h"
#include "render/Texture.h"

namespace eng {

namespace {

// Every renderer alive, so that a dying texture can take its uploads with it.
std::vector<Renderer*>& liveRenderers() {
    static std::vector<Renderer*> list;
    return list;
}

SDL_BlendMode sdlBlend(BlendMode b) {
    return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

Letterbox Letterbox::fit(float designW, float designH, int outW, int outH) {
    Letterbox box;
    box.designW = designW;
    box.designH = designH;
    if (designW <= 0.f || designH <= 0.f || outW <= 0 || outH <= 0) return box;
    box.scale = std::min(static_cast<float>(outW) / designW, static_cast<float>(outH) / designH);
    box.offsetX = (static_cast<float>(outW) - designW * box.scale) * 0.5f;
    box.offsetY = (static_cast<float>(outH) - designH * box.scale) * 0.5f;
    return box;
}

Renderer::Renderer(SDL_Renderer* target, int outputW, int outputH)
    : renderer_(target), outW_(outputW), outH_(outputH) {
    designW_ = static_cast<float>(outputW);
    designH_ = static_cast<float>(outputH);
    box_ = Letterbox::fit(designW_, designH_, outW_, outH_);
    liveRenderers().push_back(this);
}

Renderer* Renderer::createSoftware(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        ENG_LOGE("render", "cannot make a %dx%d drawing surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    auto* r = new Renderer(nullptr, width, height);
    r->surface_ = surface;
    r->ownsSurface_ = true;
    return r;
}

Renderer* Renderer::createRetained(SDL_Surface* target) {
    if (!target || !raster::canDrawOn(target)) {
        ENG_LOGI("render", "the rasteriser cannot draw on a surface of format %s",
                 target ? SDL_GetPixelFormatName(target->format->format) : "(none)");
        return nullptr;
    }
    auto* r = new Renderer(nullptr, target->w, target->h);
    r->surface_ = target;
    r->retained_ = true;
    return r;
}

void Renderer::setTargetSurface(SDL_Surface* target) {
    if (!retained_ || !target || !raster::canDrawOn(target)) return;
    surface_ = target;
    last_.clear();
    wholeDirty_ = true;
    setOutputSize(target->w, target->h);
}

Renderer::~Renderer() {
    auto& live = liveRenderers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    for (auto& [tex, up] : uploads_) SDL_DestroyTexture(up.tex);
    uploads_.clear();
    if (white_) SDL_DestroyTexture(white_);
    if (surface_ && ownsSurface_) SDL_FreeSurface(surface_);
}

void Renderer::releaseCaches() {
    base_.release();
    baseValid_ = false;
    baseLen_ = 0;
}

void Renderer::textureDestroyed(const Texture* tex) {
    for (Renderer* r : liveRenderers()) r->forget(tex);
}

void Renderer::forget(const Texture* tex) {
    auto it = uploads_.find(tex);
    if (it == uploads_.end()) return;
    SDL_DestroyTexture(it->second.tex);
    uploads_.erase(it);
}

void Renderer::setDesignViewport(float designW, float designH) {
    if (designW != designW_ || designH != designH_) wholeDirty_ = true;
    designW_ = designW;
    designH_ = designH;
    box_ = Letterbox::fit(designW_, designH_, outW_, outH_);
}

void Renderer::setOutputSize(int w, int h) {
    if (surface_ && ownsSurface_ && (w != surface_->w || h != surface_->h)) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return;
        SDL_FreeSurface(surface_);
        surface_ = surface;
    }
    if (retained_ && (w != outW_ || h != outH_)) wholeDirty_ = true;
    outW_ = std::max(w, 1);
    outH_ = std::max(h, 1);
    box_ = Letterbox::fit(designW_, designH_, outW_, outH_);
}

void Renderer::beginFrame(const Color4B& clear) {
    clips_.clear();
    clipEmpty_ = false;
    quads_ = 0;
    clipX0_ = clipY0_ = 0;
    clipX1_ = outW_;
    clipY1_ = outH_;
    if (retained_) {
        // Nothing is cleared yet: the frame's quads are recorded, and endFrame clears and draws
        // only where they differ from the last frame's.
        if (clear.r != clear_.r || clear.g != clear_.g || clear.b != clear_.b || clear.a != clear_.a)
            wholeDirty_ = true;
        clear_ = clear;
        frame_.clear();
        return;
    }
    if (surface_) {
        SDL_FillRect(surface_, nullptr, SDL_MapRGBA(surface_->format, clear.r, clear.g, clear.b, clear.a));
        return;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

bool Renderer::drawsFromHalf(float pictureScale, float pixelsPerUnit) {
    // Drawn at 0.6 or less of its pixels: from the half-size level, which samples better.
    return pictureScale >= 2.f && pixelsPerUnit <= pictureScale * 0.6f;
}

bool Renderer::wantsHalf(const Texture* tex, float pixelsPerUnit) {
    return drawsFromHalf(tex->getScale(), pixelsPerUnit);
}

SDL_Surface* Renderer::levelFor(Texture* tex, float pixelsPerUnit, float& scale) const {
    scale = tex->getScale();
    if (wantsHalf(tex, pixelsPerUnit)) {
        if (SDL_Surface* half = tex->getHalfSurface()) {
            scale *= 0.5f;
            return half;
        }
    }
    return tex->getSurface();
}

void Renderer::prepare(Texture* tex) {
    if (!tex) return;
    float scale = 1.f;
    if (renderer_)
        gpuTexture(tex, scale);
    else
        levelFor(tex, box_.scale, scale);
    tex->isOpaque();  // found on first use: a scan of every pixel
}

SDL_Texture* Renderer::gpuTexture(Texture* tex, float& scale) {
    // One level a picture for the whole output (no upload back and forth as it is drawn larger
    // and smaller): the filtering of the accelerated renderer handles the rest.
    const bool half = wantsHalf(tex, box_.scale);
    auto it = uploads_.find(tex);
    if (it != uploads_.end()) {
        if (it->second.version == tex->getVersion() && it->second.half == half) {
            scale = half ? tex->getScale() * 0.5f : tex->getScale();
            return it->second.tex;
        }
        SDL_DestroyTexture(it->second.tex);
        uploads_.erase(it);
    }
    SDL_Surface* surface = levelFor(tex, box_.scale, scale);
    if (!surface) return nullptr;
    SDL_Texture* gpu = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!gpu) {
        ENG_LOGW("render", "cannot upload picture '%s': %s", tex->getPath().c_str(), SDL_GetError());
        return nullptr;
    }
    // Pictures are drawn larger or smaller than their pixels (the window's scale, pictures at
    // twice their size): filtered, not pixel-doubled.
    SDL_SetTextureScaleMode(gpu, SDL_ScaleModeLinear);
    const bool uploadedHalf = surface != tex->getSurface();
    uploads_[tex] = Uploaded{gpu, tex->getVersion(), uploadedHalf};
    // The renderer holds its own copy now: the half-size pixels need not stay in memory twice.
    if (uploadedHalf) tex->releaseHalfSurface();
    return gpu;
}

SDL_Texture* Renderer::whiteTexture() {
    if (white_) return white_;
    // Not a single pixel: the software renderer loses a clipped copy of a 1x1 source stretched wide.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    white_ = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    return white_;
}

void Renderer::drawQuad(Texture* tex, const Rect& src, const Vec2 corners[4], const Color4B& tint,
                        BlendMode blend) {
    if (clipEmpty_ || tint.a == 0) return;
    if (surface_) {
        Vec2 px[4];
        for (int i = 0; i < 4; ++i) px[i] = box_.designToPixel(corners[i]);
        float k = 1.f;
        SDL_Surface* pixels = nullptr;
        if (tex) {
            const float len = std::hypot(px[1].x - px[0].x, px[1].y - px[0].y);
            pixels = levelFor(tex, src.size.width > 0.f ? len / src.size.width : box_.scale, k);
            if (!pixels) return;
        }
        const Rect srcPx(src.origin.x * k, src.origin.y * k, src.size.width * k, src.size.height * k);
        if (retained_) {
            Recorded q;
            float minX = px[0].x, maxX = minX, minY = px[0].y, maxY = minY;
            for (const Vec2& p : px) {
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
            // Whole pixels around the quad, within the clip (floats kept in range first).
            const auto bound = [](float v, int lo, int hi) {
                return static_cast<int>(std::clamp(v, static_cast<float>(lo), static_cast<float>(hi)));
            };
            q.bounds[0] = bound(std::floor(minX) - 1.f, clipX0_, clipX1_);
            q.bounds[1] = bound(std::floor(minY) - 1.f, clipY0_, clipY1_);
            q.bounds[2] = bound(std::ceil(maxX) + 1.f, clipX0_, clipX1_);
            q.bounds[3] = bound(std::ceil(maxY) + 1.f, clipY0_, clipY1_);
            if (q.bounds[0] >= q.bounds[2] || q.bounds[1] >= q.bounds[3]) return;
            q.tex = tex;
            q.version = tex ? tex->getVersion() : 0;
            q.pixels = pixels;
            q.src = srcPx;
            std::copy(px, px + 4, q.px);
            q.tint = tint;
            q.blend = blend;
            q.opaque = tex && tex->isOpaque();
            q.clip[0] = clipX0_, q.clip[1] = clipY0_, q.clip[2] = clipX1_, q.clip[3] = clipY1_;
            frame_.push_back(std::move(q));
            ++quads_;
            return;
        }
        raster::drawQuad(surface_, raster::PixelRect{clipX0_, clipY0_, clipX1_, clipY1_}, pixels, srcPx, px,
                         tint, blend, tex && tex->isOpaque());
        ++quads_;
        return;
    }
    SDL_Texture* gpu = nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (tex) {
        float k = 1.f;
        gpu = gpuTexture(tex, k);
        if (!gpu) return;
        // The source rectangle is in design units; the pixels drawn from may hold more a unit.
        int pw = 1, ph = 1;
        SDL_QueryTexture(gpu, nullptr, nullptr, &pw, &ph);
        const float tw = static_cast<float>(std::max(pw, 1));
        const float th = static_cast<float>(std::max(ph, 1));
        u0 = src.getMinX() * k / tw;
        u1 = src.getMaxX() * k / tw;
        v0 = src.getMinY() * k / th;  // top row of the source rectangle
        v1 = src.getMaxY() * k / th;
    } else {
        // Solid quads use a white picture so that they blend exactly like pictures.
        gpu = whiteTexture();
        if (!gpu) return;
    }
    // An opaque picture drawn at full strength covers what is below: copied, not blended (the
    // software renderer blends a scaled picture through a temporary copy of the whole area).
    const bool copy = tex && blend == BlendMode::Alpha && tint.a == 255 && tex->isOpaque();
    SDL_SetTextureBlendMode(gpu, copy ? SDL_BLENDMODE_NONE : sdlBlend(blend));
    const SDL_Color color{tint.r, tint.g, tint.b, tint.a};
    // bottom-left, bottom-right, top-right, top-left: the picture's bottom rows go to the first two.
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v1, v1, v0, v0};
    SDL_Vertex verts[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = box_.designToPixel(corners[i]);
        verts[i].position = SDL_FPoint{p.x, p.y};
        verts[i].color = color;
        verts[i].tex_coord = SDL_FPoint{us[i], vs[i]};
    }
    // An upright quad gets whole-pixel edges: the software renderer rounds a rectangle's corner
    // and size apart, so neighbours (the nine pieces of a stretched panel) could leave a
    // one-pixel gap or overlap between them; with shared whole-pixel edges they meet exactly.
    const auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    if (same(verts[0].position.y, verts[1].position.y) && same(verts[2].position.y, verts[3].position.y) &&
        same(verts[0].position.x, verts[3].position.x) && same(verts[1].position.x, verts[2].position.x)) {
        for (SDL_Vertex& v : verts)
            v.position = SDL_FPoint{std::round(v.position.x), std::round(v.position.y)};
    }
    // Split along the bottom-right to top-left diagonal: with this split the software renderer
    // recognises upright quads and copies them as rectangles, several times faster.
    static const int indices[6] = {0, 1, 3, 1, 2, 3};
    if (SDL_RenderGeometry(renderer_, gpu, verts, 4, indices, 6) == 0) ++quads_;
}

void Renderer::pushClip(const Rect& designRect) {
    Rect r = designRect;
    if (!clips_.empty()) {
        const Rect& top = clips_.back();
        const float x0 = std::max(r.getMinX(), top.getMinX());
        const float y0 = std::max(r.getMinY(), top.getMinY());
        const float x1 = std::min(r.getMaxX(), top.getMaxX());
        const float y1 = std::min(r.getMaxY(), top.getMaxY());
        r = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    clips_.push_back(r);
    applyClip();
}

void Renderer::popClip() {
    if (clips_.empty()) {
        ENG_LOGW("render", "popClip without a matching pushClip");
        return;
    }
    clips_.pop_back();
    applyClip();
}

void Renderer::applyClip() {
    clipEmpty_ = false;
    clipX0_ = clipY0_ = 0;
    clipX1_ = outW_;
    clipY1_ = outH_;
    if (clips_.empty()) {
        if (renderer_) SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect& c = clips_.back();
    const Vec2 tl = box_.designToPixel(Vec2(c.getMinX(), c.getMaxY()));
    const Vec2 br = box_.designToPixel(Vec2(c.getMaxX(), c.getMinY()));
    const int x0 = static_cast<int>(std::lround(tl.x));
    const int y0 = static_cast<int>(std::lround(tl.y));
    const int x1 = static_cast<int>(std::lround(br.x));
    const int y1 = static_cast<int>(std::lround(br.y));
    if (x1 <= x0 || y1 <= y0) {
        clipEmpty_ = true;  // nothing inside: skip drawing rather than rely on an empty clip
        return;
    }
    clipX0_ = std::max(x0, 0);
    clipY0_ = std::max(y0, 0);
    clipX1_ = std::min(x1, outW_);
    clipY1_ = std::min(y1, outH_);
    SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    if (renderer_) SDL_RenderSetClipRect(renderer_, &rect);
}

void Renderer::endFrame() {
    if (!clips_.empty()) {
        ENG_LOGW("render", "frame ended with %zu clip(s) still pushed", clips_.size());
        clips_.clear();
        applyClip();
    }
    if (renderer_) SDL_RenderFlush(renderer_);
    if (!retained_) {
        dirty_.assign(1, SDL_Rect{0, 0, outW_, outH_});
        return;
    }
    findDirty();
    updateBase();
    redrawDirty();
    last_.swap(frame_);
    frame_.clear();
    wholeDirty_ = false;
}

bool Renderer::Recorded::sameAs(const Recorded& o) const {
    if (tex.get() != o.tex.get() || version != o.version || pixels != o.pixels || blend != o.blend ||
        tint.r != o.tint.r || tint.g != o.tint.g || tint.b != o.tint.b || tint.a != o.tint.a ||
        !std::equal(clip, clip + 4, o.clip) || src.origin.x != o.src.origin.x ||
        src.origin.y != o.src.origin.y || src.size.width != o.src.size.width ||
        src.size.height != o.src.size.height)
        return false;
    for (int i = 0; i < 4; ++i)
        if (px[i].x != o.px[i].x || px[i].y != o.px[i].y) return false;
    return true;
}

namespace {
// The output is split into square tiles of this many pixels for finding what to draw again.
constexpr int kTile = 32;
}  // namespace

// Which tiles of the output must be drawn again: where a quad of this frame or of the last one
// lies that is not matched in the other. Quads are matched in order (a common subsequence of
// the two lists, found greedily with a short look-ahead for quads that came or went); every
// matched pair is the same quad drawn the same way. A pixel touched by no unmatched quad is then
// covered by the same quads in the same order in both frames, so it shows what it did.
void Renderer::findDirty() {
    dirty_.clear();
    if (wholeDirty_) {
        dirty_.push_back(SDL_Rect{0, 0, outW_, outH_});
        return;
    }
    const int cols = (outW_ + kTile - 1) / kTile, rows = (outH_ + kTile - 1) / kTile;
    tiles_.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0);
    bool any = false;
    const auto mark = [&](const Recorded& q) {
        any = true;
        const int tx0 = q.bounds[0] / kTile, ty0 = q.bounds[1] / kTile;
        const int tx1 = (q.bounds[2] - 1) / kTile, ty1 = (q.bounds[3] - 1) / kTile;
        for (int ty = ty0; ty <= ty1; ++ty)
            std::fill_n(tiles_.begin() + static_cast<ptrdiff_t>(ty) * cols + tx0, tx1 - tx0 + 1, 1);
    };
    constexpr size_t kLookAhead = 16;
    const size_t n = frame_.size(), m = last_.size();
    size_t i = 0, j = 0;
    while (i < n && j < m) {
        if (frame_[i].sameAs(last_[j])) {
            ++i, ++j;
            continue;
        }
        // Quads of the last frame gone before this one, or quads new in this frame?
        size_t gone = 0, added = 0;
        for (size_t d = 1; d <= kLookAhead && !gone && j + d < m; ++d)
            if (frame_[i].sameAs(last_[j + d])) gone = d;
        for (size_t d = 1; d <= kLookAhead && !added && i + d < n; ++d)
            if (frame_[i + d].sameAs(last_[j])) added = d;
        if (gone && (!added || gone <= added)) {
            for (size_t k = 0; k < gone; ++k) mark(last_[j + k]);
            j += gone;
        } else if (added) {
            for (size_t k = 0; k < added; ++k) mark(frame_[i + k]);
            i += added;
        } else {
            mark(frame_[i++]);
            mark(last_[j++]);
        }
    }
    for (; i < n; ++i) mark(frame_[i]);
    for (; j < m; ++j) mark(last_[j]);
    if (!any) return;
    // Runs of marked tiles along each row, a run grown downwards while the row below has the
    // same run; `open` holds the runs of the row above, still growing. (The lists are kept
    // between frames, so that a frame allocates none.)
    std::vector<SDL_Rect>& open = rowsOpen_;
    std::vector<SDL_Rect>& runs = rowRuns_;
    std::vector<SDL_Rect>& next = rowsNext_;
    open.clear();
    for (int ty = 0; ty <= rows; ++ty) {
        runs.clear();
        if (ty < rows) {
            const unsigned char* row = tiles_.data() + static_cast<ptrdiff_t>(ty) * cols;
            for (int tx = 0; tx < cols;) {
                if (!row[tx]) {
                    ++tx;
                    continue;
                }
                int end = tx;
                while (end < cols && row[end]) ++end;
                runs.push_back(SDL_Rect{tx, ty, end - tx, 1});
                tx = end;
            }
        }
        next.clear();
        for (SDL_Rect& r : runs) {
            auto it = std::find_if(open.begin(), open.end(),
                                   [&](const SDL_Rect& o) { return o.x == r.x && o.w == r.w; });
            if (it != open.end()) {
                r = *it;
                ++r.h;
                open.erase(it);
            }
            next.push_back(r);
        }
        for (const SDL_Rect& done : open) {
            const int x0 = done.x * kTile, y0 = done.y * kTile;
            dirty_.push_back(
                SDL_Rect{x0, y0, std::min(done.w * kTile, outW_ - x0), std::min(done.h * kTile, outH_ - y0)});
        }
        open.swap(next);
    }
}

void Renderer::rasterise(const Recorded& q, const int clip[4]) {
    raster::drawQuad(surface_, raster::PixelRect{clip[0], clip[1], clip[2], clip[3]}, q.pixels, q.src, q.px,
                     q.tint, q.blend, q.opaque);
}

// The layer of the quads at the bottom of the frame that stay the same: kept while they do, begun
// when the same first quads have stayed put for two frames in a row while some above them
// changed (an animation over a still table), so that a one-off change does not pay for it. It is
// filled as the tiles are drawn (redrawDirty), never drawn on its own.
void Renderer::updateBase() {
    size_t prefix = 0;
    const size_t n = std::min(frame_.size(), last_.size());
    while (prefix < n && frame_[prefix].sameAs(last_[prefix])) ++prefix;
    const size_t before = lastPrefix_;
    lastPrefix_ = prefix;
    if (base_.width() != outW_ || base_.height() != outH_) {
        baseValid_ = false;
        if (!base_.resize(outW_, outH_, kTile)) return;
    }
    if (wholeDirty_ || (baseValid_ && prefix < baseLen_)) baseValid_ = false;  // something in it changed
    // Begun again when the still part has grown to twice what the layer holds (cards that came
    // to rest on the table): at most a few times in an animation.
    const bool grown = baseValid_ && prefix >= 2 * baseLen_;
    if ((baseValid_ && !grown) || dirty_.empty() || prefix == 0 || prefix != before ||
        prefix == frame_.size())
        return;
    base_.forget();
    baseLen_ = prefix;
    baseValid_ = true;
}

// Whether the frame's first quad is an opaque picture copied upright over every pixel of the
// rectangle (the table's background, even while it is drawn larger): then the rectangle need not
// be cleared first. Its corners lie a pixel or more beyond the rectangle, so that every pixel
// centre inside is well inside the picture.
bool Renderer::coversWhole(const SDL_Rect& d) const {
    if (frame_.empty()) return false;
    const Recorded& q = frame_.front();
    if (!q.pixels || !q.opaque || q.blend != BlendMode::Alpha || q.tint.r != 255 || q.tint.g != 255 ||
        q.tint.b != 255 || q.tint.a != 255)
        return false;
    if (q.px[0].y != q.px[1].y || q.px[2].y != q.px[3].y || q.px[0].x != q.px[3].x || q.px[1].x != q.px[2].x)
        return false;  // turned or slanted
    if (q.clip[0] > d.x || q.clip[1] > d.y || q.clip[2] < d.x + d.w || q.clip[3] < d.y + d.h) return false;
    const float minX = std::min(q.px[0].x, q.px[1].x), maxX = std::max(q.px[0].x, q.px[1].x);
    const float minY = std::min(q.px[0].y, q.px[3].y), maxY = std::max(q.px[0].y, q.px[3].y);
    return minX <= static_cast<float>(d.x - 1) && maxX >= static_cast<float>(d.x + d.w + 1) &&
           minY <= static_cast<float>(d.y - 1) && maxY >= static_cast<float>(d.y + d.h + 1);
}

// Draws the part r of the output from quad `start` on: over the still layer's pixels of it (which
// show the quads below `start`), or from the clear colour when start is 0. The layer keeps r as it
// stands once the first `keepAt` quads are drawn.
void Renderer::drawPart(const SDL_Rect& r, size_t start, size_t keepAt) {
    if (start > 0) {
        base_.restore(surface_, r);
    } else if (!coversWhole(r)) {
        SDL_Rect fill = r;
        SDL_FillRect(surface_, &fill, SDL_MapRGBA(surface_->format, clear_.r, clear_.g, clear_.b, clear_.a));
    }
    const int rx0 = r.x, ry0 = r.y, rx1 = r.x + r.w, ry1 = r.y + r.h;
    for (size_t k = start; k < frame_.size(); ++k) {
        if (k == keepAt) base_.store(surface_, r, k);
        const Recorded& q = frame_[k];
        if (q.bounds[2] <= rx0 || q.bounds[0] >= rx1 || q.bounds[3] <= ry0 || q.bounds[1] >= ry1) continue;
        const int clip[4] = {std::max(q.clip[0], rx0), std::max(q.clip[1], ry0), std::min(q.clip[2], rx1),
                             std::min(q.clip[3], ry1)};
        rasterise(q, clip);
        ++rasterised_;
    }
    if (keepAt == frame_.size()) base_.store(surface_, r, keepAt);
}

// Each tile of the still layer keeps the output as the quads below the first one that changed
// there drew it: still quads above a quad that moves elsewhere (a heap of cards over the table
// while a card shakes on the far side) are kept too. A tile held deeper than what stayed the same
// over it since the last frame is dropped; a part drawn again starts from the pixels its tiles
// hold and keeps them as deep as they now stay the same.
void Renderer::redrawDirty() {
    rasterised_ = 0;
    if (!baseValid_) {
        for (const SDL_Rect& d : dirty_) drawPart(d, 0, std::numeric_limits<size_t>::max());
        return;
    }
    const size_t n = frame_.size(), m = last_.size();
    const int cols = base_.columns(), rows = base_.rows();
    // still_[tile]: the first quad touching the tile, in this frame or at the same place in the
    // last, that is not the same in both (n: none).
    still_.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), n);
    const auto mark = [&](const int b[4], size_t k) {
        if (b[0] >= b[2] || b[1] >= b[3]) return;
        for (int ty = b[1] / kTile; ty <= (b[3] - 1) / kTile && ty < rows; ++ty)
            for (int tx = b[0] / kTile; tx <= (b[2] - 1) / kTile && tx < cols; ++tx) {
                size_t& s =
                    still_[static_cast<size_t>(ty) * static_cast<size_t>(cols) + static_cast<size_t>(tx)];
                s = std::min(s, k);
            }
    };
    for (size_t k = baseLen_; k < std::max(n, m); ++k) {
        if (k < n && k < m && frame_[k].sameAs(last_[k])) continue;
        if (k < n) mark(frame_[k].bounds, k);
        if (k < m) mark(last_[k].bounds, k);
    }
    for (int ty = 0; ty < rows; ++ty)
        for (int tx = 0; tx < cols; ++tx) {
            const long held = base_.depthAt(tx, ty);
            if (held >= 0 &&
                static_cast<size_t>(held) >
                    still_[static_cast<size_t>(ty) * static_cast<size_t>(cols) + static_cast<size_t>(tx)])
                base_.drop(tx, ty);
        }
    constexpr size_t kNone = std::numeric_limits<size_t>::max();
    // A tile starts where its held pixels stop (0 when none) and is kept as deep as it stays the
    // same, when that is deeper.
    const auto startOf = [&](int tx, int ty) {
        const long held = base_.depthAt(tx, ty);
        return held >= 0 ? static_cast<size_t>(held) : 0;
    };
    const auto keepOf = [&](int tx, int ty) {
        const size_t s =
            still_[static_cast<size_t>(ty) * static_cast<size_t>(cols) + static_cast<size_t>(tx)];
        const long held = base_.depthAt(tx, ty);
        return held >= 0 && static_cast<size_t>(held) >= s ? kNone : s;
    };
    for (const SDL_Rect& d : dirty_) {
        // The rectangle in parts of tiles alike in both: runs along each tile row, grown downwards
        // while the row below has the same run.
        open_.clear();
        const int tx0 = d.x / kTile, tx1 = (d.x + d.w - 1) / kTile;
        const int ty0 = d.y / kTile, ty1 = (d.y + d.h - 1) / kTile;
        const auto pixels = [&](int t0, int t1, int u0, int u1) {
            const int x0 = std::max(t0 * kTile, d.x), y0 = std::max(u0 * kTile, d.y);
            return SDL_Rect{x0, y0, std::min((t1 + 1) * kTile, d.x + d.w) - x0,
                            std::min((u1 + 1) * kTile, d.y + d.h) - y0};
        };
        for (int ty = ty0; ty <= ty1 + 1; ++ty) {
            next_.clear();
            for (int tx = tx0; ty <= ty1 && tx <= tx1;) {
                const size_t start = startOf(tx, ty), keep = keepOf(tx, ty);
                int end = tx + 1;
                while (end <= tx1 && startOf(end, ty) == start && keepOf(end, ty) == keep) ++end;
                Run run{tx, end - 1, ty, ty, start, keep};
                auto it = std::find_if(open_.begin(), open_.end(), [&](const Run& o) {
                    return o.tx0 == run.tx0 && o.tx1 == run.tx1 && o.start == start && o.keep == keep;
                });
                if (it != open_.end()) {
                    run.ty0 = it->ty0;
                    open_.erase(it);
                }
                next_.push_back(run);
                tx = end;
            }
            for (const Run& done : open_)
                drawPart(pixels(done.tx0, done.tx1, done.ty0, done.ty1), done.start, done.keep);
            open_.swap(next_);
        }
    }
}

SDL_Surface* Renderer::readPixels() const {
    if (surface_) return SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, outW_, outH_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch) != 0) {
        ENG_LOGW("render", "cannot read the frame back: %s", SDL_GetError());
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

bool Renderer::savePNG(const std::string& path) const {
    SDL_Surface* pixels = readPixels();
    if (!pixels) return false;
    const bool ok = IMG_SavePNG(pixels, path.c_str()) == 0;
    if (!ok) ENG_LOGW("render", "cannot write '%s': %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(pixels);
    return ok;
}

}  // namespace eng
