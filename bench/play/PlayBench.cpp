// Whole holes of the starter courses played through the real hole scene on the virtual clock by
// the bot of the bot test (tools/holebot), without its undos: it taps a playable card, else draws,
// else ends the hole, always through the touch dispatch, frame by frame (1/60 s).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "HoleBot.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Services.h"
#include "base/UserDefault.h"
#include "launch/GameApp.h"
#include "manager/ProfileManager.h"
#include "scene/Director.h"

namespace {

constexpr int kLevels[] = {401, 402, 403, 404, 405, 501, 502, 503, 601, 602};
constexpr int kMaxFrames = 60 * 60 * 10;  // ten virtual minutes: a bot that is stuck stops here

void setUp() {
    eng::Log::setEchoToStderr(false);
    auto* fu = eng::FileUtils::getInstance();
    fu->setResourceRoots({GOLF_GENERATED_RESOURCES, GOLF_SOURCE_RESOURCES});
    fu->setSearchPaths(GameApp::launchSearchPaths());
    eng::UserDefault::getInstance()->open(
        (std::filesystem::temp_directory_path() / "play_bench.sqlite").string());
    eng::Director::getInstance()->setDesignResolutionSize(1280, 720, eng::ResolutionPolicy::FixedWidth);
    eng::Services::resetAll();
    for (int n = 2; n <= 9; ++n) ProfileManager::share()->obtainIron(n);
    ProfileManager::share()->setGoldIron(1);
}

}  // namespace

static void BM_BotPlaysWholeHoles(benchmark::State& state) {
    setUp();
    srand48(11);
    size_t next = 0;
    long holes = 0, frames = 0, unfinished = 0;
    holebot::HoleBot bot;
    for (auto _ : state) {
        const holebot::HoleRun run = holebot::playHole(kLevels[next++ % std::size(kLevels)], bot, kMaxFrames);
        frames += run.frames;
        unfinished += run.ended ? 0 : 1;
        ++holes;
    }
    state.counters["holes/s"] = benchmark::Counter(static_cast<double>(holes), benchmark::Counter::kIsRate);
    state.counters["frames/hole"] = static_cast<double>(frames) / static_cast<double>(holes ? holes : 1);
    state.counters["unfinished"] = static_cast<double>(unfinished);
    eng::Director::getInstance()->purge();
    eng::UserDefault::getInstance()->close();
}
BENCHMARK(BM_BotPlaysWholeHoles)->Unit(benchmark::kMillisecond)->MinTime(3.0);
