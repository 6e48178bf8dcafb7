// The search from any state of a hole, and the verdicts it gives from what the player can see.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "base/Log.h"
#include "rules/HoleSearch.h"

using namespace rules;

namespace {

struct Row {
    int id;
    bool faceUp;
    std::vector<int> covers;  // ids lying on this card
    int rank;
    CardType type = CardType::NormalCard;
};

// A deal of the rows, the open card and the heap (top last), as dealing leaves them.
Deal deal(const std::vector<Row>& rows, int open, const std::vector<int>& heap = {}) {
    HoleLayout hole;
    for (const Row& r : rows) {
        LayoutCard c;
        c.id = r.id;
        c.faceUp = r.faceUp;
        c.covers = r.covers;
        c.fixedRank = r.rank;
        c.type = r.type;
        hole.cards.push_back(c);
    }
    long next = 0;
    Deal d = dealHole(hole, false, [&next] { return next++; });
    d.open = GameCard(open, CardColor::Hearts);
    d.open.setMyCardArea(CardArea::CompareArea);
    d.open.setMyFaceUp(true);
    d.heap.clear();
    for (int rank : heap) {
        GameCard h(rank, CardColor::Clubs);
        h.setMyCardArea(CardArea::HeapArea);
        d.heap.push_back(h);
    }
    return d;
}

// A model as the hole scene keeps it: undo steps recorded, the club-card chance drawn from a
// source that counts its draws (and never makes one: 99).
HoleModel live(const Deal& d, ClubBag bag = {}, int* draws = nullptr) {
    return HoleModel(d, bag, [draws] {
        if (draws) ++*draws;
        return 99L;
    });
}

// Plays a line on a copy of the model; the cards left after it (-1: a move was refused).
int replay(HoleModel m, const std::vector<HoleMove>& line) {
    for (const HoleMove& mv : line) {
        const bool ok = mv.kind == MoveKind::Draw   ? m.draw()
                        : mv.kind == MoveKind::Club ? m.playClub(mv.value)
                                                    : m.tap(m.tableHandle(mv.value));
        if (!ok) return -1;
    }
    return m.remaining();
}

class HoleSearchTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::setEchoToStderr(false); }
};

TEST_F(HoleSearchTest, FindsTheBestLineFromAHoleInPlayAndLeavesTheHoleAlone) {
    // 4 over 3 over 2 in one pile, a 9 aside; open 5, heap (top last) 10, 1.
    // Best: 4, 3, 2, draw the 1, ... the 9 needs an 8 or 10: draw the 10, then the 9.
    int draws = 0;
    HoleModel m =
        live(deal({{1, false, {2}, 2}, {2, false, {3}, 3}, {3, true, {}, 4}, {4, true, {}, 9}}, 5, {10, 1}),
             ClubBag{}, &draws);
    // Mid-hole: a draw already made (the 1 is open now; nothing fits it).
    ASSERT_TRUE(m.draw());
    const size_t undo = m.undoSteps();
    const int drawsBefore = draws;
    const SearchResult r = searchBest(m, 10000);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.cardsLeft, 3);  // the 10 comes next: only the 9 goes
    EXPECT_EQ(replay(m, r.line), r.cardsLeft);
    EXPECT_EQ(m.undoSteps(), undo);
    EXPECT_EQ(draws, drawsBefore);  // a search never draws the hole's chances
    EXPECT_EQ(m.remaining(), 4);

    // From the deal itself the whole table goes.
    const HoleModel fresh =
        live(deal({{1, false, {2}, 2}, {2, false, {3}, 3}, {3, true, {}, 4}, {4, true, {}, 9}}, 5, {10, 1}));
    const SearchResult all = searchBest(fresh, 10000);
    EXPECT_EQ(all.cardsLeft, 0);
    EXPECT_EQ(replay(fresh, all.line), 0);
}

TEST_F(HoleSearchTest, UsesTheClubsInTheBagWhenTheyHelp) {
    // A 9 and a 2, open 5, empty heap: an iron 8 plays the 9; the golden club the 2.
    ClubBag bag;
    bag.iron[8] = true;
    bag.golden = 1;
    const HoleModel m = live(deal({{1, true, {}, 9}, {2, true, {}, 2}}, 5), bag);
    const SearchResult r = searchBest(m, 10000);
    EXPECT_EQ(r.cardsLeft, 0);
    EXPECT_EQ(replay(m, r.line), 0);
    int clubs = 0;
    for (const HoleMove& mv : r.line) clubs += mv.kind == MoveKind::Club ? 1 : 0;
    EXPECT_EQ(clubs, 2);
}

// Fourteen 9s and Queens, none fitting another, and three heap cards: a few hundred positions,
// and no way to clear them.
HoleModel stuckTable(std::vector<int> heap = {1, 1, 1}) {
    std::vector<Row> rows;
    for (int i = 0; i < 14; ++i) rows.push_back({i + 1, true, {}, i % 2 == 0 ? 9 : 12});
    return live(deal(rows, 5, heap));
}

TEST_F(HoleSearchTest, StopsAtItsLimitsAndSaysSo) {
    const HoleModel m = stuckTable({8, 11, 10});
    EXPECT_TRUE(searchBest(m, 100000).complete);
    const SearchResult small = searchBest(m, 50);
    EXPECT_FALSE(small.complete);
    EXPECT_LE(small.nodes, 51);

    std::atomic<bool> cancel{true};
    SearchLimits limits;
    limits.nodeBudget = 1000000;
    limits.cancel = &cancel;
    const SearchResult stopped = searchBest(m, limits);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(stopped.complete);
    EXPECT_EQ(stopped.nodes, 1);

    SearchLimits late;
    late.deadline = std::chrono::steady_clock::now();
    EXPECT_TRUE(searchBest(m, late).timedOut);
}

// What the verdict may and may not conclude. Face-down cards and the heap are what the player
// cannot see: their real ranks below are chosen to be hopeless, so a "Cannot" from them would be
// a verdict read from hidden cards.
TEST_F(HoleSearchTest, VerdictsSayCannotOnlyFromWhatIsOnView) {
    struct Case {
        const char* what;
        std::vector<Row> rows;
        int open;
        std::vector<int> heap;
        int par;
        Outlook clear, par_;
    };
    const std::vector<Case> cases = {
        {"an empty heap and a 9 on an open 5",
         {{1, true, {}, 9}},
         5,
         {},
         0,
         Outlook::Cannot,
         Outlook::Cannot},
        {"the same, par 1", {{1, true, {}, 9}}, 5, {}, 1, Outlook::Cannot, Outlook::Likely},
        {"a 9 on a 5 with one heap card left",
         {{1, true, {}, 9}},
         5,
         {2},
         0,
         Outlook::Likely,
         Outlook::Likely},
        {"a face-down card under a 6",
         {{1, false, {2}, 12}, {2, true, {}, 6}},
         5,
         {},
         0,
         Outlook::Likely,
         Outlook::Likely},
        {"two piles, one heap card: one pile stays",
         {{1, true, {}, 9}, {2, true, {}, 12}},
         5,
         {3},
         1,
         Outlook::Cannot,
         Outlook::Likely},
        {"a 9 and a Queen, par 0 with two cards to go",
         {{1, true, {}, 9}, {2, true, {}, 12}},
         5,
         {3},
         0,
         Outlook::Cannot,
         Outlook::Cannot},
        {"cleared already", {}, 5, {}, 0, Outlook::Likely, Outlook::Likely},
    };
    for (const Case& c : cases) {
        const HoleModel m = live(deal(c.rows, c.open, c.heap));
        const Verdict v = judgeHole(m, c.par, SearchLimits{});
        EXPECT_TRUE(v.settled) << c.what;
        EXPECT_EQ(v.clear, c.clear) << c.what;
        EXPECT_EQ(v.par, c.par_) << c.what;
    }
}

TEST_F(HoleSearchTest, ACardThatMayStillTurnIntoAClubKeepsHopeAlive) {
    // A 6 on a face-down card, a 9 and a Queen aside; open 5, empty heap. Whatever lies under the
    // 6, the 9 or the Queen stays, unless a card turning up may still become a club card.
    const Deal d = deal({{1, false, {2}, 1}, {2, true, {}, 6}, {3, true, {}, 9}, {4, true, {}, 12}}, 5);
    const HoleModel noChance(d, ClubBag{}, nullptr, {.clubCards = false});
    EXPECT_EQ(judgeHole(noChance, 0, SearchLimits{}).clear, Outlook::Cannot);
    EXPECT_EQ(judgeHole(live(d), 0, SearchLimits{}).clear, Outlook::Likely);
    // No chance either once the bag shows every club (the clubs themselves then clear it).
    ClubBag full;
    for (int n = 2; n <= 9; ++n) full.iron[static_cast<size_t>(n)] = true;
    full.golden = 1;
    EXPECT_EQ(judgeHole(live(d, full), 0, SearchLimits{}).par, Outlook::Likely);
}

TEST_F(HoleSearchTest, AVerdictCutShortByItsBudgetClaimsNothing) {
    const HoleModel m = stuckTable();
    SearchLimits tiny;
    tiny.nodeBudget = 3;
    const Verdict v = judgeHole(m, 0, tiny);
    EXPECT_FALSE(v.settled);
    EXPECT_EQ(v.clear, Outlook::Likely);
    EXPECT_EQ(v.par, Outlook::Likely);
    const Verdict full = judgeHole(m, 11, SearchLimits{});
    EXPECT_TRUE(full.settled);
    EXPECT_EQ(full.clear, Outlook::Cannot);
    EXPECT_EQ(full.par, Outlook::Likely);  // 11 left is par
}

}  // namespace
