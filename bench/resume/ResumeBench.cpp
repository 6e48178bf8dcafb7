// What saving the hole after a move costs: the saved hole's text of a long hole (150 moves), and
// the store write it makes, with the store's durable commit, on a file in the temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/Log.h"
#include "base/UserDefault.h"
#include "manager/HoleSaveManager.h"
#include "manager/SaveTransaction.h"

namespace {

SavedHole longHole() {
    SavedHole h;
    h.levelId = 2501;
    h.dealNumber = 123456789;
    h.run.levelIds = {2501, 2502, 2503, 2504, 2505, 2506, 2507, 2508, 2509};
    h.run.pars = {3, 3, 4, 3, 3, 4, 3, 3, 4};
    h.run.holeCount = 9;
    h.startBag.golden = 10;
    for (int n = 2; n <= 9; ++n) h.startBag.iron[static_cast<size_t>(n)] = true;
    h.bag = h.startBag;
    for (int i = 0; i < 150; ++i)
        h.moves.push_back(i % 3 == 0 ? rules::HoleMove{rules::MoveKind::Draw, 0}
                                     : rules::HoleMove{rules::MoveKind::Tap, 1 + i % 40});
    return h;
}

void BM_EncodeSavedHole(benchmark::State& state) {
    const SavedHole h = longHole();
    for (auto _ : state) benchmark::DoNotOptimize(encodeSavedHole(h));
}
BENCHMARK(BM_EncodeSavedHole);

void BM_DecodeSavedHole(benchmark::State& state) {
    const std::string text = encodeSavedHole(longHole());
    for (auto _ : state) benchmark::DoNotOptimize(decodeSavedHole(text));
}
BENCHMARK(BM_DecodeSavedHole);

// One move's save: the saved hole written in its own transaction.
void BM_SaveAfterMove(benchmark::State& state) {
    eng::Log::setEchoToStderr(false);
    const auto dir = std::filesystem::temp_directory_path() / ("resume_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto* store = eng::UserDefault::getInstance();
    store->open((dir / "store.sqlite").string());
    SavedHole h = longHole();
    for (auto _ : state) {
        h.check.remaining = static_cast<int>(state.iterations() % 50);
        HoleSaveManager::share()->save(h);
    }
    store->close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveAfterMove)->Unit(benchmark::kMicrosecond);

}  // namespace
