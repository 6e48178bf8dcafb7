#pragma once
// Draws textured and solid quads in design units onto an SDL renderer: the window's accelerated
// renderer, or a software renderer on a surface for headless screenshots and off-screen pictures.
// Design space is mapped onto the output with the letterbox of the director's resolution policy.
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Types.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

class Texture;

enum class BlendMode { Alpha, Additive };

class Renderer {
public:
    // Draws onto an existing SDL renderer (not owned), whose output is outputW x outputH pixels.
    Renderer(SDL_Renderer* target, int outputW, int outputH);
    // A software renderer on its own surface of the given size (for headless runs).
    static Renderer* createSoftware(int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Maps design rectangle (0,0,designW,designH) into the output, keeping aspect (letterbox).
    void setDesignViewport(float designW, float designH);
    void setOutputSize(int w, int h);
    int outputWidth() const { return outW_; }
    int outputHeight() const { return outH_; }

    void beginFrame(const Color4B& clear);
    // corners: bottom-left, bottom-right, top-right, top-left in design units. src is the
    // picture's rectangle in its pixels (origin top-left). tex null draws a solid quad.
    void drawQuad(Texture* tex, const Rect& src, const Vec2 corners[4], const Color4B& tint,
                  BlendMode blend = BlendMode::Alpha);
    // Clipping in design units (axis-aligned); nested clips intersect.
    void pushClip(const Rect& designRect);
    void popClip();
    void endFrame();

    // The pixels of the output (RGBA8888, top row first); for the software renderer and for
    // reading back the window.
    SDL_Surface* readPixels() const;
    bool savePNG(const std::string& path) const;
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // Number of quads drawn since beginFrame (for tests and benchmarks).
    size_t quadCount() const { return quads_; }

private:
    SDL_Texture* gpuTexture(Texture* tex);
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* ownSurface_ = nullptr;
    bool ownsRenderer_ = false;
    int outW_ = 0, outH_ = 0;
    float designW_ = 0, designH_ = 0;
    float scale_ = 1, offX_ = 0, offY_ = 0;
    std::vector<Rect> clips_;
    size_t quads_ = 0;
    struct Uploaded {
        SDL_Texture* tex;
        unsigned version;
    };
    std::unordered_map<const Texture*, Uploaded> uploads_;
    void applyClip();
};

}  // namespace eng
