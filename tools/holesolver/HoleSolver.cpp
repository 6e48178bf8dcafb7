/*
 * Turns chapter rows into courses and measures how hard a hole is by playing numbered deals of it.
 * A deal comes from the rules model, is kept as plain Deal data, and modelOf rebuilds a fresh
 * model from it for each player, so the search and the greedy house player start from the same
 * position without sharing state. analyseHole runs the chain: deal, search, house play, then
 * medians and a par. Play exposes the same rules one move at a time, addressed by card id instead
 * of table index.
 */
#include "HoleSolver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/DataTableCSV.h"
#include "common/TableColumns.h"
#include "rules/HoleSearch.h"

namespace holesolver {

namespace {

// A row shorter than the table's header reads as empty cells instead of being indexed past its
// end. The empty value is static because a reference to it is returned.
const CSVValue& cell(const CSVRow& row, size_t column) {
    static const CSVValue kEmpty;
    return column < row.size() ? row[column] : kEmpty;
}

}  // namespace

std::vector<Course> readCourses(const DataTableCSV& chapters) {
    std::vector<Course> courses;
    for (uint64_t key : chapters.getKeys()) {
        // The upper bound keeps the key within int32_t for the cast below; key 10001 becomes
        // course 1.
        if (key < 10001 || key > 0x7fffffffu) continue;
        const CSVRow& row = chapters.getDataRow(key);
        Course c;
        c.number = static_cast<int32_t>(key - 10000);
        c.name = std::string(cell(row, ChapterColumn::kName).asString());
        c.present = cell(row, ChapterColumn::kPresent).asInt() != 0;
        // With a base of 100 and a star2 cell of 130, the threshold kept is 30.
        c.star2 = cell(row, ChapterColumn::kStar2).asInt() - cell(row, ChapterColumn::kStarBase).asInt();
        c.star3 = cell(row, ChapterColumn::kStar3).asInt() - cell(row, ChapterColumn::kStarBase).asInt();
        c.holes = parseIdList(cell(row, ChapterColumn::kHoleIds).asString());
        courses.push_back(std::move(c));
    }
    return courses;
}

// ---------------------------------------------------------------------------------------------
// Dealing: the model deals, the solver keeps a view of it to start from

bool dealHole(const HoleLayout& hole, long seed, bool guided, Deal& out) {
    // Clearing first means a reused Deal keeps no cards of an earlier call, and a refused deal
    // comes back empty.
    out = Deal{};
    const rules::Deal d = rules::dealHole(hole, guided, rules::holeRandom(seed));
    if (guided && d.guideRankMissing) return false;
    for (const GameCard& g : d.table) {
        DealtCard c;
        c.id = g.getMyId();
        c.card = BaseCard(g.number, g.color);
        c.type = g.getMyCardType();
        c.faceUp = g.getMyFaceUp();
        c.sunLight = g.getMyIsSunLight();
        c.covers = g.getMyCovers();
        c.glares = g.getMyGlares();
        out.table.push_back(std::move(c));
    }
    out.open = BaseCard(d.open.number, d.open.color);
    for (const GameCard& g : d.heap) out.heap.emplace_back(g.number, g.color);
    return true;
}

// The table keeps its order, so a card has the same index here as in deal.table. The cards are
// already dealt, so the model is given no random source.
rules::HoleModel modelOf(const Deal& deal) {
    rules::Deal d;
    for (const DealtCard& c : deal.table) {
        GameCard g(c.card.number, c.card.color);
        g.setMyId(c.id);
        g.setMyCardType(c.type);
        g.setMyFaceUp(c.faceUp);
        g.setMyIsSunLight(c.sunLight);
        g.setMyCovers(c.covers);
        g.setMyGlares(c.glares);
        d.table.push_back(g);
    }
    d.open = GameCard(deal.open.number, deal.open.color);
    d.open.setMyCardArea(CardArea::CompareArea);
    d.open.setMyFaceUp(true);
    for (const BaseCard& b : deal.heap) {
        GameCard g(b.number, b.color);
        g.setMyCardArea(CardArea::HeapArea);
        d.heap.push_back(g);
    }
    rules::ClubBag noBag;
    return rules::HoleModel(d, noBag, nullptr, {.clubCards = false, .recordUndo = false, .rewards = false});
}

namespace {

using Model = rules::HoleModel;

// Face-up tableau cards still on the table.
uint64_t upOnTable(const Model& m) {
    // Bit i stands for table index i; the second mask drops cards that have already been taken.
    return m.faceUpMask() & m.onTableMask();
}

// The house player: sees the face-up cards and plays the move that opens the longest run among
// them, then the one that turns up most cards; collects wedges at once; clears a rough only when
// nothing else fits; draws when nothing fits at all.
class House {
public:
    // The model is passed by value, so playing it to the end leaves the caller's position alone.
    // The guard caps the turns at 1000.
    int run(Model p) {
        for (int guard = 0; guard < 1000; ++guard) {
            const int n = p.tableSize();
            int wedge = -1, bestPlay = -1, rough = -1;
            int bestRun = -1, bestTurned = -1;
            // Taken before the trial taps, so the look-ahead cannot use a card that only a trial
            // turned up; such cards count in `turned` alone.
            const uint64_t seen = upOnTable(p);
            for (int i = 0; i < n; ++i) {
                if (!p.canTap(i)) continue;
                const CardType t = p.card(i).type;
                if (t == CardType::EarthKeyCard) {
                    wedge = i;
                    break;
                }
                if (t == CardType::GrassCard) {
                    if (rough < 0) rough = i;
                    continue;
                }
                Model q = p;
                q.tap(i);
                // The 1 is the tap just tried and the look-ahead adds at most 6, so a run is 1 to
                // 7. On equal runs the card that turns up more wins; on a full tie the lower index
                // stays.
                const int run = 1 + longestRun(q, seen, 6);
                const int turned = std::popcount(upOnTable(q) & ~seen);
                if (run > bestRun || (run == bestRun && turned > bestTurned)) {
                    bestRun = run;
                    bestTurned = turned;
                    bestPlay = i;
                }
            }
            const int choice = wedge >= 0 ? wedge : bestPlay >= 0 ? bestPlay : rough;
            if (choice >= 0) {
                p.tap(choice);
            } else if (!p.draw()) {
                break;
            }
            if (p.cleared()) break;
        }
        return p.remaining();
    }

private:
    // Longest run of plays among the cards in `seen` (the cards the player saw face up).
    int longestRun(const Model& p, uint64_t seen, int depth) const {
        // Each step copies the model and branches on each playable card, so the depth limit is
        // what keeps the cost bounded.
        if (depth == 0) return 0;
        int best = 0;
        for (int i = 0; i < p.tableSize(); ++i) {
            if (!((seen >> i) & 1u) || !p.canTap(i)) continue;
            const CardType t = p.card(i).type;
            if (t == CardType::GrassCard || t == CardType::EarthKeyCard) continue;
            Model q = p;
            q.tap(i);
            best = std::max(best, 1 + longestRun(q, seen, depth - 1));
        }
        return best;
    }
};

// Works on a copy, so the caller's list stays in seed order. {3, 1, 2, 6} sorts to 1, 2, 3, 6 and
// gives 2.5.
double median(std::vector<int> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 == 1 ? v[m] : (v[m - 1] + v[m]) / 2.0;
}

}  // namespace

Play::Play(const Deal& deal) : model_(modelOf(deal)) {}

bool Play::tap(int32_t id) {
    // An id that is not in the table gives a negative index and counts as a refused tap.
    const int i = model_.tableHandle(id);
    return i >= 0 && model_.tap(i);
}
bool Play::draw() {
    return model_.draw();
}
int Play::openRank() const {
    return model_.open() >= 0 ? model_.card(model_.open()).face.number : -1;
}
int Play::cardsLeft() const {
    return model_.remaining();
}
int Play::heapLeft() const {
    return static_cast<int>(model_.heap().size());
}
bool Play::onTable(int32_t id) const {
    const int i = model_.tableHandle(id);
    return i >= 0 && model_.onTable(i);
}
bool Play::faceUp(int32_t id) const {
    const int i = model_.tableHandle(id);
    return i >= 0 && model_.card(i).faceUp;
}
bool Play::touchable(int32_t id) const {
    const int i = model_.tableHandle(id);
    return i >= 0 && model_.card(i).touchable;
}
// An unknown id also answers NormalCard, so this alone does not show that the card exists.
CardType Play::type(int32_t id) const {
    const int i = model_.tableHandle(id);
    return i >= 0 ? model_.card(i).type : CardType::NormalCard;
}

PlayResult searchBest(const Deal& deal, long nodeBudget) {
    const rules::SearchResult found = rules::searchBest(modelOf(deal), nodeBudget);
    PlayResult r{found.cardsLeft, found.complete, found.nodes, {}};
    r.line.reserve(found.line.size());
    for (const rules::HoleMove& m : found.line)
        r.line.push_back(m.kind == rules::MoveKind::Draw ? kDrawMove : m.value);
    return r;
}

int playHouse(const Deal& deal) {
    return House().run(modelOf(deal));
}

// lround takes halves away from zero: a median of 2.5 gives par 3, 0 gives 1 and 8 gives 6.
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
        // A refused deal adds nothing to the figures, so r.seeds can be lower than `seeds` and the
        // position in r.best is not always the seed less one.
        if (!dealHole(hole, s, guided, deal)) continue;
        ++r.seeds;
        const PlayResult best = searchBest(deal, nodeBudget);
        const int house = playHouse(deal);
        r.best.push_back(best.cardsLeft);
        r.house.push_back(house);
        if (best.cardsLeft == 0) {
            ++r.clearedSeeds;
            // Seeds start at 1, which leaves 0 free to mean that none was cleared yet.
            if (r.firstClearedSeed == 0) {
                r.firstClearedSeed = s;
                r.firstClearedLine = best.line;
            }
        }
        if (house == 0) ++r.houseClearedSeeds;
        // A search cut short reports only the best it found, so its entry in r.best may be higher
        // than the true minimum.
        if (!best.complete) ++r.incompleteSeeds;
    }
    r.medianBest = median(r.best);
    r.medianHouse = median(r.house);
    r.suggestedPar = suggestPar(r.medianHouse);
    return r;
}

}  // namespace holesolver
