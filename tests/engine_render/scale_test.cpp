// Pictures drawn at twice their design size and texts drawn at the window's size.
#include <fstream>
#include <iterator>

#include "RenderFixture.h"
#include "render/OffscreenView.h"
#include "ui/Sprite.h"

using namespace eng;
using rt::Px;

namespace {

using ScaleTest = rt::RenderTest;

// Bitwise CRC-32 in the form PNG chunks carry: it starts from all ones, folds each byte into the
// low bits and inverts at the end. The loop reads the bytes as unsigned char so that values above
// 127 do not sign-extend into the upper bits.
uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Most significant byte first, the order PNG uses for lengths and checksums: 14 becomes 00 00 00
// 0E. The brace list keeps zero bytes, which a C string would end at.
std::string u32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A PNG's bytes with a text entry (key, value) after its header chunk.
std::string withText(const std::string& png, const std::string& key, const std::string& value) {
    // The zero byte is added as a char, so it stays in the string as the separator between key and
    // value.
    const std::string data = key + '\0' + value;
    // The length counts the data alone, while the checksum also covers the four type letters. For
    // "design-scale" and "2" the data is 12 + 1 + 1 = 14 bytes.
    const std::string chunk =
        u32(static_cast<uint32_t>(data.size())) + "tEXt" + data + u32(crc32("tEXt" + data));
    // 33 is the 8-byte signature plus the 25-byte IHDR chunk (length 4, type 4, data 13, checksum
    // 4). IHDR has to stay the first chunk, so the new one goes right behind it.
    return png.substr(0, 33) + chunk + png.substr(33);
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

float scaleOf(const std::string& bytes) {
    return TextureCache::pngDesignScale(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

TEST_F(ScaleTest, PngDeclaresItsDesignScale) {
    // Black and white columns: at half size each pixel is their average.
    writePNG("Pic/plain.png", rt::makeSurface(8, 4, [](int x, int) {
                 return x % 2 ? Px{255, 255, 255, 255} : Px{0, 0, 0, 255};
             }));
    const std::string plain = readBytes((dir / "Pic/plain.png").string());
    struct Case {
        const char* what;
        std::string bytes;
        float want;
    };
    // The value must be a whole number string within range, or the scale falls back to 1. "cut
    // short" keeps 40 bytes: the 33 before the entry, its length and three of its type letters.
    // The GIF text is 35 bytes long, so its length alone does not rule it out.
    const std::vector<Case> cases = {
        {"no entry", plain, 1.f},
        {"twice", withText(plain, "design-scale", "2"), 2.f},
        {"another key", withText(plain, "Comment", "2"), 1.f},
        {"not a number", withText(plain, "design-scale", "2x"), 1.f},
        {"out of range", withText(plain, "design-scale", "100"), 1.f},
        {"below one", withText(plain, "design-scale", "0.5"), 1.f},
        {"cut short", withText(plain, "design-scale", "2").substr(0, 40), 1.f},
        {"not a PNG", "GIF89a and more bytes than a header", 1.f},
    };
    for (const Case& c : cases) EXPECT_EQ(scaleOf(c.bytes), c.want) << c.what;

    writeFile("Pic/twice.png", withText(plain, "design-scale", "2"));
    Texture* t = TextureCache::getInstance()->addImage("Pic/twice.png");
    ASSERT_FALSE(t->isPlaceholder());
    EXPECT_EQ(t->getScale(), 2.f);
    // The pixel size stays 8 x 4; dividing by the scale of 2 gives the 4 x 2 content size that the
    // sprite takes over.
    EXPECT_EQ(t->getPixelsWide(), 8);
    EXPECT_EQ(t->getContentSize(), Size(4, 2));  // design units
    auto* s = Sprite::createWithTexture(t);
    EXPECT_EQ(s->getContentSize(), Size(4, 2));

    // Drawn at its design size, it is drawn from the half-size pixels: grey, not black or white.
    auto* d = Director::getInstance();
    // The design size equals the output size, so one design unit is one pixel and positions below
    // can be read as pixels.
    d->setDesignResolutionSize(64, 36, ResolutionPolicy::ShowAll);
    d->setGLView(OffscreenView::create(64, 36));
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(10, 10);
    scene->addChild(s);
    frames(1);
    rt::Frame f(*d->getRenderer());
    // Design y runs upwards and frame rows run downwards, so the sprite's bottom row at y = 10 is
    // frame row 36 - 11 = 25. Black and white average to 127.5, hence 128 with a tolerance of 2.
    for (int x = 10; x < 14; ++x)
        EXPECT_TRUE(rt::near(f.at(x, 36 - 11), {128, 128, 128, 255}, 2)) << rt::str(f.at(x, 25));
    // Drawn at twice its design size, its own pixels show.
    s->setScale(2);
    // The sprite now spans 8 x 4 pixels, one per texture pixel: x = 10 shows the black column 0
    // and x = 11 the white column 1, with no blending allowed.
    frames(1);
    rt::Frame g(*d->getRenderer());
    EXPECT_TRUE(rt::near(g.at(10, 36 - 11), {0, 0, 0, 255}, 0)) << rt::str(g.at(10, 25));
    EXPECT_TRUE(rt::near(g.at(11, 36 - 11), {255, 255, 255, 255}, 0)) << rt::str(g.at(11, 25));
    // The director is shared, and the aspect test below expects a width of 1280 without setting a
    // design size itself.
    d->setDesignResolutionSize(1280, 720, ResolutionPolicy::FixedWidth);
}

TEST_F(ScaleTest, TextDrawnLargerKeepsItsDesignSize) {
    TextureCache* cache = TextureCache::getInstance();
    Texture* one = cache->renderText("Great Shot", "", 24);
    Texture* two = cache->renderText("Great Shot", "", 24, 0, TextHAlignment::Left, false, 2.f);
    // The scale is part of the cache key; without it the second call would return the small
    // texture.
    ASSERT_NE(one, two);
    EXPECT_EQ(two->getScale(), 2.f);
    // Text laid out at twice the size need not be exactly twice as wide. The 4 pixels allowed here
    // equal the 2 design units allowed below.
    EXPECT_NEAR(two->getPixelsWide(), 2 * one->getPixelsWide(), 4);
    EXPECT_NEAR(two->getContentSize().width, one->getContentSize().width, 2);
    EXPECT_NEAR(two->getContentSize().height, one->getContentSize().height, 2);
    EXPECT_EQ(cache->renderText("Great Shot", "", 24, 0, TextHAlignment::Left, false, 2.f), two);
}

TEST_F(ScaleTest, TheWindowShapeIsHeldToTheDesignAspectAndBandsStayClear) {
    auto* d = Director::getInstance();
    d->setGLView(OffscreenView::create(400, 400));
    d->setClearColor(Color4B(0, 80, 0, 255));
    // Equal lower and upper limits pin the aspect. The width stays 1280 and the height becomes
    // 1280 * 9 / 16 = 720, although the window is square.
    d->setDesignAspectRange(16.f / 9.f, 16.f / 9.f);
    EXPECT_EQ(d->getWinSize(), Size(1280, 720));                            // fixed width, held at 16:9
    auto* layer = LayerColor::create(Color4B(200, 0, 0, 255), 4000, 4000);  // larger than the window
    // The layer reaches from -1000 to 3000 on both axes, so it would paint over the bands if
    // drawing were not clipped to the design area.
    layer->setPosition(-1000, -1000);
    scene->addChild(layer);
    frames(1);
    rt::Frame f(*d->getRenderer());
    // 400 x 225 design area centred: bands of 87.5 pixels above and below.
    EXPECT_TRUE(rt::near(f.at(200, 40), {0, 80, 0, 255}, 0)) << rt::str(f.at(200, 40));
    // The design area ends at row 87.5 + 225 = 312.5, so row 360 lies in the lower band.
    EXPECT_TRUE(rt::near(f.at(200, 360), {0, 80, 0, 255}, 0)) << rt::str(f.at(200, 360));
    EXPECT_TRUE(rt::near(f.at(200, 200), {200, 0, 0, 255}, 0)) << rt::str(f.at(200, 200));
    d->setDesignAspectRange(0, 0);
    EXPECT_EQ(d->getWinSize(), Size(1280, 1280));  // unlimited: the policy alone
    d->setClearColor(Color4B(0, 0, 0, 255));
}

TEST_F(ScaleTest, OpaquePicturesAreKnownAndForgottenWhenThePixelsChange) {
    Texture* solid = Texture::createWithSurface(rt::makeSurface(5, 3,
                                                                [](int, int) {
                                                                    return Px{9, 9, 9, 255};
                                                                }),
                                                "a");
    Texture* holed = Texture::createWithSurface(
        rt::makeSurface(5, 3,
                        [](int x, int y) {
                            // A single pixel in the far corner has alpha 254, so a scan that stops
                            // early or accepts nearly opaque pixels would give the wrong answer.
                            return Px{9, 9, 9, static_cast<uint8_t>(x == 4 && y == 2 ? 254 : 255)};
                        }),
        "b");
    EXPECT_TRUE(solid->isOpaque());
    EXPECT_FALSE(holed->isOpaque());
    // The right column is fully transparent, so an answer kept from the old pixels would show up
    // as a wrong true.
    solid->setSurface(rt::makeSurface(2, 2, [](int x, int) {
        return Px{0, 0, 0, static_cast<uint8_t>(x ? 0 : 255)};
    }));
    EXPECT_FALSE(solid->isOpaque());
}
