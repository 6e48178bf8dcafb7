#pragma once
// Hole solver: reads and deals a hole through the hole model (rules/), and plays it by the
// model's rules with the heap alone: no clubs from the bag, no "+5 Cards", no Great Shot reward
// cards, no table card turning into a club card.
//
// Two players are run on every deal:
// - the search (rules::searchBest, the game's own), which sees every card (face-down cards and the
//   heap order) and looks for the fewest cards left by depth-first search with a memo of visited
//   positions, within a budget;
// - the house player, who sees only what a player sees and plays greedily: it is the yardstick
//   for a fair par.
#include <cstdint>
#include <string>
#include <vector>

#include "rules/HoleDeal.h"
#include "rules/HoleModel.h"

class DataTableCSV;

namespace holesolver {

// Size of the layout frame that card positions are given in (y grows downward).
inline constexpr float kFrameWidth = 1024.0f;
inline constexpr float kFrameHeight = 720.0f;
inline constexpr int kMaxTableCards = rules::kMaxTableCards;

using rules::cardRowKey;
using rules::HoleLayout;
using rules::LayoutCard;
using rules::readHole;
// Ids separated by "~"; a first token of -1 or an empty text gives none.
inline std::vector<int32_t> parseIdList(std::string_view text) {
    return rules::parseIdList(text, -1);
}

// One course row of the chapter table.
struct Course {
    int32_t number = 0;  // 1-based
    bool present = false;
    int32_t star2 = 0, star3 = 0;  // course-score thresholds (already less the base value)
    std::string name;
    std::vector<int32_t> holes;  // level ids in play order
};

// Every course row from key 10001 upward, in key order, present or not.
std::vector<Course> readCourses(const DataTableCSV& chapters);

// A dealt tableau card, as the search starts from it (a view of the model's deal).
struct DealtCard {
    int32_t id = 0;
    BaseCard card;
    CardType type = CardType::NormalCard;
    bool faceUp = false;
    bool sunLight = false;
    std::vector<int32_t> covers;
    std::vector<int32_t> glares;
};

struct Deal {
    std::vector<DealtCard> table;  // layout order
    BaseCard open;                 // first open card
    std::vector<BaseCard> heap;    // last element on top
};

// Deals the hole through the model from the hole's own source of deal number `seed`, as the hole
// scene does. `guided` forces the open card to the hole's guide rank when it has one;
// `guided` with a guide rank that the deck no longer holds is refused (returns false).
bool dealHole(const HoleLayout& hole, long seed, bool guided, Deal& out);

// The model of a deal as the solver plays it: no clubs, no rewards, no undo.
rules::HoleModel modelOf(const Deal& deal);

// One deal in play, tap by tap, by the rules the search and the house player use.
class Play {
public:
    explicit Play(const Deal& deal);

    // A tap on the tableau card of that id; false when the tap is refused (the card shakes).
    bool tap(int32_t id);
    // Draws the top heap card onto the open card; false when the heap is empty.
    bool draw();
    int openRank() const;
    int cardsLeft() const;
    int heapLeft() const;
    bool onTable(int32_t id) const;
    bool faceUp(int32_t id) const;
    bool touchable(int32_t id) const;
    CardType type(int32_t id) const;

private:
    rules::HoleModel model_;
};

// The result of playing one deal.
inline constexpr int32_t kDrawMove = 0;  // in a line of play: draw from the heap (card ids start at 1)
struct PlayResult {
    int cardsLeft = 0;
    bool complete = true;  // the search ran to its end (false: the budget ran out first)
    long nodes = 0;
    std::vector<int32_t> line;  // the moves that reach cardsLeft: a card id to tap, or kDrawMove
};

// Fewest cards left that the deal allows with the heap alone, seeing every card. The search
// stops at `nodeBudget` positions and then answers the best it found.
PlayResult searchBest(const Deal& deal, long nodeBudget);
// Cards left when the house player plays the deal.
int playHouse(const Deal& deal);

// Figures of one hole over seeds 1..seeds.
struct HoleReport {
    int32_t levelId = 0;
    int cards = 0;
    int seeds = 0;
    int clearedSeeds = 0;                   // seeds the search clears
    int houseClearedSeeds = 0;              // seeds the house player clears
    int incompleteSeeds = 0;                // seeds whose search hit the budget
    int firstClearedSeed = 0;               // the first seed the search clears (0: none)
    std::vector<int32_t> firstClearedLine;  // the search's line on that seed
    double medianBest = 0;                  // median of the search's cards left
    double medianHouse = 0;                 // median of the house player's cards left
    int suggestedPar = 0;
    std::vector<int> best, house;  // per seed
};

// A fair par from the house player's median cards left: the median rounded, at least 1 (a par of
// 0 leaves nothing to beat) and at most 6 (the par meter's range).
int suggestPar(double medianHouse);
HoleReport analyseHole(const HoleLayout& hole, int seeds, long nodeBudget);

}  // namespace holesolver
