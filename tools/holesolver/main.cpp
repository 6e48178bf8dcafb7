// holesolver --resources DIR [--seeds N] [--budget NODES] [--csv] [--level ID | --course N | --all]
//
// Deals each chosen hole on seeds 1..N and prints, per hole: cards, on how many seeds the heap
// alone clears it (search / house player), the median cards left of both, and a suggested par.
// With --course or --all, each course also gets its par total and the course score of the
// search's medians.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "HoleSolver.h"
#include "common/DataSourceCSV.h"

using namespace holesolver;

namespace {

// Returns the exit status 2, so main can write "return usage()". A wrong command line thus differs
// from status 1, which stands for missing holes, levels or courses.
int usage() {
    std::fprintf(stderr,
                 "usage: holesolver --resources DIR [--seeds N] [--budget NODES] [--csv]\n"
                 "                  [--level ID | --course N | --all]\n");
    return 2;
}

// The result points into one static string that the next call overwrites, so print or copy it
// before calling again. The words come in a fixed order whatever the order of the cards: a hole
// with sun and water cards gives "water sun".
const char* typeSummary(const HoleLayout& hole) {
    static std::string text;
    text.clear();
    auto has = [&](CardType t) {
        for (const LayoutCard& c : hole.cards)
            if (c.type == t) return true;
        return false;
    };
    if (has(CardType::WaterCard)) text += "water ";
    if (has(CardType::GrassCard)) text += "rough ";
    // Lock and key cards share one word, so either kind alone is enough to add it.
    if (has(CardType::EarthLockCard) || has(CardType::EarthKeyCard)) text += "sand ";
    if (has(CardType::SunCard)) text += "sun ";
    // Each word above ends in a space, so a non-empty text has exactly one trailing space to drop.
    // The "-" keeps the column filled when no listed type occurs.
    if (text.empty())
        text = "-";
    else
        text.pop_back();
    return text.c_str();
}

// Both layouts must keep the column order of printHole; the CSV form has 14 columns there and
// here.
void printHeader(bool csv) {
    if (csv)
        std::printf(
            "course,level,cards,hazards,par,seeds,cleared,house_cleared,median_best,median_house,"
            "suggested_par,incomplete,first_cleared_seed,first_cleared_line\n");
    else
        std::printf("%-6s %-6s %5s %-16s %3s %9s %9s %7s %7s %5s\n", "course", "level", "cards", "hazards",
                    "par", "cleared", "house", "best~", "house~", "sugg");
}

void printHole(int course, const HoleLayout& hole, const HoleReport& r, bool csv) {
    if (csv) {
        std::string line;
        // Joins the moves with "~" because a comma would split the CSV field: 3, 0, 12 becomes
        // "3~0~12". An empty line is printed as -1 below.
        for (int32_t m : r.firstClearedLine) line += (line.empty() ? "" : "~") + std::to_string(m);
        std::printf("%d,%d,%d,%s,%d,%d,%d,%d,%.1f,%.1f,%d,%d,%d,%s\n", course, r.levelId, r.cards,
                    typeSummary(hole), hole.par, r.seeds, r.clearedSeeds, r.houseClearedSeeds, r.medianBest,
                    r.medianHouse, r.suggestedPar, r.incompleteSeeds, r.firstClearedSeed,
                    line.empty() ? "-1" : line.c_str());
        return;
    }
    // The fractions are built as text first, so that the width of 9 applies to the whole of
    // "18/25" and not to each number.
    char cleared[32], house[32];
    std::snprintf(cleared, sizeof cleared, "%d/%d", r.clearedSeeds, r.seeds);
    std::snprintf(house, sizeof house, "%d/%d", r.houseClearedSeeds, r.seeds);
    std::printf("%-6d %-6d %5d %-16s %3d %9s %9s %7.1f %7.1f %5d%s%s\n", course, r.levelId, r.cards,
                typeSummary(hole), hole.par, cleared, house, r.medianBest, r.medianHouse, r.suggestedPar,
                hole.tutorial ? "  tutorial" : "", r.incompleteSeeds ? "  (budget hit)" : "");
}

}  // namespace

int main(int argc, char** argv) {
    std::string resources;
    int seeds = 25;
    long budget = 200000;
    bool csv = false, all = false;
    int level = 0, courseNumber = 0;
    for (int i = 1; i < argc; ++i) {
        // Moves i on to the option's value, so the loop's own ++i then steps past it. Gives
        // nullptr when the option is the last argument.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (!std::strcmp(argv[i], "--resources")) {
            const char* v = value();
            if (!v) return usage();
            resources = v;
        } else if (!std::strcmp(argv[i], "--seeds")) {
            const char* v = value();
            // atoi yields 0 for text that is not a number, so the test below 1 refuses "abc" as
            // well as 0 and negative counts.
            if (!v || (seeds = std::atoi(v)) < 1) return usage();
        } else if (!std::strcmp(argv[i], "--budget")) {
            const char* v = value();
            if (!v || (budget = std::atol(v)) < 1) return usage();
        } else if (!std::strcmp(argv[i], "--level")) {
            const char* v = value();
            if (!v || (level = std::atoi(v)) < 1) return usage();
        } else if (!std::strcmp(argv[i], "--course")) {
            const char* v = value();
            if (!v || (courseNumber = std::atoi(v)) < 1) return usage();
        } else if (!std::strcmp(argv[i], "--all")) {
            all = true;
        } else if (!std::strcmp(argv[i], "--csv")) {
            csv = true;
        } else {
            return usage();
        }
    }
    // Level and course accept only values from 1 up, which leaves 0 free to mean "not given".
    if (resources.empty() || (level == 0 && courseNumber == 0 && !all)) return usage();

    DataSourceCSV source;
    const DataTableCSV* levels = source.selectTable(resources + "/data/level.csv");
    const DataTableCSV* cards = source.selectTable(resources + "/data/card.csv");
    const DataTableCSV* chapters = source.selectTable(resources + "/data/chapter.csv");
    // Only the level and card tables are required here, as --level works without the chapter
    // table.
    if (levels->getRowCount() == 0 || cards->getRowCount() == 0) {
        std::fprintf(stderr, "holesolver: no holes under %s/data\n", resources.c_str());
        return 1;
    }

    printHeader(csv);
    // --level wins over --course and --all, because this branch returns before the courses are
    // read. Its row shows 0 in the course column.
    if (level != 0) {
        const HoleLayout hole = readHole(*levels, *cards, level);
        if (!hole.hasLevelRow) {
            std::fprintf(stderr, "holesolver: no level %d\n", level);
            return 1;
        }
        printHole(0, hole, analyseHole(hole, seeds, budget), csv);
        return 0;
    }
    bool found = false;
    for (const Course& course : readCourses(*chapters)) {
        // With --all the course number is ignored, even when --course was given too.
        if (!all && course.number != courseNumber) continue;
        found = true;
        int parTotal = 0;
        double bestScore = 0;
        for (int32_t id : course.holes) {
            const HoleLayout hole = readHole(*levels, *cards, id);
            const HoleReport r = analyseHole(hole, seeds, budget);
            printHole(course.number, hole, r, csv);
            // Tutorial holes get their row but count neither in the par total nor in the score.
            if (hole.tutorial == 0) {
                parTotal += hole.par;
                // The score is relative to par: a median of 4.5 on a par 3 adds 1.5, and a median
                // of 2 takes 1 off.
                bestScore += r.medianBest - hole.par;
            }
        }
        // The summary is left out of CSV output, where it would break the row of 14 columns.
        if (!csv)
            std::printf(
                "course %d \"%s\": par total %d, stars at <= 0 / %d / %d, search median score %+.1f\n\n",
                course.number, course.name.c_str(), parTotal, course.star2, course.star3, bestScore);
    }
    if (!found) {
        std::fprintf(stderr, "holesolver: no course %d\n", courseNumber);
        return 1;
    }
    return 0;
}
