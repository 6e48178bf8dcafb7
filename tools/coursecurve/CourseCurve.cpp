/*
 * Estimates how hard the courses are by letting three kinds of simulated player play many seeded
 * deals of them. firstRuns picks the holes of each course, and measureCourse deals them, has the
 * players play on several threads and counts the deals that end at par or better. passRate and
 * bands pool those counts over ranges of course numbers, and neverHarderThanNext checks that the
 * rates do not rise from one range to the next.
 */
#include "CourseCurve.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "common/DataTableCSV.h"

namespace coursecurve {

const char* playerName(Player p) {
    switch (p) {
        case Player::Novice:
            return "novice";
        case Player::House:
            return "house";
        case Player::Solver:
            return "solver";
    }
    return "?";
}

// --- rules -------------------------------------------------------------------------------------

Hole readHole(const DataTableCSV& levels, const DataTableCSV& cards, int32_t levelId) {
    return holesolver::readHole(levels, cards, levelId);
}

bool deal(const Hole& hole, long seed, bool guided, Deal& out) {
    return holesolver::dealHole(hole, seed, guided, out);
}

// Plays without looking ahead: each turn it goes through the table in deal order, plays the first
// card that can be tapped, and draws when there is none. It stops when the table is empty or the
// draw fails; 0 means cleared.
int novice(const Deal& deal) {
    holesolver::Play play(deal);
    // Each turn plays a card or draws, and a table of at most 64 cards with a 52-card deck ends
    // long before this bound; it only guards against a rule that would let a tap change nothing.
    for (int turn = 0; turn < 4096 && play.cardsLeft() > 0; ++turn) {
        bool played = false;
        for (const holesolver::DealtCard& c : deal.table) {
            if (play.onTable(c.id) && play.touchable(c.id) && play.tap(c.id)) {
                played = true;
                break;
            }
        }
        if (!played && !play.draw()) break;
    }
    return play.cardsLeft();
}

int cardsLeft(Player player, const Deal& deal, long solverBudget) {
    switch (player) {
        case Player::Novice:
            return novice(deal);
        case Player::House:
            return holesolver::playHouse(deal);
        case Player::Solver:
            return holesolver::searchBest(deal, solverBudget).cardsLeft;
    }
    return 0;
}

// -----------------------------------------------------------------------------------------------

int courseScore(const std::vector<int>& pars, const std::vector<int>& cards) {
    // One bad hole costs at most five points, while holes under par count in full. Pars {3, 4}
    // with cards {10, 0} give 5 - 4 = 1, which is over par.
    constexpr int kOverParCap = 5;
    int score = 0;
    for (size_t i = 0; i < pars.size() && i < cards.size(); ++i)
        score += std::min(kOverParCap, cards[i] - pars[i]);
    return score;
}

std::vector<CourseRun> firstRuns(const DataTableCSV& levels, const DataTableCSV& cards,
                                 const DataTableCSV& chapters) {
    std::vector<CourseRun> runs;
    for (const holesolver::Course& course : holesolver::readCourses(chapters)) {
        if (!course.present) continue;
        std::vector<Hole> all;
        for (int32_t id : course.holes) all.push_back(readHole(levels, cards, id));
        // A course with any tutorial hole is reduced to its tutorial holes. Without one the
        // comparison below holds for each hole, so the course is kept whole.
        const bool hasTutorial =
            std::any_of(all.begin(), all.end(), [](const Hole& h) { return h.tutorial != 0; });
        CourseRun run;
        run.number = course.number;
        run.guided = true;
        for (Hole& h : all)
            if ((h.tutorial != 0) == hasTutorial) run.holes.push_back(std::move(h));
        if (!run.holes.empty()) runs.push_back(std::move(run));
    }
    return runs;
}

// Sets aside 64 seeds for each deal, so hole must stay below 64 or it would share a seed with the
// next deal. From first seed 1000, deal 2 and hole 3 give 1131.
long seedFor(long firstSeed, int dealIndex, int hole) {
    return firstSeed + static_cast<long>(dealIndex) * 64 + hole;
}

CourseFigures measureCourse(const CourseRun& run, const Options& options) {
    CourseFigures f;
    f.number = run.number;
    f.deals = options.deals;
    const size_t holes = run.holes.size();
    std::vector<int> pars;
    for (const Hole& h : run.holes) {
        pars.push_back(h.par);
        f.parTotal += h.par;
    }
    // Dealing draws from the process-wide random source: deal everything first, on this thread.
    std::vector<std::vector<Deal>> deals(holes, std::vector<Deal>(static_cast<size_t>(options.deals)));
    std::vector<std::vector<char>> dealt(holes, std::vector<char>(static_cast<size_t>(options.deals), 0));
    // Each hole is dealt once per deal index and the result is shared, so the players face the
    // same cards. A deal that fails stays marked 0 and gets no job.
    for (size_t h = 0; h < holes; ++h)
        for (int d = 0; d < options.deals; ++d)
            dealt[h][static_cast<size_t>(d)] =
                deal(run.holes[h], seedFor(options.firstSeed, d, static_cast<int>(h)),
                     run.guided && run.holes[h].guideRank != 0, deals[h][static_cast<size_t>(d)])
                    ? 1
                    : 0;
    // -1 means not played and has to differ from 0, which is a cleared table.
    for (auto& perPlayer : f.cards)
        perPlayer.assign(holes, std::vector<int>(static_cast<size_t>(options.deals), -1));

    // The players never touch the random source: they play the deals on every thread at once.
    struct Job {
        int player;
        size_t hole;
        int deal;
    };
    std::vector<Job> jobs;
    for (int p = 0; p < kPlayers; ++p)
        for (size_t h = 0; h < holes; ++h)
            for (int d = 0; d < options.deals; ++d)
                if (dealt[h][static_cast<size_t>(d)] &&
                    (p != static_cast<int>(Player::Solver) || d < options.solverDeals))
                    jobs.push_back({p, h, d});
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic counter hands each index to one thread. Each job writes its own slot in
        // vectors that are no longer resized, so no lock is needed; the join below must come
        // before the slots are read.
        for (size_t j = next++; j < jobs.size(); j = next++) {
            const Job& job = jobs[j];
            f.cards[static_cast<size_t>(job.player)][job.hole][static_cast<size_t>(job.deal)] =
                cardsLeft(static_cast<Player>(job.player), deals[job.hole][static_cast<size_t>(job.deal)],
                          options.solverBudget);
        }
    };
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread works too: 4 threads means 3 in the pool.
    for (int t = 1; t < options.threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();

    for (int p = 0; p < kPlayers; ++p) {
        const int played = p == static_cast<int>(Player::Solver)
                               ? std::min(options.deals, options.solverDeals)
                               : options.deals;
        for (int d = 0; d < played; ++d) {
            std::vector<int> cards;
            bool complete = true;
            for (size_t h = 0; h < holes; ++h) {
                const int c = f.cards[static_cast<size_t>(p)][h][static_cast<size_t>(d)];
                complete = complete && c >= 0;
                cards.push_back(c);
            }
            // A hole left at -1 rules out a pass; otherwise it would count as a score below par.
            if (complete && courseScore(pars, cards) <= 0) ++f.passed[static_cast<size_t>(p)];
        }
    }
    return f;
}

namespace {

int dealsPlayed(const CourseFigures& c, Player player) {
    if (player != Player::Solver) return c.deals;
    int n = 0;
    if (!c.cards[static_cast<size_t>(player)].empty())
        for (int v : c.cards[static_cast<size_t>(player)].front()) n += v >= 0 ? 1 : 0;
    return n;
}

}  // namespace

// Adds up passes and deals before dividing, so courses with more deals weigh more: 8 of 10 and 10
// of 40 give 18 / 50 = 0.36. With nothing played the rate is 0.
double passRate(const std::vector<CourseFigures>& courses, Player player, int first, int last) {
    long passed = 0, played = 0;
    for (const CourseFigures& c : courses) {
        if (c.number < first || c.number > last) continue;
        passed += c.passed[static_cast<size_t>(player)];
        played += dealsPlayed(c, player);
    }
    return played > 0 ? static_cast<double>(passed) / static_cast<double>(played) : 0.0;
}

// Ranges start at course 1 and the last one may be short: width 10 with a highest number of 25
// gives 1-10, 11-20 and 21-25. A width below 1 is turned away because the loop would not advance.
std::vector<Band> bands(const std::vector<CourseFigures>& courses, int width) {
    std::vector<Band> out;
    if (courses.empty() || width < 1) return out;
    int last = 0;
    for (const CourseFigures& c : courses) last = std::max(last, c.number);
    for (int first = 1; first <= last; first += width) {
        Band b;
        b.first = first;
        b.last = std::min(last, first + width - 1);
        for (int p = 0; p < kPlayers; ++p)
            b.rate[static_cast<size_t>(p)] = passRate(courses, static_cast<Player>(p), b.first, b.last);
        out.push_back(b);
    }
    return out;
}

bool neverHarderThanNext(const std::vector<Band>& b, Player player, double slack) {
    for (size_t i = 0; i + 1 < b.size(); ++i)
        if (b[i].rate[static_cast<size_t>(player)] + slack < b[i + 1].rate[static_cast<size_t>(player)])
            return false;
    return true;
}

}  // namespace coursecurve
