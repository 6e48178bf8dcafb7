// The hint's answer on the content's biggest holes: the search from the hole's model and the line
// without spare clubs, as the hint's worker runs them, from the deal and from later positions
// along the best line. Each round answers every position once; the counters give the median and
// the slowest answer of the round in milliseconds (wall clock, one thread).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "base/Log.h"
#include "common/DataSourceCSV.h"
#include "common/DataTableCSV.h"
#include "rules/BackgroundSearch.h"
#include "rules/HoleDeal.h"
#include "rules/HoleModel.h"
#include "rules/HoleSearch.h"

namespace {

const std::string kData = std::string(GOLF_SOURCE_RESOURCES) + "/data/";
constexpr int kHoles = 5;                // the biggest holes of the content
constexpr int kDeals = 8;                // deal numbers 1..8 of each
constexpr size_t kSteps[] = {0, 8, 16};  // moves along the best line before the hint is asked

// The positions a player could ask for a hint in: the biggest holes, dealt as the hole scene deals
// them, with the bag given, at the start and a few moves along the best line.
std::vector<rules::HoleModel> positions(bool fullBag) {
    eng::Log::setEchoToStderr(false);
    DataSourceCSV source;
    DataTableCSV* levels = source.selectTable(kData + "level.csv");
    DataTableCSV* cards = source.selectTable(kData + "card.csv");
    std::vector<rules::HoleModel> out;
    if (!levels || !cards) return out;
    std::vector<rules::HoleLayout> holes;
    for (uint64_t key : levels->getKeys()) {
        rules::HoleLayout h = rules::readHole(*levels, *cards, static_cast<int32_t>(key));
        if (h.tutorial == 0) holes.push_back(std::move(h));
    }
    std::stable_sort(holes.begin(), holes.end(),
                     [](const auto& a, const auto& b) { return a.cards.size() > b.cards.size(); });
    holes.resize(std::min<size_t>(holes.size(), kHoles));
    rules::ClubBag bag;
    if (fullBag) {
        for (int n = 2; n <= 9; ++n) bag.iron[static_cast<size_t>(n)] = true;
        bag.golden = 3;
    }
    for (const rules::HoleLayout& hole : holes) {
        for (long n = 1; n <= kDeals; ++n) {
            rules::Random random = rules::holeRandom(n);
            const rules::Deal deal = rules::dealHole(hole, false, random, {1280.f, 720.f});
            const rules::HoleModel start(deal, bag, random);
            const rules::SearchResult best = rules::searchBest(start, rules::BackgroundSearch::kNodeBudget);
            for (size_t steps : kSteps) {
                rules::HoleModel m = start.forSearch(false);
                size_t taken = 0;
                for (; taken < steps && taken < best.line.size(); ++taken)
                    rules::takeMove(m, best.line[taken]);
                if (taken == steps) out.push_back(m);
            }
        }
    }
    return out;
}

void hintAnswers(benchmark::State& state, bool fullBag) {
    const std::vector<rules::HoleModel> from = positions(fullBag);
    if (from.empty()) {
        state.SkipWithError("no hole to search");
        return;
    }
    std::vector<double> ms;
    long nodes = 0;
    for (auto _ : state) {
        ms.clear();
        for (const rules::HoleModel& m : from) {
            const auto t0 = std::chrono::steady_clock::now();
            rules::SearchLimits limits;
            limits.nodeBudget = rules::BackgroundSearch::kNodeBudget;
            limits.deadline = t0 + std::chrono::milliseconds(rules::BackgroundSearch::kDeadlineMs);
            rules::SearchResult r = rules::searchBest(m, limits);
            r.line = rules::withoutSpareClubs(m, std::move(r.line));
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            nodes += r.nodes;
            benchmark::DoNotOptimize(r.line.data());
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["positions"] = static_cast<double>(from.size());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    state.counters["max_ms"] = ms.back();
}

void BM_HintOnTheBiggestHoles_NoClubs(benchmark::State& state) {
    hintAnswers(state, false);
}
void BM_HintOnTheBiggestHoles_FullBag(benchmark::State& state) {
    hintAnswers(state, true);
}
BENCHMARK(BM_HintOnTheBiggestHoles_NoClubs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HintOnTheBiggestHoles_FullBag)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
