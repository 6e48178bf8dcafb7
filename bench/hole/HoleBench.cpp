// Building a 35-card hole scene: deal, layout, card sprites, texts and the entry animation set-up.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/UserDefault.h"
#include "common/DataSourceCSV.h"
#include "game/GameLayer.h"
#include "launch/GameApp.h"
#include "manager/LevelManager.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace {
void setUp() {
    eng::Log::setEchoToStderr(false);
    auto* fu = eng::FileUtils::getInstance();
    fu->setResourceRoots({GOLF_GENERATED_RESOURCES, GOLF_SOURCE_RESOURCES});
    fu->setSearchPaths(GameApp::launchSearchPaths());
    // The file name is fixed, so each run of the benchmark function opens the same store again.
    eng::UserDefault::getInstance()->open(
        (std::filesystem::temp_directory_path() / "hole_bench.sqlite").string());
    std::ostringstream cards;
    // Three lines come before the data: column names, column types and a notes line. The level
    // table below has the same head.
    cards << "k,l,n,id,up,covers,rank,x,y,z,r,t,g\n"
             "int,int,int,int,int,string,int,float,float,float,float,string,string\nnotes\n";
    for (int i = 0; i < 35; ++i) {
        int row = i / 7, col = i % 7;
        // The 35 cards form five rows of seven, and covers holds the id of the card in the same
        // column of the next row. The last row has -1 there and is the only one with up set, since
        // the bool prints as 1 or 0. For i = 3 this gives id 4, up 0, covers 11, x 512, y 180, z 0
        // and type W.
        cards << GameLayer::cardRowKey(101, i + 1) << ",101," << i + 1 << "," << i + 1 << "," << (row == 4)
              << "," << (row < 4 ? std::to_string(i + 8) : "-1") << ",0," << 152 + col * 120 << ","
              << 180 + row * 55 << "," << row << ",0,"
              << (i == 3   ? "W"
                  : i == 9 ? "R"
                           : "N")
              << ",0\n";
    }
    auto* ds = DataSourceCSV::getInstance();
    ds->reloadTableFromMemory("data/card.csv", cards.str());
    // Level 101 must match both the card rows above and the level chosen in the benchmark.
    ds->reloadTableFromMemory("data/level.csv", "id,n,par\nint,int,int\nnotes\n101,0,5\n");
}
}  // namespace

static void BM_BuildHoleScene(benchmark::State& state) {
    setUp();
    CHOOSE_LEVEL_ID = 101;
    // Seeded once per run, not per round, so rounds draw on from one repeatable stream.
    srand48(7);
    for (auto _ : state) {
        eng::Scene* scene = GameLayer::createScene();
        benchmark::DoNotOptimize(scene);
        scene->retain();
        scene->release();  // builds and tears down the whole hole each round
        // Draining inside the timed loop counts the pool's releases in each round and keeps
        // autoreleased objects from piling up.
        eng::AutoreleasePool::instance().drain();
    }
}
BENCHMARK(BM_BuildHoleScene)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
