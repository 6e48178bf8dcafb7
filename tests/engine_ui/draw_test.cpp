/*
 * Checks what widgets really put on the screen by drawing the scene with a software renderer and
 * comparing single pixels. Each call to at draws the scene afresh, so a property changed between
 * two checks takes effect without stepping a frame. Solid red and green pictures tell the drawn
 * parts from the black background.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UiFixture.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/Layout.h"
#include "ui/LoadingBar.h"
#include "ui/Sprite.h"

using namespace eng;

namespace {
struct Px {
    uint8_t r, g, b, a;
    bool operator==(const Px& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
const Px kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlack{0, 0, 0, 255};
}  // namespace

// Draws the scene into a software renderer the size of the design and reads pixels back.
class DrawTest : public UiFixture {
protected:
    void SetUp() override {
        // The base goes first, because writePicture needs the folder it creates.
        UiFixture::SetUp();
        renderer.reset(Renderer::createSoftware(1280, 720));
        renderer->setDesignViewport(1280, 720);
        writePicture("red.png", 100, 20, 0xff0000ff);
        writePicture("green.png", 100, 20, 0x00ff00ff);
    }
    void TearDown() override {
        renderer.reset();
        UiFixture::TearDown();
    }
    // Colour at a design point (origin bottom-left).
    Px at(float x, float y) {
        Director::getInstance()->drawScene(*renderer);
        SDL_Surface* s = renderer->readPixels();
        // Surface rows run downwards while y counts upwards, so y = 110 reads row 719 - 110 = 609.
        // A pixel takes four bytes; x must stay within 0-1279 and y within 0-719.
        const auto* p = static_cast<const uint8_t*>(s->pixels) +
                        static_cast<ptrdiff_t>(719 - static_cast<int>(y)) * s->pitch +
                        static_cast<ptrdiff_t>(x) * 4;
        Px px{p[0], p[1], p[2], p[3]};
        SDL_FreeSurface(s);
        return px;
    }
    std::unique_ptr<Renderer> renderer;
};

TEST_F(DrawTest, LoadingBarDrawsOnlyItsPercentFromTheChosenSide) {
    LoadingBar* bar = LoadingBar::create("red.png", 30);
    bar->setAnchorPoint(Vec2::ZERO);
    bar->setPosition(100, 100);
    scene->addChild(bar);
    // At 30 percent the 100 wide bar fills x from 100 to 130; from the right it fills 170 to 200.
    EXPECT_EQ(at(110, 110), kRed);
    EXPECT_EQ(at(150, 110), kBlack);
    bar->setDirection(LoadingBar::Direction::RIGHT);
    EXPECT_EQ(at(110, 110), kBlack);
    EXPECT_EQ(at(190, 110), kRed);
    bar->setPercent(0);
    EXPECT_EQ(at(190, 110), kBlack);
}

TEST_F(DrawTest, ClippingPanelCutsItsChildrenOff) {
    Layout* panel = Layout::create();
    panel->setContentSize(Size(50, 50));
    panel->setPosition(300, 300);
    panel->setClippingEnabled(true);
    scene->addChild(panel);
    Sprite* big = Sprite::create("red.png");
    big->setScale(4);  // 400 x 80 around the panel's origin
    panel->addChild(big);
    // The scaled picture reaches x = 500 but the panel ends at 350, so 360 is red only without
    // clipping.
    EXPECT_EQ(at(310, 310), kRed);
    EXPECT_EQ(at(360, 310), kBlack);
    panel->setClippingEnabled(false);
    EXPECT_EQ(at(360, 310), kRed);
}

TEST_F(DrawTest, ButtonShowsItsDisabledPictureWhenNotBright) {
    Button* b = Button::create("red.png", "", "green.png");
    b->setPosition(600, 400);
    scene->addChild(b);
    EXPECT_EQ(at(600, 400), kRed);
    b->setBright(false);
    EXPECT_EQ(at(600, 400), kGreen);
}
