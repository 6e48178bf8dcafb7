#pragma once
// The search for the fewest cards left, from any state of a hole.
//
// It plays the hole model's own moves on copies of the model (HoleModel::forSearch): taps on
// touchable tableau cards, draws from the heap and the clubs in the bag; never "+5 Cards", never
// undo. Depth-first, plays that turn up most cards first, then the draw, then the clubs; a set of
// visited positions keeps any position from being explored twice. It sees whatever the model it
// is given holds: the live model holds every card (the face-down cards and the heap order), so
// its answer is the best the deal allows; a copy whose unseen cards are wild (forSearch(true))
// answers what the player may still hope for from what is on view.
//
// A search stops at its node budget, at its deadline, when its cancel flag is raised (polled
// every few hundred positions), or once the table is down to its target; it then answers the best
// it has found.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "rules/HoleModel.h"
#include "rules/HoleMove.h"

namespace rules {

struct SearchLimits {
    long nodeBudget = 200000;  // positions visited at most
    int target = 0;            // stop once at most this many cards are left
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    const std::atomic<bool>* cancel = nullptr;  // raised by another thread: stop soon
};

struct SearchResult {
    int cardsLeft = 0;           // the fewest found
    bool complete = true;        // every position was searched: cardsLeft is the fewest there is
    bool cancelled = false;      // stopped by the cancel flag
    bool timedOut = false;       // stopped by the deadline
    long nodes = 0;              // positions visited
    std::vector<HoleMove> line;  // the moves that reach cardsLeft (Tap ids, Draw, Club ranks)
};

// The fewest cards left reachable from `from`, within `nodeBudget` positions.
SearchResult searchBest(const HoleModel& from, long nodeBudget);
SearchResult searchBest(const HoleModel& from, const SearchLimits& limits);

// What the player may still hope for, from what the player can see.
enum class Outlook : uint8_t {
    Likely,  // a way was found with the unseen cards at their most favourable, or none was ruled out
    Cannot,  // no way, whatever the unseen cards turn out to be: certain from what is on view
};
struct Verdict {
    Outlook clear = Outlook::Likely;  // can the table still be cleared?
    Outlook par = Outlook::Likely;    // can the hole still end at par or under?
    bool settled = true;     // the search ran to an answer (false: it stopped at a limit; both Likely)
    bool cancelled = false;  // stopped by the cancel flag
    long nodes = 0;
};

// Judges `now` (the live model) against the hole's `par`: a search in which every card the player
// has not seen is wild (forSearch(true)), so "Cannot" follows only from what is on view. The
// clubs already in the bag count; "+5 Cards" and clubs bought later do not. `now` may be such a
// copy already (forSearch(true) of a copy changes nothing more), made where the live hole is.
Verdict judgeHole(const HoleModel& now, int par, const SearchLimits& limits);

}  // namespace rules
