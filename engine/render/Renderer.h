#pragma once
// Draws textured and solid quads in design units, in one of three ways: onto an SDL renderer (the
// window's accelerated one); with the engine's own rasteriser into a surface it owns (headless
// screenshots and off-screen pictures); or with the rasteriser into the window's picture, keeping
// what it drew and drawing again only where a frame differs from the last (createRetained).
// Design space is mapped onto the output with the letterbox of the director's resolution policy.
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "render/StillLayer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;

namespace eng {

class Texture;

enum class BlendMode { Alpha, Additive };

// How a design rectangle (0,0,designW,designH) sits in an output of outW x outH pixels: scaled
// uniformly to fit, centred, with bars on the two sides that do not fit. Design origin is the
// bottom left with y up; pixel origin is the top left with y down. The renderer and the window's
// touch mapping both use this, so what is drawn at a point is what a touch there reports.
struct Letterbox {
    float scale = 1.f;
    float offsetX = 0.f, offsetY = 0.f;  // pixels of the left and top bars
    float designW = 0.f, designH = 0.f;

    static Letterbox fit(float designW, float designH, int outW, int outH);
    Vec2 designToPixel(const Vec2& p) const {
        return {offsetX + p.x * scale, offsetY + (designH - p.y) * scale};
    }
    Vec2 pixelToDesign(const Vec2& px) const {
        return {(px.x - offsetX) / scale, designH - (px.y - offsetY) / scale};
    }
};

class Renderer {
public:
    // Draws onto an existing SDL renderer (not owned), whose output is outputW x outputH pixels.
    Renderer(SDL_Renderer* target, int outputW, int outputH);
    // A software renderer on its own RGBA surface of the given size (works with no display).
    // It draws into the surface itself (no SDL renderer: sdlRenderer() is null). Null (and a
    // log line) when it cannot be made.
    static Renderer* createSoftware(int width, int height);
    // A software renderer drawing onto a surface it does not own (a window's picture, 32-bit,
    // either channel order) that keeps what it drew: the quads of a frame are recorded, compared
    // with the last frame's, and only the parts of the output where they differ are cleared and
    // drawn again (dirtyRects() says which, for presenting just those). Null when the rasteriser
    // cannot draw on the surface's format.
    static Renderer* createRetained(SDL_Surface* target);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Maps design rectangle (0,0,designW,designH) into the output, keeping aspect (letterbox).
    // Until it is called the design size is the output size.
    void setDesignViewport(float designW, float designH);
    void setOutputSize(int w, int h);
    // A retained renderer's new target (the window's picture after a resize): drawn whole next.
    void setTargetSurface(SDL_Surface* target);
    // A retained renderer draws the whole output at the next frame (after an expose, say).
    void invalidate() { wholeDirty_ = true; }
    // A retained renderer keeps the quads at the bottom of the frame that stay the same while
    // others above them change (the table under moving cards) in a layer of its own, filled tile
    // by tile as those tiles are drawn: the parts drawn again where it holds them start from that
    // layer and draw only the quads above it. A tile holds more than those where more stays the
    // same: every quad below the first that changed there (a heap of cards over the table while
    // a card moves elsewhere). These say how many quads the layer holds everywhere it holds a
    // tile (0: none) and how many tiles of it are kept, and give its memory back (a window at rest
    // does; the layer is made again when it pays).
    size_t cachedBaseQuads() const { return baseValid_ ? baseLen_ : 0; }
    size_t cachedBaseTiles() const { return baseValid_ ? base_.heldTiles() : 0; }
    void releaseCaches();
    bool isRetained() const { return retained_; }
    // After endFrame of a retained renderer: the output rectangles (pixels) drawn again in it;
    // empty when the frame showed what the last one did. The whole output for the others.
    const std::vector<SDL_Rect>& dirtyRects() const { return dirty_; }
    int outputWidth() const { return outW_; }
    int outputHeight() const { return outH_; }
    const Letterbox& letterbox() const { return box_; }
    Vec2 designToPixel(const Vec2& p) const { return box_.designToPixel(p); }
    Vec2 pixelToDesign(const Vec2& px) const { return box_.pixelToDesign(px); }

    // Makes now what drawing the picture at the output's scale would make on first use (its
    // half-size pixels, or its upload), so that the first frame showing it does not.
    void prepare(Texture* tex);
    // Whether a picture of `pictureScale` pixels a design unit drawn at `pixelsPerUnit` output
    // pixels a unit is drawn from its half-size pixels.
    static bool drawsFromHalf(float pictureScale, float pixelsPerUnit);

    // Clears the whole output and resets clipping.
    void beginFrame(const Color4B& clear);
    // corners: bottom-left, bottom-right, top-right, top-left in design units. src is the
    // picture's rectangle in its pixels (origin top-left). tex null draws a solid quad.
    // The tint multiplies the picture's colour and alpha.
    void drawQuad(Texture* tex, const Rect& src, const Vec2 corners[4], const Color4B& tint,
                  BlendMode blend = BlendMode::Alpha);
    // Clipping in design units (axis-aligned); nested clips intersect.
    void pushClip(const Rect& designRect);
    void popClip();
    size_t clipDepth() const { return clips_.size(); }
    // Flushes queued drawing (the window's view presents afterwards).
    void endFrame();

    // A new surface (RGBA32 byte order r,g,b,a; top row first; caller frees it with
    // SDL_FreeSurface) holding the output's pixels; null on failure.
    SDL_Surface* readPixels() const;
    // Writes the output as a PNG file; false (and a log line) on failure.
    bool savePNG(const std::string& path) const;
    // The SDL renderer drawn on; null for the software renderer.
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // The surface a software renderer draws on (null for an SDL renderer).
    SDL_Surface* surface() const { return surface_; }
    // Number of quads drawn since beginFrame (for tests and benchmarks).
    size_t quadCount() const { return quads_; }
    // A retained renderer's last frame: how many times a quad was rasterised into the parts
    // drawn again (for tests and benchmarks).
    size_t rasterisedQuads() const { return rasterised_; }
    // Pictures uploaded to this renderer and still alive (always 0 for the software renderer,
    // which reads pictures where they are).
    size_t uploadedCount() const { return uploads_.size(); }

    // Called by a texture as it is destroyed: every live renderer frees its upload of it.
    static void textureDestroyed(const Texture* tex);

private:
    // The picture's pixels to draw from at this output's scale (its half-size level when it is
    // drawn at half its pixels or smaller) and their pixels per design unit.
    // pixelsPerUnit: output pixels per design unit of the picture as drawn.
    SDL_Surface* levelFor(Texture* tex, float pixelsPerUnit, float& scale) const;
    static bool wantsHalf(const Texture* tex, float pixelsPerUnit);
    SDL_Texture* gpuTexture(Texture* tex, float& scale);
    SDL_Texture* whiteTexture();
    SDL_Texture* white_ = nullptr;
    void forget(const Texture* tex);
    void applyClip();
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the software renderers' target
    bool ownsSurface_ = false;
    // A quad of a retained renderer's frame, as it is to be rasterised.
    struct Recorded {
        RefPtr<Texture> tex;  // held until the next frame has been compared with this one
        unsigned version = 0;
        SDL_Surface* pixels = nullptr;  // the level drawn from; null for a solid quad
        Rect src;                       // in those pixels
        Vec2 px[4];
        Color4B tint;
        BlendMode blend = BlendMode::Alpha;
        bool opaque = false;
        int clip[4] = {0, 0, 0, 0};    // x0, y0, x1, y1 (half-open)
        int bounds[4] = {0, 0, 0, 0};  // the pixels it may touch, within the clip
        bool sameAs(const Recorded& o) const;
    };
    void rasterise(const Recorded& q, const int clip[4]);
    void findDirty();
    void updateBase();
    void redrawDirty();
    void drawPart(const SDL_Rect& r, size_t start, size_t keepAt);
    bool coversWhole(const SDL_Rect& d) const;
    // Parts of a dirty rectangle being gathered: tiles tx0..tx1 of rows ty0..ty1.
    struct Run {
        int tx0, tx1, ty0, ty1;
        size_t start, keep;
    };
    std::vector<Run> open_, next_;
    std::vector<SDL_Rect> rowsOpen_, rowRuns_, rowsNext_;  // findDirty's, kept between frames
    std::vector<size_t> still_;                            // of each tile of the output, this frame
    StillLayer
        base_;  // where it holds them, the output's pixels with the quads below the first that changed there
    size_t baseLen_ = 0;
    size_t rasterised_ = 0;
    bool baseValid_ = false;
    size_t lastPrefix_ = 0;  // quads at the start of the last frame the same as the frame before
    bool retained_ = false;
    bool wholeDirty_ = true;
    Color4B clear_;
    std::vector<Recorded> frame_, last_;
    std::vector<SDL_Rect> dirty_;
    std::vector<unsigned char> tiles_;
    int outW_ = 0, outH_ = 0;
    float designW_ = 0, designH_ = 0;
    Letterbox box_;
    std::vector<Rect> clips_;                                // intersected, in design units
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;  // pixels, for the software renderer
    bool clipEmpty_ = false;
    size_t quads_ = 0;
    struct Uploaded {
        SDL_Texture* tex;
        unsigned version;
        bool half;  // the picture's half-size pixels were uploaded
    };
    std::unordered_map<const Texture*, Uploaded> uploads_;
};

}  // namespace eng
