/*
 * Runs the application's launch against an offscreen view and checks what it leaves in the shared
 * singletons: design resolution, search paths, random sequence and analytics calls. The remaining
 * tests use the launched scene to check the frame loop, touch blocking and custom events. The
 * director, event dispatcher and analytics recorder outlive a single test, so the fixture clears
 * the recorder before a launch and purges the director after it.
 */
#include "launch/GameApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/FileUtils.h"
#include "common/STHelper.h"
#include "common/ScreenHelpers.h"
#include "event/EventDispatcher.h"
#include "platform/GameAnalytics.h"
#include "render/OffscreenView.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/Button.h"

using namespace eng;

namespace {
class LaunchTest : public ::testing::Test {
protected:
    // The view has to be in the director before the app launches. The recorder is emptied first,
    // so later checks see this launch's calls alone. The app object dies on return, while the
    // scene stays with the director.
    void launch(int w, int h, long seed) {
        gameanalytics::AnalyticsRecorder::instance().clear();
        Director::getInstance()->setGLView(OffscreenView::create(w, h));
        GameApp::setFirstSceneFactory([] { return Scene::create(); });
        GameApp app(seed);
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        Director::getInstance()->mainLoop(1.0f / 60);
    }
    // The resolution test also calls this by hand between screens, and the framework runs it once
    // more at the end, so it has to work on a director that is already purged.
    void TearDown() override {
        GameApp::setFirstSceneFactory(nullptr);
        Director::getInstance()->purge();
        Director::getInstance()->setGLView(nullptr);
    }
};
}  // namespace

TEST_F(LaunchTest, DesignResolutionKeepsPhoneWidthOnEveryScreen) {
    struct Case {
        int w, h;
        float winH;
    };
    // With the width fixed at 1280, the height is h * 1280 / w: 768 * 1280 / 1024 = 960 and 1080 *
    // 1280 / 2400 = 576.
    const Case cases[] = {{1280, 720, 720}, {1024, 768, 960}, {2400, 1080, 576}};
    for (const auto& c : cases) {
        launch(c.w, c.h, 1);
        EXPECT_FALSE(TARGET_IS_PAD());
        EXPECT_FLOAT_EQ(GET_WIN_SIZE().width, 1280) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(GET_WIN_SIZE().height, c.winH) << c.w << "x" << c.h;
        EXPECT_EQ(Director::getInstance()->getResolutionPolicy(), ResolutionPolicy::FixedWidth);
        TearDown();
    }
}

TEST_F(LaunchTest, LaunchSetsSearchPathsSeedAndAnalyticsInOrder) {
    launch(1280, 720, 4242);
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(),
              (std::vector<std::string>{"Resources", "", "Pic", "Pic/UI/Temp/game"}));
    // Must be the first draw after the launch. It matches a freshly seeded generator only if
    // nothing has drawn a number since the seeding, the first frame included.
    long first = lrand48();
    srand48(4242);
    EXPECT_EQ(first, lrand48());
    std::vector<std::string> names;
    for (const auto& c : gameanalytics::AnalyticsRecorder::instance().calls()) names.push_back(c.text());
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names[0], "setEnabledInfoLog(true)");
    EXPECT_EQ(names[1], "setEnabledVerboseLog(true)");
    EXPECT_EQ(names[2], "configureBuild(1.12.3122)");
    EXPECT_EQ(names[3], "configureAvailableResourceCurrencies(Gold, Club)");
    EXPECT_EQ(names[4], "configureAvailableResourceItemTypes(IAP, Card, Reward, Club, GamePlay)");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the arguments open.
    EXPECT_EQ(names[5].rfind("initialize(", 0), 0u);
    EXPECT_EQ(names[5].find("0000000000000000000000000000000000000000"), std::string::npos);  // no secret
}

TEST_F(LaunchTest, BackgroundStopsTheFrameLoopAndForegroundRestartsIt) {
    launch(1280, 720, 1);
    // The app from launch() is gone by now, so this second, never launched one has to reach the
    // frame loop through the shared director.
    GameApp app(1);
    int ticks = 0;
    Director::getInstance()->getRunningScene()->schedule([&](float) { ++ticks; }, "t");
    app.applicationDidEnterBackground();
    for (int i = 0; i < 5; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(ticks, 0);
    app.applicationWillEnterForeground();
    for (int i = 0; i < 5; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    // Five and not ten: the frames asked for in the background are not made up later.
    EXPECT_EQ(ticks, 5);
}

TEST_F(LaunchTest, SeparateTouchStopsTouchesBelowAndDarkLayerCoversTheScreen) {
    launch(1280, 720, 1);
    Scene* scene = Director::getInstance()->getRunningScene();
    auto* below = Button::create();
    below->setContentSize(Size(200, 100));
    below->setPosition(640, 360);
    int clicks = 0;
    below->addClickEventListener([&](Ref*) { ++clicks; });
    scene->addChild(below);
    auto tap = [&] {
        auto* d = Director::getInstance()->getEventDispatcher();
        d->dispatchTouch(scene, EventTouch::Phase::Began, 0, Vec2(640, 360));
        d->dispatchTouch(scene, EventTouch::Phase::Ended, 0, Vec2(640, 360));
    };
    tap();
    EXPECT_EQ(clicks, 1);
    // The board is moved off the origin on purpose: the dark layer, as its child, must make up for
    // (300, 200) to reach from (0, 0) to (1280, 720) in world coordinates.
    Node* board = Node::create();
    board->setPosition(300, 200);
    scene->addChild(board, 10);
    STHelper::separateTouch(board);
    STHelper::addDarkLayer(board);
    tap();
    EXPECT_EQ(clicks, 1);
    Node* dark = board->getChildren().back();
    Rect box = dark->getWorldBoundingBox();
    EXPECT_TRUE(box.containsPoint(Vec2(0, 0)) && box.containsPoint(Vec2(1280, 720)));
    EXPECT_EQ(dark->getOpacity(), 135);
    // The touch block must go with the board, so the same tap reaches the button again.
    board->removeFromParent();
    tap();
    EXPECT_EQ(clicks, 2);
}

TEST_F(LaunchTest, IntEventsCarryTheirValue) {
    launch(1280, 720, 1);
    int seen = 0;
    STHelper::addEventListenerCustom("evtInt",
                                     [&](EventCustom* e) { seen = *static_cast<int*>(e->getUserData()); });
    STHelper::dispatchIntEvent("evtInt", 77);
    EXPECT_EQ(seen, 77);
    // The listener holds a reference to the local `seen`, so it is removed before the test
    // returns.
    Director::getInstance()->getEventDispatcher()->removeCustomEventListeners("evtInt");
}
