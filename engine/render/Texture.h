#pragma once
// Pictures loaded once and shared. A picture that is missing or not an image gives a visible
// placeholder (a magenta and grey checkerboard) and one log line naming the file.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "scene/Redraw.h"

struct SDL_Surface;

namespace eng {

class Texture : public Ref {
public:
    ~Texture() override;
    // Takes ownership of the surface (converted to the pictures' pixel format on the way in).
    // Null when the surface is null or cannot be converted (the surface is freed either way).
    static Texture* createWithSurface(SDL_Surface* surface, const std::string& path,
                                      bool placeholder = false);
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Pixels per design unit: 2 for a picture drawn at twice its design size (so that it stays
    // sharp on a large or high-density window), 1 for most. Source rectangles handed to the
    // renderer are in design units (pixels / scale).
    float getScale() const { return scale_; }
    void setScale(float s) { scale_ = s > 0.f ? s : 1.f; }
    // Size in design units.
    Size getContentSize() const {
        return Size(static_cast<float>(width_) / scale_, static_cast<float>(height_) / scale_);
    }
    // The picture's pixels. A picture whose full-size pixels were let go (see
    // TextureCache::preloadAsync) reads them again from its file here; null when that fails.
    SDL_Surface* getSurface();
    // Whether the full-size pixels are in memory now.
    bool holdsFullSurface() const { return surface_ != nullptr; }
    // For a picture drawn at least half its pixel size smaller: the picture at half its pixels
    // (each pixel the average of four), made on first use; with a scale of half this one's.
    // Null for a picture of scale below 2.
    SDL_Surface* getHalfSurface();
    // Frees the half-size pixels (a renderer that keeps its own copy of them calls it); they are
    // made again when next asked for.
    void releaseHalfSurface();
    // Whether every pixel is fully opaque (a photo, a table): such a picture can be copied
    // instead of blended. Found on first use.
    bool isOpaque();
    const std::string& getPath() const { return path_; }
    bool isPlaceholder() const { return placeholder_; }
    // Incremented when the pixels change, so renderers re-upload.
    unsigned getVersion() const { return version_; }
    // Replaces the pixels (takes ownership, converts to the pictures' format) and bumps the version.
    void setSurface(SDL_Surface* surface);
    // The 32-bit format pictures are kept in: SDL_PIXELFORMAT_RGBA32 (red first, the default) or
    // SDL_PIXELFORMAT_BGRA32 (blue first). A window sets its own picture's order before pictures
    // load, so that drawing copies texels as they are; pictures loaded before keep their order
    // (the rasteriser swaps their channels as it draws them). Other formats are refused.
    static bool setPixelFormat(uint32_t sdlFormat);
    static uint32_t pixelFormat();
    // Call after writing into getSurface()'s pixels directly.
    void markDirty() {
        ++version_;
        redraw::request();
    }

private:
    friend class TextureCache;
    // Takes what the cache's decoding worker made beforehand (half-size pixels, may be null;
    // whether every pixel is opaque).
    void adoptPrepared(SDL_Surface* half, bool opaque);
    // A picture of width x height pixels known only by its half-size pixels (taken), its
    // full-size ones to be read again from its file (path, a resource name) when asked for.
    static Texture* createFromHalf(SDL_Surface* half, const std::string& path, int width, int height,
                                   float scale, bool opaque);
    bool fullLetGo_ = false;  // the full-size pixels are read again from the file when needed
    SDL_Surface* surface_ = nullptr;
    SDL_Surface* half_ = nullptr;
    unsigned halfVersion_ = 0;
    int opaque_ = -1;  // -1 not known yet
    unsigned opaqueVersion_ = 0;
    std::string path_;
    int width_ = 0, height_ = 0;
    bool placeholder_ = false;
    float scale_ = 1.f;
    unsigned version_ = 0;
};

enum class TextHAlignment { Left, Center, Right };

class TextureCache {
public:
    static TextureCache* getInstance();
    // The picture for a resource name (resolved through FileUtils); never null: a missing or
    // broken picture yields the shared placeholder (and one log line per name).
    Texture* addImage(const std::string& name);
    // Null instead of the placeholder when the picture cannot be loaded; logs nothing.
    Texture* getImageIfLoads(const std::string& name);
    // The picture's pixels read from its file and converted, or null (and one log line); for a
    // picture that let its full-size pixels go. The caller frees the surface.
    SDL_Surface* readPixels(const std::string& name);
    // The shared checkerboard shown in place of a missing picture.
    Texture* getPlaceholder();
    // Keeps a texture made in code under a key of the caller's choosing (dropped by shutdown).
    Texture* addTexture(const std::string& key, Texture* tex);
    // The cached texture for a key (a picture name or an addTexture key), or null.
    Texture* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& name);
    // Drops cached pictures and texts that nothing else holds.
    void removeUnusedTextures();
    void removeAll();
    size_t cachedImageCount() const { return images_.size(); }
    size_t cachedTextCount() const { return texts_.size(); }

    // Text drawn with a TrueType font (resolved through FileUtils, then as a path; empty means
    // the system's DejaVu Sans) as white on transparent, to be tinted by the caller. UTF-8; "\n"
    // breaks lines; wraps at maxWidth pixels when > 0. Cached by all arguments. A missing font
    // logs once and falls back to the default font. Empty text gives a transparent texture one
    // pixel wide and one line high. Never null. With a scale above 1 the text is drawn that many
    // times larger (for a window drawn larger than the design size) and the texture has that
    // scale, so its content size stays in design units.
    Texture* renderText(const std::string& text, const std::string& fontFile, float fontSize,
                        float maxWidth = 0, TextHAlignment align = TextHAlignment::Left, bool bold = false,
                        float scale = 1.f);
    // Size of text without keeping a texture.
    Size measureText(const std::string& text, const std::string& fontFile, float fontSize, float maxWidth = 0,
                     bool bold = false);
    // The design scale a PNG file declares (its "design-scale" text entry, as the art generator
    // writes it for pictures drawn at twice their size); 1 when it declares none.
    static float pngDesignScale(const uint8_t* data, size_t size);
    static std::string defaultFontPath();
    static std::string defaultBoldFontPath();

    // Decodes pictures on a worker thread, off the frames, and adds them to the cache on the main
    // thread at the start of a later frame (through MainThreadQueue), made ready to be drawn at
    // `pixelsPerUnit` output pixels a design unit: their half-size pixels when they are drawn
    // that small, whether they are opaque (0 or less: no half-size pixels). A picture drawn
    // from its half-size pixels keeps only those: its full-size ones are read again from the
    // file if it is ever drawn larger. `arrived` then runs
    // on each, on the main thread. Names cached already or on their way are left out. A picture
    // asked for (addImage) before it arrives loads then as usual, and the worker's copy is
    // dropped; one that cannot be read is left out (addImage says why when it is asked for).
    void preloadAsync(const std::vector<std::string>& names, float pixelsPerUnit,
                      std::function<void(Texture*)> arrived = nullptr);
    // Pictures handed to preloadAsync that have not arrived in the cache yet.
    size_t preloadsOnTheirWay() const { return onTheirWay_.size(); }
    // Blocks until the worker has decoded everything handed to it (what it decoded still arrives
    // through the main thread's queue).
    void waitForPreloads();

    // Releases every picture, font and the text engine (clean exit, and between tests), and stops
    // the decoding worker (pictures it decoded do not arrive any more). The cache can be used
    // again afterwards.
    void shutdown();

private:
    struct Preloader;
    TextureCache();
    ~TextureCache();
    Texture* load(const std::string& name, bool logFailure);
    std::unordered_map<std::string, RefPtr<Texture>> images_;
    std::unordered_map<std::string, RefPtr<Texture>> texts_;
    std::unordered_set<std::string> reported_;  // names already logged as missing
    RefPtr<Texture> placeholder_;
    std::unique_ptr<Preloader> preloader_;
    std::unordered_set<std::string> onTheirWay_;  // handed to the worker, not arrived yet
    unsigned generation_ = 0;                     // a shutdown drops what was on its way
};

}  // namespace eng
