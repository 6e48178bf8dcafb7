// coursecurve --resources DIR [--deals N] [--solver-deals N] [--seed S] [--budget NODES] [--jobs J]
//             [--courses A-B] [--band W] [--course-csv FILE] [--hole-csv FILE]
//
// Plays the first run of every course (A to B) on N deals with the novice, the house player and
// the solver, and prints each player's course pass rate per band of W courses (default 25) as a
// Markdown table, the novice's rate on courses 1-10, and whether the bands fall without a rise.
// --course-csv writes one line per course; --hole-csv one line per hole and player with its cards
// left on every deal (what tools/coursegen tunes pars from).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "CourseCurve.h"
#include "common/DataSourceCSV.h"

using namespace coursecurve;

namespace {

// The returned 2 becomes the exit status for bad arguments; missing tables, an unwritable output
// file or an empty course range end with 1 instead.
int usage() {
    std::fprintf(
        stderr,
        "usage: coursecurve --resources DIR [--deals N] [--solver-deals N] [--seed S] [--budget NODES]\n"
        "                   [--jobs J] [--courses A-B] [--band W] [--course-csv FILE] [--hole-csv FILE]\n");
    return 2;
}

const char* verdict(bool ok) {
    return ok ? "yes" : "no";
}

}  // namespace

// Output is split by stream: the Markdown result goes to stdout, while progress and errors go to
// stderr, so stdout can be redirected into a document as it is.
int main(int argc, char** argv) {
    std::string resources, courseCsv, holeCsv;
    Options options;
    // hardware_concurrency() may return 0 when the count is unknown, and the thread count must be
    // at least 1.
    options.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // The upper end is just a large number, so without --courses the range takes in the courses up
    // to 1048576.
    int first = 1, last = 1 << 20, width = 25;
    bool solverDealsSet = false;
    for (int i = 1; i < argc; ++i) {
        // Takes the argument after the flag and moves i past it. Each branch calls it behind &&,
        // so i moves only once the flag's name has matched. A flag at the end of the line gets
        // nullptr, fails its branch and falls through to usage().
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* a = argv[i];
        const char* v = nullptr;
        if (!std::strcmp(a, "--resources") && (v = value())) {
            resources = v;
        } else if (!std::strcmp(a, "--deals") && (v = value())) {
            // atoi gives 0 for text that is not a number, so the lower bound of 1 rejects that as
            // well.
            if ((options.deals = std::atoi(v)) < 1) return usage();
        } else if (!std::strcmp(a, "--solver-deals") && (v = value())) {
            // Zero is allowed here, unlike for --deals: it leaves the solver without any deal to
            // play.
            if ((options.solverDeals = std::atoi(v)) < 0) return usage();
            solverDealsSet = true;
        } else if (!std::strcmp(a, "--seed") && (v = value())) {
            if ((options.firstSeed = std::atol(v)) < 1) return usage();
        } else if (!std::strcmp(a, "--budget") && (v = value())) {
            if ((options.solverBudget = std::atol(v)) < 1) return usage();
        } else if (!std::strcmp(a, "--jobs") && (v = value())) {
            if ((options.threads = std::atoi(v)) < 1) return usage();
        } else if (!std::strcmp(a, "--band") && (v = value())) {
            if ((width = std::atoi(v)) < 1) return usage();
        } else if (!std::strcmp(a, "--courses") && (v = value())) {
            // Both ends are required. "5-20" reads two numbers and is accepted, "5" reads one and
            // ends in usage(), and "20-5" fails the order check.
            if (std::sscanf(v, "%d-%d", &first, &last) != 2 || first < 1 || last < first) return usage();
        } else if (!std::strcmp(a, "--course-csv") && (v = value())) {
            courseCsv = v;
        } else if (!std::strcmp(a, "--hole-csv") && (v = value())) {
            holeCsv = v;
        } else {
            return usage();
        }
    }
    if (resources.empty()) return usage();
    // Without its own flag the solver follows --deals, so "--deals 40" gives it 40 deals and not
    // the default 100.
    if (!solverDealsSet) options.solverDeals = options.deals;

    DataSourceCSV source;
    const DataTableCSV* levels = source.selectTable(resources + "/data/level.csv");
    const DataTableCSV* cards = source.selectTable(resources + "/data/card.csv");
    const DataTableCSV* chapters = source.selectTable(resources + "/data/chapter.csv");
    if (levels->getRowCount() == 0 || cards->getRowCount() == 0 || chapters->getRowCount() == 0) {
        std::fprintf(stderr, "coursecurve: no courses under %s/data\n", resources.c_str());
        return 1;
    }
    // Both files are opened before any course is measured, so a path that cannot be written ends
    // the run before the long work starts.
    std::FILE* courseOut = courseCsv.empty() ? nullptr : std::fopen(courseCsv.c_str(), "w");
    std::FILE* holeOut = holeCsv.empty() ? nullptr : std::fopen(holeCsv.c_str(), "w");
    if ((!courseCsv.empty() && !courseOut) || (!holeCsv.empty() && !holeOut)) {
        std::fprintf(stderr, "coursecurve: cannot write %s\n",
                     courseOut ? holeCsv.c_str() : courseCsv.c_str());
        return 1;
    }
    if (courseOut) std::fprintf(courseOut, "course,holes,par_total,deals,novice,house,solver_deals,solver\n");
    if (holeOut) std::fprintf(holeOut, "level,course,par,player,cards_left\n");

    std::vector<CourseFigures> figures;
    for (const CourseRun& run : firstRuns(*levels, *cards, *chapters)) {
        // The runs are built for the whole table, but only the courses in range go through the
        // costly measuring.
        if (run.number < first || run.number > last) continue;
        CourseFigures f = measureCourse(run, options);
        if (courseOut)
            std::fprintf(courseOut, "%d,%zu,%d,%d,%d,%d,%d,%d\n", f.number, run.holes.size(), f.parTotal,
                         f.deals, f.passed[0], f.passed[1], std::min(options.deals, options.solverDeals),
                         f.passed[2]);
        if (holeOut)
            for (int p = 0; p < kPlayers; ++p)
                for (size_t h = 0; h < run.holes.size(); ++h) {
                    std::string list;
                    for (int c : f.cards[static_cast<size_t>(p)][h]) {
                        // A negative entry holds no result and is left out, so {12, -1, 9} is
                        // written as "12~9" and the list can be shorter than the number of deals.
                        if (c < 0) continue;
                        list += (list.empty() ? "" : "~") + std::to_string(c);
                    }
                    std::fprintf(holeOut, "%d,%d,%d,%s,%s\n", run.holes[h].levelId, f.number,
                                 run.holes[h].par, playerName(static_cast<Player>(p)), list.c_str());
                }
        std::fprintf(stderr, "course %d: %d/%d/%d of %d\n", f.number, f.passed[0], f.passed[1], f.passed[2],
                     f.deals);
        // f is moved from here, so everything that prints its figures has to come before this
        // line.
        figures.push_back(std::move(f));
    }
    if (courseOut) std::fclose(courseOut);
    if (holeOut) std::fclose(holeOut);
    if (figures.empty()) {
        std::fprintf(stderr, "coursecurve: no course in %d-%d\n", first, last);
        return 1;
    }

    const std::vector<Band> table = bands(figures, width);
    std::printf(
        "Course pass rate per band (%d deals a course, the solver on %d, seeds from %ld, budget %ld)\n\n",
        options.deals, std::min(options.deals, options.solverDeals), options.firstSeed, options.solverBudget);
    std::printf("| courses | novice | house | solver |\n|---|---|---|---|\n");
    for (const Band& b : table)
        std::printf("| %d-%d | %.1f %% | %.1f %% | %.1f %% |\n", b.first, b.last, 100 * b.rate[0],
                    100 * b.rate[1], 100 * b.rate[2]);
    // Only measured courses are in figures, so a --courses range that cuts into 1-10 narrows this
    // rate too.
    std::printf("\nnovice on courses 1-10: %.0f %%\n", 100 * passRate(figures, Player::Novice, 1, 10));
    // The solver may have played fewer deals than f.deals, so its rate comes from passRate() while
    // the other two are divided by f.deals.
    for (const CourseFigures& f : figures)
        if (f.number == 3)
            std::printf("course 3 (par total %d): novice %.0f %%, house %.0f %%, solver %.0f %%\n",
                        f.parTotal, 100.0 * f.passed[0] / f.deals, 100.0 * f.passed[1] / f.deals,
                        100.0 * passRate(figures, Player::Solver, 3, 3));
    // Half a point is within the sampling noise of a band's few thousand course deals.
    constexpr double kSlack = 0.005;
    // Each player is judged twice. Bands at 0.600 and then 0.604 rise by 0.004, which is within
    // the slack and gives "yes", but "no" in the strict reading.
    for (int p = 0; p < kPlayers; ++p)
        std::printf("%s: no band harder than the next: %s (strictly: %s)\n",
                    playerName(static_cast<Player>(p)),
                    verdict(neverHarderThanNext(table, static_cast<Player>(p), kSlack)),
                    verdict(neverHarderThanNext(table, static_cast<Player>(p), 0.0)));
    return 0;
}
