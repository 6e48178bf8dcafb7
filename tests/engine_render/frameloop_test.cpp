// Drawing only when the scene changed, and the desktop loop that sleeps in between.
#include "platform/FrameLoop.h"

#include <cmath>
#include <limits>
#include <thread>

#include "RenderFixture.h"
#include "action/Actions.h"
#include "base/MainThreadQueue.h"
#include "particle/ParticleSystem.h"
#include "render/GLView.h"
#include "render/OffscreenView.h"
#include "render/WindowView.h"
#include "scene/Redraw.h"
#include "scene/Scheduler.h"
#include "ui/Sprite.h"

using namespace eng;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

class RedrawTest : public rt::RenderTest {
protected:
    void SetUp() override {
        rt::RenderTest::SetUp();
        d = Director::getInstance();
        d->setGLView(OffscreenView::create(320, 180));
        d->setRedrawOnlyOnChange(true);
        frames(2);  // the first scene is shown
    }
    // Frames drawn by n more frames.
    unsigned long drawnBy(int n) {
        const unsigned long before = d->getDrawnFrames();
        frames(n);
        return d->getDrawnFrames() - before;
    }
    Director* d = nullptr;
};

}  // namespace

TEST_F(RedrawTest, AnUnchangedSceneIsNotDrawnAgainAndAChangeIsDrawnOnce) {
    auto* box = LayerColor::create(Color4B(255, 0, 0, 255), 40, 40);
    scene->addChild(box);
    EXPECT_EQ(drawnBy(1), 1u);
    EXPECT_EQ(drawnBy(10), 0u);
    EXPECT_EQ(d->secondsUntilNextFrame(), kInf);

    // Each drawn property, set to a new value, is drawn once; set to the same value, not at all.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"position", [&] { box->setPosition(10, 20); }},
        {"scale", [&] { box->setScale(2); }},
        {"rotation", [&] { box->setRotation(30); }},
        {"visible", [&] { box->setVisible(false); }},
        {"opacity", [&] { box->setOpacity(10); }},
        {"colour", [&] { box->setColor(Color3B(1, 2, 3)); }},
        {"size", [&] { box->setContentSize(Size(5, 5)); }},
        {"z", [&] { box->setLocalZOrder(3); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        EXPECT_EQ(d->secondsUntilNextFrame(), 0);
        EXPECT_EQ(drawnBy(3), 1u);
        change();
        EXPECT_EQ(drawnBy(3), 0u);
    }
    box->removeFromParent();
    EXPECT_EQ(drawnBy(3), 1u);
}

TEST_F(RedrawTest, ActionsTimersAndQueuedWorkDrawUntilTheyEnd) {
    auto* box = LayerColor::create(Color4B(255, 0, 0, 255), 40, 40);
    scene->addChild(box);
    frames(1);
    // An action draws every frame it runs, and the frame after its last step.
    box->runAction(MoveBy::create(0.5f, Vec2(100, 0)));
    EXPECT_EQ(drawnBy(30), 30u);
    EXPECT_LE(drawnBy(5), 1u);
    EXPECT_EQ(d->secondsUntilNextFrame(), kInf);

    // A wait between moves draws nothing; the move after it and the call at its end are drawn.
    int called = 0;
    box->runAction(Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), DelayTime::create(0.5f),
                                    MoveBy::create(0.25f, Vec2(10, 0)), DelayTime::create(0.25f),
                                    CallFunc::create([&] {
                                        ++called;
                                        box->setOpacity(100);
                                    })));
    EXPECT_EQ(drawnBy(15), 15u);
    EXPECT_LE(drawnBy(30), 1u);  // the move's last step
    EXPECT_EQ(drawnBy(15), 15u);
    EXPECT_LE(drawnBy(14), 1u);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(drawnBy(2), 1u);
    EXPECT_EQ(called, 1);
    EXPECT_FLOAT_EQ(box->getPositionX(), 120.f);
    EXPECT_EQ(d->secondsUntilNextFrame(), kInf);

    // A timer is waited for: the loop knows how long, and its call is drawn.
    int calls = 0;
    box->scheduleOnce([&](float) { ++calls; }, 2.f, "later");
    EXPECT_NEAR(d->secondsUntilNextFrame(), 2.0, 1e-6);
    EXPECT_EQ(drawnBy(60), 0u);
    EXPECT_NEAR(d->secondsUntilNextFrame(), 1.0, 1e-3);
    EXPECT_EQ(drawnBy(61), 1u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(d->secondsUntilNextFrame(), kInf);

    // A paused node's timers and actions do not keep the loop awake.
    box->scheduleOnce([&](float) { ++calls; }, 0.5f, "paused");
    box->runAction(MoveBy::create(1.f, Vec2(1, 0)));
    box->pause();
    frames(1);
    EXPECT_EQ(d->secondsUntilNextFrame(), kInf);
    box->resume();
    EXPECT_EQ(d->secondsUntilNextFrame(), 0);
    box->stopAllActions();
    box->unscheduleAllCallbacks();
    frames(2);

    // A stopped loop (the app in the background) waits for the platform only.
    d->stopAnimation();
    box->runAction(MoveBy::create(1.f, Vec2(1, 0)));
    EXPECT_EQ(d->secondsUntilNextFrame(), kInf);
    d->startAnimation();
    box->stopAllActions();
    frames(2);

    // Work handed over by another thread is a change; so is a new scene.
    std::thread([] { MainThreadQueue::instance().post([] {}); }).join();
    EXPECT_EQ(d->secondsUntilNextFrame(), 0);
    EXPECT_EQ(drawnBy(3), 1u);
    d->replaceScene(Scene::create());
    EXPECT_EQ(drawnBy(3), 1u);
}

TEST_F(RedrawTest, QuietUpdatesDrawOnlyWhenTheyChangeSomething) {
    // A particle system stays scheduled every frame; it draws while it shows particles only.
    ParticleConfig c;
    c.duration = 0.2f;
    c.emissionRate = 50;
    c.life = 0.2f;
    RefPtr<ParticleSystem> ps = ParticleSystem::createWithConfig(c);
    scene->addChild(ps.get());
    EXPECT_EQ(drawnBy(20), 20u);
    frames(20);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_EQ(drawnBy(20), 0u);
    EXPECT_EQ(d->secondsUntilNextFrame(), kInf);
    ps->resetSystem();
    EXPECT_EQ(drawnBy(2), 2u);

    ps->removeFromParent();
    frames(2);

    // A timer polling every frame wakes every frame but draws only the frames it changes a node.
    auto* n = Node::create();
    scene->addChild(n);
    int moves = 0;
    n->schedule(
        [&](float) {
            if (moves > 0 && moves--) n->setPositionX(n->getPositionX() + 1);
        },
        "poll");
    frames(2);
    EXPECT_EQ(d->secondsUntilNextFrame(), 0);
    EXPECT_EQ(drawnBy(10), 0u);
    moves = 3;
    EXPECT_EQ(drawnBy(10), 3u);
    n->unschedule("poll");

    // A slower timer's every call is drawn, whatever it did.
    n->schedule([](float) {}, "slow", 0.5f);
    EXPECT_NEAR(d->secondsUntilNextFrame(), 0.5, 1e-6);
    EXPECT_EQ(drawnBy(61), 2u);
}

TEST(FrameLoopTiming, WaitAndFrameTime) {
    const double iv = 1.0 / 60;
    struct Case {
        double until, since, want;
    };
    // Wait: what the director asks for, never less than the interval, from the last frame.
    for (const Case& c :
         {Case{0, 0, iv}, Case{0, 0.01, iv - 0.01}, Case{0, 0.5, 0}, Case{2, 0.5, 1.5}, Case{kInf, 0, -1}}) {
        EXPECT_NEAR(FrameLoop::waitSeconds(c.until, c.since, iv), c.want, 1e-9) << c.until << " " << c.since;
    }
    // Frame time: the real time, but no more than planned plus a quarter second.
    for (const Case& c : {Case{iv, iv, iv}, Case{3, 3, 3}, Case{iv, 3, iv + 0.25}, Case{0, 5, iv + 0.25},
                          Case{2, 10, 2.25}, Case{kInf, 30, iv + 0.25}, Case{0, -1, 0}}) {
        EXPECT_NEAR(FrameLoop::frameDelta(c.since, c.until, iv), c.want, 1e-9) << c.until << " " << c.since;
    }
    // Cadence: a frame on time or a little late (the sleep rounded up to whole milliseconds)
    // moves the beat by one interval, so that frames keep 60 a second; after a pause the beat
    // starts again at the frame.
    for (const Case& c : {Case{0, iv, iv}, Case{0, iv + 0.001, iv}, Case{0, iv - 0.0004, iv},
                          Case{0, 1.9 * iv, iv}, Case{0, 2 * iv, 2 * iv}, Case{0, 3.5, 3.5}}) {
        EXPECT_NEAR(FrameLoop::cadenceStep(c.since, iv), c.want, 1e-9) << c.since;
    }
    // Late: more than half an interval after the frame was due; a frame after a sleep with
    // nothing due never is.
    for (const Case& c : {Case{0, iv, 0}, Case{0, 1.4 * iv, 0}, Case{0, 1.6 * iv, 1}, Case{0, 3 * iv, 1},
                          Case{2, 2.005, 0}, Case{2, 2.02, 1}, Case{kInf, 30, 0}}) {
        EXPECT_EQ(FrameLoop::isLate(c.since, c.until, iv), c.want != 0) << c.until << " " << c.since;
    }
}

TEST(KeyNames, ParseAsTheKeyboardSendsThem) {
    struct Case {
        const char* text;
        int key;
        bool ctrl, shift;
    };
    for (const Case& c :
         {Case{"ctrl+z", 'z', true, false}, Case{"Ctrl+Shift+A", 'a', true, true},
          Case{"space", keys::Space, false, false}, Case{"escape", keys::Escape, false, false},
          Case{"f11", keys::F11, false, false}, Case{"F1", keys::F1, false, false},
          Case{"back", keys::Back, false, false}, Case{"7", '7', false, false}}) {
        KeyPress p;
        ASSERT_TRUE(parseKeyName(c.text, p)) << c.text;
        EXPECT_EQ(p.key, c.key) << c.text;
        EXPECT_EQ(p.ctrl, c.ctrl) << c.text;
        EXPECT_EQ(p.shift, c.shift) << c.text;
    }
    KeyPress p;
    for (const char* bad : {"", "f13", "f0", "meta+z", "ctrl+", "enterprise", "zz"})
        EXPECT_FALSE(parseKeyName(bad, p)) << bad;
}

TEST(KeyPresses, TheKeyHookComesFirstAndBackKeysFallThrough) {
    OffscreenView* view = OffscreenView::create(8, 8);
    int back = 0, hooked = 0;
    view->onBackKey = [&] { ++back; };
    view->onKey = [&](const KeyPress& p) { return p.key == 'z' && p.ctrl && ++hooked; };
    auto press = [&](int key, bool ctrl = false, bool repeat = false) {
        KeyPress p;
        p.key = key;
        p.ctrl = ctrl;
        p.repeat = repeat;
        view->pressKey(p);
    };
    press('z', true);
    press('z');
    press(keys::Escape);
    press(keys::Backspace);
    press(keys::Escape, false, true);  // held down: one back only
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(back, 2);
    delete view;
}

namespace {

class FrameLoopTest : public rt::RenderTest {
protected:
    void SetUp() override {
        rt::RenderTest::SetUp();
        view = WindowView::create("Golf loop test", 320, 180);
        if (!view) GTEST_SKIP() << "no window can be made here: " << Log::recent();
        Director::getInstance()->setGLView(view);
    }
    void TearDown() override {
        rt::RenderTest::TearDown();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    WindowView* view = nullptr;
};

}  // namespace

TEST_F(FrameLoopTest, SleepsWhileNothingChangesAndWakesForTimersAndPostedWork) {
    auto* d = Director::getInstance();
    FrameLoop loop(view);
    int shown = 0;
    loop.onFrameShown = [&] { ++shown; };
    // A timer 0.3 s away; nothing else happens. Then work posted from another thread ends it.
    int fired = 0;
    scene->scheduleOnce([&](float) { ++fired; }, 0.3f, "t");
    std::thread poster;
    scene->scheduleOnce(
        [&](float) {
            poster = std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                MainThreadQueue::instance().post([] { Director::getInstance()->end(); });
            });
        },
        0.3f, "t2");
    const auto t0 = FrameLoop::Clock::now();
    loop.run();
    const double took = std::chrono::duration<double>(FrameLoop::Clock::now() - t0).count();
    poster.join();
    EXPECT_EQ(fired, 1);
    // The first frame, the timers' frame, the posted work's frame: not one frame per 1/60 s.
    EXPECT_LE(shown, 4);
    EXPECT_GE(shown, 2);
    EXPECT_GE(took, 0.45);
    EXPECT_TRUE(d->isEnding());
}

// Pictures only the scene left behind used are dropped once the new scene's first frame is
// drawn; what the new scene shows stays cached.
TEST_F(RedrawTest, ASceneLeftTakesThePicturesOnlyItUsedWithIt) {
    auto* cache = TextureCache::getInstance();
    writePNG("Pic/old.png", rt::makeSurface(8, 8, [](int, int) { return rt::Px{255, 0, 0, 255}; }));
    writePNG("Pic/kept.png", rt::makeSurface(8, 8, [](int, int) { return rt::Px{0, 255, 0, 255}; }));
    scene->addChild(Sprite::create("Pic/old.png"));
    Sprite* kept = Sprite::create("Pic/kept.png");
    scene->addChild(kept);
    frames(2);
    ASSERT_NE(cache->getTextureForKey("Pic/old.png"), nullptr);

    Scene* next = Scene::create();
    RefPtr<Sprite> hold = kept;
    kept->removeFromParent();  // the next scene shows it
    next->addChild(kept);
    d->replaceScene(next);
    scene = next;
    frames(2);
    EXPECT_EQ(cache->getTextureForKey("Pic/old.png"), nullptr);
    EXPECT_NE(cache->getTextureForKey("Pic/kept.png"), nullptr);
}
