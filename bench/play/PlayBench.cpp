// Whole holes of the starter courses played by the bot of the bot test (tools/holebot), without
// its undos: it taps a playable card, else draws, else ends the hole. Through the real hole scene
// on the virtual clock (always through the touch dispatch, frame by frame, 1/60 s), and on the hole
// model alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HoleBot.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Services.h"
#include "base/UserDefault.h"
#include "common/DataSourceCSV.h"
#include "common/DataTableCSV.h"
#include "launch/GameApp.h"
#include "manager/ProfileManager.h"
#include "scene/Director.h"

namespace {

constexpr int kLevels[] = {401, 402, 403, 404, 405, 501, 502, 503, 601, 602};
constexpr int kMaxFrames = 60 * 60 * 10;  // ten virtual minutes: a bot that is stuck stops here

// A folder of this run's own in the temporary folder (two runs at once never share a store),
// removed with everything in it when the run ends.
std::filesystem::path storeFolder() {
    static char name[4096] = {};  // trivially destroyed: still there when the exit handler runs
    if (name[0] == 0) {
        const std::string pattern = (std::filesystem::temp_directory_path() / "play_bench_XXXXXX").string();
        if (pattern.size() >= sizeof name) std::exit(1);
        pattern.copy(name, pattern.size());
        if (!mkdtemp(name)) {
            std::perror("play bench: no folder for the store");
            std::exit(1);
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(name, ignored);
        });
    }
    return name;
}

void setUp() {
    eng::Log::setEchoToStderr(false);
    auto* fu = eng::FileUtils::getInstance();
    fu->setResourceRoots({GOLF_GENERATED_RESOURCES, GOLF_SOURCE_RESOURCES});
    fu->setSearchPaths(GameApp::launchSearchPaths());
    eng::UserDefault::getInstance()->open((storeFolder() / "store.sqlite").string());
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

// The same player on the hole model alone: no scene, no clock; each hole dealt from the content's
// tables with the game's random source, then played to its end.
static void BM_ModelBotPlaysWholeHoles(benchmark::State& state) {
    eng::Log::setEchoToStderr(false);
    DataSourceCSV source;
    DataTableCSV* levels = source.selectTable(std::string(GOLF_SOURCE_RESOURCES) + "/data/level.csv");
    DataTableCSV* cards = source.selectTable(std::string(GOLF_SOURCE_RESOURCES) + "/data/card.csv");
    std::vector<rules::HoleLayout> holes;
    for (int level : kLevels) holes.push_back(rules::readHole(*levels, *cards, level));
    srand48(11);
    const rules::Random random = rules::gameRandom();
    rules::ClubBag bag;
    for (int n = 2; n <= 9; ++n) bag.iron[static_cast<size_t>(n)] = true;
    bag.golden = 1;
    size_t next = 0;
    long played = 0, moves = 0, left = 0;
    for (auto _ : state) {
        const holebot::ModelRun run = holebot::playModelHole(holes[next++ % holes.size()], random, {}, bag);
        moves += run.moves;
        left += run.cardsLeft;
        ++played;
    }
    state.counters["holes/s"] = benchmark::Counter(static_cast<double>(played), benchmark::Counter::kIsRate);
    state.counters["moves/hole"] = static_cast<double>(moves) / static_cast<double>(played ? played : 1);
    state.counters["left/hole"] = static_cast<double>(left) / static_cast<double>(played ? played : 1);
}
BENCHMARK(BM_ModelBotPlaysWholeHoles)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
