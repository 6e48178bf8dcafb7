/*
 * Drives the texture cache with pictures written to disk and with rendered text, then reads the
 * resulting surfaces back pixel by pixel. Equal Texture pointers mean a cache hit, so many checks
 * compare pointers rather than contents. Failed loads are followed through the shared placeholder
 * and the number of log lines they leave. Sizes of text are mostly compared with other rendered
 * text instead of fixed numbers, since they depend on the font.
 */
#include "RenderFixture.h"

using namespace eng;
using rt::Px;

namespace {

using TextureTest = rt::RenderTest;

// Counts opaque pixels of a text texture (text is white on transparent).
int inkPixels(Texture* t) {
    int n = 0;
    for (int y = 0; y < t->getPixelsHigh(); ++y) {
        for (int x = 0; x < t->getPixelsWide(); ++x) {
            const Px p = rt::pixelAt(t->getSurface(), x, y);
            // Faint edge pixels, with alpha 128 or less, are left out of both the count and the
            // colour check.
            if (p.a > 128) {
                EXPECT_GT(p.r, 200) << "text must be white to take a tint";
                ++n;
            }
        }
    }
    return n;
}

}  // namespace

TEST_F(TextureTest, PictureLoadsOnceWithItsPixels) {
    // Alpha in the lower row is x * 60, so the pixel at x = 3 has 180. It must come back with blue
    // still 255, which shows that the colour is not multiplied by alpha on loading.
    writePNG("Pic/two.png", rt::makeSurface(4, 2, [](int x, int y) {
                 return y == 0 ? Px{255, 0, 0, 255} : Px{0, 0, 255, static_cast<uint8_t>(x * 60)};
             }));
    TextureCache* cache = TextureCache::getInstance();
    Texture* t = cache->addImage("Pic/two.png");
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_EQ(t->getPixelsWide(), 4);
    EXPECT_EQ(t->getPixelsHigh(), 2);
    EXPECT_TRUE(rt::near(rt::pixelAt(t->getSurface(), 0, 0), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(rt::near(rt::pixelAt(t->getSurface(), 3, 1), {0, 0, 255, 180}, 0));
    EXPECT_EQ(cache->addImage("Pic/two.png"), t);
    EXPECT_EQ(cache->getImageIfLoads("Pic/two.png"), t);
}

TEST_F(TextureTest, PictureTypeComesFromTheContentNotTheName) {
    writePNG("Pic/really_png.jpg", rt::makeSurface(3, 3, [](int, int) { return Px{0, 255, 0, 255}; }));
    Texture* t = TextureCache::getInstance()->addImage("Pic/really_png.jpg");
    EXPECT_FALSE(t->isPlaceholder());
    // The width of 3 also tells the picture from the placeholder, which is 32 wide.
    EXPECT_EQ(t->getPixelsWide(), 3);
}

TEST_F(TextureTest, MissingOrBrokenPictureGivesPlaceholderAndOneLogLine) {
    writeFile("Pic/broken.png", "this is not a picture");
    TextureCache* cache = TextureCache::getInstance();
    for (const std::string name : {"Pic/nowhere.png", "Pic/broken.png"}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so that the count below covers this name's calls alone.
        Log::clearRecent();
        // The lookup that returns null comes first and may log the failure. The two addImage calls
        // after it must not log it again.
        EXPECT_EQ(cache->getImageIfLoads(name), nullptr);
        Texture* a = cache->addImage(name);
        Texture* b = cache->addImage(name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a, b);
        EXPECT_TRUE(a->isPlaceholder());
        EXPECT_EQ(a, cache->getPlaceholder());
        EXPECT_EQ(rt::linesMentioning(Log::recent(), name), 1u) << Log::recent();
        // Even with the placeholder now handed out for this name, this lookup still answers null,
        // so a caller can tell a failed picture from a loaded one.
        EXPECT_EQ(cache->getImageIfLoads(name), nullptr);
    }
    // The placeholder is a visible 32x32 checkerboard of magenta and grey.
    Texture* p = cache->getPlaceholder();
    EXPECT_EQ(p->getPixelsWide(), 32);
    EXPECT_EQ(p->getPixelsHigh(), 32);
    EXPECT_TRUE(rt::near(rt::pixelAt(p->getSurface(), 0, 0), {255, 0, 255, 255}, 0));
    // The three samples fit squares of 8 pixels: one step right from the corner changes the
    // colour, and one more step down changes it back.
    EXPECT_TRUE(rt::near(rt::pixelAt(p->getSurface(), 8, 0), {128, 128, 128, 255}, 0));
    EXPECT_TRUE(rt::near(rt::pixelAt(p->getSurface(), 8, 8), {255, 0, 255, 255}, 0));
}

TEST_F(TextureTest, PictureAddedLaterLoadsAfterTheKeyIsDropped) {
    TextureCache* cache = TextureCache::getInstance();
    // This first request fails because the file does not exist yet, and the cache goes on giving
    // the placeholder for a name that failed.
    EXPECT_TRUE(cache->addImage("late.png")->isPlaceholder());
    writePNG("late.png", rt::makeSurface(2, 2, [](int, int) { return Px{1, 2, 3, 255}; }));
    // What the file lookup remembers and the texture key are both dropped after the file is
    // written and before the name is asked for again.
    eng::FileUtils::getInstance()->purgeCachedEntries();
    cache->removeTextureForKey("late.png");
    EXPECT_FALSE(cache->addImage("late.png")->isPlaceholder());
}

TEST_F(TextureTest, TextIsWhiteInkCachedByEveryArgument) {
    TextureCache* cache = TextureCache::getInstance();
    Texture* t = cache->renderText("Par 3", "", 32);
    ASSERT_NE(t, nullptr);
    EXPECT_GT(t->getPixelsWide(), 40);
    EXPECT_GT(t->getPixelsHigh(), 20);
    EXPECT_GT(inkPixels(t), 50);
    EXPECT_EQ(cache->renderText("Par 3", "", 32), t);
    // Each of these three calls differs from the first in one thing: the size, the bold flag, then
    // the string. A cache key that left one out would return t.
    EXPECT_NE(cache->renderText("Par 3", "", 33), t);
    EXPECT_NE(cache->renderText("Par 3", "", 32, 0, TextHAlignment::Left, true), t);
    EXPECT_NE(cache->renderText("Par 4", "", 32), t);

    // Bold ink covers more pixels; measuring gives the drawn size.
    EXPECT_GT(inkPixels(cache->renderText("Par 3", "", 32, 0, TextHAlignment::Left, true)), inkPixels(t));
    // Compared exactly, so measuring may not round differently from rendering.
    const Size m = cache->measureText("Par 3", "", 32);
    EXPECT_EQ(m.width, t->getContentSize().width);
    EXPECT_EQ(m.height, t->getContentSize().height);
    // Non-ASCII text is read as UTF-8.
    EXPECT_GT(inkPixels(cache->renderText("Éàü ★", "", 24)), 20);
}

TEST_F(TextureTest, TextWrapsAtTheWidthAndOnNewlines) {
    TextureCache* cache = TextureCache::getInstance();
    const std::string text = "Clear every card on the table to finish the hole";
    // Without a width the text stays on one line, which gives the line height to compare with.
    Texture* line = cache->renderText(text, "", 24);
    Texture* wrapped = cache->renderText(text, "", 24, 200);
    EXPECT_LE(wrapped->getPixelsWide(), 200);
    // A height of three lines shows that the text was broken into lines and not just cut off at
    // 200 pixels.
    EXPECT_GE(wrapped->getPixelsHigh(), 3 * line->getPixelsHigh());
    const Size m = cache->measureText(text, "", 24, 200);
    EXPECT_EQ(m.height, wrapped->getContentSize().height);

    Texture* twoLines = cache->renderText("Hole\nPar", "", 24);
    // No width is passed, so the newline alone makes the break. The 2 pixels allow for a line step
    // slightly smaller than the height of a one-line texture.
    EXPECT_GE(twoLines->getPixelsHigh(), 2 * cache->renderText("Hole", "", 24)->getPixelsHigh() - 2);
}

TEST_F(TextureTest, EmptyTextIsOneTransparentLine) {
    TextureCache* cache = TextureCache::getInstance();
    Texture* t = cache->renderText("", "", 24);
    ASSERT_NE(t, nullptr);
    // The texture keeps a width of 1 while measureText gives 0 for the same string, so for empty
    // text the drawn and the measured width differ.
    EXPECT_EQ(t->getPixelsWide(), 1);
    EXPECT_EQ(t->getPixelsHigh(), cache->renderText("Hg", "", 24)->getPixelsHigh());
    EXPECT_EQ(rt::pixelAt(t->getSurface(), 0, 0).a, 0);
    EXPECT_EQ(cache->measureText("", "", 24).width, 0.f);
}

TEST_F(TextureTest, MissingFontLogsOnceAndDrawsWithTheDefault) {
    TextureCache* cache = TextureCache::getInstance();
    Texture* fallback = cache->renderText("Gold 500", "fonts/NoSuchFont.ttf", 28);
    // A different string, so the call cannot be answered from the cached text and has to ask for
    // the missing font again. The count of 1 below then shows that the failure is logged once per
    // font, not once per string.
    cache->renderText("Gold 600", "fonts/NoSuchFont.ttf", 28);
    EXPECT_EQ(rt::linesMentioning(Log::recent(), "fonts/NoSuchFont.ttf"), 1u) << Log::recent();
    Texture* normal = cache->renderText("Gold 500", "", 28);
    EXPECT_EQ(fallback->getPixelsWide(), normal->getPixelsWide());
    EXPECT_EQ(fallback->getPixelsHigh(), normal->getPixelsHigh());

    // A font file that is not a font is treated the same way.
    writeFile("fonts/bad.ttf", "not a font");
    Log::clearRecent();
    EXPECT_EQ(cache->renderText("Gold 500", "fonts/bad.ttf", 28)->getPixelsWide(), normal->getPixelsWide());
    EXPECT_EQ(rt::linesMentioning(Log::recent(), "fonts/bad.ttf"), 1u) << Log::recent();
}

TEST_F(TextureTest, FontFoundThroughTheResourceFolders) {
    std::filesystem::create_directories(dir / "fonts");
    // This overload of copy_file throws if the source is missing or the target exists, so the test
    // needs this font installed at this path.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", dir / "fonts/serif.ttf");
    TextureCache* cache = TextureCache::getInstance();
    Texture* serif = cache->renderText("Golf", "fonts/serif.ttf", 40);
    Texture* sans = cache->renderText("Golf", "", 40);
    EXPECT_EQ(Log::recent().find("serif.ttf"), std::string::npos) << Log::recent();
    // A silent fall back to the default font would give equal widths, so the difference shows that
    // the serif file was really used.
    EXPECT_NE(serif->getPixelsWide(), sans->getPixelsWide());
}

TEST_F(TextureTest, UnusedTexturesCanBeDroppedAndShutdownLeavesACacheThatWorks) {
    TextureCache* cache = TextureCache::getInstance();
    RefPtr<Texture> held = cache->renderText("held", "", 20);
    cache->renderText("dropped", "", 20);
    // The pool is drained before the sweep, because a reference still waiting in it would make a
    // texture count as used.
    AutoreleasePool::instance().drain();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->cachedTextCount(), 1u);
    // The same pointer shows that the entry with an outside reference survived the sweep.
    EXPECT_EQ(cache->renderText("held", "", 20), held.get());

    // The held reference is still alive here, yet the cache must forget its entry as well.
    cache->shutdown();
    EXPECT_EQ(cache->cachedTextCount(), 0u);
    EXPECT_GT(inkPixels(cache->renderText("again", "", 20)), 10);
}
