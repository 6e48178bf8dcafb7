#pragma once
// Pictures loaded once and shared. A picture that is missing or not an image gives a visible
// placeholder (a magenta and grey checkerboard) and one log line naming the file.
#include <memory>
#include <string>
#include <unordered_map>

#include "base/Ref.h"
#include "base/Types.h"

struct SDL_Surface;

namespace eng {

class Texture : public Ref {
public:
    ~Texture() override;
    // Takes ownership of the surface (converted to 32-bit RGBA on the way in).
    static Texture* createWithSurface(SDL_Surface* surface, const std::string& path, bool placeholder = false);
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    SDL_Surface* getSurface() const { return surface_; }
    const std::string& getPath() const { return path_; }
    bool isPlaceholder() const { return placeholder_; }
    // Incremented when the pixels change, so renderers re-upload.
    unsigned getVersion() const { return version_; }

private:
    SDL_Surface* surface_ = nullptr;
    std::string path_;
    int width_ = 0, height_ = 0;
    bool placeholder_ = false;
    unsigned version_ = 0;
};

enum class TextHAlignment { Left, Center, Right };

class TextureCache {
public:
    static TextureCache* getInstance();
    // The picture for a resource name (resolved through FileUtils); never null: a missing or
    // broken picture yields the shared placeholder.
    Texture* addImage(const std::string& name);
    // Null instead of the placeholder when the picture cannot be loaded.
    Texture* getImageIfLoads(const std::string& name);
    void removeTextureForKey(const std::string& name);
    void removeAll();

    // Text drawn with a TrueType font (resolved through FileUtils, then the system's DejaVu Sans)
    // as white on transparent, to be tinted by the caller. Wraps at maxWidth when > 0. Cached by
    // all arguments. A missing font logs once and falls back to the default font.
    Texture* renderText(const std::string& text, const std::string& fontFile, float fontSize, float maxWidth = 0,
                        TextHAlignment align = TextHAlignment::Left, bool bold = false);
    // Size of text without keeping a texture.
    Size measureText(const std::string& text, const std::string& fontFile, float fontSize, float maxWidth = 0,
                     bool bold = false);
    static std::string defaultFontPath();

private:
    TextureCache() = default;
    std::unordered_map<std::string, RefPtr<Texture>> images_;
    std::unordered_map<std::string, RefPtr<Texture>> texts_;
    RefPtr<Texture> placeholder_;
    Texture* placeholder();
};

}  // namespace eng
