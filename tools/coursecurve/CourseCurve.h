#pragma once
// The measured difficulty curve: three players play every course on many deals, and each course's
// pass rate is counted per player. A course is passed, as on the scorecard, when the sum of its hole
// scores (cards left minus par, more than five over par counting five) is 0 or below.
//
// The players:
// - the novice plays the first card in layout order that fits the open card (a wedge always
//   does), and draws when none does;
// - the house player is the hole solver's greedy player that sees what a player sees;
// - the solver sees every card and plays the deal's best line (within a position budget).
//
// Everything the curve needs from the rules is in the four functions of the "rules" block below:
// reading a hole, dealing it, and each player's cards left on a deal.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "HoleSolver.h"

class DataTableCSV;

namespace coursecurve {

enum class Player { Novice = 0, House = 1, Solver = 2 };
inline constexpr int kPlayers = 3;
const char* playerName(Player p);

// --- rules: the only calls into the hole's rules -------------------------------------------------
using Hole = holesolver::HoleLayout;
using Deal = holesolver::Deal;
Hole readHole(const DataTableCSV& levels, const DataTableCSV& cards, int32_t levelId);
// False when the hole cannot be dealt so (a guided rank the deck no longer holds).
bool deal(const Hole& hole, long seed, bool guided, Deal& out);
int novice(const Deal& deal);
int cardsLeft(Player player, const Deal& deal, long solverBudget);
// ---------------------------------------------------------------------------------------------------

// The score of a course run as the scorecard counts it: per hole, cards left minus par, with more
// than five over par counting five. Lower is better; 0 or below passes.
int courseScore(const std::vector<int>& pars, const std::vector<int>& cards);

// The holes a course's first run plays: the guided holes of a course that has them (its first
// run is guided), else its other holes; a hole with a guided open rank is dealt guided.
struct CourseRun {
    int number = 0;
    std::vector<Hole> holes;
    bool guided = false;  // the first run deals guided holes with their open rank
};
std::vector<CourseRun> firstRuns(const DataTableCSV& levels, const DataTableCSV& cards,
                                 const DataTableCSV& chapters);

// The seed of hole `hole` (0-based) in deal `dealIndex` of a course: holes of one course deal apart.
long seedFor(long firstSeed, int dealIndex, int hole);

struct CourseFigures {
    int number = 0;
    int parTotal = 0;
    int deals = 0;
    std::array<int, kPlayers> passed{};
    // Cards left per player, hole and deal: cards[player][hole][deal].
    std::array<std::vector<std::vector<int>>, kPlayers> cards;
};

struct Options {
    int deals = 100;
    int solverDeals = 100;  // the solver plays the first this many deals (it is the slow one)
    long firstSeed = 1;
    long solverBudget = 20000;
    int threads = 1;
};
CourseFigures measureCourse(const CourseRun& run, const Options& options);

// Pass rates per band of `width` courses (the last band may be shorter).
struct Band {
    int first = 0, last = 0;
    std::array<double, kPlayers> rate{};  // passed deals / deals played, 0..1
};
std::vector<Band> bands(const std::vector<CourseFigures>& courses, int width);
double passRate(const std::vector<CourseFigures>& courses, Player player, int first, int last);
// True when no band is passed more often than the band before it (within `slack`).
bool neverHarderThanNext(const std::vector<Band>& b, Player player, double slack);

}  // namespace coursecurve
