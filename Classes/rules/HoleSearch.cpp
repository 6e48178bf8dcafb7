#include "rules/HoleSearch.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace rules {

namespace {

using Model = HoleModel;

uint64_t bit(int i) {
    return uint64_t{1} << i;
}

// Face-up tableau cards still on the table.
uint64_t upOnTable(const Model& m) {
    return m.faceUpMask() & m.onTableMask();
}

bool hasType(const Model& m, CardType type) {
    for (int i = 0; i < m.tableSize(); ++i)
        if (m.card(i).type == type) return true;
    return false;
}

// What besides the table, the open card and the heap size tells positions apart in this search.
struct KeyParts {
    bool rough = false;      // a rough on the table: the former open cards it may bring back
    bool allFormer = false;  // all of them (else the most recent one alone, a cheaper key)
    bool clubs = false;      // clubs in the bag or club cards on the table: the bag
    bool rewards = false;    // reward cards still to come: the Great Shot counters
};

// A position's key. `upOut`, `touchOut`: the face-up and the touchable cards on the table, found
// on the way.
uint64_t hashPosition(const Model& m, const KeyParts& parts, uint64_t& upOut, uint64_t& touchOut) {
    uint64_t h = 14695981039346656037ull;
    // One word at a time: multiply and fold (a 64-bit key; a collision only prunes a position).
    auto mix = [&h](uint64_t v) {
        h = (h ^ v) * 0x9e3779b97f4a7c15ull;
        h ^= h >> 32;
    };
    uint64_t up = 0, touch = 0, lit = 0, types = 0;
    int packed = 0;
    const uint64_t on = m.onTableMask();
    for (int i = 0; i < m.tableSize(); ++i) {
        if (!((on >> i) & 1u)) continue;
        const Card& c = m.card(i);
        up |= c.faceUp ? bit(i) : 0;
        touch |= c.touchable ? bit(i) : 0;
        lit |= c.sunLight ? bit(i) : 0;
        types = types << 4 | static_cast<uint64_t>(c.type);
        if (++packed == 16) {
            mix(types);
            types = 0;
            packed = 0;
        }
    }
    mix(types);
    upOut = up;
    touchOut = touch;
    mix(on);
    mix(up);
    mix(touch);
    mix(lit);
    const int open = m.open() >= 0 ? m.card(m.open()).face.number : -1;
    mix(static_cast<uint64_t>(static_cast<uint8_t>(open)) | static_cast<uint64_t>(m.heap().size()) << 8);
    if (parts.rough) {
        for (auto it = m.collect().rbegin(); it != m.collect().rend(); ++it) {
            if (!m.card(*it).shown) continue;
            mix(static_cast<uint64_t>(m.card(*it).face.number) + 1);
            if (!parts.allFormer) break;
        }
    }
    if (parts.clubs) {
        uint64_t bag = static_cast<uint64_t>(m.bag().golden);
        for (int r = 2; r <= 9; ++r) bag = bag << 1 | (m.bag().iron[static_cast<size_t>(r)] ? 1u : 0u);
        const uint64_t openType = m.open() >= 0 ? static_cast<uint64_t>(m.card(m.open()).type) : 15u;
        mix(bag << 4 | openType);
    }
    if (parts.rewards) {
        mix(static_cast<uint64_t>(m.rewards().size()) | static_cast<uint64_t>(m.rewardNum & 0xff) << 8 |
            static_cast<uint64_t>(m.shootCount & 0xff) << 16 |
            static_cast<uint64_t>(m.shootStage & 0xff) << 24 |
            static_cast<uint64_t>(m.shootTotal & 0xff) << 32);
    }
    return h;
}

// Positions seen, by key: open addressing in one flat table (0 marks a free slot).
class SeenSet {
public:
    // True when the key was not there yet.
    bool insert(uint64_t key) {
        if (key == 0) key = 1;
        if ((count_ + 1) * 2 > slots_.size()) grow();
        const size_t mask = slots_.size() - 1;
        for (size_t i = mix(key) & mask;; i = (i + 1) & mask) {
            if (slots_[i] == key) return false;
            if (slots_[i] == 0) {
                slots_[i] = key;
                ++count_;
                return true;
            }
        }
    }

private:
    static size_t mix(uint64_t k) {
        return static_cast<size_t>((k ^ (k >> 29)) * 0xbf58476d1ce4e5b9ull >> 7);
    }
    void grow() {
        std::vector<uint64_t> old = std::move(slots_);
        slots_.assign(old.empty() ? 1u << 12 : old.size() * 2, 0);
        count_ = 0;
        for (uint64_t k : old)
            if (k != 0) insert(k);
    }
    std::vector<uint64_t> slots_;
    size_t count_ = 0;
};

// A move in a line: a table index (0 and up), a draw, or a club of the bag.
constexpr int kDraw = -1;
constexpr int kClubBase = -100;  // kClubBase - rank: the club of that rank (0 the golden club)

class Search {
public:
    Search(const Model& start, const SearchLimits& limits, bool exactKey) : start_(start), limits_(limits) {
        parts_.rough = hasType(start, CardType::GrassCard);
        parts_.allFormer = exactKey;
        bool anyClub = start.bag().golden > 0 || hasType(start, CardType::ClubCard);
        for (int r = 2; r <= 9; ++r) anyClub = anyClub || start.bag().iron[static_cast<size_t>(r)];
        parts_.clubs = anyClub;
        parts_.rewards = !start.rewards().empty();
    }

    SearchResult run() {
        best_ = start_.remaining();
        visit(start_, 0);
        SearchResult r;
        r.cardsLeft = best_;
        r.complete = !stopped_ && (best_ == 0 || best_ > limits_.target);
        r.cancelled = cancelled_;
        r.timedOut = timedOut_;
        r.nodes = nodes_;
        r.line.reserve(line_.size());
        for (int m : line_) {
            if (m == kDraw)
                r.line.push_back({MoveKind::Draw, 0});
            else if (m <= kClubBase)
                r.line.push_back({MoveKind::Club, kClubBase - m});
            else
                r.line.push_back({MoveKind::Tap, start_.layout(m).getMyId()});
        }
        return r;
    }

private:
    // Models are copied into scratch slots kept per depth, so a copy reuses the slot's storage.
    struct Move {
        size_t slot;
        int score;
        int index;
    };
    struct Level {
        std::vector<Model> models;
        std::vector<Move> moves;
    };

    bool shouldStop() {
        if ((nodes_ & 255) != 1) return false;  // the first position, then every 256th
        if (limits_.cancel && limits_.cancel->load(std::memory_order_relaxed)) {
            cancelled_ = true;
            return true;
        }
        if (limits_.deadline != std::chrono::steady_clock::time_point::max() &&
            std::chrono::steady_clock::now() >= limits_.deadline) {
            timedOut_ = true;
            return true;
        }
        return false;
    }

    void visit(const Model& p, size_t depth) {
        if (best_ <= limits_.target || stopped_) return;
        uint64_t up = 0, touch = 0;
        if (!seen_.insert(hashPosition(p, parts_, up, touch))) return;
        if (++nodes_ > limits_.nodeBudget || shouldStop()) {
            stopped_ = true;
            return;
        }
        if (p.remaining() < best_) {
            best_ = p.remaining();
            line_ = path_;
        }
        if (levels_.size() <= depth) levels_.resize(depth + 1);
        // Plays first, those that turn up more cards first; the draw next; the clubs last.
        std::vector<Move> moves = std::move(levels_[depth].moves);
        moves.clear();
        const int before = std::popcount(up);
        size_t used = 0;
        auto tryMove = [&](int index, int score) {
            std::vector<Model>& slots = levels_[depth].models;
            if (slots.size() <= used) {
                slots.push_back(p);
            } else {
                slots[used] = p;
            }
            Model& q = slots[used];
            const bool taken = index == kDraw       ? q.draw()
                               : index <= kClubBase ? q.playClub(kClubBase - index)
                                                    : q.tap(index);
            if (!taken) return;
            moves.push_back({used, score == 0 ? std::popcount(upOnTable(q)) - before : score, index});
            ++used;
        };
        // Only a touchable card can be tapped: those in layout order.
        for (uint64_t left = touch; left != 0; left &= left - 1) {
            const int i = std::countr_zero(left);
            if (p.canTap(i)) tryMove(i, 0);
        }
        if (p.canDraw()) tryMove(kDraw, -1000);
        if (parts_.clubs) {
            for (int r = 2; r <= 9; ++r)
                if (p.canPlayClub(r)) tryMove(kClubBase - r, -2000 - r);
            if (p.canPlayClub(0)) tryMove(kClubBase, -3000);
        }
        std::stable_sort(moves.begin(), moves.end(),
                         [](const Move& a, const Move& b) { return a.score > b.score; });
        for (const Move& m : moves) {
            path_.push_back(m.index);
            visit(levels_[depth].models[m.slot], depth + 1);
            path_.pop_back();
        }
        levels_[depth].moves = std::move(moves);
    }

    const Model& start_;
    SearchLimits limits_;
    KeyParts parts_;
    long nodes_ = 0;
    bool stopped_ = false, cancelled_ = false, timedOut_ = false;
    int best_ = 0;
    SeenSet seen_;
    std::vector<int> path_, line_;
    std::vector<Level> levels_;
};

SearchResult run(const Model& start, const SearchLimits& limits, bool exactKey) {
    return Search(start, limits, exactKey).run();
}

}  // namespace

SearchResult searchBest(const HoleModel& from, long nodeBudget) {
    SearchLimits limits;
    limits.nodeBudget = nodeBudget;
    return searchBest(from, limits);
}

SearchResult searchBest(const HoleModel& from, const SearchLimits& limits) {
    return run(from.forSearch(false), limits, false);
}

Verdict judgeHole(const HoleModel& now, int par, const SearchLimits& limits) {
    // Every former open card a rough may bring back is part of the key here: a proof may prune
    // only positions that are truly the same.
    SearchLimits toClear = limits;
    toClear.target = 0;
    const HoleModel fine = now.forSearch(true);
    // First with every iron taken for a golden club (more favourable still, and far fewer
    // positions: the bag is a count); only when that leaves hope, with the irons as they are.
    HoleModel coarse = fine;
    ClubBag bag = fine.bag();
    int irons = 0;
    for (int n = 2; n <= 9; ++n) {
        irons += bag.iron[static_cast<size_t>(n)] ? 1 : 0;
        bag.iron[static_cast<size_t>(n)] = false;
    }
    bag.golden += irons;
    coarse.setBag(bag);
    Verdict v;
    auto judge = [&](const SearchResult& r) {
        v.nodes += r.nodes;
        v.cancelled = r.cancelled;
        v.settled = r.complete || r.cardsLeft == 0;
        if (r.complete && r.cardsLeft > 0) v.clear = Outlook::Cannot;
        if (r.complete && r.cardsLeft > par) v.par = Outlook::Cannot;
    };
    const SearchResult first = run(coarse, toClear, true);
    judge(first);
    if (irons == 0 || !first.complete || first.cardsLeft > par) return v;
    // The coarse search found the table or par within reach: the irons as they are may not.
    toClear.nodeBudget = std::max(0L, limits.nodeBudget - first.nodes);
    judge(run(fine, toClear, true));
    return v;
}

}  // namespace rules
