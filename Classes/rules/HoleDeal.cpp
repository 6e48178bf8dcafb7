/*
 * Reads a hole's layout from the level and card tables and deals a deck onto it. readHole gives a
 * HoleLayout; Dealer then runs fixed steps that share one shrinking deck and one random source:
 * fixed ranks leave the deck first, then the open card, the other table cards and the heap. Both
 * the deck's order and the number of random draws decide which card lands where, so changing
 * either gives an existing deal number another deal. Bad table data is logged and replaced by a
 * default, and dealing goes on.
 */
#include "rules/HoleDeal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "base/Log.h"
#include "common/DataTableCSV.h"
#include "common/TableColumns.h"

namespace rules {

namespace {

constexpr const char* kTag = "hole";
constexpr const char* kLevelTable = "data/level.csv";
constexpr const char* kCardTable = "data/card.csv";

// Reads cells of one table row by the type the hole expects, and says once per cell when the
// table holds something else.
class RowReader {
public:
    // Keeps a reference to the row, so the reader must not outlive it.
    RowReader(const CSVRow& row, const char* table, long long key) : row_(row), table_(table), key_(key) {}
    int asInt(size_t col) const {
        const CSVValue* c = cell(col, CSVType::Int);
        return c ? c->asInt() : 0;
    }
    double asFloat(size_t col) const {
        const CSVValue* c = cell(col, CSVType::Float);
        return c ? c->asFloat() : 0.0;
    }
    std::string_view asString(size_t col) const {
        const CSVValue* c = cell(col, CSVType::String);
        return c ? c->asString() : std::string_view();
    }

private:
    const CSVValue* cell(size_t col, CSVType want) const {
        // Indexed by the CSVType value, so the order must follow that enum.
        static const char* const names[] = {"int", "float", "string"};
        if (col >= row_.size()) {
            ENG_LOGW(kTag, "%s row %lld has no column %zu; it reads as empty", table_, key_, col);
            return nullptr;
        }
        const CSVValue& c = row_[col];
        if (c.getType() != want) {
            ENG_LOGW(kTag, "%s row %lld column %zu is %s, not %s; it reads as empty", table_, key_, col,
                     names[static_cast<int>(c.getType())], names[static_cast<int>(want)]);
            return nullptr;
        }
        return &c;
    }
    const CSVRow& row_;
    const char* table_;
    long long key_;
};

bool sameCard(const BaseCard& a, const BaseCard& b) {
    return a.number == b.number && a.color == b.color;
}

// Same length, and every element of a occurs in b.
bool sameIds(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
    if (a.size() != b.size()) return false;
    return std::all_of(a.begin(), a.end(),
                       [&b](int32_t v) { return std::find(b.begin(), b.end(), v) != b.end(); });
}

}  // namespace

// Draws from the C library's process-wide lrand48 state, so any other user of it shifts what comes
// next. Values run from 0 to 2^31 - 1, which lets the dealer use % without a negative index.
Random gameRandom() {
    return [] { return lrand48(); };
}

bool isDealNumber(long n) {
    return n >= 1 && n <= kMaxDealNumber;
}

Random holeRandom(long dealNumber) {
    // srand48's state: the seed's low 32 bits above the fixed low word 0x330E.
    const auto seed = static_cast<unsigned long>(dealNumber);
    // Held by a shared_ptr because a Random may be copied, and the copies must advance one
    // sequence instead of each replaying it. Number 65537 (0x10001) gives the words 0x330E, 1, 1.
    auto state = std::make_shared<std::array<unsigned short, 3>>(
        std::array<unsigned short, 3>{0x330E, static_cast<unsigned short>(seed & 0xffffu),
                                      static_cast<unsigned short>((seed >> 16) & 0xffffu)});
    // nrand48 advances these three words in place and leaves lrand48's own state alone, so other
    // random use in the game cannot disturb a deal.
    return [state] { return nrand48(state->data()); };
}

long drawDealNumber(const Random& from) {
    // A 31-bit draw is 0 once in 2^31; the loop is bounded for a source that is stuck at 0.
    for (int tries = 0; tries < kMaxRedraws; ++tries)
        if (const long n = from() & kMaxDealNumber; n != 0) return n;
    // The lowest number isDealNumber accepts.
    return 1;
}

// Level 12, card 3 gives "1203". The two padded digits keep the levels' keys apart as long as n
// stays below 100.
uint64_t cardRowKey(int32_t levelId, int32_t n) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d%02d", levelId, n);
    return static_cast<uint64_t>(std::strtoll(buf, nullptr, 10));
}

// Ids are separated by '~'. "3~5~" gives {3, 5}; an empty text gives an empty list, and so does a
// list that starts with noneToken.
std::vector<int32_t> parseIdList(std::string_view text, int32_t noneToken) {
    std::vector<int32_t> ids;
    size_t start = 0;
    bool first = true;
    // The <= lets the piece after a final '~' through as an empty token; start then lies past the
    // end and the loop stops.
    while (start <= text.size()) {
        size_t end = text.find('~', start);
        if (end == std::string_view::npos) end = text.size();
        std::string token(text.substr(start, end - start));
        start = end + 1;
        token.erase(0, token.find_first_not_of(" \t"));
        // For a blank token the line above has erased everything; npos + 1 is 0 here, so erasing
        // from there is still valid.
        token.erase(token.find_last_not_of(" \t") + 1);
        if (token.empty()) {
            first = false;
            continue;
        }
        char* stop = nullptr;
        // strtol sets errno on overflow but does not clear it, so an old error would otherwise
        // reject a good id.
        errno = 0;
        const long v = std::strtol(token.c_str(), &stop, 10);
        if (errno != 0 || !stop || *stop != '\0' || v < INT32_MIN || v > INT32_MAX) {
            ENG_LOGW(kTag, "id list \"%.*s\": token \"%s\" is not an id; it is left out",
                     static_cast<int>(text.size()), text.data(), token.c_str());
            first = false;
            continue;
        }
        // Counts only as the very first token: later in the list the same number is kept as an id.
        if (first && v == noneToken) return {};
        first = false;
        ids.push_back(static_cast<int32_t>(v));
    }
    return ids;
}

// Card rows are numbered from 1 without gaps; the first missing key ends the hole, so rows after a
// gap are not read.
HoleLayout readHole(const DataTableCSV& levels, const DataTableCSV& cards, int32_t levelId) {
    HoleLayout hole;
    hole.levelId = levelId;
    for (int32_t n = 1;; ++n) {
        const uint64_t key = cardRowKey(levelId, n);
        const CSVRow& row = cards.getDataRow(key);
        if (row.empty()) break;
        // Tested after the row was found, so a hole with exactly kDeckSize rows logs nothing.
        if (n > kDeckSize) {
            ENG_LOGW(kTag, "level %d has more than %d card rows; the deck deals only the first %d", levelId,
                     kDeckSize, kDeckSize);
            break;
        }
        const RowReader r(row, kCardTable, static_cast<long long>(key));
        LayoutCard c;
        c.columns = row.size();
        c.id = r.asInt(CardColumn::kId);
        c.faceUp = r.asInt(CardColumn::kFaceUp) != 0;
        c.covers = parseIdList(r.asString(CardColumn::kCovers), -1);
        c.fixedRank = r.asInt(CardColumn::kRank);
        if (c.fixedRank < 0 || c.fixedRank > 13) {
            ENG_LOGW(kTag, "card row %llu: fixed rank %d is not a rank; the card is dealt at random",
                     static_cast<unsigned long long>(key), c.fixedRank);
            // 0 means no fixed rank: layTable leaves the card open and dealRanks gives it one.
            c.fixedRank = 0;
        }
        c.x = static_cast<float>(r.asFloat(CardColumn::kX));
        c.y = static_cast<float>(r.asFloat(CardColumn::kY));
        c.depth = static_cast<float>(r.asFloat(CardColumn::kDepth));
        c.rotation = static_cast<float>(r.asFloat(CardColumn::kRotation));
        c.typeLetter = std::string(r.asString(CardColumn::kType));
        c.type = cardTypeFromLetter(c.typeLetter);
        const std::string_view glares = r.asString(CardColumn::kGlares);
        if (glares != "0") c.glares = parseIdList(glares, 0);
        hole.cards.push_back(std::move(c));
    }
    const CSVRow& level = levels.getDataRow(static_cast<uint64_t>(static_cast<int64_t>(levelId)));
    hole.hasLevelRow = !level.empty();
    if (!hole.hasLevelRow) {
        if (hole.cards.empty()) {
            ENG_LOGE(kTag, "level %d has no row in %s and no card rows in %s: the hole is empty", levelId,
                     kLevelTable, kCardTable);
        } else {
            ENG_LOGW(kTag, "level %d has no row in %s: par 0", levelId, kLevelTable);
        }
        // The cards read so far are kept; only the level's own values stay at their defaults.
        return hole;
    }
    const RowReader r(level, kLevelTable, levelId);
    hole.par = r.asInt(LevelColumn::kPar);
    hole.guideRank = r.asInt(LevelColumn::kGuideRank);
    // These two cells are optional: they are tested directly, not through RowReader, so a missing
    // or differently typed one logs nothing.
    if (level.size() > LevelColumn::kTutorial && level[LevelColumn::kTutorial].isInt())
        hole.tutorial = level[LevelColumn::kTutorial].asInt();
    if (level.size() > LevelColumn::kName && level[LevelColumn::kName].getType() == CSVType::String)
        hole.name = std::string(level[LevelColumn::kName].asString());
    return hole;
}

Dealer::Dealer(const HoleLayout& hole, bool guided, Random random, Frame frame)
    : hole_(hole), guided_(guided), random_(std::move(random)), frame_(frame) {}

// The order matters. Fixed ranks must leave the deck before anything is drawn at random, and the
// rewards are checked against the finished heap. lockWater compares the covers as the layout lists
// them, so it has to run before lockSun adds sun ids to them.
void Dealer::dealAll() {
    makeDeck();
    layTable();
    drawOpen();
    dealRanks();
    lockWater();
    lockSun();
    dealHeap();
    drawRewards();
}

Deal dealHole(const HoleLayout& hole, bool guided, const Random& random, Frame frame) {
    Dealer dealer(hole, guided, random, frame);
    dealer.dealAll();
    return dealer.deal();
}

// Built in code order, Spades first, which decides the suit a fixed rank gets in layTable.
void Dealer::makeDeck() {
    deck_.clear();
    for (int32_t code = 1; code <= kDeckSize; ++code) {
        GameCard card(code);
        card.setMyId(code);
        deck_.push_back(card);
    }
}

void Dealer::layTable() {
    const int32_t levelId = hole_.levelId;
    auto& deck = deck_;
    auto& d = deal_;
    // The layout is drawn for 1024 x 720 and is centred in the frame: a width of 1280 shifts x by
    // 128.
    const float xOffset = (frame_.width - 1024.f) / 2.f;
    const float yOffset = (frame_.height - 720.f) / 2.f;
    for (const LayoutCard& row : hole_.cards) {
        GameCard card;
        card.setMyPositionX(xOffset + static_cast<float>(static_cast<int>(row.x)));
        // Flips y, which the layout counts from the top: with height 800 the offset is 40, and row
        // y 200 lands at 800 - 40 - 200 = 560. Fractions are cut off.
        card.setMyPositionY(static_cast<float>(
            static_cast<int>((frame_.height - yOffset) - static_cast<float>(static_cast<int>(row.y)))));
        card.setMyZOrder(static_cast<int>(static_cast<double>(row.depth) + 10.0));
        card.setMyId(row.id);
        card.setMyRotation(row.rotation);
        card.setMyFaceUp(row.faceUp);
        card.setMyCovers(row.covers);
        card.setMyCardType(row.type);
        card.setMyGlares(row.glares);
        if (const int rank = row.fixedRank; rank != 0) {
            card.number = rank;
            // Takes the first card of that rank in code order, so two fixed fives become the Five
            // of Spades and the Five of Hearts. Erasing it keeps the same card from being dealt
            // again.
            auto it = std::find_if(deck.begin(), deck.end(),
                                   [rank](const GameCard& c) { return c.number == rank; });
            if (it != deck.end()) {
                card.color = it->color;
                deck.erase(it);
            } else {
                ENG_LOGW(kTag,
                         "level %d card %d: no card of rank %d is left in the deck; the card has no suit",
                         levelId, row.id, rank);
                // A fifth card of one rank ends here: it keeps its rank but has no suit, and
                // nothing leaves the deck.
                card.color = CardColor::NoColor;
            }
            // Noted even when the deck had no such card; a non-empty list turns on the table check
            // in dealRanks.
            fixedRanks_.push_back(rank);
        }
        d.table.push_back(card);
    }
}

void Dealer::drawOpen() {
    const int32_t levelId = hole_.levelId;
    auto& deck = deck_;
    auto& d = deal_;
    const int p = static_cast<int>(deck.size());
    // An empty deck would make the % below divide by zero; the open card keeps its default state.
    if (p < 1) {
        ENG_LOGW(kTag, "level %d leaves no card for the open card", levelId);
        return;
    }
    int i = static_cast<int>(random_() % p);
    const int want = hole_.guideRank;
    // Only a guided run steers the open card, and a guide rank of 0 asks for none.
    if (guided_ && want != 0) {
        const bool present =
            std::any_of(deck.begin(), deck.end(), [want](const GameCard& c) { return c.number == want; });
        if (!present) {
            d.guideRankMissing = true;
            ENG_LOGW(kTag,
                     "level %d: the guided open card should be of rank %d, but none is left; a card of rank "
                     "%d opens",
                     levelId, want, deck[static_cast<size_t>(i)].number);
        } else {
            int tries = 0;
            // Redraws until the rank comes up, which keeps its suits equally likely; with four
            // such cards among 52 one draw in 13 hits. After the last try the first card of that
            // rank is taken, so the search above for one must have succeeded.
            while (deck[static_cast<size_t>(i)].number != want && ++tries < kMaxRedraws)
                i = static_cast<int>(random_() % p);
            if (deck[static_cast<size_t>(i)].number != want)
                i = static_cast<int>(std::find_if(deck.begin(), deck.end(),
                                                  [want](const GameCard& c) { return c.number == want; }) -
                                     deck.begin());
        }
    }
    d.open = deck[static_cast<size_t>(i)];
    d.open.setMyCardArea(CardArea::CompareArea);
    d.open.setMyFaceUp(true);
    // Taken out of the deck so that neither the table nor the heap gets the same card.
    deck.erase(deck.begin() + i);
}

void Dealer::dealRanks() {
    const int32_t levelId = hole_.levelId;
    auto& deck = deck_;
    auto& d = deal_;
    for (auto& card : d.table) {
        card.setMyCardArea(CardArea::GameArea);
        // Wedges take no card from the deck and no random number. With rank -1 they have no card
        // code, in spite of the suit.
        if (card.getMyCardType() == CardType::EarthKeyCard) {
            card.number = -1;
            card.color = CardColor::Hearts;
            continue;
        }
        // Drawn before the fixed rank test, so a fixed card uses up a number too. Moving it below
        // the test would change the cards after it for the same deal number.
        const long r = random_();
        if (card.number > 0) continue;
        if (deck.empty()) {
            ENG_LOGW(kTag, "level %d: the deck is used up; card %d gets no rank", levelId, card.getMyId());
            continue;
        }
        size_t pick = static_cast<size_t>(r) % deck.size();
        // Without fixed ranks this block is skipped and each card dealt here costs exactly one
        // random number.
        if (!fixedRanks_.empty()) {
            auto dealt = [&d](const GameCard& c) {
                return std::any_of(d.table.begin(), d.table.end(),
                                   [&c](const GameCard& g) { return sameCard(g, c); });
            };
            int tries = 0;
            while (dealt(deck[pick]) && ++tries < kMaxRedraws)
                pick = static_cast<size_t>(random_()) % deck.size();
            // Out of tries: the first deck card not on the table is used, or the last pick stands
            // if there is none.
            if (dealt(deck[pick])) {
                auto free =
                    std::find_if(deck.begin(), deck.end(), [&dealt](const GameCard& c) { return !dealt(c); });
                if (free != deck.end()) pick = static_cast<size_t>(free - deck.begin());
                ENG_LOGW(kTag, "level %d: card %d could not be dealt a card not on the table yet", levelId,
                         card.getMyId());
            }
        }
        // Only rank and suit are copied; id, place, type and covers are the layout's.
        card.number = deck[pick].number;
        card.color = deck[pick].color;
        deck.erase(deck.begin() + static_cast<std::ptrdiff_t>(pick));
    }
}

// Locks the cards that lie under all water cards and nothing else. With water cards 4 and 7,
// covers {7, 4} lock a card, while {4} or {4, 7, 9} do not.
void Dealer::lockWater() {
    auto& d = deal_;
    std::vector<int32_t> water;
    for (const auto& c : d.table)
        if (c.getMyCardType() == CardType::WaterCard) water.push_back(c.getMyId());
    // Without this, a card with an empty covers list would equal the empty water list and be
    // locked.
    if (water.empty()) return;
    for (auto& card : d.table)
        if (sameIds(card.getMyCovers(), water)) card.setMyCardType(CardType::WaterLockCard);
}

void Dealer::lockSun() {
    auto& d = deal_;
    for (size_t s = 0; s < d.table.size(); ++s) {
        // Reads the type as it is now: a sun card that an earlier sun's glare reached has already
        // become a SunLockCard and is passed over.
        if (d.table[s].getMyCardType() != CardType::SunCard) continue;
        // A copy, because the loop below changes cards of the same table.
        const GameCard sun = d.table[s];
        const std::vector<int32_t> glares = sun.getMyGlares();
        for (auto& card : d.table) {
            if (std::find(glares.begin(), glares.end(), card.getMyId()) == glares.end()) continue;
            card.setMyCardType(CardType::SunLockCard);
            std::vector<int32_t> covers = card.getMyCovers();
            // The sun counts as one more card on top: covers {3} under sun 12 become {3, 12}. The
            // card state refresh relies on this when it takes a covered count of 1 to mean that
            // only the sun is left.
            covers.push_back(sun.getMyId());
            card.setMyCovers(covers);
            // A sun still face down casts no glare yet; the refresh puts it on when the sun turns
            // up.
            if (sun.getMyFaceUp()) card.setMyIsSunLight(true);
        }
    }
}

// Moves the rest of the deck to the heap in random order, one random number per card. With 20
// ranked table cards and the open card gone, 31 of 52 are left.
void Dealer::dealHeap() {
    auto& deck = deck_;
    while (!deck.empty()) {
        const size_t i = static_cast<size_t>(random_()) % deck.size();
        GameCard card = deck[i];
        card.setMyCardArea(CardArea::HeapArea);
        deal_.heap.push_back(card);
        deck.erase(deck.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Dealer::drawRewards() {
    const int32_t levelId = hole_.levelId;
    auto& d = deal_;
    // Compares rank and suit, not ids.
    auto inHeap = [&d](int code) {
        const BaseCard c = BaseCard::convertIntToCard(code);
        return std::any_of(d.heap.begin(), d.heap.end(), [&c](const GameCard& h) { return sameCard(h, c); });
    };
    // These ids follow the deck's 1 to 52, so a reward can be told from a deck card of the same
    // rank and suit.
    for (int id = 53; id <= 55; ++id) {
        int code = static_cast<int>(random_() % kDeckSize) + 1;
        int tries = 0;
        while (inHeap(code) && ++tries < kMaxRedraws) code = static_cast<int>(random_() % kDeckSize) + 1;
        if (inHeap(code)) {
            // The heap holds every card: take the next code that is not in it, else keep the draw.
            const int drawn = code;
            // Wraps at the end of the deck: from code 51 the steps try 52, then 1, 2 and so on, up
            // to the 51 other codes.
            for (int step = 1; step < kDeckSize && inHeap(code); ++step)
                code = (drawn - 1 + step) % kDeckSize + 1;
            ENG_LOGW(kTag, "level %d: no reward card outside the heap was drawn; card code %d is used",
                     levelId, code);
        }
        GameCard card(code);
        card.setMyId(id);
        card.setMyCardArea(CardArea::RewardArea);
        d.rewards.push_back(card);
    }
}

}  // namespace rules
