/*
 * Draws small scenes through three renderer set-ups and compares pixels read back from each with
 * expected colours. target() builds a set-up with its frame already open, the test adds quads and
 * clips in design units with y up, endFrame() closes the frame, and rt::Frame then gives access to
 * the pixels with rows counted from the top. The upload test and the retained-frame test choose
 * their own set-ups, while the others loop over kBackends with a new target for each pass. The
 * fixture clears the autorelease pool and texture cache between tests, so pictures do not carry
 * over.
 */
#include <memory>
#include <random>

#include "RenderFixture.h"
#include "base/Ref.h"

using namespace eng;
using rt::Px;

namespace {

// Same colour as target() clears to, so a probe that reads it shows that no quad left a mark
// there.
constexpr Px kClear{0, 0, 0, 255};
constexpr Px kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// Every drawing test runs on each path: the software renderer's own rasteriser, the same
// rasteriser keeping its frame on a blue-first surface (what a window without a graphics
// processor uses), and an SDL renderer (what an accelerated window uses), here SDL's software
// one on a surface.
enum class Backend { Raster, Retained, Sdl };
constexpr Backend kBackends[] = {Backend::Raster, Backend::Retained, Backend::Sdl};
// Label for SCOPED_TRACE, so a failure inside a backend loop says which pass it came from.
const char* name(Backend b) {
    return b == Backend::Raster ? "raster" : b == Backend::Retained ? "retained" : "sdl";
}

// Owns a renderer together with the SDL objects it was built on; the pointers a backend does not
// use stay null. The unique_ptr member and the declared destructor leave it neither copyable nor
// movable, which is why target() hands it out on the heap.
struct Target {
    std::unique_ptr<Renderer> r;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    ~Target() {
        // The renderer goes first because it was built on sdl or surface. Left to ordinary member
        // destruction it would outlive both, since members are destroyed only after this body has
        // run.
        r.reset();
        // SDL's software renderer draws into the surface, so it has to go before the surface is
        // freed.
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    Renderer* operator->() const { return r.get(); }
    Renderer& operator*() const { return *r; }
};

// Takes the output size in pixels and the design size in units. The frame is already begun on
// return, so a caller draws at once, then calls endFrame() before reading pixels.
std::unique_ptr<Target> target(Backend b, int w, int h, float designW, float designH) {
    auto t = std::make_unique<Target>();
    if (b == Backend::Raster) {
        t->r.reset(Renderer::createSoftware(w, h));
    } else if (b == Backend::Retained) {
        t->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        t->r.reset(Renderer::createRetained(t->surface));
    } else {
        // RGBA32 names a byte order, red first in memory on either endianness, unlike ARGB8888
        // above, which names a packed 32-bit layout.
        t->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        t->sdl = SDL_CreateSoftwareRenderer(t->surface);
        t->r = std::make_unique<Renderer>(t->sdl, w, h);
    }
    t->r->setDesignViewport(designW, designH);
    t->r->beginFrame(Color4B(0, 0, 0, 255));
    return t;
}

// Draws an axis-aligned rectangle given in design units. With a texture the source is the whole
// picture in texels; without one it is an empty rect and the quad is plain colour.
void fill(Renderer& r, const Rect& rc, const Color4B& c, BlendMode blend = BlendMode::Alpha,
          Texture* tex = nullptr) {
    // Corners run from (minX, minY) counter-clockwise with y up. The last, (minX, maxY), is where
    // the picture's top-left texel lands, so another order would turn or mirror the picture.
    const Vec2 corners[4] = {{rc.getMinX(), rc.getMinY()},
                             {rc.getMaxX(), rc.getMinY()},
                             {rc.getMaxX(), rc.getMaxY()},
                             {rc.getMinX(), rc.getMaxY()}};
    const Rect src =
        tex ? Rect(0, 0, static_cast<float>(tex->getPixelsWide()), static_cast<float>(tex->getPixelsHigh()))
            : Rect();
    r.drawQuad(tex, src, corners, c, blend);
}

// Returns a raw pointer. A test that keeps the picture or controls when it dies wraps it in a
// RefPtr; the blending cases use it directly, as the pool is not drained until TearDown().
Texture* solidTexture(Px c, int size = 4) {
    return Texture::createWithSurface(rt::makeSurface(size, size, [c](int, int) { return c; }), "solid");
}

class RendererTest : public ::testing::Test {
protected:
    // Runs after the test body, when its local targets and RefPtrs are already destroyed, so
    // pictures released here no longer have a live renderer from that test.
    void TearDown() override {
        AutoreleasePool::instance().drain();
        TextureCache::getInstance()->shutdown();
    }
};

}  // namespace

TEST_F(RendererTest, SolidQuadCoversItsPixelsOnlyWithDesignYUp) {
    for (Backend b : kBackends) {
        SCOPED_TRACE(name(b));
        auto holder = target(b, 100, 100, 100, 100);
        Renderer* r = holder->r.get();
        fill(*r, Rect(10, 10, 20, 20), Color4B(255, 0, 0, 255));
        r->endFrame();
        // One fill() has to count as exactly one quad, whichever path draws it.
        EXPECT_EQ(r->quadCount(), 1u);
        rt::Frame f(*r);
        // Design y 10..30 is pixel rows 70..90 counted from the top.
        EXPECT_TRUE(rt::near(f.at(20, 80), kRed)) << rt::str(f.at(20, 80));
        // First and last covered pixels: the quad takes columns 10 to 29 and rows 70 to 89, with
        // the far edges excluded.
        EXPECT_TRUE(rt::near(f.at(10, 70), kRed));
        EXPECT_TRUE(rt::near(f.at(29, 89), kRed));
        // Column 9 touches the quad's left edge. Column 31 and rows 68 and 91 leave one pixel
        // between themselves and the last covered one.
        for (auto [x, y] : {std::pair{20, 20}, {9, 80}, {31, 80}, {20, 68}, {20, 91}}) {
            EXPECT_TRUE(rt::near(f.at(x, y), kClear)) << x << "," << y << " " << rt::str(f.at(x, y));
        }
    }
}

// Quads far off the surface (a particle flung to 1e17) or with corners that are not numbers draw
// nothing and convert no out-of-range coordinate (the sanitizers would stop the test).
TEST_F(RendererTest, QuadsFarOffTheSurfaceOrNotNumbersDrawNothing) {
    // 3e17 is far beyond the int range of about 2.1e9, and converting it to int would be
    // undefined. Floats of this size are about 3.4e10 apart, so adding 10 to one changes nothing.
    const float far = 3e17f, nan = std::numeric_limits<float>::quiet_NaN();
    const Rect cases[] = {Rect(-far, -far, 10, 10), Rect(-far, 10, 2 * far, 20), Rect(10, -far, 20, 2 * far),
                          Rect(far, far, 10, 10),   Rect(nan, 10, 20, 20),       Rect(10, 10, nan, 20)};
    // Made once outside the loops, so the RefPtr keeps the same picture alive while one target
    // after another draws it and is destroyed.
    RefPtr<Texture> tex = solidTexture(kRed);
    for (Backend b : kBackends) {
        SCOPED_TRACE(name(b));
        for (const Rect& rc : cases) {
            // A new target for each rectangle, so pixels from one case cannot affect the probe of
            // the next.
            auto holder = target(b, 100, 100, 100, 100);
            fill(*holder->r, rc, Color4B(255, 255, 255, 255), BlendMode::Alpha, tex.get());
            holder->r->endFrame();
            rt::Frame f(*holder->r);
            // Only the second rectangle meets this, with x -3e17 and width 6e17. The third is also
            // huge, but in height: it covers columns 10 to 30, so the probe at column 50 still
            // applies to it.
            if (std::isfinite(rc.size.width) && std::isfinite(rc.origin.x) && rc.origin.x < 0 &&
                rc.size.width > 100)
                continue;  // a quad that spans the surface may cover it
            EXPECT_TRUE(rt::near(f.at(50, 50), kClear)) << rt::str(f.at(50, 50));
        }
    }
}

// A 20x20 picture with four coloured quarters (red top-left, green top-right, blue bottom-left,
// white bottom-right) drawn 40x40 around (50,50) under different transforms.
struct TransformCase {
    const char* name;
    // Rotation is in degrees, clockwise on screen. The scales act along the picture's own axes
    // before it turns, and a negative one mirrors.
    float rotation, scaleX, scaleY;
    std::vector<std::pair<std::pair<int, int>, Px>> probes;  // output pixel -> colour
};

class TransformedQuad : public RendererTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(TransformedQuad, PictureLandsTurnedAndScaled) {
    const TransformCase& c = GetParam();
    RefPtr<Texture> tex = Texture::createWithSurface(rt::makeSurface(20, 20,
                                                                     [](int x, int y) {
                                                                         // Surface rows count from the top, so y below 10 is
                                                                         // the upper half of the picture.
                                                                         if (y < 10)
                                                                             return x < 10 ? kRed : kGreen;
                                                                         return x < 10 ? kBlue : kWhite;
                                                                     }),
                                                     "quarters");
    for (Backend b : kBackends) {
        SCOPED_TRACE(name(b));
        auto holder = target(b, 100, 100, 100, 100);
        Renderer* r = holder->r.get();
        // The rightmost transform applies first: scale, then turn about the picture's centre, then
        // move to (50,50). With 90 degrees and scales 2 and 0.5, the 40x40 square becomes 80x20
        // and then stands upright, covering columns 40 to 60 and rows 10 to 90. Turning first
        // would leave it lying flat.
        const AffineTransform t = AffineTransform::translate(50, 50) * AffineTransform::rotate(c.rotation) *
                                  AffineTransform::scale(c.scaleX, c.scaleY);
        const Vec2 corners[4] = {t.apply({-20, -20}), t.apply({20, -20}), t.apply({20, 20}),
                                 t.apply({-20, 20})};
        r->drawQuad(tex.get(), Rect(0, 0, 20, 20), corners, Color4B(255, 255, 255, 255));
        r->endFrame();
        rt::Frame f(*r);
        for (const auto& [at, want] : c.probes) {
            EXPECT_TRUE(rt::near(f.at(at.first, at.second), want))
                << c.name << " at " << at.first << "," << at.second << ": "
                << rt::str(f.at(at.first, at.second));
        }
    }
}

// Probes sit inside the quarters, away from the seams. For the 30 degree case, pixel (50,38) is 12
// above the centre; turned back it is about (-6, 10.4), in the top-left quarter, hence red. The
// mirrored case also reverses the corner winding, so it fails if such quads are dropped.
INSTANTIATE_TEST_SUITE_P(
    Transforms, TransformedQuad,
    ::testing::Values(
        TransformCase{"upright",
                      0,
                      1,
                      1,
                      {{{40, 40}, kRed},
                       {{60, 40}, kGreen},
                       {{40, 60}, kBlue},
                       {{60, 60}, kWhite},
                       {{25, 50}, kClear}}},
        // Clockwise quarter turn: the top-left quarter ends top-right.
        TransformCase{"turned",
                      90,
                      1,
                      1,
                      {{{40, 40}, kBlue}, {{60, 40}, kRed}, {{60, 60}, kGreen}, {{40, 60}, kWhite}}},
        TransformCase{"half turn", 180, 1, 1, {{{40, 40}, kWhite}, {{60, 60}, kRed}}},
        TransformCase{
            "three quarter turn", 270, 1, 1, {{{40, 40}, kGreen}, {{60, 40}, kWhite}, {{40, 60}, kRed}}},
        TransformCase{"mirrored", 0, -1, 1, {{{40, 40}, kGreen}, {{60, 40}, kRed}, {{40, 60}, kWhite}}},
        TransformCase{"slanted",
                      30,
                      1,
                      1,
                      {{{50, 38}, kRed}, {{62, 50}, kGreen}, {{38, 50}, kBlue}, {{50, 62}, kWhite}}},
        // The card turn squeezes the width only: 10 pixels wide, full height.
        TransformCase{"squeezed",
                      0,
                      0.25f,
                      1,
                      {{{47, 35}, kRed},
                       {{53, 35}, kGreen},
                       {{47, 65}, kBlue},
                       {{42, 40}, kClear},
                       {{58, 60}, kClear}}},
        TransformCase{"stretched",
                      0,
                      2,
                      0.5f,
                      {{{15, 45}, kRed}, {{85, 55}, kWhite}, {{50, 35}, kClear}, {{50, 65}, kClear}}},
        TransformCase{
            "turned and stretched", 90, 2, 0.5f, {{{55, 15}, kRed}, {{45, 85}, kWhite}, {{35, 50}, kClear}}}),
    [](const auto& info) {
        // The name becomes part of the test's name, where spaces are not allowed: "half turn"
        // turns into "half_turn". Two cases must not end up with the same name.
        std::string n = info.param.name;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

// The design area 1280x720 filled red in outputs of several shapes: the bars stay clear.
struct LetterboxCase {
    // Output size in pixels, followed by pixels that must be red and pixels that must stay clear.
    // The second list is empty where the shapes match and there are no bars.
    int w, h;
    std::vector<std::pair<int, int>> inside, outside;
};

class Letterboxed : public RendererTest, public ::testing::WithParamInterface<LetterboxCase> {};

// The fit uses the smaller of w/1280 and h/720 and splits the leftover space evenly. For 2000x720
// the scale is 1 and (2000 - 1280) / 2 gives bars of 360 columns.
TEST_P(Letterboxed, DesignAreaFitsCentredAndTouchesMapBack) {
    const LetterboxCase& c = GetParam();
    for (Backend b : kBackends) {
        SCOPED_TRACE(name(b));
        auto holder = target(b, c.w, c.h, 1280, 720);
        Renderer* r = holder->r.get();
        fill(*r, Rect(0, 0, 1280, 720), Color4B(255, 0, 0, 255));
        r->endFrame();
        rt::Frame f(*r);
        for (auto [x, y] : c.inside) EXPECT_TRUE(rt::near(f.at(x, y), kRed)) << x << "," << y;
        for (auto [x, y] : c.outside) EXPECT_TRUE(rt::near(f.at(x, y), kClear)) << x << "," << y;

        // The director's pixel-to-design mapping (used for touches) agrees with what was drawn.
        auto* d = Director::getInstance();
        // ShowAll is the policy that fits the whole design area with bars, matching the renderer's
        // viewport; another policy would map the same pixels differently.
        d->setDesignResolutionSize(1280, 720, ResolutionPolicy::ShowAll);
        d->setFrameSize(static_cast<float>(c.w), static_cast<float>(c.h));
        for (Vec2 p : {Vec2(0, 0), Vec2(1280, 720), Vec2(100, 600), Vec2(640, 360)}) {
            // On the 1000x1000 output, design (100,600) goes to x 78.125 and y 218.75 + 120 *
            // 0.78125 = 312.5. Both the director and the renderer must bring that pixel back to
            // (100,600), the renderer within a tighter tolerance.
            const Vec2 px = r->designToPixel(p);
            const Vec2 back = d->convertToGL(px);
            EXPECT_NEAR(back.x, p.x, 1e-2) << c.w << "x" << c.h;
            EXPECT_NEAR(back.y, p.y, 1e-2) << c.w << "x" << c.h;
            EXPECT_NEAR(r->pixelToDesign(px).x, p.x, 1e-3);
            EXPECT_NEAR(r->pixelToDesign(px).y, p.y, 1e-3);
        }
        // The top-left design corner is the bar's inner corner.
        const Vec2 tl = r->designToPixel(Vec2(0, 720));
        // A negative value would mean that the design area was cropped instead of fitted. The
        // square output gives (0, 218.75) and 2000x720 gives (360, 0).
        EXPECT_GE(tl.x, 0.f);
        EXPECT_GE(tl.y, 0.f);
        // The director is a shared instance, so ShowAll is not left set for whatever runs next.
        d->setDesignResolutionSize(1280, 720, ResolutionPolicy::FixedWidth);
    }
}

// On the 2000x720 output the edge falls on a whole column, so both neighbours, 359 and 360, are
// probed. The square's edge at 218.75 does not, so its probes stand back at rows 217 and 220.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Letterboxed,
    ::testing::Values(
        // Same aspect: no bars.
        LetterboxCase{1280, 720, {{0, 0}, {1279, 719}}, {}},
        LetterboxCase{640, 360, {{0, 0}, {639, 359}}, {}},
        // Square: scale 0.78125, 562.5 rows tall from row 218.75 (edge rows may go
        // either way).
        LetterboxCase{1000, 1000, {{500, 220}, {0, 500}, {999, 779}}, {{500, 217}, {500, 783}, {500, 5}}},
        // Portrait phone: scale 0.625, rows 415..865.
        LetterboxCase{800, 1280, {{400, 416}, {400, 863}}, {{400, 413}, {400, 866}}},
        // Wider than 16:9: columns 360..1640.
        LetterboxCase{2000, 720, {{360, 0}, {1639, 719}}, {{359, 360}, {1640, 360}, {10, 10}}}));

TEST_F(RendererTest, NestedClipsIntersectAndUnwind) {
    for (Backend b : kBackends) {
        SCOPED_TRACE(name(b));
        auto holder = target(b, 100, 100, 100, 100);
        Renderer* r = holder->r.get();
        r->pushClip(Rect(0, 0, 50, 100));
        // Clips narrow each other: 0..50 and 25..75 leave 25..50. Replacing the outer clip would
        // let red reach column 60, which is probed below.
        r->pushClip(Rect(25, 0, 50, 100));
        fill(*r, Rect(0, 0, 100, 100), Color4B(255, 0, 0, 255));  // only columns 25..50
        r->popClip();
        // Popping has to bring back the outer clip exactly, not remove clipping altogether. Design
        // y 0..50 is the lower half, rows 50 to 99.
        fill(*r, Rect(0, 0, 100, 50), Color4B(0, 255, 0, 255));  // columns 0..50, lower half
        r->popClip();
        fill(*r, Rect(80, 0, 20, 100), Color4B(0, 0, 255, 255));  // unclipped
        r->pushClip(Rect(0, 0, 10, 10));
        // The empty intersection must remain a clip that admits nothing. Treated as no clip at
        // all, it would let the white quad cover every probe.
        r->pushClip(Rect(50, 50, 10, 10));  // disjoint: nothing may be drawn
        fill(*r, Rect(0, 0, 100, 100), Color4B(255, 255, 255, 255));
        r->popClip();
        r->popClip();
        EXPECT_EQ(r->clipDepth(), 0u);
        r->endFrame();
        rt::Frame f(*r);
        EXPECT_TRUE(rt::near(f.at(10, 20), kClear));
        EXPECT_TRUE(rt::near(f.at(30, 20), kRed));
        EXPECT_TRUE(rt::near(f.at(60, 20), kClear));
        EXPECT_TRUE(rt::near(f.at(10, 80), kGreen));
        // Green was drawn after red, and the red quad filled this column from top to bottom, so
        // green here also confirms the paint order.
        EXPECT_TRUE(rt::near(f.at(30, 80), kGreen));
        EXPECT_TRUE(rt::near(f.at(60, 80), kClear));
        EXPECT_TRUE(rt::near(f.at(90, 20), kBlue));
        EXPECT_TRUE(rt::near(f.at(5, 95), kGreen));  // inside the first disjoint clip, but nothing drawn
    }
}

TEST_F(RendererTest, ClipFollowsTheLetterbox) {
    for (Backend b : kBackends) {
        SCOPED_TRACE(name(b));
        auto holder = target(b, 200, 200, 100, 50);  // scale 2, bars of 50 rows above and below
        Renderer* r = holder->r.get();
        // The clip needs the same scale and offset as the quads: it becomes columns 0 to 100 and
        // rows 50 to 150. Taken as raw pixels it would stop before column 50, and the first probe
        // would be clear.
        r->pushClip(Rect(0, 0, 50, 50));
        fill(*r, Rect(0, 0, 100, 50), Color4B(255, 0, 0, 255));
        r->popClip();
        r->endFrame();
        rt::Frame f(*r);
        EXPECT_TRUE(rt::near(f.at(50, 100), kRed));
        EXPECT_TRUE(rt::near(f.at(150, 100), kClear));
        EXPECT_TRUE(rt::near(f.at(50, 40), kClear));
    }
}

// Tint, alpha and blending, each drawn over black.
struct BlendCase {
    const char* name;
    // Runs inside the frame target() opened and must not end it, since the test does that.
    std::function<void(Renderer&)> draw;
    Px want;
};

class Blending : public RendererTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(Blending, MixesAsExpected) {
    for (Backend b : kBackends) {
        SCOPED_TRACE(name(b));
        auto holder = target(b, 20, 20, 20, 20);
        Renderer* r = holder->r.get();
        GetParam().draw(*r);
        r->endFrame();
        rt::Frame f(*r);
        // The tolerance of 4 leaves room for backends that round products such as 200 * 128 / 255
        // differently.
        EXPECT_TRUE(rt::near(f.at(10, 10), GetParam().want, 4))
            << GetParam().name << ": " << rt::str(f.at(10, 10));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tints, Blending,
    ::testing::Values(BlendCase{"tinted picture",
                                [](Renderer& r) {
                                    fill(r, Rect(0, 0, 20, 20), Color4B(255, 0, 0, 255), BlendMode::Alpha,
                                         solidTexture(kWhite));
                                },
                                kRed},
                      BlendCase{"tint multiplies colour",
                                [](Renderer& r) {
                                    // Each channel is multiplied by its tint over 255: 200 * 128 /
                                    // 255 is about 100, while green and blue pass through
                                    // unchanged.
                                    fill(r, Rect(0, 0, 20, 20), Color4B(128, 255, 255, 255), BlendMode::Alpha,
                                         solidTexture({200, 100, 50, 255}));
                                },
                                {100, 100, 50, 255}},
                      BlendCase{"half opacity picture",
                                [](Renderer& r) {
                                    fill(r, Rect(0, 0, 20, 20), Color4B(255, 255, 255, 128), BlendMode::Alpha,
                                         solidTexture(kWhite));
                                },
                                {128, 128, 128, 255}},
                      BlendCase{"picture alpha times tint alpha",
                                [](Renderer& r) {
                                    // The alphas multiply to 128 * 128 / 255, about 64, so white
                                    // over black leaves 64 in each channel.
                                    fill(r, Rect(0, 0, 20, 20), Color4B(255, 255, 255, 128), BlendMode::Alpha,
                                         solidTexture({255, 255, 255, 128}));
                                },
                                {64, 64, 64, 255}},
                      BlendCase{"half opacity solid over red",
                                [](Renderer& r) {
                                    fill(r, Rect(0, 0, 20, 20), Color4B(255, 0, 0, 255));
                                    // Red keeps 255 * (255 - 128) / 255 = 127 and blue adds 128,
                                    // while the output stays opaque.
                                    fill(r, Rect(0, 0, 20, 20), Color4B(0, 0, 255, 128));
                                },
                                {127, 0, 128, 255}},
                      BlendCase{"additive pictures add up",
                                [](Renderer& r) {
                                    fill(r, Rect(0, 0, 20, 20), Color4B(255, 0, 0, 255), BlendMode::Additive,
                                         solidTexture(kWhite));
                                    // The tint is applied to the white picture before the sum, so
                                    // this adds pure green to the red already there instead of
                                    // replacing it.
                                    fill(r, Rect(0, 0, 20, 20), Color4B(0, 255, 0, 255), BlendMode::Additive,
                                         solidTexture(kWhite));
                                },
                                {255, 255, 0, 255}},
                      BlendCase{"additive solids add up",
                                [](Renderer& r) {
                                    fill(r, Rect(0, 0, 20, 20), Color4B(0, 0, 100, 255));
                                    // The same sum without a picture: red 0 + 100, blue 100 + 100.
                                    // The base below it is drawn with ordinary alpha blending.
                                    fill(r, Rect(0, 0, 20, 20), Color4B(100, 0, 100, 255),
                                         BlendMode::Additive);
                                },
                                {100, 0, 200, 255}},
                      BlendCase{"invisible tint draws nothing",
                                [](Renderer& r) { fill(r, Rect(0, 0, 20, 20), Color4B(255, 255, 255, 0)); },
                                kClear}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

// An upload belongs to one renderer and one picture. It has to follow changes to the picture's
// pixels and disappear when either of the two dies.
TEST_F(RendererTest, ChangedPixelsAreUploadedAgainAndDeadPicturesFreed) {
    // Only an SDL renderer uploads pictures.
    auto holder = target(Backend::Sdl, 10, 10, 10, 10);
    Renderer* r = holder->r.get();
    RefPtr<Texture> tex = solidTexture(kRed);
    fill(*r, Rect(0, 0, 10, 10), Color4B(255, 255, 255, 255), BlendMode::Alpha, tex.get());
    r->endFrame();
    EXPECT_TRUE(rt::near(rt::Frame(*r).at(5, 5), kRed));

    // The Texture object stays the same and only its pixels change, so an upload looked up by
    // object alone would still show red.
    tex->setSurface(rt::makeSurface(4, 4, [](int, int) { return kBlue; }));
    r->beginFrame(Color4B(0, 0, 0, 255));
    fill(*r, Rect(0, 0, 10, 10), Color4B(255, 255, 255, 255), BlendMode::Alpha, tex.get());
    r->endFrame();
    EXPECT_TRUE(rt::near(rt::Frame(*r).at(5, 5), kBlue));
    // Still one: the new pixels take the place of the old upload instead of adding a second.
    EXPECT_EQ(r->uploadedCount(), 1u);

    // A second renderer holds its own upload; both go when the picture dies.
    auto otherHolder = target(Backend::Sdl, 10, 10, 10, 10);
    Renderer* other = otherHolder->r.get();
    fill(*other, Rect(0, 0, 10, 10), Color4B(255, 255, 255, 255), BlendMode::Alpha, tex.get());
    // Checked before endFrame(), so the upload has to happen while the quad is being drawn.
    EXPECT_EQ(other->uploadedCount(), 1u);
    // Dropping the RefPtr is not enough while the pool may still hold a reference, hence the drain
    // that follows.
    tex.reset();
    AutoreleasePool::instance().drain();
    // Neither renderer has drawn since, so the picture's death itself must reach each renderer
    // holding an upload.
    EXPECT_EQ(r->uploadedCount(), 0u);
    EXPECT_EQ(other->uploadedCount(), 0u);

    // A renderer that dies first leaves the picture intact.
    RefPtr<Texture> kept = solidTexture(kGreen);
    fill(*other, Rect(0, 0, 10, 10), Color4B(255, 255, 255, 255), BlendMode::Alpha, kept.get());
    // Destroys the renderer and its SDL_Renderer while the picture is still referenced. The next
    // draw, through a renderer that has not seen this picture, needs its pixels intact.
    otherHolder.reset();
    fill(*r, Rect(0, 0, 10, 10), Color4B(255, 255, 255, 255), BlendMode::Alpha, kept.get());
    r->endFrame();
    EXPECT_TRUE(rt::near(rt::Frame(*r).at(5, 5), kGreen));
}

// A retained renderer draws again only where a frame differs from the last one: over a run of
// frames in which quads move, turn, fade, change order, come and go and change their pictures,
// every frame it shows is, pixel for pixel, the frame drawn whole from nothing; a frame that
// repeats the last draws nothing, and one small move draws a small part of the output.
TEST_F(RendererTest, RetainedFramesEqualFramesDrawnWholeAndRedrawOnlyWhatChanged) {
    // One quad of the random scene. It turns about its own (x, y) corner, not its centre, and a
    // clipped item is drawn inside one fixed clip rectangle.
    struct Item {
        int tex;  // -1 solid
        float x, y, w, h, turn;
        Color4B tint;
        BlendMode blend;
        bool clipped;
    };
    // The pictures differ in how they cover what lies below: mixed alpha (120 where x + y divides
    // by 3, otherwise 255), an even 200, and fully opaque. The last one has its pixels replaced
    // during the run.
    std::vector<RefPtr<Texture>> pics = {
        Texture::createWithSurface(
            rt::makeSurface(16, 16,
                            [](int x, int y) {
                                return rt::Px{static_cast<uint8_t>(x * 16), 90, static_cast<uint8_t>(y * 16),
                                              static_cast<uint8_t>((x + y) % 3 ? 255 : 120)};
                            }),
            "grad"),
        solidTexture({250, 240, 30, 200}, 8), solidTexture(kGreen, 6)};
    // The fixed seed makes a failing frame come back when the same build runs again.
    std::mt19937 rng(7);
    const auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // Gives 0 to n - 1, so n must be at least 1; the item list is kept from becoming empty for
    // this reason.
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const auto randomItem = [&] {
        if (pick(3) == 0) {
            // A picture at its own size on whole units, untinted or faded (at one output pixel a
            // unit, one texel a pixel).
            const int tex = pick(3);
            const Size z = pics[static_cast<size_t>(tex)]->getContentSize();
            return Item{tex,
                        static_cast<float>(pick(180) - 10),
                        static_cast<float>(pick(100) - 10),
                        z.width,
                        z.height,
                        0.f,
                        Color4B(255, 255, 255, static_cast<uint8_t>(pick(2) ? 255 : pick(256))),
                        BlendMode::Alpha,
                        pick(5) == 0};
        }
        // The picture index runs from -1 to 2, so about a quarter of these are solid. Fractional
        // positions, sizes and angles put edges between pixels, and some quads hang over the
        // output's border.
        return Item{pick(4) - 1,
                    uni(-20, 180),
                    uni(-20, 100),
                    uni(4, 60),
                    uni(4, 50),
                    pick(3) == 0 ? uni(0, 360) : 0.f,
                    Color4B(static_cast<uint8_t>(155 + pick(100)), 255, static_cast<uint8_t>(100 + pick(155)),
                            static_cast<uint8_t>(pick(2) ? 255 : 60 + pick(190))),
                    pick(6) == 0 ? BlendMode::Additive : BlendMode::Alpha,
                    pick(5) == 0};
    };
    // List order is paint order, and draw() reads the list by reference, so edits between frames
    // show up in the next draw.
    std::vector<Item> items;

    // Sends the same calls to whichever renderer it is given, so the retained and the fresh one
    // can differ only in how they produce the pixels.
    const auto draw = [&](Renderer& r) {
        r.beginFrame(Color4B(10, 20, 30, 255));
        for (const Item& it : items) {
            if (it.clipped) r.pushClip(Rect(20, 10, 100, 60));
            const AffineTransform t =
                AffineTransform::translate(it.x, it.y) * AffineTransform::rotate(it.turn);
            const Vec2 c[4] = {t.apply({0, 0}), t.apply({it.w, 0}), t.apply({it.w, it.h}),
                               t.apply({0, it.h})};
            Texture* tex = it.tex < 0 ? nullptr : pics[static_cast<size_t>(it.tex)].get();
            const Rect src =
                tex ? Rect(0, 0, tex->getContentSize().width, tex->getContentSize().height) : Rect();
            r.drawQuad(tex, src, c, it.tint, it.blend);
            if (it.clipped) r.popClip();
        }
        r.endFrame();
    };
    // Both design sizes share the output's 5:3 shape, so there are no bars; the scales are 1.25
    // and 1.
    const int w = 200, h = 120;
    // Drawn larger than the design size, then at one pixel a unit.
    for (const Size design : {Size(160, 96), Size(200, 120)}) {
        SCOPED_TRACE("design " + std::to_string(design.width));
        items.clear();
        for (int i = 0; i < 30; ++i) items.push_back(randomItem());
        // This renderer lives through the whole run, since what it keeps from earlier frames is
        // the thing being tested.
        auto keptHolder = target(Backend::Retained, w, h, design.width, design.height);
        Renderer& kept = *keptHolder->r;
        // Sums the rectangles without merging overlaps, so the last check, which wants exactly w *
        // h, also requires that they do not overlap.
        const auto dirtyArea = [&] {
            long area = 0;
            for (const SDL_Rect& d : kept.dirtyRects()) area += static_cast<long>(d.w) * d.h;
            return area;
        };
        for (int frame = 0; frame < 60; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            // Frame 0 changes nothing and shows the starting scene; later frames make one change
            // out of seven.
            const int change = frame == 0 ? -1 : pick(7);
            // This reference can dangle once the vector grows or shrinks, so the erase and insert
            // cases below do not use it.
            Item& some = items[static_cast<size_t>(pick(static_cast<int>(items.size())))];
            switch (change) {
                case 0:
                    some.x += uni(-8, 8), some.y += uni(-8, 8);
                    break;
                case 1:
                    some.turn += uni(1, 40);
                    break;
                case 2:
                    some.tint.a = static_cast<uint8_t>(pick(256));
                    break;
                case 3:
                    std::swap(some, items[static_cast<size_t>(pick(static_cast<int>(items.size())))]);
                    break;
                case 4:
                    // Stops at five items, which keeps pick() on a valid range.
                    if (items.size() > 5) items.erase(items.begin() + pick(static_cast<int>(items.size())));
                    break;
                case 5:
                    items.insert(items.begin() + pick(static_cast<int>(items.size())), randomItem());
                    break;
                case 6:
                    // Quads and Texture pointers stay as they were and only the pixels differ, so
                    // comparing draw calls alone would miss this change. The red value peaks at 59
                    // * 4 = 236 and fits a byte.
                    pics[2]->setSurface(rt::makeSurface(6, 6, [&](int, int) {
                        return rt::Px{static_cast<uint8_t>(frame * 4), 200, 40, 255};
                    }));
                    break;
                default:
                    break;
            }
            draw(kept);
            // A new renderer every frame has no earlier frame to reuse, which makes its output the
            // reference.
            auto fresh = target(Backend::Raster, w, h, design.width, design.height);
            draw(*fresh->r);
            rt::Frame a(kept), b(*fresh->r);
            int differing = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const rt::Px p = a.at(x, y), q = b.at(x, y);
                    // Colours must match exactly, without the tolerance used elsewhere; alpha is
                    // not compared.
                    differing += p.r != q.r || p.g != q.g || p.b != q.b;
                }
            // Stops at the first bad frame, because stale pixels could stay on and make later
            // frames fail as well.
            ASSERT_EQ(differing, 0) << "after change " << change;
        }
        // The same frame again: nothing to draw or show.
        draw(kept);
        EXPECT_TRUE(kept.dirtyRects().empty());
        // One small quad moved by a pixel: a few tiles around it, not the output.
        items.push_back(Item{-1, 80, 40, 6, 6, 0, Color4B(255, 255, 255, 255), BlendMode::Alpha, false});
        // Shows the added quad first, so the next frame differs only by the move. Being last in
        // the list, it is painted on top and not hidden.
        draw(kept);
        items.back().x += 1;
        draw(kept);
        EXPECT_GT(dirtyArea(), 0);
        // At most 4096 of the output's 24000 pixels. The lower bound above rules out passing by
        // drawing nothing.
        EXPECT_LE(dirtyArea(), 64L * 64L);
        // After invalidate() the whole output is drawn.
        kept.invalidate();
        draw(kept);
        EXPECT_EQ(dirtyArea(), static_cast<long>(w) * h);
    }
}
