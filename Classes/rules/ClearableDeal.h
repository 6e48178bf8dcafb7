#pragma once
// "Only deals that can be cleared": the deal number of a new hole, drawn again until the search
// clears its deal.
//
// The way is fixed: numbers are drawn one after another from the given source (drawDealNumber,
// the game's source in play), and the first whose deal the search clears, with no card left,
// within kClearableNodeBudget positions is kept. After kMaxClearableDraws draws the last number
// drawn stands, cleared or not. The search sees the whole deal (the face-down cards and the heap
// order) and plays it as the content's checks do: no club in the bag, no club cards, no Great Shot
// reward cards, no "+5 Cards" and no undo, so a deal kept is one the player can clear with the
// table and the heap alone, whatever the bag holds.
#include <functional>

#include "rules/HoleDeal.h"

namespace rules {

inline constexpr int kMaxClearableDraws = 100;
// Positions one deal's search may visit: a deal the search clears is nearly always cleared well
// within it, and a hundred draws of the content's biggest holes stay short (bench/deal).
inline constexpr long kClearableNodeBudget = 20000;

struct ClearablePick {
    long dealNumber = 0;
    int draws = 0;         // numbers drawn, the one kept included
    bool cleared = false;  // the kept number's deal was cleared
};

// Draws from `from` until `clears(number)` holds, at most `maxDraws` times (at least once).
ClearablePick pickClearableDeal(const Random& from, const std::function<bool(long)>& clears,
                                int maxDraws = kMaxClearableDraws);

// Whether the search clears the deal of `dealNumber` of `hole` (dealt as a guided run's when
// `guided`) within `nodeBudget` positions.
bool searchClears(const HoleLayout& hole, bool guided, long dealNumber,
                  long nodeBudget = kClearableNodeBudget);

// The deal number of a new hole of `hole` when only deals that can be cleared are wanted.
ClearablePick pickClearableDeal(const HoleLayout& hole, bool guided, const Random& from,
                                long nodeBudget = kClearableNodeBudget);

}  // namespace rules
