// Pictures decoded on the texture cache's worker thread: they arrive on the main thread, through
// its queue, as the main thread would have loaded them; the cache keeps what it loaded itself
// meanwhile; a shutdown while the worker decodes lets nothing in afterwards.
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "RenderFixture.h"
#include "base/MainThreadQueue.h"

using namespace eng;
using rt::Px;

namespace {

using PreloadTest = rt::RenderTest;

uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// The PNG file with a "design-scale" text entry after its header, as the art generator writes it.
void declareScale(const std::filesystem::path& file, const char* scale) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::vector<uint8_t> body = {'t', 'E', 'X', 't'};
    const std::string text = std::string("design-scale") + '\0' + scale;
    body.insert(body.end(), text.begin(), text.end());
    const auto be = [](uint32_t v) {
        return std::vector<uint8_t>{static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                                    static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    };
    std::vector<uint8_t> chunk = be(static_cast<uint32_t>(text.size()));
    chunk.insert(chunk.end(), body.begin(), body.end());
    const std::vector<uint8_t> crc = be(crc32(body.data(), body.size()));
    chunk.insert(chunk.end(), crc.begin(), crc.end());
    png.insert(png.begin() + 8 + 25, chunk.begin(), chunk.end());  // after the signature and IHDR
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + static_cast<ptrdiff_t>(y) * a->pitch,
                        static_cast<const uint8_t*>(b->pixels) + static_cast<ptrdiff_t>(y) * b->pitch,
                        static_cast<size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

// Runs the main thread's queue until the cache has nothing on its way (at most a few seconds).
void arrive(TextureCache* cache) {
    for (int i = 0; i < 500 && cache->preloadsOnTheirWay() > 0; ++i) {
        cache->waitForPreloads();
        MainThreadQueue::instance().drain();
    }
}

}  // namespace

TEST_F(PreloadTest, PicturesArriveOnTheMainThreadAsTheyWouldLoadThere) {
    const auto texel = [](uint8_t alpha) {
        return [alpha](int x, int y) {
            return Px{static_cast<uint8_t>(x * 9), static_cast<uint8_t>(y * 7), 40,
                      (x + y) % 3 ? alpha : uint8_t{255}};
        };
    };
    writePNG("Pic/seen.png", rt::makeSurface(20, 14, texel(255)));
    writePNG("Pic/clear.png", rt::makeSurface(20, 14, texel(90)));
    writePNG("Pic/doubled.png", rt::makeSurface(24, 16, texel(128)));
    declareScale(dir / "Pic/doubled.png", "2");
    const std::vector<std::string> names = {"Pic/seen.png", "Pic/clear.png", "Pic/doubled.png"};
    TextureCache* cache = TextureCache::getInstance();
    std::vector<std::string> arrived;
    cache->preloadAsync(names, 1.f, [&](Texture* t) { arrived.push_back(t->getPath()); });
    EXPECT_EQ(cache->preloadsOnTheirWay(), 3u);
    cache->preloadAsync(names, 1.f);  // on their way already: not decoded twice
    cache->waitForPreloads();
    for (const auto& n : names) EXPECT_EQ(cache->getTextureForKey(n), nullptr) << "only the main thread adds";
    arrive(cache);
    ASSERT_EQ(arrived.size(), 3u);

    // Drawn at one pixel a unit, the picture made at two keeps only its half-size pixels.
    EXPECT_TRUE(cache->getTextureForKey("Pic/seen.png")->holdsFullSurface());
    EXPECT_FALSE(cache->getTextureForKey("Pic/doubled.png")->holdsFullSurface());
    for (const auto& n : names) {
        SCOPED_TRACE(n);
        Texture* pre = cache->getTextureForKey(n);
        ASSERT_NE(pre, nullptr);
        RefPtr<Texture> kept(pre);
        cache->removeTextureForKey(n);
        Texture* loaded = cache->addImage(n);  // as the main thread loads it
        ASSERT_NE(loaded, pre);
        EXPECT_TRUE(samePixels(pre->getSurface(), loaded->getSurface()));
        EXPECT_EQ(pre->getScale(), loaded->getScale());
        EXPECT_EQ(pre->isOpaque(), loaded->isOpaque());
        EXPECT_TRUE(pre->getHalfSurface() == nullptr
                        ? loaded->getHalfSurface() == nullptr
                        : samePixels(pre->getHalfSurface(), loaded->getHalfSurface()));
    }
    EXPECT_TRUE(cache->getTextureForKey("Pic/seen.png")->isOpaque());
    EXPECT_FALSE(cache->getTextureForKey("Pic/clear.png")->isOpaque());
    EXPECT_EQ(cache->getTextureForKey("Pic/doubled.png")->getScale(), 2.f);
}

// A picture that kept only its half-size pixels draws from them at a small size without its
// file; drawn larger it reads its full pixels again, and a file gone by then costs one log line
// and the large drawing, not the picture.
TEST_F(PreloadTest, APictureKeptAtHalfSizeReadsItsFullPixelsAgainOnlyWhenDrawnLarger) {
    const auto texel = [](int x, int y) {
        return Px{static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 9), 200, 255};
    };
    for (const char* n : {"Pic/kept.png", "Pic/gone.png"}) {
        writePNG(n, rt::makeSurface(32, 20, texel));
        declareScale(dir / n, "2");
    }
    TextureCache* cache = TextureCache::getInstance();
    cache->preloadAsync({"Pic/kept.png", "Pic/gone.png"}, 1.f);
    arrive(cache);
    Texture* kept = cache->getTextureForKey("Pic/kept.png");
    Texture* gone = cache->getTextureForKey("Pic/gone.png");
    ASSERT_TRUE(kept && gone);
    std::filesystem::remove(dir / "Pic/gone.png");
    // At its design size (16 x 10 units at one pixel a unit): its half-size pixels, no file read.
    std::unique_ptr<Renderer> small(Renderer::createSoftware(40, 30));
    const Vec2 at[4] = {{2, 2}, {18, 2}, {18, 12}, {2, 12}};
    small->beginFrame(Color4B(0, 0, 0, 255));
    small->drawQuad(gone, Rect(0, 0, 16, 10), at, Color4B(255, 255, 255, 255));
    small->endFrame();
    EXPECT_FALSE(gone->holdsFullSurface());
    EXPECT_TRUE(rt::near(rt::pixelAt(small->surface(), 2, 18), texel(0, 0), 6));
    // Drawn at two pixels a unit: the full pixels, as the file has them.
    std::unique_ptr<Renderer> large(Renderer::createSoftware(40, 30));
    const Vec2 big[4] = {{0, 0}, {32, 0}, {32, 20}, {0, 20}};
    large->setDesignViewport(20, 15);
    large->beginFrame(Color4B(0, 0, 0, 255));
    large->drawQuad(kept, Rect(0, 0, 16, 10), big, Color4B(255, 255, 255, 255));
    large->endFrame();
    EXPECT_TRUE(kept->holdsFullSurface());
    Log::clearRecent();
    EXPECT_EQ(gone->getSurface(), nullptr);
    EXPECT_EQ(gone->getSurface(), nullptr);
    EXPECT_EQ(rt::linesMentioning(Log::recent(), "Pic/gone.png"), 1u) << Log::recent();
    EXPECT_NE(gone->getHalfSurface(), nullptr) << "its half-size pixels stay";
}

TEST_F(PreloadTest, WhatTheCacheLoadedMeanwhileStaysAndUnreadablePicturesNeverArrive) {
    writePNG("Pic/a.png", rt::makeSurface(8, 8, [](int, int) { return Px{255, 0, 0, 255}; }));
    writePNG("Pic/b.png", rt::makeSurface(8, 8, [](int, int) { return Px{0, 255, 0, 255}; }));
    writeFile("Pic/broken.png", "not a picture at all");
    TextureCache* cache = TextureCache::getInstance();
    Texture* a = cache->addImage("Pic/a.png");
    int arrived = 0;
    cache->preloadAsync({"Pic/a.png", "Pic/b.png", "Pic/broken.png", "Pic/nowhere.png"}, 1.f,
                        [&](Texture*) { ++arrived; });
    EXPECT_EQ(cache->preloadsOnTheirWay(), 2u) << "b and broken: a is cached, nowhere is not found";
    Texture* b = cache->addImage("Pic/b.png");  // asked for before it arrives
    arrive(cache);
    EXPECT_EQ(arrived, 0);
    EXPECT_EQ(cache->getTextureForKey("Pic/a.png"), a);
    EXPECT_EQ(cache->getTextureForKey("Pic/b.png"), b);
    EXPECT_EQ(cache->getTextureForKey("Pic/broken.png"), nullptr);
    Log::clearRecent();
    EXPECT_TRUE(cache->addImage("Pic/broken.png")->isPlaceholder());
    EXPECT_EQ(rt::linesMentioning(Log::recent(), "Pic/broken.png"), 1u) << "the main thread says why";
}

TEST_F(PreloadTest, AShutdownWhileDecodingLetsNothingInAndTheCacheWorksAfter) {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i)
        names.push_back(
            writePNG("Pic/p" + std::to_string(i) + ".png", rt::makeSurface(64, 64, [i](int x, int y) {
                         return Px{static_cast<uint8_t>(x + i), static_cast<uint8_t>(y), 0, 255};
                     })));
    TextureCache* cache = TextureCache::getInstance();
    int arrived = 0;
    cache->preloadAsync(names, 1.f, [&](Texture*) { ++arrived; });
    cache->shutdown();  // the worker is stopped in the middle
    EXPECT_EQ(cache->preloadsOnTheirWay(), 0u);
    MainThreadQueue::instance().drain();
    EXPECT_EQ(arrived, 0);
    EXPECT_EQ(cache->cachedImageCount(), 0u);
    cache->preloadAsync({names[0], names[1]}, 1.f, [&](Texture*) { ++arrived; });
    arrive(cache);
    EXPECT_EQ(arrived, 2);
    EXPECT_NE(cache->getTextureForKey(names[1]), nullptr);
}
