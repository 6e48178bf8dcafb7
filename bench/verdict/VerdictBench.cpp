// The hole's verdict, as the worker reaches it after each move: the content's biggest holes,
// dealt on deal numbers 1..kDeals, played by a plain player (the first card that fits in layout
// order, else a draw) from the deal to the end, with the hole judged at every position within the
// worker's own budget. Each judgement is timed on its own (wall clock and the thread's CPU time);
// the counters give the median and the 90th percentile of each, the share of answers the search
// settled within the budget, and how many were "cannot".
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "base/MainThreadQueue.h"
#include "common/DataSourceCSV.h"
#include "common/DataTableCSV.h"
#include "game/VerdictWorker.h"
#include "rules/HoleDeal.h"
#include "rules/HoleModel.h"
#include "rules/HoleSearch.h"

namespace {

const std::string kData = std::string(GOLF_SOURCE_RESOURCES) + "/data/";
constexpr int kHoles = 3;   // the biggest holes
constexpr int kDeals = 10;  // deal numbers 1..kDeals each

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(std::lround(q * static_cast<double>(v.size() - 1)))];
}

std::vector<rules::HoleLayout> biggestHoles() {
    DataSourceCSV source;
    DataTableCSV* levels = source.selectTable(kData + "level.csv");
    DataTableCSV* cards = source.selectTable(kData + "card.csv");
    std::vector<rules::HoleLayout> holes;
    if (!levels || !cards) return holes;
    for (uint64_t key : levels->getKeys()) {
        rules::HoleLayout hole = rules::readHole(*levels, *cards, static_cast<int32_t>(key));
        if (hole.tutorial == 0) holes.push_back(std::move(hole));
    }
    std::stable_sort(holes.begin(), holes.end(), [](const rules::HoleLayout& a, const rules::HoleLayout& b) {
        return a.cards.size() > b.cards.size();
    });
    if (holes.size() > kHoles) holes.resize(kHoles);
    return holes;
}

// The first tap that is taken in layout order, else a draw; false when neither is.
bool plainMove(rules::HoleModel& m) {
    for (int i = 0; i < m.tableSize(); ++i)
        if (m.canTap(i) && m.tap(i)) return true;
    return m.draw();
}

// state.range(0): 1 with a new player's bag (irons 2-9 and ten golden clubs), 0 with none.
void BM_VerdictAfterEachMove(benchmark::State& state) {
    const std::vector<rules::HoleLayout> holes = biggestHoles();
    if (holes.empty()) {
        state.SkipWithError("no holes");
        return;
    }
    rules::ClubBag bag;
    if (state.range(0) != 0) {
        for (int n = 2; n <= 9; ++n) bag.iron[static_cast<size_t>(n)] = true;
        bag.golden = 10;
    }
    const VerdictWorker::Budget budget;
    std::vector<double> wall, cpu;
    int settled = 0, cannot = 0;
    for (auto _ : state) {
        wall.clear();
        cpu.clear();
        settled = cannot = 0;
        for (const rules::HoleLayout& hole : holes) {
            for (long n = 1; n <= kDeals; ++n) {
                const rules::Random random = rules::holeRandom(n);
                rules::HoleModel m(rules::dealHole(hole, false, random), bag, random);
                for (int guard = 0; guard < 200; ++guard) {
                    rules::SearchLimits limits;
                    limits.nodeBudget = budget.nodes;
                    const auto start = std::chrono::steady_clock::now();
                    limits.deadline = start + budget.time;
                    const double cpuStart = threadCpuMs();
                    const rules::Verdict v = rules::judgeHole(m.forSearch(true), hole.par, limits);
                    cpu.push_back(threadCpuMs() - cpuStart);
                    wall.push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                            .count());
                    settled += v.settled ? 1 : 0;
                    cannot += v.clear == rules::Outlook::Cannot ? 1 : 0;
                    benchmark::DoNotOptimize(v.nodes);
                    if (m.cleared() || !plainMove(m)) break;
                }
            }
        }
    }
    state.counters["answers"] = static_cast<double>(wall.size());
    state.counters["wall_median_ms"] = quantile(wall, 0.5);
    state.counters["wall_p90_ms"] = quantile(wall, 0.9);
    state.counters["cpu_median_ms"] = quantile(cpu, 0.5);
    state.counters["cpu_p90_ms"] = quantile(cpu, 0.9);
    state.counters["settled_pct"] = wall.empty() ? 0 : 100.0 * settled / static_cast<double>(wall.size());
    state.counters["wall_max_ms"] = quantile(wall, 1.0);
    state.counters["cannot"] = cannot;
    state.counters["cards"] = static_cast<double>(holes.front().cards.size());
}
BENCHMARK(BM_VerdictAfterEachMove)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same positions through the worker itself, a new player's bag: from ask() on the main thread
// to the answer run by the main-thread queue (the frame loop's drain, here called as soon as the
// answer is posted).
void BM_VerdictThroughTheWorker(benchmark::State& state) {
    const std::vector<rules::HoleLayout> holes = biggestHoles();
    if (holes.empty()) {
        state.SkipWithError("no holes");
        return;
    }
    rules::ClubBag bag;
    for (int n = 2; n <= 9; ++n) bag.iron[static_cast<size_t>(n)] = true;
    bag.golden = 10;
    int answered = 0;
    VerdictWorker worker([&answered](const rules::Verdict&) { ++answered; });
    std::vector<double> wall;
    for (auto _ : state) {
        wall.clear();
        for (const rules::HoleLayout& hole : holes) {
            for (long n = 1; n <= kDeals; ++n) {
                const rules::Random random = rules::holeRandom(n);
                rules::HoleModel m(rules::dealHole(hole, false, random), bag, random);
                for (int guard = 0; guard < 200; ++guard) {
                    const int before = answered;
                    const auto start = std::chrono::steady_clock::now();
                    worker.ask(m, hole.par);
                    while (answered == before) eng::MainThreadQueue::instance().drain();
                    wall.push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                            .count());
                    if (m.cleared() || !plainMove(m)) break;
                }
            }
        }
    }
    state.counters["answers"] = static_cast<double>(wall.size());
    state.counters["wall_median_ms"] = quantile(wall, 0.5);
    state.counters["wall_p90_ms"] = quantile(wall, 0.9);
    state.counters["wall_max_ms"] = quantile(wall, 1.0);
}
BENCHMARK(BM_VerdictThroughTheWorker)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
