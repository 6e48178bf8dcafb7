/*
 * Turns table rows into a hole layout, deals it from a seed and measures how well the deal can be
 * played. readHole() feeds dealHole(), whose Deal is compiled by Rules into a fixed Board and a
 * small Position that is copied for each move tried. Search, House and Play all move through the
 * same Rules, so they agree on what a tap or a draw does. analyseHole() runs the first two over a
 * range of seeds and sums up the results. Dealing uses the global lrand48 state, so the order and
 * number of draws decide the cards.
 */
#include "HoleSolver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "common/DataTableCSV.h"
#include "common/TableColumns.h"

namespace holesolver {

namespace {

// A row shorter than the column asked for yields an empty value. That value is static because a
// reference to it is returned.
const CSVValue& cell(const CSVRow& row, size_t column) {
    static const CSVValue kEmpty;
    return column < row.size() ? row[column] : kEmpty;
}

}  // namespace

// Level 12 gives key 1203 for n = 3 and 12100 for n = 100: padding stops at two digits.
uint64_t cardRowKey(int32_t levelId, int32_t n) {
    std::string digits = std::to_string(levelId);
    std::string number = std::to_string(n);
    if (number.size() < 2) number.insert(0, 2 - number.size(), '0');
    return std::stoull(digits + number);
}

// Empty tokens are skipped, so "3~~7" gives 3 and 7. A leading -1 empties the whole list, whatever
// follows it.
std::vector<int32_t> parseIdList(std::string_view text) {
    std::vector<int32_t> ids;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('~', start);
        if (end == std::string_view::npos) end = text.size();
        std::string token(text.substr(start, end - start));
        if (!token.empty()) ids.push_back(static_cast<int32_t>(std::strtol(token.c_str(), nullptr, 10)));
        // When no separator is left, end is the text size and this steps past it, which ends the
        // loop.
        start = end + 1;
    }
    if (!ids.empty() && ids.front() == -1) ids.clear();
    return ids;
}

HoleLayout readHole(const DataTableCSV& levels, const DataTableCSV& cards, int32_t levelId) {
    HoleLayout hole;
    hole.levelId = levelId;
    const CSVRow& level = levels.getDataRow(static_cast<uint64_t>(static_cast<int64_t>(levelId)));
    hole.hasLevelRow = !level.empty();
    hole.par = cell(level, LevelColumn::kPar).asInt();
    hole.guideRank = cell(level, LevelColumn::kGuideRank).asInt();
    hole.tutorial = cell(level, LevelColumn::kTutorial).asInt();
    hole.name = std::string(cell(level, LevelColumn::kName).asString());
    // Card rows are numbered from 1 without gaps; a row after a missing number is not read.
    for (int32_t n = 1;; ++n) {
        const CSVRow& row = cards.getDataRow(cardRowKey(levelId, n));
        if (row.empty()) break;
        LayoutCard c;
        c.columns = row.size();
        c.id = cell(row, CardColumn::kId).asInt();
        c.faceUp = cell(row, CardColumn::kFaceUp).asInt() != 0;
        c.covers = parseIdList(cell(row, CardColumn::kCovers).asString());
        c.fixedRank = cell(row, CardColumn::kRank).asInt();
        c.x = static_cast<float>(cell(row, CardColumn::kX).asFloat());
        c.y = static_cast<float>(cell(row, CardColumn::kY).asFloat());
        c.depth = static_cast<float>(cell(row, CardColumn::kDepth).asFloat());
        c.rotation = static_cast<float>(cell(row, CardColumn::kRotation).asFloat());
        c.typeLetter = std::string(cell(row, CardColumn::kType).asString());
        c.type = cardTypeFromLetter(c.typeLetter);
        c.glares = parseIdList(cell(row, CardColumn::kGlares).asString());
        // An id of 0 in the glare column names no card.
        std::erase_if(c.glares, [](int32_t id) { return id == 0; });
        hole.cards.push_back(std::move(c));
    }
    return hole;
}

std::vector<Course> readCourses(const DataTableCSV& chapters) {
    std::vector<Course> courses;
    for (uint64_t key : chapters.getKeys()) {
        // Key 10001 is course 1. The upper bound keeps the key within int32_t for the course
        // number.
        if (key < 10001 || key > 0x7fffffffu) continue;
        const CSVRow& row = chapters.getDataRow(key);
        Course c;
        c.number = static_cast<int32_t>(key - 10000);
        c.name = std::string(cell(row, ChapterColumn::kName).asString());
        c.present = cell(row, ChapterColumn::kPresent).asInt() != 0;
        c.star2 = cell(row, ChapterColumn::kStar2).asInt() - cell(row, ChapterColumn::kStarBase).asInt();
        c.star3 = cell(row, ChapterColumn::kStar3).asInt() - cell(row, ChapterColumn::kStarBase).asInt();
        c.holes = parseIdList(cell(row, ChapterColumn::kHoleIds).asString());
        courses.push_back(std::move(c));
    }
    return courses;
}

// ---------------------------------------------------------------------------------------------
// Dealing

namespace {

// Order does not matter. The ids within a list are taken to be distinct, since only the sizes and
// membership are compared. Two empty lists are equal.
bool sameSet(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
    if (a.size() != b.size()) return false;
    return std::all_of(a.begin(), a.end(),
                       [&](int32_t id) { return std::find(b.begin(), b.end(), id) != b.end(); });
}

// Uses up one lrand48 value; size must not be 0.
size_t pick(size_t size) {
    return static_cast<size_t>(lrand48()) % size;
}

}  // namespace

// Works in a fixed order: fixed ranks, open card, remaining tableau ranks, locks, heap. Moving a
// step that draws random numbers, or adding a draw, changes the cards of every later step for the
// same seed. On a refusal `out` is left partly filled.
bool dealHole(const HoleLayout& hole, long seed, bool guided, Deal& out) {
    out = Deal{};
    srand48(seed);
    std::vector<BaseCard> deck;
    for (int32_t code = 1; code <= 52; ++code) deck.push_back(BaseCard::convertIntToCard(code));

    std::vector<int32_t> fixedRanks;
    for (const LayoutCard& row : hole.cards) {
        DealtCard c;
        c.id = row.id;
        c.faceUp = row.faceUp;
        c.covers = row.covers;
        c.type = row.type;
        c.glares = row.glares;
        if (row.fixedRank != 0) {
            // The first card of that rank leaves the deck, so it cannot be dealt again. Once all
            // four are gone, a fifth card of the rank gets no colour and takes nothing from the
            // deck.
            auto it = std::find_if(deck.begin(), deck.end(),
                                   [&](const BaseCard& b) { return b.number == row.fixedRank; });
            if (it != deck.end()) {
                c.card = *it;
                deck.erase(it);
            } else {
                c.card = BaseCard(row.fixedRank, CardColor::NoColor);
            }
            fixedRanks.push_back(row.fixedRank);
        }
        out.table.push_back(std::move(c));
    }

    // The first open card.
    const size_t p = deck.size();
    if (p >= 1 && p <= 52) {
        size_t i = pick(p);
        if (guided && hole.guideRank != 0) {
            // Fixed ranks may have used up the guide rank. Without this check the loop below would
            // not end, as it draws again until the rank comes up.
            if (std::none_of(deck.begin(), deck.end(),
                             [&](const BaseCard& b) { return b.number == hole.guideRank; }))
                return false;
            while (deck[i].number != hole.guideRank) i = pick(p);
        }
        out.open = deck[i];
        deck.erase(deck.begin() + static_cast<long>(i));
    }

    // Ranks of the tableau cards that the layout leaves open.
    for (DealtCard& c : out.table) {
        // A wedge takes neither a card from the deck nor a random number.
        if (c.type == CardType::EarthKeyCard) {
            c.card = BaseCard(-1, CardColor::Hearts);
            continue;
        }
        // Drawn before the test on the next line, so a card with a fixed rank uses up a value too
        // and the cards after it depend on that.
        const size_t r = static_cast<size_t>(lrand48());
        if (c.card.number > 0 || deck.empty()) continue;
        size_t i = r % deck.size();
        // Only layouts with fixed ranks draw again when the card equals one on the table, and each
        // new try uses one more random value.
        if (!fixedRanks.empty()) {
            auto taken = [&](const BaseCard& b) {
                return std::any_of(out.table.begin(), out.table.end(),
                                   [&](const DealtCard& t) { return t.card == b; });
            };
            while (taken(deck[i])) i = pick(deck.size());
        }
        c.card = deck[i];
        deck.erase(deck.begin() + static_cast<long>(i));
    }

    // Water locks: cards covered exactly by all the water cards.
    std::vector<int32_t> waterIds;
    for (const DealtCard& c : out.table)
        if (c.type == CardType::WaterCard) waterIds.push_back(c.id);
    // Without water cards the empty list would match each uncovered card and turn it into a lock.
    // This step must also come before the sun step, which adds ids to covers and would spoil the
    // match.
    if (!waterIds.empty())
        for (DealtCard& c : out.table)
            if (sameSet(c.covers, waterIds)) c.type = CardType::WaterLockCard;

    // Sun locks: the glare counts as one more cover.
    for (size_t s = 0; s < out.table.size(); ++s) {
        if (out.table[s].type != CardType::SunCard) continue;
        // A copy, so that changes to the table in the loop below cannot alter the sun being read.
        const DealtCard sun = out.table[s];
        for (DealtCard& c : out.table) {
            if (std::find(sun.glares.begin(), sun.glares.end(), c.id) == sun.glares.end()) continue;
            c.type = CardType::SunLockCard;
            // A card covered by 3 and reached by sun 9 now has covers 3 and 9, so it counts as
            // fully uncovered only when both are gone. The light itself is on from the start only
            // if the sun is dealt face up.
            c.covers.push_back(sun.id);
            if (sun.faceUp) c.sunLight = true;
        }
    }

    // The rest of the deck goes to the heap in random order; the card picked last lies on top and
    // is drawn first.
    while (!deck.empty()) {
        const size_t i = pick(deck.size());
        out.heap.push_back(deck[i]);
        deck.erase(deck.begin() + static_cast<long>(i));
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Play

namespace {

// Everything about a deal that play does not change.
struct Board {
    int n = 0;
    std::array<int8_t, kMaxTableCards> rank{};
    std::array<std::vector<int>, kMaxTableCards> covers;  // indices
    std::array<std::vector<int>, kMaxTableCards> glares;  // indices
    std::vector<int8_t> heap;                             // ranks, last on top
};

// A position of play: what is on the table and how it lies, the open card, the top of the pile of
// former open cards (all that ever comes back from it) and how much of the heap is drawn.
struct Position {
    // Bit i of each set stands for the i-th card of the deal's table, which is why a tableau is
    // limited to 64 cards.
    uint64_t onTable = 0, faceUp = 0, touchable = 0, sunLight = 0;
    std::array<CardType, kMaxTableCards> type{};
    int8_t open = 0;
    int8_t pileTop = 0;  // 0: no former open card yet
    uint8_t drawn = 0;

    bool has(uint64_t set, int i) const { return (set >> i) & 1u; }
    int left() const { return std::popcount(onTable); }
};

// The 64-bit one is needed: shifting a plain int this far would be undefined for the higher cards.
// i must be 0 to 63.
uint64_t bit(int i) {
    return uint64_t{1} << i;
}

// Ranks form a ring: an open 13 takes 12 and 1, an open 1 takes 2 and 13. Ranks of 0 or below,
// such as a missing card or a wedge, fit nothing.
bool fits(int open, int card) {
    if (open <= 0 || card <= 0) return false;
    if ((open == 1 && card == 13) || (open == 13 && card == 1)) return true;
    return std::abs(open - card) == 1;
}

// The rules of the table over a fixed board. The methods are const and change only the Position
// passed in, so a caller can copy a position, try a move and drop it.
class Rules {
public:
    explicit Rules(const Deal& deal) {
        std::vector<int32_t> ids;
        for (const DealtCard& c : deal.table) ids.push_back(c.id);
        auto indexOf = [&](int32_t id) {
            auto it = std::find(ids.begin(), ids.end(), id);
            return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
        };
        // Cards beyond the limit are left out of play, and the loops below also drop covers and
        // glares that point to them or to unknown ids, so such ids cannot keep a card covered.
        board_.n = static_cast<int>(std::min<size_t>(deal.table.size(), kMaxTableCards));
        for (int i = 0; i < board_.n; ++i) {
            const DealtCard& c = deal.table[static_cast<size_t>(i)];
            board_.rank[static_cast<size_t>(i)] = static_cast<int8_t>(c.card.number);
            for (int32_t id : c.covers)
                if (int k = indexOf(id); k >= 0 && k < board_.n)
                    board_.covers[static_cast<size_t>(i)].push_back(k);
            for (int32_t id : c.glares)
                if (int k = indexOf(id); k >= 0 && k < board_.n)
                    board_.glares[static_cast<size_t>(i)].push_back(k);
            start_.onTable |= bit(i);
            if (c.faceUp) start_.faceUp |= bit(i);
            if (c.sunLight) start_.sunLight |= bit(i);
            start_.type[static_cast<size_t>(i)] = c.type;
        }
        for (const BaseCard& b : deal.heap) board_.heap.push_back(static_cast<int8_t>(b.number));
        start_.open = static_cast<int8_t>(deal.open.number);
        // The first refresh makes the cards that start uncovered touchable; without it no tap
        // would be taken.
        refresh(start_);
    }

    const Position& start() const { return start_; }
    const Board& board() const { return board_; }
    bool heapLeft(const Position& p) const { return p.drawn < board_.heap.size(); }

    // The card state refresh, in layout order.
    void refresh(Position& p) const {
        // One pass in layout order, so a change made for one card is seen by later cards but not
        // by earlier ones. A wedge turned up at index 2 holds back an earth lock at index 5 in the
        // same pass, while one at index 1 has already been judged.
        for (int i = 0; i < board_.n; ++i) {
            if (!p.has(p.onTable, i)) continue;
            const size_t u = static_cast<size_t>(i);
            int coveredNum = 0;
            for (int k : board_.covers[u]) coveredNum += p.has(p.onTable, k) ? 1 : 0;
            const bool covered = coveredNum > 0;
            // Only ever sets bits. A card loses touchable again through lockSun() or by leaving
            // the table.
            auto open = [&] {
                p.faceUp |= bit(i);
                p.touchable |= bit(i);
            };
            switch (p.type[u]) {
                case CardType::NormalCard:
                case CardType::WaterCard:
                case CardType::EarthKeyCard:
                case CardType::GrassCard:
                    if (!covered) open();
                    break;
                case CardType::WaterLockCard:
                    if (!covered) {
                        open();
                        p.type[u] = CardType::NormalCard;
                    }
                    break;
                case CardType::EarthLockCard:
                    // The lock becomes a normal card even while covered; a later refresh then
                    // opens it like any other.
                    if (allWedgesCollected(p)) {
                        p.type[u] = CardType::NormalCard;
                        if (!covered) open();
                    }
                    break;
                case CardType::SunCard:
                    if (!covered) {
                        p.faceUp |= bit(i);
                        // Repeated at each refresh while the sun lies open, but cards already in
                        // the light are skipped. Covered cards later in this pass are then judged
                        // as sun locks.
                        lockSun(p, i);
                        p.touchable |= bit(i);
                    }
                    break;
                case CardType::SunLockCard:
                    // With the light off, one remaining cover is enough, because dealing counts
                    // the sun itself as a cover. With covers 3 and a face-down sun 9, the card
                    // opens once 3 is gone. With the light on, the count must reach 0.
                    if (!covered || ((coveredNum == 1 || p.has(p.faceUp, i)) && !p.has(p.sunLight, i)))
                        open();
                    break;
                case CardType::ClubCard:
                    break;
            }
        }
    }

    // Only wedges lying face up count; one still face down does not hold the earth locks.
    bool allWedgesCollected(const Position& p) const {
        for (int i = 0; i < board_.n; ++i)
            if (p.has(p.onTable, i) && p.has(p.faceUp, i) &&
                p.type[static_cast<size_t>(i)] == CardType::EarthKeyCard)
                return false;
        return true;
    }

    // Puts the light on cards the sun reaches and takes away their touch. They stay face up if
    // they were, which lets tap() free them when the sun is played.
    void lockSun(Position& p, int sun) const {
        for (int g : board_.glares[static_cast<size_t>(sun)]) {
            if (!p.has(p.onTable, g) || p.has(p.sunLight, g)) continue;
            p.type[static_cast<size_t>(g)] = CardType::SunLockCard;
            p.sunLight |= bit(g);
            p.touchable &= ~bit(g);
        }
    }

    // What a tap on card i does; false when it is refused.
    bool tap(Position& p, int i) const {
        if (!p.has(p.onTable, i) || !p.has(p.touchable, i)) return false;
        const size_t u = static_cast<size_t>(i);
        const int rank = board_.rank[u];  // NOLINT(bugprone-signed-char-misuse): a rank, 0 to 13
        switch (p.type[u]) {
            case CardType::ClubCard:
                return false;  // the solver plays without clubs
            case CardType::EarthKeyCard:
                // The open card and the pile stay as they are, but cards under the wedge and earth
                // locks may open.
                remove(p, i);
                refresh(p);
                return true;
            case CardType::GrassCard:
                if (!fits(p.open, rank)) return false;
                // No refresh is needed, as the card stays on the table and goes on covering what
                // it covered.
                clearRough(p, i);
                return true;
            case CardType::SunCard:
                if (!fits(p.open, rank)) return false;
                // Done before play(), so that its refresh sees these cards as normal ones. Those
                // already face up can be touched at once; the others open when nothing covers
                // them.
                for (int g : board_.glares[u]) {
                    if (!p.has(p.onTable, g)) continue;
                    p.sunLight &= ~bit(g);
                    if (p.has(p.faceUp, g)) p.touchable |= bit(g);
                    p.type[static_cast<size_t>(g)] = CardType::NormalCard;
                }
                play(p, i);
                return true;
            default:
                if (!fits(p.open, rank)) return false;
                play(p, i);
                return true;
        }
    }

    bool draw(Position& p) const {
        if (!heapLeft(p)) return false;
        p.pileTop = p.open;
        // The heap itself is not changed, only the count: of 10 cards, the first draw takes index
        // 9 and the fourth index 6.
        p.open = board_.heap[board_.heap.size() - 1 - p.drawn];
        ++p.drawn;
        return true;
    }

    // Whether a tap on card i would be taken (without doing it).
    bool canTap(const Position& p, int i) const {
        if (!p.has(p.onTable, i) || !p.has(p.touchable, i)) return false;
        const CardType t = p.type[static_cast<size_t>(i)];
        if (t == CardType::ClubCard) return false;
        if (t == CardType::EarthKeyCard) return true;
        return fits(p.open, board_.rank[static_cast<size_t>(i)]);
    }

private:
    // The face-up bit stays set, so counts of face-up cards must be masked with onTable.
    static void remove(Position& p, int i) {
        p.onTable &= ~bit(i);
        p.touchable &= ~bit(i);
    }

    void play(Position& p, int i) const {
        remove(p, i);
        // The old open card must be saved before it is replaced. The refresh comes last because it
        // needs the card gone from the table.
        p.pileTop = p.open;
        p.open = board_.rank[static_cast<size_t>(i)];
        refresh(p);
    }

    // The open card is spent on the rough; the most recent former open card comes back, or the
    // heap gives the next one. The rough card stays, now a normal card.
    void clearRough(Position& p, int i) const {
        p.type[static_cast<size_t>(i)] = CardType::NormalCard;
        if (p.pileTop != 0) {
            // With open 5 and former 9, the open card becomes 9 and the 5 goes to the pile. With
            // neither a former card nor a heap, the open card stays.
            std::swap(p.open, p.pileTop);
        } else if (heapLeft(p)) {
            draw(p);
        }
    }

    // Declared before start_, which is filled with bits that index into it.
    Board board_;
    Position start_;
};

// Mixes in FNV-1a manner the parts of a position that play can change. Ranks, covers and heap
// order are fixed for a deal and left out, so hashes are comparable only within one deal.
uint64_t hashPosition(const Position& p, int n) {
    uint64_t h = 14695981039346656037ull;
    auto mix = [&](uint64_t v) {
        for (int k = 0; k < 8; ++k) {
            h = (h ^ (v & 0xffu)) * 1099511628211ull;
            v >>= 8;
        }
    };
    mix(p.onTable);
    mix(p.faceUp);
    mix(p.touchable);
    mix(p.sunLight);
    mix(static_cast<uint64_t>(static_cast<uint8_t>(p.open)) |
        static_cast<uint64_t>(static_cast<uint8_t>(p.pileTop)) << 8 | static_cast<uint64_t>(p.drawn) << 16);
    // Types of cards that have left the table no longer affect play, so they are not mixed in.
    for (int i = 0; i < n; ++i)
        if (p.has(p.onTable, i))
            h = (h ^ static_cast<uint64_t>(p.type[static_cast<size_t>(i)])) * 1099511628211ull;
    return h;
}

// Depth-first search with one memo, budget and best result for the whole run, so an object serves
// for a single run(). The depth is bounded, because each move draws a card, removes one or turns a
// rough into a normal card.
class Search {
public:
    Search(const Rules& rules, long budget) : rules_(rules), budget_(budget) {}

    PlayResult run() {
        best_ = rules_.start().left();
        visit(rules_.start());
        // A line that clears the table also counts as complete, although positions may remain
        // unvisited: nothing beats 0.
        PlayResult r{best_, !stopped_, nodes_, {}};
        r.line = line_;
        return r;
    }

private:
    void visit(const Position& p) {
        if (best_ == 0 || stopped_) return;
        // Checked before counting, so reaching a position again by another order of moves costs
        // none of the budget.
        if (!seen_.insert(hashPosition(p, rules_.board().n)).second) return;
        if (++nodes_ > budget_) {
            stopped_ = true;
            return;
        }
        // Strictly fewer, so the first line found for a given count is kept.
        if (p.left() < best_) {
            best_ = p.left();
            line_ = path_;
        }
        // Plays first, those that turn up more cards first; the draw last.
        struct Move {
            Position next;
            int score;
            int index;
        };
        std::vector<Move> moves;
        for (int i = 0; i < rules_.board().n; ++i) {
            if (!rules_.canTap(p, i)) continue;
            Position q = p;
            if (!rules_.tap(q, i)) continue;
            // The score is the change in face-up cards on the table. A play that turns up two
            // cards scores 1, since the card played is lost; one that turns up none scores -1.
            moves.push_back(
                {q, std::popcount(q.faceUp & q.onTable) - std::popcount(p.faceUp & p.onTable), i});
        }
        // Stable, so equal scores keep layout order and the same deal gives the same line. Good
        // plays first matter because the budget may run out.
        std::stable_sort(moves.begin(), moves.end(),
                         [](const Move& a, const Move& b) { return a.score > b.score; });
        for (const Move& m : moves) {
            // path_ holds the moves that lead to the position being visited, so each push needs
            // its pop after the visit.
            path_.push_back(m.index);
            visit(m.next);
            path_.pop_back();
        }
        // Drawing is tried even when cards fit, as holding back a play can leave fewer cards in
        // the end.
        Position q = p;
        if (rules_.draw(q)) {
            path_.push_back(-1);
            visit(q);
            path_.pop_back();
        }
    }

    const Rules& rules_;
    long budget_;
    long nodes_ = 0;
    bool stopped_ = false;
    int best_ = 0;
    std::unordered_set<uint64_t> seen_;
    std::vector<int> path_, line_;  // table indices, -1 for a draw
};

// The house player: sees the face-up cards and plays the move that opens the longest run among
// them, then the one that turns up most cards; collects wedges at once; clears a rough only when
// nothing else fits; draws when nothing fits at all.
class House {
public:
    explicit House(const Rules& rules) : rules_(rules) {}

    int run() {
        Position p = rules_.start();
        // A cap only: each turn draws, removes a card or clears a rough, so both the table and the
        // heap run out long before.
        for (int guard = 0; guard < 1000; ++guard) {
            const int n = rules_.board().n;
            int wedge = -1, bestPlay = -1, rough = -1;
            int bestRun = -1, bestTurned = -1;
            for (int i = 0; i < n; ++i) {
                if (!rules_.canTap(p, i)) continue;
                const CardType t = p.type[static_cast<size_t>(i)];
                if (t == CardType::EarthKeyCard) {
                    wedge = i;
                    break;
                }
                if (t == CardType::GrassCard) {
                    // Only the first rough in layout order is kept as the fallback.
                    if (rough < 0) rough = i;
                    continue;
                }
                Position q = p;
                rules_.tap(q, i);
                // The mask is taken before the play, so cards this play turns up do not count
                // towards the run. Looking 6 plays further makes 7 the highest value.
                const int run = 1 + longestRun(q, p.faceUp & p.onTable, 6);
                const int turned = std::popcount(q.faceUp & q.onTable & ~p.faceUp);
                // On a full tie the card earlier in the layout stays chosen.
                if (run > bestRun || (run == bestRun && turned > bestTurned)) {
                    bestRun = run;
                    bestTurned = turned;
                    bestPlay = i;
                }
            }
            const int choice = wedge >= 0 ? wedge : bestPlay >= 0 ? bestPlay : rough;
            if (choice >= 0) {
                rules_.tap(p, choice);
            } else if (!rules_.draw(p)) {
                break;
            }
            if (p.onTable == 0) break;
        }
        return p.left();
    }

private:
    // Longest run of plays among the cards in `seen` (the cards the player saw face up).
    int longestRun(const Position& p, uint64_t seen, int depth) const {
        if (depth == 0) return 0;
        int best = 0;
        for (int i = 0; i < rules_.board().n; ++i) {
            // A card seen face up but still blocked can join the run once the plays before it have
            // freed it.
            if (!((seen >> i) & 1u) || !rules_.canTap(p, i)) continue;
            const CardType t = p.type[static_cast<size_t>(i)];
            // Roughs and wedges do not lengthen a run, because tapping them does not put the card
            // on the open pile.
            if (t == CardType::GrassCard || t == CardType::EarthKeyCard) continue;
            Position q = p;
            rules_.tap(q, i);
            best = std::max(best, 1 + longestRun(q, seen, depth - 1));
        }
        return best;
    }

    const Rules& rules_;
};

// Takes a copy to sort. An even count gives the mean of the middle two: 1, 2, 3, 4 gives 2.5.
double median(std::vector<int> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 == 1 ? v[m] : (v[m - 1] + v[m]) / 2.0;
}

}  // namespace

// Holds the changing position next to its rules and maps card ids to the indices that Rules works
// with.
struct Play::Impl {
    explicit Impl(const Deal& deal) : rules(deal), position(rules.start()) {
        for (const DealtCard& c : deal.table) ids.push_back(c.id);
    }
    int index(int32_t id) const {
        // An id that is unknown or lies beyond the cards in play gives -1, which callers must test
        // before using it as a bit or an index.
        auto it = std::find(ids.begin(), ids.end(), id);
        return it == ids.end() || it - ids.begin() >= rules.board().n ? -1
                                                                      : static_cast<int>(it - ids.begin());
    }
    Rules rules;
    Position position;
    std::vector<int32_t> ids;
};

// The object owns impl_ and frees it in the destructor; copying is deleted, so it is freed once.
Play::Play(const Deal& deal) : impl_(new Impl(deal)) {}
Play::~Play() {
    delete impl_;
}

bool Play::tap(int32_t id) {
    const int i = impl_->index(id);
    return i >= 0 && impl_->rules.tap(impl_->position, i);
}
bool Play::draw() {
    return impl_->rules.draw(impl_->position);
}
int Play::openRank() const {
    return impl_->position.open;
}
int Play::cardsLeft() const {
    return impl_->position.left();
}
int Play::heapLeft() const {
    return static_cast<int>(impl_->rules.board().heap.size()) - impl_->position.drawn;
}
bool Play::onTable(int32_t id) const {
    const int i = impl_->index(id);
    return i >= 0 && impl_->position.has(impl_->position.onTable, i);
}
// Stays true for a card that has been collected after lying face up; ask onTable() to know whether
// it is still there.
bool Play::faceUp(int32_t id) const {
    const int i = impl_->index(id);
    return i >= 0 && impl_->position.has(impl_->position.faceUp, i);
}
bool Play::touchable(int32_t id) const {
    const int i = impl_->index(id);
    return i >= 0 && impl_->position.has(impl_->position.touchable, i);
}
// An unknown id answers NormalCard, the same as a real normal card.
CardType Play::type(int32_t id) const {
    const int i = impl_->index(id);
    return i >= 0 ? impl_->position.type[static_cast<size_t>(i)] : CardType::NormalCard;
}

PlayResult searchBest(const Deal& deal, long nodeBudget) {
    Rules rules(deal);
    PlayResult r = Search(rules, nodeBudget).run();
    for (int32_t& m : r.line) m = m < 0 ? kDrawMove : deal.table[static_cast<size_t>(m)].id;
    return r;
}

int playHouse(const Deal& deal) {
    Rules rules(deal);
    return House(rules).run();
}

// Halves round away from zero: 2.5 gives 3. A median of 0 gives 1, and 8 gives 6.
int suggestPar(double medianHouse) {
    return std::clamp(static_cast<int>(std::lround(medianHouse)), 1, 6);
}

HoleReport analyseHole(const HoleLayout& hole, int seeds, long nodeBudget) {
    HoleReport r;
    r.levelId = hole.levelId;
    r.cards = static_cast<int>(hole.cards.size());
    const bool guided = hole.tutorial != 0 && hole.guideRank != 0;
    for (int s = 1; s <= seeds; ++s) {
        Deal deal;
        // A refusal depends on the layout and not on the seed, so it hits all seeds alike. The
        // report then has 0 seeds, medians of 0 and a suggested par of 1.
        if (!dealHole(hole, s, guided, deal)) continue;
        ++r.seeds;
        const PlayResult best = searchBest(deal, nodeBudget);
        const int house = playHouse(deal);
        r.best.push_back(best.cardsLeft);
        r.house.push_back(house);
        if (best.cardsLeft == 0) {
            ++r.clearedSeeds;
            // Seeds start at 1, so 0 can mean that none has been cleared yet.
            if (r.firstClearedSeed == 0) {
                r.firstClearedSeed = s;
                r.firstClearedLine = best.line;
            }
        }
        if (house == 0) ++r.houseClearedSeeds;
        // For such a seed the best count is only what was found within the budget, and fewer cards
        // may be possible.
        if (!best.complete) ++r.incompleteSeeds;
    }
    r.medianBest = median(r.best);
    r.medianHouse = median(r.house);
    r.suggestedPar = suggestPar(r.medianHouse);
    return r;
}

}  // namespace holesolver
