// "Only deals that can be cleared": the time a new hole takes to pick its deal number on the
// content's biggest holes (most card rows), from many points of the game's stream. Each iteration
// picks once for each of kStreams stream seeds; the counters give the draws a pick took and how
// many picks ended on the hundredth draw uncleared. Wall-clock figures of one thread: run it on a
// quiet machine, or compare budgets within one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/DataSourceCSV.h"
#include "common/DataTableCSV.h"
#include "rules/ClearableDeal.h"

namespace {

const std::string kData = std::string(GOLF_SOURCE_RESOURCES) + "/data/";
constexpr int kStreams = 20;

// The `rank`-th biggest hole (0: the biggest), ties in level order.
rules::HoleLayout biggestHole(int rank) {
    DataSourceCSV source;
    DataTableCSV* levels = source.selectTable(kData + "level.csv");
    DataTableCSV* cards = source.selectTable(kData + "card.csv");
    if (!levels || !cards) return {};
    std::vector<rules::HoleLayout> holes;
    for (uint64_t key : levels->getKeys())
        holes.push_back(rules::readHole(*levels, *cards, static_cast<int32_t>(key)));
    std::stable_sort(holes.begin(), holes.end(), [](const rules::HoleLayout& a, const rules::HoleLayout& b) {
        return a.cards.size() > b.cards.size();
    });
    return rank < static_cast<int>(holes.size()) ? holes[static_cast<size_t>(rank)] : rules::HoleLayout{};
}

void BM_PickClearableDeal(benchmark::State& state) {
    const rules::HoleLayout hole = biggestHole(static_cast<int>(state.range(0)));
    if (hole.cards.empty()) {
        state.SkipWithError("no such hole");
        return;
    }
    const long budget = state.range(1);
    int draws = 0, most = 0, uncleared = 0, picks = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        for (long s = 1; s <= kStreams; ++s) {
            srand48(s * 7919);
            const auto start = std::chrono::steady_clock::now();
            const rules::ClearablePick pick =
                rules::pickClearableDeal(hole, false, rules::gameRandom(), budget);
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            draws += pick.draws;
            most = std::max(most, pick.draws);
            uncleared += pick.cleared ? 0 : 1;
            ++picks;
            benchmark::DoNotOptimize(pick.dealNumber);
        }
    }
    std::sort(ms.begin(), ms.end());
    state.SetLabel("level " + std::to_string(hole.levelId) + ", " + std::to_string(hole.cards.size()) +
                   " cards");
    state.counters["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
    state.counters["max_ms"] = ms.empty() ? 0.0 : ms.back();
    state.counters["draws"] = static_cast<double>(draws) / std::max(1, picks);
    state.counters["most_draws"] = most;
    state.counters["uncleared"] = uncleared;
}
BENCHMARK(BM_PickClearableDeal)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {rules::kClearableNodeBudget}})
    ->Args({0, 5000})
    ->Args({0, 50000})
    ->Args({1, 5000})
    ->Args({1, 50000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
