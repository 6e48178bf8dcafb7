// The home screen built with its course map (the game's own course table), and one frame of the
// map while it swipes, updated and drawn at 1280x720 by the software renderer.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Services.h"
#include "base/UserDefault.h"
#include "common/DataSourceCSV.h"
#include "common/ScreenHelpers.h"
#include "launch/GameApp.h"
#include "manager/LevelManager.h"
#include "manager/ProfileManager.h"
#include "render/OffscreenView.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/HomeLayer.h"
#include "ui/MainLayer.h"

namespace {
void setUp(bool draw) {
    eng::Log::setEchoToStderr(false);
    auto* fu = eng::FileUtils::getInstance();
    fu->setResourceRoots({GOLF_GENERATED_RESOURCES, GOLF_SOURCE_RESOURCES});
    fu->setSearchPaths(GameApp::launchSearchPaths());
    eng::UserDefault::getInstance()->open(
        (std::filesystem::temp_directory_path() / "screens_bench.sqlite").string());
    DataSourceCSV::getInstance()->reloadTables({LevelManager::kChapterTable, LevelManager::kLevelTable});
    // The services are reset before the passed level is set, so the reset cannot undo that
    // progress.
    eng::Services::resetAll();
    LevelManager::share()->setCurPassLevel(12);  // a map that starts mid-way
    auto* director = eng::Director::getInstance();
    if (draw) {
        director->setGLView(eng::OffscreenView::create(1280, 720));
    } else {
        // With no view to take a size from, the frame size is given by hand, the same 1280x720 as
        // the offscreen view.
        director->setGLView(nullptr);
        director->setFrameSize(1280, 720);
    }
    SET_WIN_SIZE();
}
}  // namespace

static void BM_BuildHomeWithMap(benchmark::State& state) {
    // No view is set, so this measures building and teardown without any drawing.
    setUp(false);
    for (auto _ : state) {
        eng::Scene* scene = HomeLayer::createScene();
        benchmark::DoNotOptimize(scene);
        scene->retain();
        scene->release();
        eng::AutoreleasePool::instance().drain();
    }
}
BENCHMARK(BM_BuildHomeWithMap)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_MapSwipeFrame(benchmark::State& state) {
    setUp(true);
    auto* director = eng::Director::getInstance();
    director->runWithScene(HomeLayer::createScene());
    // One frame runs before the map is looked up, and its cost stays outside the timed loop.
    director->mainLoop(1.0f / 60);
    auto* map = dynamic_cast<MainLayer*>(HomeLayer::current()->content());
    // The cast gives null if the home screen shows some other content. At least three courses are
    // needed so that the swipe has a page between its two ends.
    if (!map || map->getLastCourse() < 3) {
        state.SkipWithError("no course map with courses to swipe through");
        return;
    }
    state.counters["courses"] = map->getLastCourse();
    bool right = true;
    for (auto _ : state) {
        // Keep the carousel moving: a new step as soon as the last one has arrived.
        if (map->getCanTouch()) {
            // Pages run from 1 to the last course and the direction turns at either end: with
            // three courses the steps go 1, 2, 3, 2, 1. With a single course both tests would fire
            // in turn and leave the direction unchanged, which the check before the loop rules
            // out.
            if (right && map->getPage() >= map->getLastCourse()) right = false;
            if (!right && map->getPage() <= 1) right = true;
            right ? map->moveRight() : map->moveLeft();
        }
        // One iteration is one frame, whether or not a new step began in it. The fixed time step
        // moves the swipe equally far per frame, however long the drawing takes.
        director->mainLoop(1.0f / 60);
    }
    // The director is purged while its view is still set. The next repetition creates a new view
    // in its set-up.
    director->purge();
    director->setGLView(nullptr);
}
BENCHMARK(BM_MapSwipeFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
