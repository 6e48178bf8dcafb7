#include "render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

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
    r->ownSurface_ = surface;
    return r;
}

Renderer::~Renderer() {
    auto& live = liveRenderers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    for (auto& [tex, up] : uploads_) SDL_DestroyTexture(up.tex);
    uploads_.clear();
    if (white_) SDL_DestroyTexture(white_);
    if (ownSurface_) SDL_FreeSurface(ownSurface_);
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
    designW_ = designW;
    designH_ = designH;
    box_ = Letterbox::fit(designW_, designH_, outW_, outH_);
}

void Renderer::setOutputSize(int w, int h) {
    if (ownSurface_ && (w != ownSurface_->w || h != ownSurface_->h)) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return;
        SDL_FreeSurface(ownSurface_);
        ownSurface_ = surface;
    }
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
    if (ownSurface_) {
        SDL_FillRect(ownSurface_, nullptr,
                     SDL_MapRGBA(ownSurface_->format, clear.r, clear.g, clear.b, clear.a));
        return;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

bool Renderer::wantsHalf(const Texture* tex, float pixelsPerUnit) {
    // Drawn at 0.6 or less of its pixels: from the half-size level, which samples better.
    return tex->getScale() >= 2.f && pixelsPerUnit <= tex->getScale() * 0.6f;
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
    if (ownSurface_) {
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
        raster::drawQuad(ownSurface_, raster::PixelRect{clipX0_, clipY0_, clipX1_, clipY1_}, pixels, srcPx,
                         px, tint, blend);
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
}

SDL_Surface* Renderer::readPixels() const {
    if (ownSurface_) return SDL_ConvertSurfaceFormat(ownSurface_, SDL_PIXELFORMAT_RGBA32, 0);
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
