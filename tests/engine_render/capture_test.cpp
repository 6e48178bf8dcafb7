/*
 * Renders scenes and single nodes to pictures and compares chosen pixels with values worked out
 * from the layout. Node coordinates have y pointing up while picture rows count down, so world y
 * becomes row 720 - y in the full-size shot. Pictures saved to disk are loaded back and converted
 * to RGBA32 before rt::Frame reads them. The fixture's scratch folder holds both the input
 * pictures and the results, and the log is searched to see that a failure is reported once.
 */
#include "render/Capture.h"

#include "RenderFixture.h"
#include "render/OffscreenView.h"

using namespace eng;
using rt::Px;

namespace {

using CaptureTest = rt::RenderTest;

// Draws a whole picture over its content size, tinted by its colour and opacity.
class Picture : public Node {
public:
    // tex must not be null, since its size is read here. A missing file therefore has to yield a
    // placeholder texture, as buildTable relies on.
    static Picture* create(Texture* tex) {
        auto* p = new Picture();
        p->tex_ = tex;
        p->setContentSize(tex->getContentSize());
        p->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        p->autorelease();
        return p;
    }
    void draw(Renderer& r, const DrawState& s) override {
        const Size& z = getContentSize();
        const auto& t = s.transform;
        // The corners run round the quad from the local origin: (0,0), (w,0), (w,h), (0,h).
        // Transforming each one separately lets rotation and squeezing reach the renderer without
        // extra work.
        const Vec2 corners[4] = {t.apply({0, 0}), t.apply({z.width, 0}), t.apply({z.width, z.height}),
                                 t.apply({0, z.height})};
        // The source rectangle is taken from the content size, so it covers the whole picture only
        // while that size still equals the texture's.
        r.drawQuad(tex_.get(), Rect(0, 0, z.width, z.height), corners, Color4B(s.color, s.opacity));
    }

private:
    RefPtr<Texture> tex_;
};

// A small table: green felt, a card-like picture turned and half squeezed, red and blue boxes,
// a caption, and a missing picture showing the placeholder.
void buildTable(Scene* scene, const std::string& cardName) {
    // Siblings are painted in the order they are added, so the felt has to come first and blue has
    // to follow red for the overlap to blend as expected.
    scene->addChild(LayerColor::create(Color4B(20, 110, 50, 255)));
    auto* red = LayerColor::create(Color4B(220, 30, 30, 255), 200, 120);
    red->setPosition(80, 80);
    scene->addChild(red);
    auto* blue = LayerColor::create(Color4B(30, 60, 220, 160), 200, 120);
    blue->setPosition(200, 140);
    scene->addChild(blue);
    auto* card = Picture::create(TextureCache::getInstance()->addImage(cardName));
    card->setPosition(700, 400);
    card->setRotation(15);
    scene->addChild(card);
    auto* turned = Picture::create(TextureCache::getInstance()->addImage(cardName));
    turned->setPosition(900, 400);
    turned->setScaleX(0.4f);
    scene->addChild(turned);
    auto* caption = Picture::create(
        TextureCache::getInstance()->renderText("Hole 1  Par 3", "", 48, 0, TextHAlignment::Left, true));
    caption->setPosition(640, 650);
    caption->setColor(Color3B(255, 230, 90));
    scene->addChild(caption);
    auto* missing = Picture::create(TextureCache::getInstance()->addImage("Pic/no_such_card.png"));
    missing->setPosition(1150, 120);
    missing->setScale(3);
    scene->addChild(missing);
}

// writePNG is a protected fixture member that this free function cannot call, so the test passes
// it in as a callback. The callback takes over the surface, and writePNG frees it after saving.
std::string writeCard(rt::RenderTest& t,
                      const std::function<std::string(const std::string&, SDL_Surface*)>& write) {
    // 120x170 white card with a dark border and a red pip in the middle.
    return write("Pic/card.png", rt::makeSurface(120, 170, [](int x, int y) {
                     if (x < 4 || y < 4 || x >= 116 || y >= 166) return Px{40, 40, 40, 255};
                     if (std::abs(x - 60) < 20 && std::abs(y - 85) < 20) return Px{200, 0, 0, 255};
                     return Px{250, 250, 245, 255};
                 }));
}

}  // namespace

TEST_F(CaptureTest, SceneScreenshotIsWrittenAndShowsTheScene) {
    const std::string card =
        writeCard(*this, [this](const std::string& n, SDL_Surface* s) { return writePNG(n, s); });
    buildTable(scene, card);
    const std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(saveSceneScreenshot(path, 1280, 720));
    // Setting this variable to a path keeps a copy of the picture, which TearDown would otherwise
    // delete with the scratch folder.
    if (const char* keep = std::getenv("GOLF_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);

    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    // A loaded file may come in another pixel layout, while pixelAt assumes four bytes in r, g, b,
    // a order. The Frame owns the converted surface; the loaded one is freed separately.
    rt::Frame f(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(loaded);
    ASSERT_EQ(f.width(), 1280);
    ASSERT_EQ(f.height(), 720);
    EXPECT_TRUE(rt::near(f.at(10, 10), {20, 110, 50, 255}));    // felt
    EXPECT_TRUE(rt::near(f.at(100, 620), {220, 30, 30, 255}));  // red box alone
    // Row 560 is world y 160, inside both boxes. Blue at alpha 160 over red gives (99, 48, 149)
    // with integer division, and the tolerance of 4 absorbs rounding.
    EXPECT_TRUE(rt::near(f.at(250, 560),
                         {30 * 160 / 255 + 220 * 95 / 255, 60 * 160 / 255 + 30 * 95 / 255,
                          220 * 160 / 255 + 30 * 95 / 255, 255},
                         4));                                   // blue over red
    // Rotation turns the card about its middle anchor, so the pip stays at (700, 400), which is
    // row 320.
    EXPECT_TRUE(rt::near(f.at(700, 320), {200, 0, 0, 255}));    // the card's pip
    EXPECT_TRUE(rt::near(f.at(900, 320), {200, 0, 0, 255}));    // squeezed card's pip
    // The squeezed card is 120 * 0.4 = 48 wide, so it ends 24 from its centre and a point 30 away
    // shows felt.
    EXPECT_TRUE(rt::near(f.at(930, 320), {20, 110, 50, 255}));  // beyond the squeeze
    // This point lies 40 left of and 40 above the placeholder's centre. Either of two colours is
    // accepted there.
    const Px check = f.at(1150 - 40, 720 - 120 - 40);
    EXPECT_TRUE(rt::near(check, {255, 0, 255, 255}) || rt::near(check, {128, 128, 128, 255}))
        << rt::str(check);
    EXPECT_EQ(rt::linesMentioning(Log::recent(), "Pic/no_such_card.png"), 1u);
}

TEST_F(CaptureTest, NodePictureKeepsItsWorldPlaceOnATransparentBackground) {
    auto* holder = Node::create();
    holder->setPosition(100, 0);
    scene->addChild(holder);
    auto* box = LayerColor::create(Color4B(0, 255, 0, 255), 100, 100);
    box->setPosition(0, 0);
    holder->addChild(box);
    // A 640x360 picture of the 1280x720 window: half scale.
    rt::Frame f(renderNodeToSurface(box, 640, 360));
    ASSERT_TRUE(f.ok());
    // The box covers x 100 to 200 and y 0 to 100 in the world. At half scale that is columns 50 to
    // 100 and rows 310 to 360, so (75, 335) is its middle.
    EXPECT_TRUE(rt::near(f.at(75, 335), {0, 255, 0, 255}));
    EXPECT_EQ(f.at(25, 335).a, 0);  // left of the holder's offset
    EXPECT_EQ(f.at(75, 300).a, 0);  // above the box
    EXPECT_EQ(renderNodeToSurface(nullptr, 10, 10), nullptr);
}

TEST_F(CaptureTest, ScreenshotRefusesWhatItCannotWrite) {
    Log::clearRecent();
    EXPECT_FALSE(saveSceneScreenshot((dir / "shot.bmp").string(), 64, 64));
    EXPECT_EQ(rt::linesMentioning(Log::recent(), "shot.bmp"), 1u);
    // Missing folders are not created on the way; the call fails and logs the path.
    EXPECT_FALSE(saveSceneScreenshot((dir / "no/such/folder/shot.png").string(), 64, 64));
    EXPECT_EQ(rt::linesMentioning(Log::recent(), "no/such/folder"), 1u);
    EXPECT_TRUE(saveSceneScreenshot((dir / "small.jpg").string(), 64, 36));
    EXPECT_TRUE(std::filesystem::file_size(dir / "small.jpg") > 0);

    // The renderer's own PNG writer reads back what it drew.
    std::unique_ptr<Renderer> r(Renderer::createSoftware(8, 8));
    r->beginFrame(Color4B(10, 20, 30, 255));
    r->endFrame();
    ASSERT_TRUE(r->savePNG((dir / "frame.png").string()));
    SDL_Surface* back = IMG_Load((dir / "frame.png").string().c_str());
    ASSERT_NE(back, nullptr);
    rt::Frame f(SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(back);
    // Nothing is drawn between beginFrame and endFrame, so the clear colour fills the picture. PNG
    // is lossless, hence a tolerance of 0.
    EXPECT_TRUE(rt::near(f.at(3, 3), {10, 20, 30, 255}, 0));
}

TEST_F(CaptureTest, WithFrameDrawingOffTheLoopDrawsNothingAndAScreenshotStillShowsTheScene) {
    auto* d = Director::getInstance();
    d->setGLView(OffscreenView::create(64, 36));
    scene->addChild(LayerColor::create(Color4B(200, 0, 0, 255)));
    d->setDrawingFrames(false);
    frames(3);
    // Frames still count and the scene still advances; only the drawing is skipped.
    EXPECT_EQ(d->getTotalFrames(), 3u);
    EXPECT_EQ(d->getRenderer()->quadCount(), 0u);  // no frame began
    const std::string path = (dir / "shot.png").string();
    // The screenshot draws the scene itself, so it depends neither on the loop's drawing switch
    // nor on an earlier frame.
    ASSERT_TRUE(saveSceneScreenshot(path, 64, 36));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    rt::Frame f(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(loaded);
    EXPECT_TRUE(rt::near(f.at(32, 18), {200, 0, 0, 255}));

    d->setDrawingFrames(true);
    frames(1);
    EXPECT_GT(d->getRenderer()->quadCount(), 0u);
}
