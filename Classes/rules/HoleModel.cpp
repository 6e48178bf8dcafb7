/*
 * Keeps the state of one hole in play and applies moves to it. Every card has an integer handle
 * into one growing list, table cards first, while piles hold handles and a 64-bit mask tells which
 * table cards remain. A move calls begin, saves each touched card before changing it, updates
 * piles and Great Shot counters, and calls finish, which compares the snapshot with the result to
 * fill the Change. Undo takes back the newest record by the area each saved card had. The turning
 * up of cards is left to refresh, which must run after the table mask has changed.
 */
#include "rules/HoleModel.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/Log.h"
#include "rules/CardStateRefresh.h"

namespace rules {

namespace {
constexpr const char* kTag = "rules";

// Bit of a table handle in the masks. The 64-bit one matters, since a shift of a plain int fails
// from handle 31 on; i must stay below 64, which the constructor's cut to kMaxTableCards is there
// for.
uint64_t bit(int i) {
    return uint64_t{1} << i;
}

bool isGoldenClub(const Card& c) {
    return c.type == CardType::ClubCard && !isIron(c.face.number);
}

bool contains(const std::vector<int>& list, int h) {
    return std::find(list.begin(), list.end(), h) != list.end();
}

void removeFrom(std::vector<int>& list, int h) {
    list.erase(std::remove(list.begin(), list.end(), h), list.end());
}
}  // namespace

// Golden clubs are tested first because one played from the bag has rank 0, which the next test
// would refuse. Ranks do wrap: King on Ace fits, as does 5 on 4 or 6, but not 5 on 5.
bool canCollect(const GameCard& open, const GameCard& card) {
    auto golden = [](const GameCard& c) {
        return c.getMyCardType() == CardType::ClubCard && !isIron(c.number);
    };
    if (golden(open) || golden(card)) return true;
    if (open.number == 0 || card.number == 0) return false;
    if ((open.number == 1 && card.number == 13) || (open.number == 13 && card.number == 1)) return true;
    return std::abs(open.number - card.number) == 1;
}

namespace {
bool fits(const Card& open, const Card& card) {
    if (isGoldenClub(open) || isGoldenClub(card)) return true;
    const int a = open.face.number, b = card.face.number;
    if (a == 0 || b == 0) return false;
    // One apart, or Ace and King; a wild face (only in a search's copy) fits anything.
    const int d = std::abs(a - b);
    // The wrap is the pair 12 apart that adds up to 14: 13 - 1 = 12 and 13 + 1 = 14. A rank 0 has
    // already been refused above, so even a wild face does not fit it.
    return d == 1 || (d == 12 && a + b == 14) || a == kWildRank || b == kWildRank;
}

// Takes only the part of a card that changes in play; ids, covers and glares stay behind in the
// fixed layout.
Card stateOf(const GameCard& g) {
    Card c;
    c.face = BaseCard(g.number, g.color);
    c.type = g.getMyCardType();
    c.area = g.getMyCardArea();
    c.faceUp = g.getMyFaceUp();
    c.touchable = g.getMyTouchable();
    c.sunLight = g.getMyIsSunLight();
    return c;
}
}  // namespace

// Draws without putting back and returns positions in the given list, in drawn order. The last
// position is left out; writing it as i + 1 < size also keeps an empty list from wrapping below
// zero. With three entries and no clubs, only positions 0 and 1 can be picked.
std::vector<size_t> pickCardsToGiveBack(const std::vector<bool>& isBagClub, const Random& random) {
    std::vector<size_t> eligible;
    for (size_t i = 0; i + 1 < isBagClub.size(); ++i)
        if (!isBagClub[i]) eligible.push_back(i);
    const size_t count = std::min<size_t>(kAddCardCount, eligible.size());
    std::vector<size_t> picked;
    for (size_t k = 0; k < count; ++k) {
        // count is at most the number of eligible entries and each round removes one, so the
        // remainder is not taken by zero. Without a random source the first one left is picked
        // each time.
        const size_t at = static_cast<size_t>(random ? random() : 0) % eligible.size();
        picked.push_back(eligible[at]);
        eligible.erase(eligible.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return picked;
}

// Plays that fill the bar of a stage, for example 7 for stage 2. Stages outside 1 to 3 give 0, so
// callers check the stage before they compare a count with it.
int shootPlaysNeeded(int stage) {
    static constexpr int plays[3] = {6, 7, 9};
    return stage >= 1 && stage <= 3 ? plays[stage - 1] : 0;
}

// Handles are given out in the order table, open card, heap, rewards. The table must come first,
// because a table card's handle is also its bit in the masks. Cards are not removed from the list
// later, so a handle stays valid for the whole hole.
HoleModel::HoleModel(const Deal& deal, const ClubBag& bag, Random random, Options options)
    : bag_(bag), random_(std::make_shared<const Random>(std::move(random))), options_(options) {
    tableSize_ = static_cast<int>(std::min<size_t>(deal.table.size(), kMaxTableCards));
    if (deal.table.size() > kMaxTableCards)
        ENG_LOGW(kTag, "a hole of %zu tableau cards plays only the first %d", deal.table.size(),
                 kMaxTableCards);
    auto fixed = std::make_shared<Fixed>();
    auto add = [this, &fixed](const GameCard& g) {
        cards_.push_back(stateOf(g));
        fixed->layout.push_back(g);
        return static_cast<int>(cards_.size()) - 1;
    };
    for (int i = 0; i < tableSize_; ++i) add(deal.table[static_cast<size_t>(i)]);
    auto handleOf = [this, &fixed](int32_t id) {
        for (int i = 0; i < tableSize_; ++i)
            if (fixed->layout[static_cast<size_t>(i)].getMyId() == id) return i;
        return -1;
    };
    // Cover and glare ids become masks of handles once, here. Covers lying at handles 2 and 4 give
    // 4 + 16 = 20. Ids that are not on the table are skipped, and a list holding just -1 means no
    // covers.
    fixed->coverMask.assign(static_cast<size_t>(tableSize_), 0);
    fixed->glareMask.assign(static_cast<size_t>(tableSize_), 0);
    for (int i = 0; i < tableSize_; ++i) {
        const GameCard& g = fixed->layout[static_cast<size_t>(i)];
        const std::vector<int32_t> covers = g.getMyCovers();
        if (!(covers.size() == 1 && covers[0] == -1))
            for (int32_t id : covers)
                if (const int k = handleOf(id); k >= 0) fixed->coverMask[static_cast<size_t>(i)] |= bit(k);
        for (int32_t id : g.getMyGlares())
            if (const int k = handleOf(id); k >= 0) fixed->glareMask[static_cast<size_t>(i)] |= bit(k);
        onTable_ |= bit(i);
    }
    // A deal without an open card adds nothing here, so the heap's handles then follow the table's
    // directly.
    if (deal.open.number != -1) open_ = add(deal.open);
    for (const GameCard& g : deal.heap) heap_.push_back(add(g));
    for (const GameCard& g : deal.rewards) rewards_.push_back(add(g));
    // Has to be set before refresh, which reads the cover masks through it.
    fixed_ = SharedPart<Fixed>(std::move(fixed));
    refresh();
}

GameCard HoleModel::layout(int h) const {
    if (static_cast<size_t>(h) < fixed().layout.size()) return fixed().layout[static_cast<size_t>(h)];
    // A club played from the bag.
    GameCard g(card(h).face.number, CardColor::Hearts);
    g.setMyCardType(CardType::ClubCard);
    g.setMyCardArea(CardArea::ClubBagArea);
    g.setMyFaceUp(true);
    return g;
}

// Covers all table handles, also those of cards already taken, which stay face up. Combine it with
// the table mask to get only cards still lying there.
uint64_t HoleModel::faceUpMask() const {
    uint64_t m = 0;
    for (int i = 0; i < tableSize_; ++i)
        if (cards_[static_cast<size_t>(i)].faceUp) m |= bit(i);
    return m;
}

uint64_t HoleModel::touchableMask() const {
    uint64_t m = 0;
    for (int i = 0; i < tableSize_; ++i)
        if (cards_[static_cast<size_t>(i)].touchable) m |= bit(i);
    return m;
}

// Lays the current state over the card as dealt, so ids, positions and covers come from the layout
// and everything play can change comes from the state.
GameCard HoleModel::gameCard(int h) const {
    GameCard g = layout(h);
    const Card& c = card(h);
    g.number = c.face.number;
    g.color = c.face.color;
    g.setMyCardType(c.type);
    g.setMyCardArea(c.area);
    g.setMyFaceUp(c.faceUp);
    g.setMyTouchable(c.touchable);
    g.setMyIsSunLight(c.sunLight);
    return g;
}

std::vector<int> HoleModel::table() const {
    std::vector<int> out;
    for (int i = 0; i < tableSize_; ++i)
        if (onTable(i)) out.push_back(i);
    return out;
}

// Searches the layout, so a card that has left the table is still found; -1 when no table card has
// the id.
int HoleModel::tableHandle(int32_t id) const {
    for (int i = 0; i < tableSize_; ++i)
        if (fixed().layout[static_cast<size_t>(i)].getMyId() == id) return i;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// The card state refresh

int HoleModel::coveredNum(int h) const {
    // Taking a card clears only its table bit, and the masks stay as built. With covers 20
    // (handles 2 and 4), taking handle 2 leaves a count of 1.
    return static_cast<int>(__builtin_popcountll(fixed().coverMask[static_cast<size_t>(h)] & onTable_));
}

// Wedges still face down do not hold this back, and a table without wedges gives true.
bool HoleModel::allWedgesCollected() const {
    for (int i = 0; i < tableSize_; ++i) {
        const Card& c = cards_[static_cast<size_t>(i)];
        if (onTable(i) && c.type == CardType::EarthKeyCard && c.faceUp) return false;
    }
    return true;
}

void HoleModel::lockSun(int sun) {
    const uint64_t glared = fixed().glareMask[static_cast<size_t>(sun)] & onTable_;
    for (int i = 0; i < tableSize_; ++i) {
        if (!((glared >> i) & 1u)) continue;
        Card& c = at(i);
        // Makes a repeated call harmless: a card already in the light is left as it is. The card's
        // former type is overwritten and not kept here, except in an undo record.
        if (c.sunLight) continue;
        c.type = CardType::SunLockCard;
        c.sunLight = true;
        c.touchable = false;
    }
}

// The face of the model that the shared refresh code works on. The real refresh and the recording
// of cards about to turn up both get it, so they read the same state.
struct HoleModel::Table {
    HoleModel& m;
    int size() const { return m.tableSize_; }
    bool onTable(int i) const { return m.onTable(i); }
    int coveredNum(int i) const { return m.coveredNum(i); }
    CardType type(int i) const { return m.card(i).type; }
    bool faceUp(int i) const { return m.card(i).faceUp; }
    bool sunLight(int i) const { return m.card(i).sunLight; }
    bool touchable(int i) const { return m.card(i).touchable; }
    int rank(int i) const { return m.card(i).face.number; }
    bool allWedgesCollected() const { return m.allWedgesCollected(); }
    // One chance in ten, drawn only when a club card may be made of this rank.
    bool turnsIntoClubCard(int i) {
        const int r = m.card(i).face.number;
        // The draw stands last, so an unmet condition uses up no random number and later draws
        // from the source do not shift. Remainders 0 to 9 out of 100 pass.
        return m.options_.clubCards && m.random_ && !m.hasMadeClubCard && !m.bag_.has(r) &&
               (*m.random_)() % 100 <= 9;
    }
    void madeClubCard() { m.hasMadeClubCard = true; }
    void setType(int i, CardType type, bool) { m.at(i).type = type; }
    void open(int i) {
        m.at(i).faceUp = true;
        m.at(i).touchable = true;
    }
    void turnUp(int i) { m.at(i).faceUp = true; }
    void setTouchable(int i) { m.at(i).touchable = true; }
    void lockSun(int sun) { m.lockSun(sun); }
};

void HoleModel::refresh() {
    Table table{*this};
    refreshCardState(table);
}

// Replaces the set of table cards and refreshes for the new coverage. Handles outside the table
// are ignored, and no undo record is made.
void HoleModel::arrangeTable(const std::vector<int>& onTable) {
    onTable_ = 0;
    for (int h : onTable)
        if (h >= 0 && h < tableSize_) onTable_ |= bit(h);
    refresh();
}

// The list must name the whole heap with its top last, since it replaces the old one. Cards coming
// from the collect pile or the open place are taken out there first, so that no handle lies in two
// places.
void HoleModel::arrangeHeap(const std::vector<int>& heap) {
    for (int h : heap) {
        removeFrom(collect_, h);
        if (open_ == h) open_ = -1;
        at(h).area = CardArea::HeapArea;
    }
    heap_ = heap;
}

void HoleModel::arrangeCollect(const std::vector<int>& collect) {
    for (int h : collect) {
        removeFrom(heap_, h);
        if (open_ == h) open_ = -1;
        at(h).area = CardArea::CollectArea;
    }
    collect_ = collect;
}

// The copy draws no random numbers and records no undo, so trying moves on it leaves this model's
// source alone. With unseenWild, cards not yet seen fit any rank but 0, so a search neither relies
// on hidden ranks nor rules out a line because of them.
HoleModel HoleModel::forSearch(bool unseenWild) const {
    HoleModel copy = *this;
    copy.undo_.clear();
    copy.options_.recordUndo = false;
    copy.random_ = SharedPart<Random>();
    if (!unseenWild) return copy;
    // A card turning up may still become a club card (of its rank, when the bag shows none): at
    // best a golden one, taken whatever the open card and played as any card.
    bool bagLacksOne = bag_.golden == 0;
    for (int n = 2; n <= 9; ++n) bagLacksOne = bagLacksOne || !bag_.iron[static_cast<size_t>(n)];
    // Asks this model's source, because the copy has already lost its own.
    const bool clubCardLeft = options_.clubCards && random_ && !hasMadeClubCard && bagLacksOne;
    bool faceDownLeft = false;
    auto wild = [&copy](int h) { copy.at(h).face = BaseCard(kWildRank, CardColor::Spades); };
    for (int i = 0; i < tableSize_; ++i)
        if (onTable(i) && !card(i).faceUp && card(i).type != CardType::EarthKeyCard) {
            wild(i);
            faceDownLeft = true;
        }
    for (int h : heap_) wild(h);
    for (int h : rewards_) wild(h);
    // One golden club is enough, as hasMadeClubCard allows only one club card to be made. It needs
    // a face-down card that could still turn into it.
    if (clubCardLeft && faceDownLeft) ++copy.bag_.golden;
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Undo records

void HoleModel::recordNew(int h) {
    // Opens the record of a new move with this card's present state. It must be called before the
    // card is changed, and before any recordLast of the same move.
    if (!options_.recordUndo) return;
    undo_.emplace_back();
    undo_.back().emplace_back(h, card(h));
}

void HoleModel::recordLast(int h) {
    // A negative handle is skipped, so callers may pass open_ when no card is open.
    if (!options_.recordUndo || h < 0) return;
    if (undo_.empty()) undo_.emplace_back();
    undo_.back().emplace_back(h, card(h));
}

// The cards the coming refresh will change, recorded before it runs.
void HoleModel::recordTurningUp() {
    if (!options_.recordUndo) return;
    Table table{*this};
    recordCardsTurningUp(table, [this](int i) { recordLast(i); });
}

// ---------------------------------------------------------------------------------------------
// Great Shot

ShotStep stepGreatShot(int& count, int& stage, int& total, int& rewards, bool isUndo) {
    ShotStep step;
    if (!isUndo) {
        // 7, 8 and 10 are one past the lengths of the bars. When bar 1 fills, count goes to 0 and
        // total stays 6; the next play brings 1 and 7, and total restarts at 1. Seven plays into
        // bar 2, count is 7 as well, so nothing changes.
        if (total == 7 || total == 8 || total == 10) total = count;
    } else if (count == -1 && stage >= 2 && total == shootPlaysNeeded(stage - 1) - 1) {
        // The undone play had completed bar stage - 1.
        count = total;
        // Example: bar 1 was filled, leaving count 0, total 6 and stage 2. Its undo arrives with
        // -1 and 5, which is 6 - 1, so count becomes 5 and stage 1 is current again.
        --stage;
        step.reverted = true;
        step.rewardsBeforeRevert = rewards;
        rewards = std::max(0, rewards - 1);
    } else {
        // An undo reaching past the last heap draw: the draw had already started the run afresh.
        count = std::max(0, count);
        total = std::max(0, total);
    }
    if (stage >= 1 && stage <= 3) {
        step.barStage = stage;
        step.barCount = count;
        // The step keeps the full count for display while the running one restarts. The total is
        // left alone, since an undo recognises the filling play by it.
        if (count >= shootPlaysNeeded(stage)) {
            step.completed = stage;
            count = 0;
            ++stage;
            ++rewards;
        }
    }
    return step;
}

void HoleModel::shootBar(bool isUndo) {
    shots_.push_back(stepGreatShot(shootCount, shootStage, shootTotal, rewardNum, isUndo));
}

ShotStep HoleModel::stepShot(bool isUndo) {
    return stepGreatShot(shootCount, shootStage, shootTotal, rewardNum, isUndo);
}

void HoleModel::startMove() {
    shots_.clear();
    rewardsHandedOut_ = 0;
}

void HoleModel::takeBackPlay() {
    // Counters never go below 0: a play made before the last draw (which reset the run) is not
    // taken from them.
    if (shootTotal <= 0) return;
    // The count may drop to -1 here, and that value tells the step that the play had filled a bar.
    // Raising it to 0 has to wait until after shootBar, or the bar would not be reverted.
    --shootCount;
    --shootTotal;
    shootBar(true);
    shootCount = std::max(shootCount, 0);
    shootTotal = std::max(shootTotal, 0);
}

void HoleModel::deliverRewards(Change* change) {
    if (rewardNum < 1 || !options_.rewards) return;
    // Rewards build up during a run and are handed out together. If fewer reward cards are left
    // than were earned, the rest lapses, because the number is cleared at the end.
    const int earned = rewardNum;
    for (int i = 0; i < earned && !rewards_.empty(); ++i) {
        const int r = rewards_.front();
        rewards_.erase(rewards_.begin());
        ++rewardsHandedOut_;
        // Past the third bar, the last reward of the batch is a gift and not a heap card. With two
        // earned, the first goes on the heap and the second is hidden.
        if (shootStage > 3 && i == earned - 1) {
            at(r).shown = false;
            if (change) change->gift = true;
            continue;
        }
        at(r).area = CardArea::HeapArea;
        heap_.push_back(r);
        if (change) ++change->rewardsToHeap;
    }
    rewardNum = 0;
}

// ---------------------------------------------------------------------------------------------
// Moves

void HoleModel::setOpen(int h) {
    // The former open card goes to the collect pile. The new card is not taken out of the pile it
    // came from; callers do that themselves.
    if (open_ >= 0 && open_ != h) {
        at(open_).area = CardArea::CollectArea;
        collect_.push_back(open_);
    }
    at(h).area = CardArea::CompareArea;
    open_ = h;
}

void HoleModel::drawTop(bool partOfStep) {
    if (heap_.empty()) return;
    const int top = heap_.back();
    // As part of a larger step the drawn card joins that step's record, so one undo takes back
    // both. Otherwise the draw starts a record of its own.
    if (partOfStep) {
        recordLast(top);
    } else {
        recordNew(top);
        recordLast(open_);
    }
    heap_.pop_back();
    setOpen(top);
    at(top).faceUp = true;
}

void HoleModel::removeGlare(int sun) {
    const uint64_t glared = fixed().glareMask[static_cast<size_t>(sun)] & onTable_;
    for (int i = 0; i < tableSize_; ++i) {
        if (i == sun || !((glared >> i) & 1u)) continue;
        Card& c = at(i);
        c.sunLight = false;
        // Face-up cards can be played at once; those face down get their turn from refresh.
        if (c.faceUp) c.touchable = true;
        c.type = CardType::NormalCard;
    }
}

// Lifts the glare while the sun card itself stays on the table. It makes no undo record and counts
// no play.
bool HoleModel::liftSunGlare(int sun, Change* change) {
    if (!onTable(sun) || card(sun).type != CardType::SunCard) return false;
    begin(change);
    removeGlare(sun);
    finish(change);
    return true;
}

TapKind HoleModel::tapKindOf(int h) const {
    if (!onTable(h)) return TapKind::Refused;
    const Card& c = card(h);
    return c.touchable ? tapKind(c.type, open_ >= 0 && fits(card(open_), c)) : TapKind::Refused;
}

void HoleModel::takeFromTable(int h, int action) {
    // A play that takes the card off the table: it counts toward the Great Shot, and the cards it
    // covered may turn up.
    lastAction = action;
    ++shootCount;
    ++shootTotal;
    // Cleared before the turning-up cards are recorded, because coverage is counted from this mask
    // and must already lack the taken card. The saved state does not hold this bit.
    onTable_ &= ~bit(h);
    recordNew(h);
    recordTurningUp();
}

bool HoleModel::tap(int h, Change* change) {
    if (!canTap(h)) return false;
    begin(change);
    startMove();
    // The reference stays valid because no branch below adds to the card list.
    Card& c = at(h);
    const CardType type = c.type;
    const TapKind kind = tapKindOf(h);
    if (kind == TapKind::ClubCard) {
        // The club card flies to the bag: off the table, the club into the bag.
        takeFromTable(h, 3);
        shootBar(false);
        refresh();
        c.shown = false;
        const int rank = c.face.number;
        if (isIron(rank)) {
            bag_.iron[static_cast<size_t>(rank)] = true;
        } else {
            ++bag_.golden;
        }
    } else if (kind == TapKind::Wedge) {
        // A wedge is taken whatever the open card is; the open card stays.
        takeFromTable(h, 0);
        shootBar(false);
        refresh();
        c.touchable = false;
        c.shown = false;
    } else if (kind == TapKind::Rough) {
        // The open card is spent clearing the rough; the rough stays on the table, a normal card.
        lastAction = 0;
        ++shootCount;
        ++shootTotal;
        shootBar(false);
        // Nothing leaves the table here, so coverage is unchanged and no refresh follows.
        clearRough(h);
    } else {
        takeFromTable(h, 0);
        // Saved while it still is the open card; after setOpen the record would say it belongs to
        // the collect pile.
        recordLast(open_);
        if (type == CardType::SunCard) removeGlare(h);
        setOpen(h);
        at(h).touchable = false;
        shootBar(false);
        refresh();
    }
    finish(change);
    return true;
}

bool HoleModel::clearRough(int h) {
    if (!onTable(h) || card(h).type != CardType::GrassCard) return false;
    const int spent = open_;
    recordNew(h);
    recordLast(spent);
    at(h).type = CardType::NormalCard;
    at(h).touchable = true;
    if (spent >= 0) at(spent).shown = false;
    // Looks for the newest collected card that is still shown, so cards spent on earlier rough are
    // passed over. With 4 and 7 collected and 9 spent, 7 opens again and the pile becomes 4, 9
    // with 9 hidden.
    auto back = std::find_if(collect_.rbegin(), collect_.rend(),
                             [this, spent](int k) { return k != spent && card(k).shown; });
    if (back != collect_.rend()) {
        const int former = *back;
        recordLast(former);
        setOpen(former);
        // Searched afresh, since setOpen has just added the spent card to the pile and the
        // iterator found above may no longer hold.
        collect_.erase(std::find(collect_.begin(), collect_.end(), former));
    } else {
        drawTop(true);
    }
    return true;
}

bool HoleModel::draw(Change* change) {
    if (heap_.empty()) return false;
    begin(change);
    startMove();
    // A draw ends the run of plays. The stage and the rewards already earned are kept.
    shootCount = shootTotal = 0;
    drawTop(false);
    // Comes after the draw, so reward cards land on top of the remaining heap and are the next to
    // be drawn.
    deliverRewards(change);
    shootBar(false);
    lastAction = 1;
    finish(change);
    return true;
}

bool HoleModel::canPlayClub(int rank) const {
    if (open_ < 0) return false;
    // Rank 0 asks for a golden club. The isIron test comes before the array is read, so other
    // ranks are refused without indexing it.
    return rank == 0 ? bag_.golden > 0 : isIron(rank) && bag_.iron[static_cast<size_t>(rank)];
}

bool HoleModel::playClub(int rank, bool consume, Change* change) {
    if (!canPlayClub(rank)) return false;
    begin(change);
    startMove();
    Card club;
    club.face = BaseCard(rank, CardColor::Hearts);
    club.type = CardType::ClubCard;
    club.area = CardArea::ClubBagArea;
    club.faceUp = true;
    cards_.push_back(club);
    const int h = static_cast<int>(cards_.size()) - 1;
    // The club is new, so the snapshot gets it too; otherwise finish would stop short of it and
    // not report its move from the bag.
    if (change) before_.push_back(club);
    recordNew(h);
    recordLast(open_);
    setOpen(h);
    // A golden club is used up in any case, an iron only when consume is set.
    if (rank == 0) {
        --bag_.golden;
    } else if (consume) {
        bag_.iron[static_cast<size_t>(rank)] = false;
    }
    finish(change);
    return true;
}

// Counts by the same rule as pickCardsToGiveBack, leaving out the last collected card and bag
// clubs, so it tells beforehand how many addCards will return.
int HoleModel::addCardsAvailable() const {
    int n = 0;
    for (size_t i = 0; i + 1 < collect_.size(); ++i)
        if (card(collect_[i]).type != CardType::ClubCard) ++n;
    return std::min(n, kAddCardCount);
}

int HoleModel::addCards(Change* change) {
    std::vector<bool> isBagClub;
    isBagClub.reserve(collect_.size());
    for (int h : collect_) isBagClub.push_back(card(h).type == CardType::ClubCard);
    static const Random kNone;
    const std::vector<size_t> picked = pickCardsToGiveBack(isBagClub, random_.p ? *random_ : kNone);
    if (picked.empty()) return 0;
    begin(change);
    startMove();
    ++addCardTimes;
    // Positions are turned into handles before anything is removed, because each removal shifts
    // the pile. With positions 0 and 2 of three cards, position 2 would be gone after the first.
    std::vector<int> cards;
    cards.reserve(picked.size());
    for (size_t i : picked) cards.push_back(collect_[i]);
    for (int h : cards) {
        removeFrom(collect_, h);
        Card& c = at(h);
        c.area = CardArea::HeapArea;
        c.type = CardType::NormalCard;
        c.faceUp = false;
        heap_.push_back(h);
    }
    finish(change);
    return static_cast<int>(cards.size());
}

// ---------------------------------------------------------------------------------------------
// Undo

void HoleModel::detach(int h) {
    // Looks in every place, because a card may have moved since it was recorded: addCards, for
    // one, moves cards without a record.
    removeFrom(heap_, h);
    removeFrom(collect_, h);
    if (open_ == h) open_ = -1;
}

void HoleModel::backOnTable(int h) {
    if (h < tableSize_) onTable_ |= bit(h);
}

void HoleModel::liftGlare(int sun, const std::vector<std::pair<int, Card>>& records) {
    const uint64_t glared = fixed().glareMask[static_cast<size_t>(sun)] & onTable_;
    for (int i = 0; i < tableSize_; ++i) {
        if (i == sun || !((glared >> i) & 1u)) continue;
        // Cards in the same record are skipped, as their own entry restores them, light included.
        const bool recorded = std::any_of(records.begin(), records.end(),
                                          [i](const std::pair<int, Card>& r) { return r.first == i; });
        Card& c = at(i);
        if (!recorded && c.sunLight) {
            c.sunLight = false;
            if (c.faceUp) c.touchable = true;
        }
    }
}

bool HoleModel::undo(Change* change) {
    if (undo_.empty()) return false;
    begin(change);
    startMove();
    const std::vector<std::pair<int, Card>> records = std::move(undo_.back());
    undo_.pop_back();
    for (const auto& [h, saved] : records) {
        Card& s = at(h);
        // Read before the saved state overwrites them; they tell whether a sun card left the table
        // or only changed in place.
        const CardArea currentArea = s.area;
        const CardType currentType = s.type;
        switch (saved.area) {
            case CardArea::GameArea: {
                // Taken wedges and club cards keep the area GameArea, so the mask and not the area
                // shows whether the card had left.
                const bool wasOffTable = !onTable(h);
                detach(h);
                s = saved;
                s.shown = true;
                if (currentArea != CardArea::GameArea) {
                    // A sun card that was played throws its glare again when it returns.
                    if (saved.type == CardType::SunCard) lockSun(h);
                } else if (currentType == CardType::SunCard) {
                    liftGlare(h, records);
                }
                // A card that only turned up or changed type was no play of its own, so the Great
                // Shot counters stay.
                if (!wasOffTable) break;
                backOnTable(h);
                takeBackPlay();
                // A club card taken from the table goes out of the bag again.
                if (saved.type == CardType::ClubCard) {
                    if (isIron(saved.face.number)) {
                        bag_.iron[static_cast<size_t>(saved.face.number)] = false;
                    } else {
                        bag_.golden = std::max(0, bag_.golden - 1);
                    }
                }
                break;
            }
            case CardArea::HeapArea:
                detach(h);
                s = saved;
                s.shown = true;
                heap_.push_back(h);
                break;
            case CardArea::CompareArea:
                detach(h);
                s = saved;
                s.shown = true;
                // Unlike setOpen this does not collect the card that was open; that card's own
                // entry in the record puts it where it belongs.
                open_ = h;
                break;
            case CardArea::ClubBagArea: {
                // A club played from the bag goes back into it.
                detach(h);
                s.shown = false;
                s.area = CardArea::ClubBagArea;
                const int rank = s.face.number;
                if (isIron(rank)) {
                    bag_.iron[static_cast<size_t>(rank)] = true;
                } else {
                    ++bag_.golden;
                }
                break;
            }
            case CardArea::CollectArea:
                s = saved;
                s.shown = true;
                // A card already in the pile keeps its place, and only a missing one goes on the
                // end.
                if (!contains(collect_, h)) {
                    detach(h);
                    collect_.push_back(h);
                }
                break;
            case CardArea::RewardArea:
                break;
        }
    }
    // Runs once, after the whole record is restored; with half of it back, missing covers could
    // turn cards up.
    refresh();
    hasFreeUndo = false;
    finish(change);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Changes

void HoleModel::begin(Change* change) {
    // Without a Change no snapshot is taken, so finish must get the same pointer. Moves call this
    // only after their refusals, so a refused move leaves the caller's Change as it was.
    if (!change) return;
    change->clear();
    before_ = cards_;
    onTableBefore_ = onTable_;
}

void HoleModel::finish(Change* change) {
    if (!change) return;
    for (size_t i = 0; i < cards_.size() && i < before_.size(); ++i) {
        const Card& was = before_[i];
        const Card& now = cards_[i];
        const int h = static_cast<int>(i);
        // A taken wedge keeps its area, so it shows up under leftTable but not here.
        if (was.area != now.area) change->moved.push_back({h, was.area, now.area});
        if (h < tableSize_) {
            const bool before = (onTableBefore_ >> h) & 1u, after = onTable(h);
            if (before && !after) change->leftTable.push_back(h);
            if (!before && after) change->backOnTable.push_back(h);
        }
        if (was.faceUp != now.faceUp) change->turned.push_back({h, now.faceUp});
        if (was.type != now.type) change->retyped.push_back({h, was.type, now.type});
        // Only light that went away is reported; a card newly locked by the sun shows as a change
        // of type.
        if (was.sunLight && !now.sunLight) change->unlocked.push_back(h);
    }
    change->cleared = cleared();
}

}  // namespace rules
