// The course content: reading the three tables of all 250 courses from disk as the game does at
// start, and the solver rating one course's holes (the content tool rates every course so).
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "HoleSolver.h"
#include "common/DataSourceCSV.h"
#include "common/DataTableCSV.h"

namespace {

const std::string kData = std::string(GOLF_SOURCE_RESOURCES) + "/data/";

void BM_LoadAllCourseTables(benchmark::State& state) {
    size_t rows = 0;
    for (auto _ : state) {
        DataSourceCSV source;  // a fresh source, as at launch
        rows = 0;
        for (const char* name : {"level.csv", "card.csv", "chapter.csv"}) {
            DataTableCSV* t = source.selectTable(kData + name);
            if (!t) {
                state.SkipWithError("a table is missing");
                return;
            }
            rows += t->getRowCount();
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LoadAllCourseTables)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One mid-map course, 40 seeds a hole, the content tool's search budget.
void BM_RateOneCourse(benchmark::State& state) {
    DataSourceCSV source;
    DataTableCSV* levels = source.selectTable(kData + "level.csv");
    DataTableCSV* cards = source.selectTable(kData + "card.csv");
    DataTableCSV* chapters = source.selectTable(kData + "chapter.csv");
    if (!levels || !cards || !chapters) {
        state.SkipWithError("a table is missing");
        return;
    }
    const auto courses = holesolver::readCourses(*chapters);
    const int number = static_cast<int>(state.range(0));
    if (number < 1 || number > static_cast<int>(courses.size())) {
        state.SkipWithError("no such course");
        return;
    }
    for (auto _ : state) {
        for (int32_t id : courses[static_cast<size_t>(number - 1)].holes) {
            const holesolver::HoleLayout hole = holesolver::readHole(*levels, *cards, id);
            benchmark::DoNotOptimize(holesolver::analyseHole(hole, 40, 50000).suggestedPar);
        }
    }
}
BENCHMARK(BM_RateOneCourse)->Arg(60)->Arg(200)->Unit(benchmark::kMillisecond);

// The content's biggest hole (most card rows; the first such level), rated as the solver's command
// line rates it by default: 25 seeds, a budget of 200000 positions a search.
void BM_RateTheBiggestHole(benchmark::State& state) {
    DataSourceCSV source;
    DataTableCSV* levels = source.selectTable(kData + "level.csv");
    DataTableCSV* cards = source.selectTable(kData + "card.csv");
    if (!levels || !cards) {
        state.SkipWithError("a table is missing");
        return;
    }
    holesolver::HoleLayout biggest;
    for (uint64_t key : levels->getKeys()) {
        holesolver::HoleLayout hole = holesolver::readHole(*levels, *cards, static_cast<int32_t>(key));
        if (hole.cards.size() > biggest.cards.size()) biggest = std::move(hole);
    }
    long nodes = 0;
    for (auto _ : state) {
        const holesolver::HoleReport r = holesolver::analyseHole(biggest, 25, 200000);
        benchmark::DoNotOptimize(r.suggestedPar);
        nodes = r.clearedSeeds;
    }
    state.counters["level"] = biggest.levelId;
    state.counters["cards"] = static_cast<double>(biggest.cards.size());
    state.counters["cleared"] = static_cast<double>(nodes);
}
BENCHMARK(BM_RateTheBiggestHole)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
