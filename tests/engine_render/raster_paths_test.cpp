// The rasteriser's fast paths against its plain ones: SSE2 and AVX2 rows against pixel-by-pixel rows,
// pictures kept in the target's channel order against pictures swapped as they are drawn, and a
// retained frame drawn over its cached still layer against the frame drawn whole.
#include <memory>
#include <random>
#include <vector>

#include "RenderFixture.h"
#include "base/Ref.h"
#include "render/SoftwareRaster.h"

using namespace eng;

namespace {

struct Quad {
    int tex;  // -1: a solid colour
    float x, y, w, h, turn;
    Color4B tint;
    BlendMode blend;
};

// Pictures with clear, half-clear and opaque texels, one of them wholly opaque (copied, not
// blended), at one texel a unit and at two.
std::vector<RefPtr<Texture>> pictures() {
    std::vector<RefPtr<Texture>> pics;
    pics.emplace_back(Texture::createWithSurface(
        rt::makeSurface(37, 23,
                        [](int x, int y) {
                            const int k = (x * 7 + y * 3) % 5;
                            return rt::Px{static_cast<uint8_t>(x * 6), static_cast<uint8_t>(200 - y * 5),
                                          static_cast<uint8_t>(x * y % 256),
                                          static_cast<uint8_t>(k == 0   ? 0
                                                               : k == 1 ? 255
                                                                        : 40 * k)};
                        }),
        "mixed"));
    pics.emplace_back(Texture::createWithSurface(
        rt::makeSurface(
            29, 31,
            [](int x, int y) {
                return rt::Px{static_cast<uint8_t>(250 - x * 3), static_cast<uint8_t>(y * 8), 77, 255};
            }),
        "opaque"));
    auto* doubled = Texture::createWithSurface(
        rt::makeSurface(40, 40,
                        [](int x, int y) {
                            return rt::Px{90, static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 6),
                                          static_cast<uint8_t>((x + y) % 4 ? 255 : 100)};
                        }),
        "doubled");
    doubled->setScale(2.f);
    pics.emplace_back(doubled);
    return pics;
}

std::vector<Quad> randomQuads(std::mt19937& rng, int n, const std::vector<RefPtr<Texture>>& pics) {
    const auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const auto pick = [&](int k) { return std::uniform_int_distribution<int>(0, k - 1)(rng); };
    std::vector<Quad> quads;
    for (int i = 0; i < n; ++i) {
        const int tex = pick(4) - 1;
        const bool ownSize = tex >= 0 && pick(2) == 0;  // one texel a pixel: the straight runs
        const Size z = tex >= 0 ? pics[static_cast<size_t>(tex)]->getContentSize() : Size(20, 20);
        const uint8_t fade = pick(3) == 0 ? static_cast<uint8_t>(pick(256)) : 255;
        const bool coloured = pick(4) == 0;
        quads.push_back(Quad{tex, ownSize ? static_cast<float>(pick(200) - 20) : uni(-20, 200),
                             ownSize ? static_cast<float>(pick(120) - 20) : uni(-20, 120),
                             ownSize ? z.width : uni(3, 90), ownSize ? z.height : uni(3, 70),
                             !ownSize && pick(4) == 0 ? uni(0, 360) : 0.f,
                             Color4B(coloured ? static_cast<uint8_t>(pick(256)) : 255, 255,
                                     coloured ? static_cast<uint8_t>(pick(256)) : 255, fade),
                             pick(7) == 0 ? BlendMode::Additive : BlendMode::Alpha});
    }
    return quads;
}

void draw(Renderer& r, const std::vector<Quad>& quads, const std::vector<RefPtr<Texture>>& pics) {
    r.beginFrame(Color4B(12, 34, 56, 255));
    for (const Quad& q : quads) {
        const AffineTransform t = AffineTransform::translate(q.x, q.y) * AffineTransform::rotate(q.turn);
        const Vec2 c[4] = {t.apply({0, 0}), t.apply({q.w, 0}), t.apply({q.w, q.h}), t.apply({0, q.h})};
        Texture* tex = q.tex < 0 ? nullptr : pics[static_cast<size_t>(q.tex)].get();
        const Rect src = tex ? Rect(0, 0, tex->getContentSize().width, tex->getContentSize().height) : Rect();
        r.drawQuad(tex, src, c, q.tint, q.blend);
    }
    r.endFrame();
}

// The output in RGBA order, whatever the target's.
std::vector<uint8_t> pixels(const Renderer& r) {
    SDL_Surface* s = r.readPixels();
    std::vector<uint8_t> out;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        out.insert(out.end(), row, row + static_cast<ptrdiff_t>(s->w) * 4);
    }
    SDL_FreeSurface(s);
    return out;
}

size_t differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return a.size() + b.size();
    size_t n = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
}

struct SurfaceTarget {
    SDL_Surface* surface;
    std::unique_ptr<Renderer> r;
    explicit SurfaceTarget(Uint32 format, int w = 240, int h = 150)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)), r(Renderer::createRetained(surface)) {
        r->setDesignViewport(200, 125);  // drawn a little larger than the design size
    }
    ~SurfaceTarget() {
        r.reset();
        SDL_FreeSurface(surface);
    }
};

class RasterPaths : public ::testing::Test {
protected:
    void TearDown() override {
        raster::setVectorWidth(8);
        Texture::setPixelFormat(SDL_PIXELFORMAT_RGBA32);
        AutoreleasePool::instance().drain();
        TextureCache::getInstance()->shutdown();
    }
};

}  // namespace

// Every combination of picture order and target order, with rows of 1, 4 and 8 pixels at a time
// (as far as the processor has them), draws the same pixels as red-first pictures on a
// red-first target drawn pixel by pixel.
TEST_F(RasterPaths, VectorRowsAndEveryChannelOrderGiveTheSamePixels) {
    // At one pixel a design unit (pictures at their own size: the straight runs of texels), and
    // drawn a little larger.
    for (const int outW : {200, 240}) {
        SCOPED_TRACE("output width " + std::to_string(outW));
        const int outH = outW * 5 / 8;
        std::mt19937 rng(11);
        raster::setVectorWidth(1);
        Texture::setPixelFormat(SDL_PIXELFORMAT_RGBA32);
        auto reference = pictures();
        const std::vector<Quad> quads = randomQuads(rng, 60, reference);
        SurfaceTarget plain(SDL_PIXELFORMAT_ABGR8888, outW, outH);
        draw(*plain.r, quads, reference);
        const std::vector<uint8_t> want = pixels(*plain.r);

        for (const Uint32 pictureOrder : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_BGRA32}) {
            ASSERT_TRUE(Texture::setPixelFormat(pictureOrder));
            auto pics = pictures();
            ASSERT_EQ(pics[0]->getSurface()->format->format, pictureOrder);
            for (const Uint32 targetOrder : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888}) {
                for (const int width : {1, 4, 8}) {
                    const int used = raster::setVectorWidth(width);
                    SCOPED_TRACE(std::string(SDL_GetPixelFormatName(pictureOrder)) + " on " +
                                 SDL_GetPixelFormatName(targetOrder) + ", rows of " + std::to_string(used));
                    SurfaceTarget t(targetOrder, outW, outH);
                    draw(*t.r, quads, pics);
                    EXPECT_EQ(differing(pixels(*t.r), want), 0u);
                }
            }
        }
    }
    EXPECT_FALSE(Texture::setPixelFormat(SDL_PIXELFORMAT_RGB565));
    EXPECT_EQ(Texture::pixelFormat(), SDL_PIXELFORMAT_BGRA32);
}

// Frames of a still table with quads moving over it, most of them coming to rest after a while,
// now and then one of the table's own quads changing, the cache given back now and then (as a
// window at rest does): every frame equals the frame drawn whole, while the table is cached, after
// the cache grew over the quads at rest, after it changed and after it was given back (no
// trails, nothing stale).
TEST_F(RasterPaths, FramesOverTheCachedStillLayerEqualFramesDrawnWhole) {
    std::mt19937 rng(5);
    auto pics = pictures();
    const auto pick = [&](int k) { return std::uniform_int_distribution<int>(0, k - 1)(rng); };
    std::vector<Quad> table = randomQuads(rng, 8, pics);
    std::vector<Quad> moving = randomQuads(rng, 12, pics);
    SurfaceTarget kept(SDL_PIXELFORMAT_ARGB8888);
    size_t most = 0, first = 0;
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        for (size_t k = 0; k < moving.size(); ++k)
            if (frame < 12 || k >= 10) moving[k].x += 3, moving[k].y += static_cast<float>(pick(5) - 2);
        if (frame % 13 == 12) table[static_cast<size_t>(pick(8))].tint.a = static_cast<uint8_t>(pick(256));
        if (frame == 30) table.erase(table.begin() + 3);
        std::vector<Quad> all = table;
        all.insert(all.end(), moving.begin(), moving.end());
        if (frame == 20 || frame == 33) {
            kept.r->releaseCaches();
            EXPECT_EQ(kept.r->cachedBaseTiles(), 0u);
        }
        draw(*kept.r, all, pics);
        const size_t cached = kept.r->cachedBaseQuads();
        if (!first) first = cached;
        most = std::max(most, cached);
        if (frame == 29) {
            EXPECT_GT(kept.r->cachedBaseTiles(), 0u) << "the layer was not filled again";
        }
        SurfaceTarget fresh(SDL_PIXELFORMAT_ARGB8888);
        draw(*fresh.r, all, pics);
        ASSERT_EQ(differing(pixels(*kept.r), pixels(*fresh.r)), 0u);
    }
    EXPECT_GT(first, 0u) << "the still table was never cached";
    EXPECT_GT(most, first) << "the cache never grew over the quads that came to rest";
    kept.r->releaseCaches();
    EXPECT_EQ(kept.r->cachedBaseQuads(), 0u);
}

// A picture drawn at whole multiples of its size (as the deal's zoom draws the table) shows every
// texel as a block of pixels, with rows of 1, 4 and 8 pixels at a time, whether it is copied
// (opaque) or blended, wholly on the output or cut by its top and left edges.
TEST_F(RasterPaths, ScaledPicturesShowEachTexelAsABlock) {
    constexpr int kW = 12, kH = 5, kSx = 2, kSy = 3;
    const auto texel = [](int x, int y, uint8_t alpha) {
        return rt::Px{static_cast<uint8_t>(20 * x + 3), static_cast<uint8_t>(40 * y + 7),
                      static_cast<uint8_t>((x * 5 + y * 11) % 256), alpha};
    };
    const struct {
        uint8_t alpha;  // 255: copied
        int left, top;  // the picture's top-left pixel
    } cases[] = {{255, 3, 2}, {255, -5, -4}, {255, 1, 7}, {128, 3, 2}, {128, -5, -4}};
    constexpr int kOutW = 40, kOutH = 24;
    for (const auto& c : cases) {
        RefPtr<Texture> pic(Texture::createWithSurface(
            rt::makeSurface(kW, kH, [&](int x, int y) { return texel(x, y, c.alpha); }), "blocks"));
        for (const int width : {1, 4, 8}) {
            const int used = raster::setVectorWidth(width);
            SCOPED_TRACE("alpha " + std::to_string(c.alpha) + " at " + std::to_string(c.left) + "," +
                         std::to_string(c.top) + ", rows of " + std::to_string(used));
            std::unique_ptr<Renderer> r(Renderer::createSoftware(kOutW, kOutH));
            r->beginFrame(Color4B(0, 0, 0, 255));
            const float x0 = static_cast<float>(c.left), x1 = x0 + kW * kSx;
            const float y1 = static_cast<float>(kOutH - c.top), y0 = y1 - kH * kSy;  // design y is up
            const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            r->drawQuad(pic.get(), Rect(0, 0, kW, kH), corners, Color4B(255, 255, 255, 255));
            r->endFrame();
            const rt::Frame f(*r);
            size_t wrong = 0;
            for (int y = 0; y < kOutH; ++y)
                for (int x = 0; x < kOutW; ++x) {
                    const int tx = x - c.left, ty = y - c.top;
                    rt::Px want{0, 0, 0, 255};
                    if (tx >= 0 && tx < kW * kSx && ty >= 0 && ty < kH * kSy) {
                        const rt::Px t = texel(tx / kSx, ty / kSy, 255);
                        const auto mix = [&](uint8_t s) { return static_cast<uint8_t>(s * c.alpha / 255); };
                        want = rt::Px{mix(t.r), mix(t.g), mix(t.b), 255};
                    }
                    wrong += !rt::near(f.at(x, y), want, c.alpha == 255 ? 0 : 1);
                }
            EXPECT_EQ(wrong, 0u);
        }
    }
}

// A retained frame whose first quad is an opaque picture (the table's background) draws what the
// plain software renderer draws, whether that picture covers the whole output with room to spare
// (the frame is then not cleared first), just covers it, falls short of an edge, or is faded.
TEST_F(RasterPaths, RetainedFramesOverAnOpaqueBackgroundEqualThePlainRenderer) {
    auto pics = pictures();
    std::mt19937 rng(3);
    const std::vector<Quad> over = randomQuads(rng, 10, pics);
    const struct {
        float x, y, w, h;
        uint8_t alpha;
    } backgrounds[] = {{-30, -20, 260, 170, 255},
                       {0, 0, 200, 125, 255},
                       {0.4f, 0, 199.6f, 125, 255},
                       {-10, -10, 220, 134.7f, 255},
                       {-30, -20, 260, 170, 200}};
    for (const auto& b : backgrounds) {
        SCOPED_TRACE("background at " + std::to_string(b.x) + "," + std::to_string(b.y) + " alpha " +
                     std::to_string(b.alpha));
        std::vector<Quad> all{
            Quad{1, b.x, b.y, b.w, b.h, 0.f, Color4B(255, 255, 255, b.alpha), BlendMode::Alpha}};
        all.insert(all.end(), over.begin(), over.end());
        SurfaceTarget kept(SDL_PIXELFORMAT_ABGR8888);
        std::unique_ptr<Renderer> plain(Renderer::createSoftware(240, 150));
        plain->setDesignViewport(200, 125);
        for (int frame = 0; frame < 3; ++frame) {  // drawn whole, then again over what it drew
            all.back().x += 5;
            draw(*kept.r, all, pics);
            draw(*plain, all, pics);
            ASSERT_EQ(differing(pixels(*kept.r), pixels(*plain)), 0u) << "frame " << frame;
        }
    }
}

// Still quads above one that moves elsewhere (a heap of cards over the table while a card
// shakes on its far side) are kept in the still layer too: over a card flying above the heap only
// the quads from the flying one up are drawn again, and every frame equals the frame drawn whole,
// also once the shaking card comes over the heap and the layer has to let go of it there.
TEST_F(RasterPaths, StillQuadsAboveAMoveElsewhereAreKept) {
    auto pics = pictures();
    const Color4B white(255, 255, 255, 255);
    std::vector<Quad> all{Quad{1, -20, -20, 240, 170, 0.f, white, BlendMode::Alpha},
                          Quad{0, 10, 10, 30, 30, 0.f, white, BlendMode::Alpha}};  // shakes
    for (int i = 0; i < 20; ++i)
        all.push_back(Quad{i % 3 == 2 ? 0 : 2, 120.f + static_cast<float>(i), 50, 40, 40, 0.f, white,
                           BlendMode::Alpha});
    all.push_back(Quad{0, 125, 60, 30, 30, 0.f, Color4B(255, 255, 255, 200), BlendMode::Alpha});  // flies
    SurfaceTarget kept(SDL_PIXELFORMAT_ARGB8888);
    int light = 0;
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        all[1].x = 10.f + static_cast<float>(frame % 3);
        if (frame >= 20) all[1].x = 100.f + static_cast<float>(frame);  // over the heap now
        all.back().x += 0.6f, all.back().y += 0.3f;
        draw(*kept.r, all, pics);
        if (frame >= 4 && frame < 20) light += kept.r->rasterisedQuads() <= 4;
        SurfaceTarget fresh(SDL_PIXELFORMAT_ARGB8888);
        draw(*fresh.r, all, pics);
        ASSERT_EQ(differing(pixels(*kept.r), pixels(*fresh.r)), 0u);
    }
    // Over tiles the layer holds the heap's 20 quads are not drawn again: in most frames only the
    // flying and the shaking quad are (a frame whose flying quad reaches a tile not yet held draws
    // that tile whole).
    EXPECT_GE(light, 12);
}
