// Parsing a card layout table of 20,000 rows and 13 columns, and looking rows up in it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/DataSourceCSV.h"
#include "common/DataTableCSV.h"

namespace {

constexpr int kLevels = 400;
constexpr int kCardsPerLevel = 50;  // 20,000 rows

// Keys are the level id followed by the card number in two digits, as in the hole tables.
uint64_t cardKey(int level, int card) {
    // Level 12, card 7 gives 1207. Card numbers must stay below 100, or the keys of neighbouring
    // levels would collide.
    return static_cast<uint64_t>(level) * 100 + static_cast<uint64_t>(card);
}

// The fixed seed makes repeated runs parse the same text. Three header lines come before the data:
// column names, types and titles.
std::string makeCardTable() {
    std::mt19937 rng(7);
    const char* letters[] = {"N", "N", "N", "W", "D", "S", "R", "G"};
    std::string text =
        "key,level,index,id,faceUp,covers,rank,x,y,depth,rotation,type,glares\n"
        "int,int,int,int,int,string,int,float,float,float,float,string,string\n"
        "Key,Level,Index,Id,Face up,Covers,Rank,X,Y,Depth,Rotation,Type,Glares\n";
    // A finished row is around 60 characters, far below this size, so snprintf does not cut it.
    char line[256];
    for (int level = 1; level <= kLevels; ++level) {
        for (int card = 1; card <= kCardsPerLevel; ++card) {
            // The first ten cards have -1 here; later ones name two cards from ten places back, so
            // card 23 gets "13~14".
            std::string covers =
                card <= 10 ? std::string("-1") : std::to_string(card - 10) + "~" + std::to_string(card - 9);
            // The last ten cards of a level are face up. Ranks run from 0 to 13, x from 100.0 to
            // 899.9, y from 80.0 to 639.9 and rotation from -15.00 to 14.99.
            std::snprintf(line, sizeof line, "%llu,%d,%d,%d,%d,%s,%d,%.1f,%.1f,%d,%.2f,%s,%s\n",
                          static_cast<unsigned long long>(cardKey(level, card)), level, card, card,
                          card > 40 ? 1 : 0, covers.c_str(), static_cast<int>(rng() % 14),
                          100.0 + static_cast<double>(rng() % 8000) / 10.0,
                          80.0 + static_cast<double>(rng() % 5600) / 10.0, card,
                          -15.0 + (rng() % 3000) / 100.0, letters[rng() % 8], card % 7 == 0 ? "3~4~5" : "0");
            text += line;
        }
    }
    return text;
}

// Made once on first use and shared. The benchmarks fetch it before their timed loops, so
// generating it is not measured.
const std::string& cardTable() {
    static const std::string text = makeCardTable();
    return text;
}

void BM_ParseCardTable(benchmark::State& state) {
    const std::string& text = cardTable();
    for (auto _ : state) {
        DataSourceCSV source;  // a fresh string pool, as at launch
        DataTableCSV table;
        table.loadFromMemory(text, &source);
        benchmark::DoNotOptimize(table.getRowCount());
        // Expects 400 * 50 = 20,000, so the header lines must not be counted as rows.
        if (table.getRowCount() != static_cast<size_t>(kLevels * kCardsPerLevel))
            state.SkipWithError("rows lost");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseCardTable)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_RowLookup(benchmark::State& state) {
    DataSourceCSV source;
    DataTableCSV table;
    table.loadFromMemory(cardTable(), &source);
    std::mt19937 rng(11);
    // Drawn ahead of the loop so that the random generator is not part of the lookup time.
    std::vector<uint64_t> keys(65536);  // spread over the whole table
    for (auto& k : keys)
        k = cardKey(1 + static_cast<int>(rng() % kLevels), 1 + static_cast<int>(rng() % kCardsPerLevel));
    size_t i = 0;
    for (auto _ : state) {
        // The size is a power of two, so the mask wraps the index cheaply: 65536 & 65535 is 0
        // again.
        const CSVRow& row = table.getDataRow(keys[i++ & 65535]);
        benchmark::DoNotOptimize(row.data());
    }
}
BENCHMARK(BM_RowLookup)->Repetitions(9)->ReportAggregatesOnly(true);

// The walk a hole deal makes: rows 1, 2, 3, ... of one level until the first missing key.
void BM_HoleLayoutWalk(benchmark::State& state) {
    DataSourceCSV source;
    DataTableCSV table;
    table.loadFromMemory(cardTable(), &source);
    int level = 1;
    for (auto _ : state) {
        int found = 0;
        // An absent key yields an empty row, which ends the walk. Level 1 finds keys 101 to 150
        // and stops at 151, so a walk costs 51 lookups for 50 cards.
        for (int card = 1; !table.getDataRow(cardKey(level, card)).empty(); ++card) ++found;
        benchmark::DoNotOptimize(found);
        // Goes on to the next level and from 400 back to 1, since 400 % 400 + 1 = 1.
        level = level % kLevels + 1;
    }
}
BENCHMARK(BM_HoleLayoutWalk)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
