/*
 * Turns picture files and text into shared, reference-counted textures. A request goes through the
 * cache maps first; on a miss the file is read, decoded, converted to one common pixel format and
 * kept under its name, or the text is drawn with a font kept open for reuse. Preloads take a
 * second path: a worker thread decodes whole batches, and a closure posted to the main thread
 * turns the results into cached textures. Half-size pixels and the opacity answer are derived from
 * the full pixels and stamped with a version, so changed pixels make them stale. Shutdown joins
 * the worker before the caches and fonts go.
 */
#include "render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "render/Renderer.h"
#include "scene/Redraw.h"

namespace eng {

// ---------------------------------------------------------------------------------------------
// Texture

namespace {
// A JPEG (it starts with the start-of-image marker) whose end-of-image marker is missing.
bool isTruncatedJpeg(const std::vector<uint8_t>& d) {
    // Data that does not begin like a JPEG is never called truncated, so a PNG or a two-byte file
    // gives false here.
    if (d.size() < 3 || d[0] != 0xFF || d[1] != 0xD8 || d[2] != 0xFF) return false;
    // Trailing zero bytes and line breaks are stepped over before looking for the marker: a file
    // ending FF D9 00 0A has `end` moved back by two and counts as complete.
    size_t end = d.size();
    while (end > 2 && (d[end - 1] == 0x00 || d[end - 1] == '\n' || d[end - 1] == '\r')) --end;  // padding
    return !(end >= 2 && d[end - 2] == 0xFF && d[end - 1] == 0xD9);
}

// One value for the whole process, handed out by reference so that setPixelFormat can write it.
// The decoding worker does not read it: each job carries its own copy, taken on the main thread.
uint32_t& picturesFormat() {
    static uint32_t format = SDL_PIXELFORMAT_RGBA32;
    return format;
}

// The surface in `format` (converted once, here); takes ownership.
SDL_Surface* toFormat(SDL_Surface* surface, uint32_t format) {
    // The caller's surface is used up on every path: returned as it is when the format matches,
    // otherwise freed, even when the conversion failed and null comes back. Callers must not touch
    // their pointer afterwards.
    if (!surface) return nullptr;
    if (surface->format->format == format) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format, 0);
    SDL_FreeSurface(surface);
    return converted;
}

// The surface in the pictures' format.
SDL_Surface* toRGBA(SDL_Surface* surface) {
    return toFormat(surface, picturesFormat());
}

// Whether every pixel of a 32-bit surface with alpha in its fourth byte is fully opaque.
bool everyPixelOpaque(const SDL_Surface* s) {
    // Stops at the first pixel whose alpha is below 255, so 254 already makes the picture not
    // opaque. Rows are found through the pitch, since a surface may pad them beyond w * 4 bytes.
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (row[4 * x + 3] != 255) return false;
    }
    return true;
}

// The picture at half its pixels (each pixel the average of four, weighted by alpha), in its
// format; null when it cannot be made.
SDL_Surface* halfOf(const SDL_Surface* full) {
    const int width = full->w, height = full->h;
    // Rounds down but never to zero: a 5 x 1 picture gives 2 x 1, and its fifth column goes into
    // no average.
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    SDL_Surface* half = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, full->format->format);
    if (!half) return nullptr;
    const ptrdiff_t pitch = full->pitch;
    for (int y = 0; y < h; ++y) {
        // The clamp matters for a picture one pixel high: both source rows are then row 0 and each
        // pixel is counted twice, which leaves the average right. The columns below are clamped in
        // the same way.
        const auto* r0 = static_cast<const uint8_t*>(full->pixels) + std::min(2 * y, height - 1) * pitch;
        const auto* r1 = static_cast<const uint8_t*>(full->pixels) + std::min(2 * y + 1, height - 1) * pitch;
        auto* out = static_cast<uint8_t*>(half->pixels) + static_cast<ptrdiff_t>(y) * half->pitch;
        for (int x = 0; x < w; ++x) {
            const int x0 = std::min(2 * x, width - 1) * 4, x1 = std::min(2 * x + 1, width - 1) * 4;
            const uint8_t* p[4] = {r0 + x0, r0 + x1, r1 + x0, r1 + x1};
            // Colours weighted by their alpha, so that transparent pixels do not darken edges.
            uint32_t a = 0, rgb[3] = {0, 0, 0};
            for (const uint8_t* q : p) {
                a += q[3];
                for (int c = 0; c < 3; ++c) rgb[c] += q[c] * q[3];
            }
            // One opaque pixel of red 200 beside three transparent ones: a = 255, rgb[0] = 200 *
            // 255 = 51000, and (51000 + 127) / 255 gives 200 again, where a plain average would
            // give 50. Adding a / 2 rounds to nearest, and four fully transparent pixels give 0
            // instead of a division by zero.
            for (int c = 0; c < 3; ++c) out[4 * x + c] = static_cast<uint8_t>(a ? (rgb[c] + a / 2) / a : 0);
            // Alpha is a plain average of the four, rounded: the same example gives (255 + 2) / 4
            // = 64.
            out[4 * x + 3] = static_cast<uint8_t>((a + 2) / 4);
        }
    }
    return half;
}

}  // namespace

bool Texture::setPixelFormat(uint32_t sdlFormat) {
    // Both accepted formats have alpha in the fourth byte, which everyPixelOpaque and halfOf rely
    // on. Another format needs those two changed first.
    if (sdlFormat != SDL_PIXELFORMAT_RGBA32 && sdlFormat != SDL_PIXELFORMAT_BGRA32) return false;
    picturesFormat() = sdlFormat;
    return true;
}

uint32_t Texture::pixelFormat() {
    return picturesFormat();
}

Texture::~Texture() {
    // The renderer hears of it before the surfaces are freed.
    Renderer::textureDestroyed(this);
    if (surface_) SDL_FreeSurface(surface_);
    if (half_) SDL_FreeSurface(half_);
}

void Texture::releaseHalfSurface() {
    if (!surface_) return;  // its only pixels in memory
    if (half_) SDL_FreeSurface(half_);
    half_ = nullptr;
}

SDL_Surface* Texture::getSurface() {
    // Null without fullLetGo_ means there is nothing to read again, so no file access is tried.
    if (surface_ || !fullLetGo_) return surface_;
    SDL_Surface* full = TextureCache::getInstance()->readPixels(path_);
    // The half-size pixels and width_ x height_ describe the file as it was first decoded. A file
    // replaced since by one of another size would not match them, so its pixels are refused.
    if (full && (full->w != width_ || full->h != height_)) {
        ENG_LOGW("texture", "picture '%s' changed its size on disk; not drawn at full size", path_.c_str());
        SDL_FreeSurface(full);
        full = nullptr;
    }
    if (!full) {
        fullLetGo_ = false;  // asked once: the half-size pixels stay what it has
        return nullptr;
    }
    // The version stays as it was, because these are the same pixels as before: the half-size copy
    // and the opacity answer remain valid.
    surface_ = full;
    fullLetGo_ = false;
    return surface_;
}

bool Texture::isOpaque() {
    // The answer holds for one version only. After setSurface or markDirty the versions differ and
    // the pixels are scanned again.
    if (opaque_ >= 0 && opaqueVersion_ == version_) return opaque_ == 1;
    SDL_Surface* full = getSurface();
    // Not remembered as an answer: opaque_ keeps its old value, and the caller is told "not
    // opaque", which means blending instead of copying.
    if (!full) return false;
    opaqueVersion_ = version_;
    opaque_ = everyPixelOpaque(full) ? 1 : 0;
    return opaque_ == 1;
}

SDL_Surface* Texture::getHalfSurface() {
    if (scale_ < 2.f) return nullptr;
    // Checked before getSurface, so a picture that has only its half-size pixels is served without
    // reading its file.
    if (half_ && halfVersion_ == version_) return half_;
    SDL_Surface* full = getSurface();
    if (!full) return nullptr;
    if (half_) SDL_FreeSurface(half_);
    // If this fails, half_ is null and the next call tries again, since the test above needs a
    // surface as well as a matching version.
    half_ = halfOf(full);
    halfVersion_ = version_;
    return half_;
}

Texture* Texture::createFromHalf(SDL_Surface* half, const std::string& path, int width, int height,
                                 float scale, bool opaque) {
    // Takes ownership of `half`. Width and height are those of the full picture, not of `half`:
    // the content size comes from them, and getSurface compares them with the file it reads again.
    if (!half) return nullptr;
    auto* t = new Texture();
    t->path_ = path;
    t->width_ = width;
    t->height_ = height;
    t->setScale(scale);
    t->fullLetGo_ = true;
    t->adoptPrepared(half, opaque);
    t->autorelease();
    return t;
}

void Texture::adoptPrepared(SDL_Surface* half, bool opaque) {
    if (half_) SDL_FreeSurface(half_);
    half_ = half;
    // Both results are stamped with the current version, so they count as fresh until the pixels
    // change. A null half is harmless: getHalfSurface then makes one when asked.
    halfVersion_ = version_;
    opaque_ = opaque ? 1 : 0;
    opaqueVersion_ = version_;
}

Texture* Texture::createWithSurface(SDL_Surface* surface, const std::string& path, bool placeholder) {
    // The size is taken from the converted surface, and `surface` must not be used after this
    // line, as the conversion may have freed it.
    SDL_Surface* rgba = toRGBA(surface);
    if (!rgba) return nullptr;
    auto* t = new Texture();
    t->surface_ = rgba;
    t->path_ = path;
    t->width_ = rgba->w;
    t->height_ = rgba->h;
    t->placeholder_ = placeholder;
    t->autorelease();
    return t;
}

void Texture::setSurface(SDL_Surface* surface) {
    SDL_Surface* rgba = toRGBA(surface);
    // A surface that cannot be converted leaves the texture as it was, with its old pixels and
    // version.
    if (!rgba) return;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = rgba;
    fullLetGo_ = false;
    width_ = rgba->w;
    height_ = rgba->h;
    // This alone makes half_ and opaque_ stale; the old half-size surface stays allocated until
    // getHalfSurface replaces it or it is released.
    ++version_;
    redraw::request();
}

// ---------------------------------------------------------------------------------------------
// Fonts (kept here so that the header needs nothing of SDL_ttf)

namespace {

struct FontStore {
    // The fonts are owned here and closed only by closeAll, so a TTF_Font* handed out is good
    // until then.
    std::unordered_map<std::string, TTF_Font*> fonts;  // by path, size and style
    std::unordered_set<std::string> reported;          // font names already logged
    bool ttfStarted = false;
    bool imgStarted = false;

    bool startTTF() {
        if (ttfStarted) return true;
        if (TTF_Init() != 0) {
            // Keyed by a marker that stands for the engine itself, so a failing start is logged
            // once although it is tried again for each text.
            if (reported.insert("<ttf>").second)
                ENG_LOGE("text", "cannot start the font engine: %s", TTF_GetError());
            return false;
        }
        ttfStarted = true;
        return true;
    }

    TTF_Font* open(const std::string& path, int size, bool boldStyle) {
        // Bold is part of the key because the style is set on the TTF_Font itself: one shared font
        // would turn regular text bold too. Size 20 in bold gives "path|20|b".
        const std::string key = path + '|' + std::to_string(size) + (boldStyle ? "|b" : "|");
        auto it = fonts.find(key);
        if (it != fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(path.c_str(), size);
        if (f && boldStyle) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        // A failed open is not kept, so the file is tried again next time.
        if (f) fonts[key] = f;
        return f;
    }

    // The font for the caller's file name: found through FileUtils, else the default.
    TTF_Font* font(const std::string& fontFile, float fontSize, bool bold) {
        if (!startTTF()) return nullptr;
        // Rounds to a whole size, at least 1: 12.5 opens at 13 and 0.2 at 1.
        const int size = std::max(1, static_cast<int>(std::lround(fontSize)));
        const std::string fallback =
            bold ? TextureCache::defaultBoldFontPath() : TextureCache::defaultFontPath();
        if (!fontFile.empty()) {
            const std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
            std::error_code ec;
            // The error_code form does not throw when the path cannot be examined; the name then
            // counts as not a file and the default font is used.
            const bool regular = !path.empty() && std::filesystem::is_regular_file(path, ec);
            TTF_Font* f = regular ? open(path, size, bold) : nullptr;
            if (f) return f;
            if (reported.insert(fontFile).second) {
                const std::string why = path.empty() ? "not found"
                                        : !regular   ? "(" + path + ") is not a file"
                                                     : "(" + path + ") cannot be read: " + TTF_GetError();
                ENG_LOGW("text", "font '%s' %s; using %s", fontFile.c_str(), why.c_str(), fallback.c_str());
            }
        }
        // No bold style here even when bold is wanted: the fallback path already names the bold
        // face, and the style on top would thicken it twice.
        TTF_Font* f = open(fallback, size, false);
        if (!f && reported.insert(fallback).second) {
            ENG_LOGE("text", "default font '%s' cannot be read: %s", fallback.c_str(), TTF_GetError());
        }
        return f;
    }

    void closeAll() {
        // Fonts have to be closed before TTF_Quit. Clearing the flags lets the next use start both
        // libraries again, and clearing `reported` lets the same problems be logged again.
        for (auto& [key, f] : fonts) TTF_CloseFont(f);
        fonts.clear();
        reported.clear();
        if (ttfStarted) TTF_Quit();
        ttfStarted = false;
        if (imgStarted) IMG_Quit();
        imgStarted = false;
    }
};

FontStore& fontStore() {
    static FontStore store;
    return store;
}

bool needsWrapping(const std::string& text, float maxWidth) {
    // A line break needs the wrapped drawing even without a width limit, because the plain call
    // puts everything on one line.
    return maxWidth > 0.f || text.find('\n') != std::string::npos;
}

SDL_Surface* renderTextSurface(TTF_Font* font, const std::string& text, float maxWidth,
                               TextHAlignment align) {
    const SDL_Color white{255, 255, 255, 255};
    if (!needsWrapping(text, maxWidth)) return TTF_RenderUTF8_Blended(font, text.c_str(), white);
    int ttfAlign = TTF_WRAPPED_ALIGN_LEFT;
    if (align == TextHAlignment::Center) ttfAlign = TTF_WRAPPED_ALIGN_CENTER;
    if (align == TextHAlignment::Right) ttfAlign = TTF_WRAPPED_ALIGN_RIGHT;
    // The alignment stays set on the font, which is shared through the store, so it is set for
    // each wrapped drawing and not only when it differs from left.
    TTF_SetFontWrappedAlign(font, ttfAlign);
    // A width of 120.7 wraps at 120. A limit below one pixel becomes 1, because 0 tells SDL_ttf to
    // break at line breaks only.
    const Uint32 wrap = maxWidth > 0.f ? static_cast<Uint32>(std::max(1.f, std::floor(maxWidth))) : 0u;
    return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, wrap);
}

SDL_Surface* transparentSurface(int w, int h) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_RGBA32);
    // White with zero alpha, the same colour as drawn text, so only the alpha differs from a
    // texture with letters in it.
    if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0));
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TextureCache

TextureCache* TextureCache::getInstance() {
    // Made with new and not destroyed at exit, so no static destructor frees surfaces after SDL
    // has ended. Releasing is left to shutdown().
    static TextureCache* cache = new TextureCache();
    return cache;
}

// The decoding worker: one thread, started with the first preload, taking batches in turn. It
// reads and decodes files and makes their half-size pixels; textures themselves (reference
// counted, autoreleased) are made only on the main thread.
struct TextureCache::Preloader {
    struct Job {
        std::string name, path;
        uint32_t format = 0;
        float pixelsPerUnit = 0;
    };
    // One picture decoded (or not: surface null); frees what it still owns.
    struct Decoded {
        std::string name;
        uint32_t format = 0;
        SDL_Surface* surface = nullptr;
        SDL_Surface* half = nullptr;
        float scale = 1.f;
        bool opaque = false;
        int width = 0, height = 0;  // of the full-size pixels
        Decoded() = default;
        Decoded(const Decoded&) = delete;
        Decoded& operator=(const Decoded&) = delete;
        ~Decoded() {
            if (surface) SDL_FreeSurface(surface);
            if (half) SDL_FreeSurface(half);
        }
    };
    // Owned by one side at a time: the main thread fills it before add(), the worker appends to
    // `decoded`, and after the post only the main thread reads it. That is why its fields need no
    // lock.
    struct Batch {
        std::vector<Job> jobs;
        std::vector<std::unique_ptr<Decoded>> decoded;
        std::function<void(Texture*)> arrived;
        unsigned generation = 0;
    };

    // Guards batches, busy and stopping. `wake` tells the worker of a new batch or of the end,
    // `idle` tells waitIdle that nothing is left.
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<std::shared_ptr<Batch>> batches;
    bool busy = false, stopping = false;
    std::thread thread;
    // Called on the main thread with each batch decoded.
    std::function<void(const std::shared_ptr<Batch>&)> deliver;

    explicit Preloader(std::function<void(const std::shared_ptr<Batch>&)> d) : deliver(std::move(d)) {
        // Started in the body, not in the initialiser list: `deliver` is declared after `thread`,
        // and run() must find every member constructed.
        thread = std::thread([this] { run(); });
    }
    ~Preloader() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Batches still waiting are dropped, while the picture being decoded is finished
            // first, so join() can wait for that one decode.
            stopping = true;
            batches.clear();
        }
        wake.notify_all();
        thread.join();
    }
    Preloader(const Preloader&) = delete;
    Preloader& operator=(const Preloader&) = delete;

    void add(std::shared_ptr<Batch> batch) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            batches.push_back(std::move(batch));
        }
        wake.notify_one();
    }
    void waitIdle() {
        std::unique_lock<std::mutex> lock(mutex);
        // An empty queue is not enough, since the batch in work has already left it.
        idle.wait(lock, [this] { return batches.empty() && !busy; });
    }

    // Runs on the worker and uses only what the job carries. Failure is a result with both
    // surfaces null, which the delivery skips.
    static std::unique_ptr<Decoded> decode(const Job& job) {
        auto d = std::make_unique<Decoded>();
        d->name = job.name;
        d->format = job.format;
        std::ifstream in(job.path, std::ios::binary);
        const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        if (data.empty()) return d;
        SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
        d->surface = toFormat(rw ? IMG_Load_RW(rw, 1) : nullptr, job.format);
        // A cut-off JPEG loads grey where it is missing: left to the main thread, which says so.
        if (!d->surface || isTruncatedJpeg(data)) {
            if (d->surface) SDL_FreeSurface(d->surface);
            d->surface = nullptr;
            return d;
        }
        d->scale = TextureCache::pngDesignScale(data.data(), data.size());
        d->width = d->surface->w;
        d->height = d->surface->h;
        d->opaque = everyPixelOpaque(d->surface);
        // With a scale of 0 or less no half is made here. If halfOf fails, the full surface is
        // kept, so a decoded picture still has one of the two.
        if (job.pixelsPerUnit > 0.f && Renderer::drawsFromHalf(d->scale, job.pixelsPerUnit)) {
            d->half = halfOf(d->surface);
            // Drawn from the half-size pixels at this output: the full ones are not kept.
            if (d->half) SDL_FreeSurface(std::exchange(d->surface, nullptr));
        }
        return d;
    }

    void run() {
        // The lock is held at the top of each round and given up only while decoding and posting,
        // so add() does not wait for a picture to decode.
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !batches.empty(); });
            if (stopping) {
                SDL_TLSCleanup();  // SDL's error text of this thread, which SDL did not start
                return;
            }
            std::shared_ptr<Batch> batch = std::move(batches.front());
            batches.pop_front();
            // Set under the same lock as the pop. Otherwise waitIdle could see an empty queue and
            // no work while a batch is in hand.
            busy = true;
            lock.unlock();
            for (const Job& job : batch->jobs) {
                batch->decoded.push_back(decode(job));
                // The lock lasts for this one statement. On stopping, the rest of the batch is
                // skipped, and what is decoded is still posted below.
                if (std::lock_guard<std::mutex> check(mutex); stopping) break;
            }
            // Captures a copy of `deliver` and a share of the batch, since the closure may run
            // after this Preloader is gone. Posting comes before busy is cleared, so when waitIdle
            // returns the batch is already in the main thread's queue.
            MainThreadQueue::instance().post([deliver = deliver, batch] { deliver(batch); });
            lock.lock();
            busy = false;
            if (batches.empty()) idle.notify_all();
        }
    }
};

TextureCache::TextureCache() = default;
TextureCache::~TextureCache() = default;

void TextureCache::preloadAsync(const std::vector<std::string>& names, float pixelsPerUnit,
                                std::function<void(Texture*)> arrived) {
    auto batch = std::make_shared<Preloader::Batch>();
    for (const std::string& name : names) {
        // Names are marked as on their way inside this same loop, so a name listed twice gives one
        // job.
        if (name.empty() || images_.count(name) || onTheirWay_.count(name)) continue;
        std::string path = FileUtils::getInstance()->fullPathForFilename(name);
        if (path.empty()) continue;  // addImage says so when it is asked for
        onTheirWay_.insert(name);
        // The path is resolved and the format copied here, on the main thread, so that the worker
        // asks neither FileUtils nor the current format.
        batch->jobs.push_back(Preloader::Job{name, std::move(path), picturesFormat(), pixelsPerUnit});
    }
    if (batch->jobs.empty()) return;
    batch->arrived = std::move(arrived);
    batch->generation = generation_;
    FontStore& store = fontStore();
    if (!store.imgStarted) {  // before the worker decodes
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        store.imgStarted = true;
    }
    if (!preloader_) {
        preloader_ = std::make_unique<Preloader>([this](const std::shared_ptr<Preloader::Batch>& done) {
            // The generation was stamped when the batch was made. One decoded before a shutdown
            // but delivered after it has the lower number; its surfaces are freed with the batch.
            if (done->generation != generation_) return;  // shut down since: nothing arrives
            // Goes over the jobs, not the results, so names that failed are cleared too and can be
            // asked for again.
            for (const Preloader::Job& job : done->jobs) onTheirWay_.erase(job.name);
            for (const auto& d : done->decoded) {
                // Loaded meanwhile, or drawn in another channel order now: the worker's copy goes.
                if ((!d->surface && !d->half) || images_.count(d->name) || d->format != picturesFormat())
                    continue;
                Texture* tex = nullptr;
                if (d->surface) {
                    // Ownership leaves the Decoded through std::exchange, as createWithSurface
                    // uses up the surface even when it fails and ~Decoded would free it a second
                    // time.
                    tex = Texture::createWithSurface(std::exchange(d->surface, nullptr), d->name);
                    if (!tex) continue;
                    tex->setScale(d->scale);
                    // With the full surface present, decode made no half, so what this saves is
                    // the opacity scan.
                    tex->adoptPrepared(std::exchange(d->half, nullptr), d->opaque);
                } else {
                    tex = Texture::createFromHalf(std::exchange(d->half, nullptr), d->name, d->width,
                                                  d->height, d->scale, d->opaque);
                    if (!tex) continue;
                }
                // In the cache before `arrived` runs, so the callback finds the picture under its
                // name.
                images_[d->name] = tex;
                if (done->arrived) done->arrived(tex);
            }
        });
    }
    preloader_->add(std::move(batch));
}

void TextureCache::waitForPreloads() {
    if (preloader_) preloader_->waitIdle();
}

float TextureCache::pngDesignScale(const uint8_t* data, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Anything but a PNG has scale 1, so JPEGs can be passed in without a check.
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return 1.f;
    static const char kKey[] = "design-scale";
    // Chunks: 4-byte big-endian length, 4-byte type, data, 4-byte CRC. Text entries that matter
    // come before the picture data.
    size_t at = 8;
    // Room for a chunk's 12 bytes of frame is checked first, so `size - at - 12` below cannot wrap
    // around. A header chunk of 13 data bytes moves `at` from 8 to 33.
    while (at + 12 <= size) {
        const uint32_t len = (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) |
                             (uint32_t{data[at + 2]} << 8) | uint32_t{data[at + 3]};
        const uint8_t* type = data + at + 4;
        if (len > size - at - 12) return 1.f;
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) return 1.f;
        if (std::memcmp(type, "tEXt", 4) == 0 && len > sizeof kKey &&
            std::memcmp(data + at + 8, kKey, sizeof kKey) == 0) {  // the key and its NUL
            // sizeof kKey is 13 with its NUL, and len must be greater, so the value has at least
            // one character: "2" makes len 14. The copy ends the text with a NUL, which strtof
            // needs and the file does not supply.
            const std::string value(reinterpret_cast<const char*>(data + at + 8 + sizeof kKey),
                                    len - sizeof kKey);
            char* end = nullptr;
            const float s = std::strtof(value.c_str(), &end);
            // The whole value must be a number from 1 to 8: "2" gives 2, while "2x", "0.5" and "9"
            // give 1.
            return end && *end == '\0' && s >= 1.f && s <= 8.f ? s : 1.f;
        }
        at += 12 + len;
    }
    return 1.f;
}

std::string TextureCache::defaultFontPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}
std::string TextureCache::defaultBoldFontPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

Texture* TextureCache::getPlaceholder() {
    if (placeholder_) return placeholder_.get();
    constexpr int kSize = 32, kCell = 8;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (s) {
        const Uint32 magenta = SDL_MapRGBA(s->format, 255, 0, 255, 255);
        const Uint32 grey = SDL_MapRGBA(s->format, 128, 128, 128, 255);
        for (int y = 0; y < kSize; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                                  static_cast<ptrdiff_t>(y) * s->pitch);
            // Cells of 8 pixels make a 4 x 4 board: pixel (0, 0) is magenta, (8, 0) has 1 + 0 odd
            // and is grey, (8, 8) is magenta again.
            for (int x = 0; x < kSize; ++x) row[x] = ((x / kCell + y / kCell) % 2 == 0) ? magenta : grey;
        }
    }
    // Marked as a placeholder, which is how getImageIfLoads tells it from a real picture in the
    // same map.
    placeholder_ = Texture::createWithSurface(s, "<placeholder>", true);
    return placeholder_.get();
}

// Does not put the texture in the cache; the two callers differ in what they keep after a failure.
Texture* TextureCache::load(const std::string& name, bool logFailure) {
    FontStore& store = fontStore();
    if (!store.imgStarted) {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        store.imgStarted = true;
    }
    // The order matters: a quiet load must not enter the name, or a later addImage would find it
    // reported and log nothing.
    const bool report = logFailure && reported_.insert(name).second;
    const std::string path =
        name.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        if (report) ENG_LOGW("texture", "picture '%s' not found; showing the placeholder", name.c_str());
        return nullptr;
    }
    bool ok = false;
    std::string why;
    const std::vector<uint8_t> data = FileUtils::getInstance()->getDataFromFile(path, &ok, &why);
    SDL_Surface* surface = nullptr;
    if (ok && data.empty()) why = "the file is empty";
    if (ok && !data.empty()) {
        SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
        surface = rw ? IMG_Load_RW(rw, 1) : nullptr;  // the type is found from the content
        if (!surface) why = IMG_GetError();
    }
    Texture* tex = surface ? Texture::createWithSurface(surface, name) : nullptr;
    if (tex) tex->setScale(pngDesignScale(data.data(), data.size()));
    if (!tex) {
        if (report) {
            ENG_LOGW("texture", "picture '%s' (%s) cannot be read: %s; showing the placeholder", name.c_str(),
                     path.c_str(), why.empty() ? "no picture in it" : why.c_str());
        }
        return nullptr;
    }
    // The JPEG decoder fills a cut-off picture with grey without a word: say so.
    if (isTruncatedJpeg(data) && report)
        ENG_LOGW("texture",
                 "picture '%s' (%s) is cut off (no end-of-image marker); the missing part shows grey",
                 name.c_str(), path.c_str());
    // A name that loads is forgotten here, so if it fails some day after being removed, that is
    // logged again.
    reported_.erase(name);
    return tex;
}

// Goes past the cache and makes no texture. It logs at each failing call; getSurface keeps that to
// one line by not asking again.
SDL_Surface* TextureCache::readPixels(const std::string& name) {
    FontStore& store = fontStore();
    if (!store.imgStarted) {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        store.imgStarted = true;
    }
    const std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    bool ok = false;
    std::string why = "not found";
    const std::vector<uint8_t> data =
        path.empty() ? std::vector<uint8_t>() : FileUtils::getInstance()->getDataFromFile(path, &ok, &why);
    SDL_Surface* surface = nullptr;
    if (ok && !data.empty()) {
        SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
        surface = toRGBA(rw ? IMG_Load_RW(rw, 1) : nullptr);
        if (!surface) why = IMG_GetError();
    } else if (ok) {
        why = "the file is empty";
    }
    if (!surface) ENG_LOGW("texture", "picture '%s' cannot be read again: %s", name.c_str(), why.c_str());
    return surface;
}

Texture* TextureCache::addImage(const std::string& name) {
    auto it = images_.find(name);
    if (it != images_.end()) return it->second.get();
    Texture* tex = load(name, true);
    if (!tex) tex = getPlaceholder();
    // The placeholder is cached under the name too, so a missing file is not looked for at every
    // call. removeTextureForKey makes the next call try the disk again.
    images_[name] = tex;
    return tex;
}

Texture* TextureCache::getImageIfLoads(const std::string& name) {
    auto it = images_.find(name);
    // A placeholder left by addImage means the load failed before: null, without another try. A
    // failure found here is not cached, so each such call reads again.
    if (it != images_.end()) return it->second->isPlaceholder() ? nullptr : it->second.get();
    Texture* tex = load(name, false);
    if (tex) images_[name] = tex;
    return tex;
}

Texture* TextureCache::addTexture(const std::string& key, Texture* tex) {
    // Replaces what the key held before; a null texture leaves the old entry in place.
    if (tex) images_[key] = tex;
    return tex;
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = images_.find(key);
    return it == images_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    images_.erase(name);
    // Forgetting the report as well lets the next failing load of this name be logged.
    reported_.erase(name);
}

void TextureCache::removeUnusedTextures() {
    // A count of one is the cache's own reference. Names showing the placeholder stay, because
    // placeholder_ holds it too. Pictures are swept along with texts, also when renderText calls
    // this to limit its texts.
    for (auto* map : {&images_, &texts_}) {
        for (auto it = map->begin(); it != map->end();) {
            if (it->second->getReferenceCount() <= 1) {
                it = map->erase(it);
            } else {
                ++it;
            }
        }
    }
}

void TextureCache::removeAll() {
    // Preloads under way are not cancelled and still arrive afterwards; only shutdown() stops
    // them.
    images_.clear();
    texts_.clear();
    reported_.clear();
}

void TextureCache::shutdown() {
    // Joining comes first: after it no new batch can be posted, and raising the generation then
    // turns away those already in the queue.
    preloader_.reset();  // stops the worker
    onTheirWay_.clear();
    ++generation_;
    removeAll();
    placeholder_.reset();
    fontStore().closeAll();
}

Texture* TextureCache::renderText(const std::string& text, const std::string& fontFile, float fontSize,
                                  float maxWidth, TextHAlignment align, bool bold, float scale) {
    // Written as a negation so that NaN becomes 1 as well as zero and negative scales.
    if (!(scale > 0.f)) scale = 1.f;
    // The key uses the size and width as given, before scaling, with the scale at its end. The
    // separator character keeps the text apart from the arguments.
    std::string key = text;
    key += '\x1f';
    key += fontFile + '|' + std::to_string(fontSize) + '|' + std::to_string(maxWidth) + '|' +
           std::to_string(static_cast<int>(align)) + (bold ? "|b" : "|") + std::to_string(scale);
    // Size 20 with a limit of 150 at scale 2 is drawn at 40 and wrapped at 300 pixels; the
    // texture's scale of 2 turns 300 pixels back into 150 units.
    fontSize *= scale;
    maxWidth *= scale;
    auto it = texts_.find(key);
    if (it != texts_.end()) return it->second.get();
    // Texts that change every frame would otherwise pile up.
    if (texts_.size() > 1024) removeUnusedTextures();

    TTF_Font* font = fontStore().font(fontFile, fontSize, bold);
    SDL_Surface* surface = nullptr;
    if (font && !text.empty()) {
        surface = renderTextSurface(font, text, maxWidth, align);
        if (!surface) ENG_LOGW("text", "cannot draw text '%s': %s", text.c_str(), TTF_GetError());
    }
    // Reached for empty text, for a missing font and for a failed drawing. The result is cached
    // like any other, so such a text is not tried at each frame.
    if (!surface) surface = transparentSurface(1, font ? TTF_FontHeight(font) : static_cast<int>(fontSize));
    Texture* tex = Texture::createWithSurface(surface, "<text>");
    if (tex) tex->setScale(scale);
    if (!tex) tex = getPlaceholder();
    texts_[key] = tex;
    return tex;
}

Size TextureCache::measureText(const std::string& text, const std::string& fontFile, float fontSize,
                               float maxWidth, bool bold) {
    // Measures at scale 1, in the same font and by the same wrapping rule as renderText, so both
    // agree on a text's size. Empty text is 0 wide here, though its texture is one pixel wide.
    TTF_Font* font = fontStore().font(fontFile, fontSize, bold);
    if (!font) return Size(0, fontSize);
    if (text.empty()) return Size(0, static_cast<float>(TTF_FontHeight(font)));
    if (!needsWrapping(text, maxWidth)) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0)
            return Size(0, static_cast<float>(TTF_FontHeight(font)));
        return Size(static_cast<float>(w), static_cast<float>(h));
    }
    // Wrapped text is measured by drawing it and reading the surface's size, which costs as much
    // as drawing; results are not cached. Alignment moves lines within the width without changing
    // the size.
    SDL_Surface* s = renderTextSurface(font, text, maxWidth, TextHAlignment::Left);
    if (!s) return Size(0, static_cast<float>(TTF_FontHeight(font)));
    const Size size(static_cast<float>(s->w), static_cast<float>(s->h));
    SDL_FreeSurface(s);
    return size;
}

}  // namespace eng
