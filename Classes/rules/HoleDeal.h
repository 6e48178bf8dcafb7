#pragma once
// A hole as the tables describe it, and its deal.
//
// readHole reads the level row and the card rows of one level (the card rows up to the first
// missing one). dealHole deals it: the deck in code order, fixed ranks taking the first card of
// their rank, the first open card (forced to the guide rank in a guided run), the tableau ranks
// (wedges take no card and no draw), the water and sun locks, the heap and the three Great Shot
// reward cards. Every chance decision draws from the Random given, in a fixed order, so a seed of
// the game's random source always gives the same deal.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/GameCard.h"

class DataTableCSV;

namespace rules {

// A non-negative 31-bit number per call (the game's random source).
using Random = std::function<long()>;
// lrand48, the game's own source.
Random gameRandom();

// Deal numbers: every hole is dealt, and played, from a source of its own, so that a deal number
// and the moves give the same hole again. A deal number is a positive 31-bit number.
inline constexpr long kMaxDealNumber = 0x7fffffff;
bool isDealNumber(long n);
// The numbers srand48(dealNumber) followed by lrand48 give, from a state of its own (nrand48), so
// the game's source is left alone. Copies of the returned source share that state.
Random holeRandom(long dealNumber);
// A new deal number drawn from `from`: its next draw that is not 0.
long drawDealNumber(const Random& from);

inline constexpr int kDeckSize = 52;
// Redraws that content can make endless are cut off after this many tries.
inline constexpr int kMaxRedraws = 100000;

// One row of the card table, as written.
struct LayoutCard {
    int32_t id = 0;
    bool faceUp = false;
    std::vector<int32_t> covers;  // ids of the cards lying on this one (empty: none)
    int32_t fixedRank = 0;        // 1-13, or 0 for a dealt rank
    float x = 0, y = 0, depth = 0, rotation = 0;
    std::string typeLetter;  // as written in the table
    CardType type = CardType::NormalCard;
    std::vector<int32_t> glares;  // sun cards: ids the glare reaches
    size_t columns = 0;           // cells the row carries
};

// One hole: its level row and its card rows.
struct HoleLayout {
    int32_t levelId = 0;
    int32_t par = 0;
    int32_t guideRank = 0;  // rank forced on the first open card of a guided run (0: none)
    int32_t tutorial = 0;   // played only in a course's guided first run
    std::string name;
    bool hasLevelRow = false;
    std::vector<LayoutCard> cards;
};

// Key of the n-th card row of a level: the level id's digits followed by n with two digits or more.
uint64_t cardRowKey(int32_t levelId, int32_t n);
// Ids separated by "~"; `noneToken` as the first token (or an empty text) gives none. Tokens that
// are not numbers are left out with a log line.
std::vector<int32_t> parseIdList(std::string_view text, int32_t noneToken = -1);

// Cells of the wrong type read as empty, with a log line; more than 52 card rows are cut to 52.
HoleLayout readHole(const DataTableCSV& levels, const DataTableCSV& cards, int32_t levelId);

// Where the tableau is placed: card positions in the table are given in a 1024 x 720 frame with y
// growing downward; the deal centres that frame in a screen of this size (y upward).
struct Frame {
    float width = 1024.f;
    float height = 720.f;
};

struct Deal {
    std::vector<GameCard> table;    // layout order, area GameArea
    GameCard open;                  // the first open card (number -1 when the deck ran out)
    std::vector<GameCard> heap;     // top last, area HeapArea
    std::vector<GameCard> rewards;  // ids 53-55, area RewardArea
    // A guided deal whose guide rank the deck no longer held: another rank opens.
    bool guideRankMissing = false;
};

// Deals the hole step by step, each step drawing in its turn; dealHole runs every step in order.
class Dealer {
public:
    // `guided`: a guided run, which forces the guide rank on the open card.
    Dealer(const HoleLayout& hole, bool guided, Random random, Frame frame = {});
    void makeDeck();     // the 52 cards in code order, ids 1-52
    void layTable();     // the table as laid out; fixed ranks take the first card of their rank
    void drawOpen();     // the first open card
    void dealRanks();    // one draw per table card but wedges, used by cards without a fixed rank
    void lockWater();    // a card covered exactly by all the water cards is water-locked
    void lockSun();      // glared cards get the sun card as one more cover
    void dealHeap();     // the rest of the deck in drawn order
    void drawRewards();  // three reward codes not in the heap
    void dealAll();

    const Deal& deal() const { return deal_; }
    const std::vector<GameCard>& deck() const { return deck_; }
    const std::vector<int32_t>& fixedRanks() const { return fixedRanks_; }
    // Picks up a deal in progress (a step may run again on cards changed since).
    void resume(std::vector<GameCard> deck, Deal deal, std::vector<int32_t> fixedRanks) {
        deck_ = std::move(deck);
        deal_ = std::move(deal);
        fixedRanks_ = std::move(fixedRanks);
    }

private:
    const HoleLayout& hole_;
    bool guided_;
    Random random_;
    Frame frame_;
    Deal deal_;
    std::vector<GameCard> deck_;
    std::vector<int32_t> fixedRanks_;
};

Deal dealHole(const HoleLayout& hole, bool guided, const Random& random, Frame frame = {});

}  // namespace rules
