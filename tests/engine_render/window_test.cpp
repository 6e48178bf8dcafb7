/*
 * Drives an SDL window by pushing made-up events onto SDL's queue and letting the view's
 * pollEvents turn them into touches and callbacks. The fixture creates the window and hands it to
 * the director, and its helpers stamp mouse and window events with that window's id. Events have
 * no effect until pollEvents runs, so the tests push first, poll, and then check what was
 * recorded.
 */
#include <vector>

#include "RenderFixture.h"
#include "event/EventDispatcher.h"
#include "render/WindowView.h"

using namespace eng;

namespace {

class WindowTest : public rt::RenderTest {
protected:
    void SetUp() override {
        rt::RenderTest::SetUp();
        view = WindowView::create("Golf test", 640, 360);
        // The skip returns from SetUp, so the director is not given a null view. TearDown still
        // runs after a skip.
        if (!view) GTEST_SKIP() << "no window can be made here: " << Log::recent();
        Director::getInstance()->setGLView(view);
    }
    void TearDown() override {
        rt::RenderTest::TearDown();  // deletes the view with the director's
        // Video is shut down last, because the window must be destroyed while its subsystem is
        // still running.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void push(const SDL_Event& e) {
        // SDL_PushEvent takes a non-const pointer, hence the copy. It returns 1 when the event is
        // queued, 0 when it is filtered out and a negative value on error.
        SDL_Event copy = e;
        ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
    }
    void mouse(Uint32 type, Vec2 windowPixel) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(view->sdlWindow());
            // The cast drops the fraction, so a position can be off by just under one pixel; the
            // checks allow for one.
            e.motion.x = static_cast<int>(windowPixel.x);
            e.motion.y = static_cast<int>(windowPixel.y);
            // The left button is marked as held in each motion event, also in one sent after the
            // release.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = SDL_GetWindowID(view->sdlWindow());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(windowPixel.x);
            e.button.y = static_cast<int>(windowPixel.y);
        }
        push(e);
    }
    void windowEvent(Uint8 what, int w = 0, int h = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(view->sdlWindow());
        e.window.event = what;
        e.window.data1 = w;
        e.window.data2 = h;
        push(e);
    }
    WindowView* view = nullptr;
};

struct Touches {
    std::vector<std::pair<char, Vec2>> got;  // 'b'egan, 'm'oved, 'e'nded
};

// The callbacks hold a reference to t, so it must outlive the delivery of events to the scene.
void listen(Scene* scene, Touches& t) {
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&t](Touch* touch, Event*) {
        t.got.push_back({'b', touch->getLocation()});
        // Returning true claims the touch; without it the moved and ended callbacks would not be
        // called.
        return true;
    };
    l->onTouchMoved = [&t](Touch* touch, Event*) { t.got.push_back({'m', touch->getLocation()}); };
    l->onTouchEnded = [&t](Touch* touch, Event*) { t.got.push_back({'e', touch->getLocation()}); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
}

}  // namespace

TEST_F(WindowTest, MouseTouchesLandWhereTheRendererDrawsAlsoAfterAResize) {
    Touches t;
    listen(scene, t);
    auto* d = Director::getInstance();
    d->setDesignResolutionSize(1280, 720, ResolutionPolicy::ShowAll);
    auto* box = LayerColor::create(Color4B(255, 0, 0, 255), 40, 40);
    box->setPosition(1000, 100);
    scene->addChild(box);

    // ShowAll takes the smaller of the two ratios. 640x360 gives 0.5 with no bands, 500x500 gives
    // 500/1280 = 0.39 with bands above and below, and 600x260 gives 260/720 = 0.36 with bands at
    // the sides.
    for (auto [w, h] : {std::pair{640, 360}, {500, 500}, {600, 260}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        SDL_SetWindowSize(view->sdlWindow(), w, h);
        // The view has to take in the resize before the director's frame size and the renderer's
        // output width are checked.
        view->pollEvents();
        ASSERT_EQ(d->getFrameSize(), Size(static_cast<float>(w), static_cast<float>(h)));
        ASSERT_EQ(view->getRenderer()->outputWidth(), w);

        // Where the box's centre is drawn, a click reports the box's centre. (Read before
        // presenting: a presented frame's pixels are gone on accelerated renderers.)
        d->drawScene(*view->getRenderer());
        // The box starts at (1000, 100) and is 40 wide and high, so its centre is (1020, 120).
        const Vec2 px = view->getRenderer()->designToPixel(Vec2(1020, 120));
        rt::Frame f(*view->getRenderer());
        EXPECT_TRUE(rt::near(f.at(static_cast<int>(px.x), static_cast<int>(px.y)), {255, 0, 0, 255}))
            << rt::str(f.at(static_cast<int>(px.x), static_cast<int>(px.y)));

        t.got.clear();
        mouse(SDL_MOUSEBUTTONDOWN, px);
        mouse(SDL_MOUSEMOTION, px + Vec2(10, 0));
        mouse(SDL_MOUSEBUTTONUP, px + Vec2(10, 0));
        mouse(SDL_MOUSEMOTION, px);  // no button held: no touch
        view->pollEvents();
        ASSERT_EQ(t.got.size(), 3u);
        // At scale 0.5 one pixel is 2 design units, so the 10-pixel move below must arrive as 20
        // units.
        const float unit = 1.f / view->getRenderer()->letterbox().scale;  // one pixel in design units
        EXPECT_EQ(t.got[0].first, 'b');
        EXPECT_NEAR(t.got[0].second.x, 1020, unit);
        EXPECT_NEAR(t.got[0].second.y, 120, unit);
        EXPECT_EQ(t.got[1].first, 'm');
        EXPECT_NEAR(t.got[1].second.x, 1020 + 10 * unit, unit);
        EXPECT_EQ(t.got[2].first, 'e');
        // The director's own mapping agrees.
        EXPECT_NEAR(d->convertToGL(px).x, t.got[0].second.x, unit);
        EXPECT_NEAR(d->convertToGL(px).y, t.got[0].second.y, unit);
    }
    d->setDesignResolutionSize(1280, 720, ResolutionPolicy::FixedWidth);
}

TEST_F(WindowTest, KeysAndWindowEventsReachTheCallbacks) {
    int back = 0, minimized = 0, restored = 0, closed = 0;
    view->onBackKey = [&] { ++back; };
    view->onMinimized = [&] { ++minimized; };
    view->onRestored = [&] { ++restored; };
    view->onCloseRequest = [&] { ++closed; };
    // Escape, Backspace and the system back key each count as back; the letter is there to show
    // that other keys do not, so the count is 3.
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK, SDLK_a}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        push(e);
    }
    windowEvent(SDL_WINDOWEVENT_RESTORED);  // not minimised before: ignored
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(view->pollEvents());
    EXPECT_EQ(back, 3);
    EXPECT_EQ(minimized, 1);
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(closed, 0);

    windowEvent(SDL_WINDOWEVENT_CLOSE);
    // The return value tells the caller's loop to stop, in addition to the callback.
    EXPECT_FALSE(view->pollEvents());
    EXPECT_EQ(closed, 1);
}
