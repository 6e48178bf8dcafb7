#pragma once
// One hole in play, with no drawing: the cards and where they lie, the club bag, the Great Shot
// counters and the undo steps, and the moves as functions that check and apply them.
//
// Every card of the hole has a handle, its index in cards(): the tableau cards first, in layout
// order (handle i is table card i), then the first open card, the heap, the reward cards, and the
// clubs played from the bag as they are played. A move that is taken returns a Change naming the
// cards it moved, turned and retyped, in that order, so that a view can show exactly that.
//
// The card state refresh runs after every play and after an undo, in layout order: a card no
// longer covered turns up and may be touched; water-locked cards open when the water is gone;
// sand traps open once no face-up wedge is left; a sun card that turns up puts its glare on the
// cards it reaches. A normal card turning up may become a club card (one chance in ten, once per
// hole, and only when the bag does not show a club of its rank), drawn from the Random.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "rules/GameCard.h"
#include "rules/HoleDeal.h"

namespace rules {

inline constexpr int kMaxTableCards = 64;
inline constexpr int kAddCardCount = 5;
inline constexpr int kAddCardBasePrice = 2000;
inline constexpr int kAddCardPriceStep = 500;
// The rank of a card whose face a search takes as unknown: it fits any card, and any card fits it.
// Only the copies forSearch(true) makes hold such cards.
inline constexpr int kWildRank = 14;

inline bool isIron(int n) {
    return n >= 2 && n <= 9;
}
// The collect rule: may `card` be played on `open`? One rank up or down, Ace and King neighbours;
// a golden club on either side takes anything; a card of rank 0 takes nothing.
bool canCollect(const GameCard& open, const GameCard& card);
// Plays needed to fill Great Shot bar `stage` (1 to 3): 6, 7, 9; 0 for any other stage.
int shootPlaysNeeded(int stage);

// The Great Shot counters after a play (count and total just raised by one) or an undo (just
// lowered by one; isUndo): count is the run in the bar being filled (stage 1 to 3; 4 = all full),
// total the run since the last completion or draw. Right after a bar completes count is 0 while
// total still holds the completed bar's count, which is how an undo recognises that it takes the
// completion back. Returns what the meter shows and what changed.
struct ShotStep {
    int barStage = 0;  // the bar to show (0: none), filled to barCount
    int barCount = 0;
    int completed = 0;      // the bar this step filled (0: none)
    bool reverted = false;  // the step took a completed bar back (stage is that bar again)
    int rewardsBeforeRevert = 0;
};
ShotStep stepGreatShot(int& count, int& stage, int& total, int& rewards, bool isUndo);

// What a tap on a touchable tableau card does: a club card goes to the bag and a wedge is taken
// whatever the open card; a rough that fits spends the open card; any other card that fits becomes
// the open card; anything else is refused.
enum class TapKind { ClubCard, Wedge, Rough, Play, Refused };
inline TapKind tapKind(CardType type, bool fitsOpenCard) {
    if (type == CardType::ClubCard) return TapKind::ClubCard;
    if (type == CardType::EarthKeyCard) return TapKind::Wedge;
    if (!fitsOpenCard) return TapKind::Refused;
    return type == CardType::GrassCard ? TapKind::Rough : TapKind::Play;
}

// "+5 Cards": which of the former open cards (most recent last; true: a club from the bag) go back
// to the heap, in the order drawn: up to five, never the most recent one nor a bag club, each
// chosen by one draw. Returns indices into the list.
std::vector<size_t> pickCardsToGiveBack(const std::vector<bool>& isBagClub, const Random& random);

// The dynamic part of one card.
struct Card {
    BaseCard face;
    CardType type = CardType::NormalCard;
    CardArea area = CardArea::GameArea;
    bool faceUp = false;
    bool touchable = false;
    bool sunLight = false;
    bool shown = true;  // false once spent on a rough, taken as a wedge or a club card
    bool operator==(const Card&) const = default;
};

// The clubs the bag shows: irons 2-9 and the golden clubs.
struct ClubBag {
    std::array<bool, 10> iron{};  // index 2-9
    int golden = 0;
    bool has(int rank) const { return isIron(rank) ? iron[static_cast<size_t>(rank)] : golden > 0; }
};

struct Change {
    struct Move {
        int card;
        CardArea from, to;
    };
    struct Turn {
        int card;
        bool faceUp;
    };
    struct Retype {
        int card;
        CardType from, to;
    };
    std::vector<Move> moved;
    std::vector<Turn> turned;
    std::vector<Retype> retyped;
    std::vector<int> leftTable;    // tableau cards taken off the table
    std::vector<int> backOnTable;  // tableau cards an undo put back
    std::vector<int> unlocked;     // sun glare lifted from these cards
    int rewardsToHeap = 0;         // Great Shot reward cards that joined the heap
    bool gift = false;             // the golden reward was handed out (the gold gift)
    int barsCompleted = 0;         // Great Shot bars filled by this move
    bool cleared = false;          // the table is empty now
    void clear() { *this = Change(); }
};

struct Options {
    // Whether a normal card turning up may become a club card.
    bool clubCards = true;
    // Whether moves record undo steps.
    bool recordUndo = true;
    // Whether earned Great Shot reward cards join the heap at the next draw.
    bool rewards = true;
};

class HoleModel {
public:
    HoleModel() = default;
    HoleModel(const Deal& deal, const ClubBag& bag, Random random, Options options = {});

    // ---- What lies where -------------------------------------------------------------------------
    const std::vector<Card>& cards() const { return cards_; }
    const Card& card(int handle) const { return cards_[static_cast<size_t>(handle)]; }
    // The layout fields of a card (tableau: id, place, covers, glares; others: id).
    GameCard layout(int handle) const;
    // The card as a GameCard with its state now.
    GameCard gameCard(int handle) const;
    int tableSize() const { return tableSize_; }
    // Bit i: tableau card i lies face up / may be touched.
    uint64_t faceUpMask() const;
    uint64_t touchableMask() const;
    // Tableau cards still on the table, layout order.
    std::vector<int> table() const;
    bool onTable(int handle) const {
        return handle >= 0 && handle < tableSize_ && ((onTable_ >> handle) & 1u);
    }
    uint64_t onTableMask() const { return onTable_; }
    int remaining() const { return static_cast<int>(__builtin_popcountll(onTable_)); }
    int tableHandle(int32_t id) const;                            // -1 when no tableau card has that id
    const std::vector<int>& heap() const { return heap_; }        // top last
    int open() const { return open_; }                            // -1 when there is none
    const std::vector<int>& collect() const { return collect_; }  // most recent last
    const std::vector<int>& rewards() const { return rewards_; }  // waiting, next first
    const ClubBag& bag() const { return bag_; }
    void setBag(const ClubBag& bag) { bag_ = bag; }

    // ---- Counters ---------------------------------------------------------------------------------
    int shootCount = 0, shootStage = 1, shootTotal = 0, rewardNum = 0;
    int lastAction = 0;  // 0 a card played, 1 a heap draw, 3 a club card
    int addCardTimes = 0;
    bool hasFreeUndo = true;
    bool hasMadeClubCard = false;
    int addCardPrice() const { return kAddCardBasePrice + kAddCardPriceStep * addCardTimes; }
    // The Great Shot steps the last move took (a play one, an undo one per play it took back that
    // still counted), in order, for a view to show; and the reward cards its draw handed out (the
    // golden one, the gift, included).
    const std::vector<ShotStep>& lastShots() const { return shots_; }
    int lastRewardsHandedOut() const { return rewardsHandedOut_; }
    // One step of the meter on the counters as they stand (a situation set up by hand, the hand-out
    // at the hole's end).
    ShotStep stepShot(bool isUndo);

    // ---- Checks -----------------------------------------------------------------------------------
    // What a tap on this card does now (Refused for a card not on the table or not touchable).
    TapKind tapKindOf(int handle) const;
    // Whether a tap on this tableau card is taken now.
    bool canTap(int handle) const { return tapKindOf(handle) != TapKind::Refused; }
    bool canDraw() const { return !heap_.empty(); }
    bool canPlayClub(int rank) const;
    // Former open cards "+5 Cards" could give back now (at most five are).
    int addCardsAvailable() const;
    bool canUndo() const { return !undo_.empty(); }
    size_t undoSteps() const { return undo_.size(); }
    bool cleared() const { return onTable_ == 0; }

    // ---- Moves: each returns false (changing nothing) when it is refused ---------------------------
    // A tap on a tableau card: a wedge or a club card is taken whatever the open card; a rough that
    // fits spends the open card; any other card that fits becomes the open card.
    bool tap(int handle, Change* change = nullptr);
    // The top heap card becomes the open card; the Great Shot run starts afresh and earned reward
    // cards join the heap (the last of three is the golden gift instead).
    bool draw(Change* change = nullptr);
    // A club from the bag becomes the open card: an iron (2-9) or the golden club (rank 0).
    // `consume`: the bag gives the club up (course 1's guided run keeps it).
    bool playClub(int rank, bool consume = true, Change* change = nullptr);
    // "+5 Cards": up to five former open cards (not the most recent one, no bag club) go back to
    // the heap face down, chosen at random. Returns the number given back (0: refused).
    int addCards(Change* change = nullptr);
    // Takes the last step back.
    bool undo(Change* change = nullptr);
    // The rough part of a tap on a rough that fits (which has counted the play already): the open
    // card is spent, the rough becomes a normal card, and the most recent former open card still
    // shown, else the top heap card, becomes the open card; one undo step. False (changing
    // nothing) for a card that is not a rough on the table.
    bool clearRough(int handle);

    // The burst of a sun card still on the table, shown by itself (no move): its glare is lifted
    // from the cards it reaches, as a play of it would lift it. False (changing nothing) for a card
    // that is not a sun card on the table.
    bool liftSunGlare(int sun, Change* change = nullptr);

    // Runs the card state refresh (after dealing it has run already).
    void refresh();
    // Sets up a situation a long play would have reached (tests): exactly these tableau cards lie
    // on the table; then the card state refresh runs.
    void arrangeTable(const std::vector<int>& onTable);
    // Sets up the heap (top last) or the collect pile (most recent last) by hand (tests).
    void arrangeHeap(const std::vector<int>& heap);
    void arrangeCollect(const std::vector<int>& collect);
    // Sets up a card by hand (tests): its face, kind, turn, touch and glare.
    void setCard(int handle, const Card& card) { at(handle) = card; }

    // A copy for a search of what can follow: the same cards and counters, no undo steps (and none
    // recorded), no chance draws (a card turning up stays what it is; "+5 Cards" takes the first
    // cards it may). With `unseenWild`, every card the player has not seen (face down on the
    // table, in the heap, reward cards still to come) is the most favourable it could turn out to
    // be: a wild face (kWildRank) that fits anything; and while a card turning up could still
    // become a club card, the bag holds one more golden club. Doing it again to such a copy
    // changes nothing more.
    HoleModel forSearch(bool unseenWild) const;

private:
    struct Table;  // the card state refresh's view of the model
    Card& at(int h) { return cards_[static_cast<size_t>(h)]; }
    int coveredNum(int h) const;
    bool allWedgesCollected() const;
    void lockSun(int sun);
    void removeGlare(int sun);
    void setOpen(int h);
    void drawTop(bool partOfStep);
    void deliverRewards(Change* change);
    void shootBar(bool isUndo);
    void takeBackPlay();
    void recordNew(int h);
    void recordLast(int h);
    void recordTurningUp();
    void takeFromTable(int h, int action);
    void detach(int h);
    void backOnTable(int h);
    void liftGlare(int sun, const std::vector<std::pair<int, Card>>& records);
    void begin(Change* change);
    void startMove();
    void finish(Change* change);

    // What never changes in play: the dealt cards' layout fields and the tableau's cover and
    // glare sets (bit k: tableau card k), shared by copies of the model.
    struct Fixed {
        std::vector<GameCard> layout;
        std::vector<uint64_t> coverMask, glareMask;
    };
    const Fixed& fixed() const { return *fixed_; }

    std::vector<Card> cards_;
    // Shared by copies; assigning the same one again touches no count (the solver copies models
    // of one deal by the million).
    template <class T>
    struct SharedPart {
        std::shared_ptr<const T> p;
        SharedPart() = default;
        explicit SharedPart(std::shared_ptr<const T> q) : p(std::move(q)) {}
        SharedPart(const SharedPart&) = default;
        SharedPart(SharedPart&&) noexcept = default;
        SharedPart& operator=(const SharedPart& o) {
            if (this != &o && p != o.p) p = o.p;
            return *this;
        }
        SharedPart& operator=(SharedPart&&) noexcept = default;
        ~SharedPart() = default;
        const T& operator*() const { return *p; }
        explicit operator bool() const { return p && static_cast<bool>(*p); }
    };
    SharedPart<Fixed> fixed_;
    int tableSize_ = 0;
    uint64_t onTable_ = 0;
    std::vector<int> heap_, collect_, rewards_;
    int open_ = -1;
    ClubBag bag_;
    SharedPart<Random> random_;
    Options options_;
    std::vector<std::vector<std::pair<int, Card>>> undo_;
    std::vector<ShotStep> shots_;
    int rewardsHandedOut_ = 0;
    // Before-state of the move under way, for its Change.
    std::vector<Card> before_;
    uint64_t onTableBefore_ = 0;
};

}  // namespace rules
