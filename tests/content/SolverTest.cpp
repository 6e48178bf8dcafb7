#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HoleSolver.h"
#include "common/DataSourceCSV.h"
#include "common/DataTableCSV.h"

using namespace holesolver;

namespace {

// A card row of a fixture hole: id, face up, covers, fixed rank, type letter, glares.
struct Row {
    int id;
    bool faceUp;
    std::string covers;
    int rank;
    std::string type = "N";
    std::string glares = "0";
};

// A fixture hole (level 7) read back through the game's tables; the guided deal gives it the
// open-card rank `open`.
HoleLayout fixture(const std::vector<Row>& rows, int open = 0) {
    static DataSourceCSV source;
    std::string level = "id,course,par,guide_rank,tutorial\nint,int,int,int,int\n-,-,-,-,-\n7,0,2," +
                        std::to_string(open) + ",1\n";
    std::string cards =
        "key,level,number,id,face_up,covers,rank,x,y,depth,rotation,type,glares\n"
        "int,int,int,int,int,string,int,float,float,float,float,string,string\n-\n";
    int n = 0;
    for (const Row& r : rows) {
        ++n;
        cards += "7" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ",7," + std::to_string(n) + "," +
                 std::to_string(r.id) + "," + (r.faceUp ? "1" : "0") + "," + r.covers + "," +
                 std::to_string(r.rank) + ",100,100,0,0," + r.type + "," + r.glares + "\n";
    }
    DataTableCSV levels, table;
    levels.loadFromMemory(level, &source);
    table.loadFromMemory(cards, &source);
    return readHole(levels, table, 7);
}

Deal dealt(const HoleLayout& hole, long seed = 1) {
    Deal d;
    EXPECT_TRUE(dealHole(hole, seed, true, d));
    return d;
}

TEST(HoleSolver, ReadsTheCardRowsOfItsLevel) {
    const HoleLayout hole =
        fixture({{1, false, "2~3", 4}, {2, true, "-1", 0, "W"}, {3, true, "", 0, "G", "1~2"}});
    ASSERT_EQ(hole.cards.size(), 3u);
    EXPECT_EQ(hole.cards[0].covers, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(hole.cards[0].fixedRank, 4);
    EXPECT_TRUE(hole.cards[1].covers.empty());
    EXPECT_EQ(hole.cards[1].type, CardType::WaterCard);
    EXPECT_EQ(hole.cards[2].glares, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(hole.cards[0].columns, 13u);
    EXPECT_EQ(cardRowKey(305, 12), 30512u);
    EXPECT_EQ(cardRowKey(12, 7), 1207u);
}

TEST(HoleSolver, DealsEveryCardOnceAndRepeatsWithTheSeed) {
    const HoleLayout hole =
        fixture({{1, false, "2", 5}, {2, true, "-1", 5}, {3, true, "-1", 0, "D"}, {4, true, "-1", 0}});
    const Deal a = dealt(hole, 42), b = dealt(hole, 42);
    std::vector<int> seen(53, 0);
    int wedges = 0;
    for (const DealtCard& c : a.table) {
        if (c.type == CardType::EarthKeyCard) {
            ++wedges;
            EXPECT_EQ(c.card.number, -1);
            continue;
        }
        ++seen[static_cast<size_t>(BaseCard::convertCardToInt(c.card))];
    }
    ++seen[static_cast<size_t>(BaseCard::convertCardToInt(a.open))];
    for (const BaseCard& c : a.heap) ++seen[static_cast<size_t>(BaseCard::convertCardToInt(c))];
    for (int code = 1; code <= 52; ++code) EXPECT_EQ(seen[static_cast<size_t>(code)], 1) << code;
    EXPECT_EQ(wedges, 1);
    // Two fixed fives are the first two fives of the deck in code order.
    EXPECT_EQ(a.table[0].card, BaseCard(5, CardColor::Spades));
    EXPECT_EQ(a.table[1].card, BaseCard(5, CardColor::Hearts));
    ASSERT_EQ(a.heap.size(), b.heap.size());
    for (size_t i = 0; i < a.heap.size(); ++i) EXPECT_EQ(a.heap[i], b.heap[i]);
}

TEST(HoleSolver, RefusesAGuidedDealWhoseRankIsAllTaken) {
    const HoleLayout hole =
        fixture({{1, true, "-1", 6}, {2, true, "-1", 6}, {3, true, "-1", 6}, {4, true, "-1", 6}}, 6);
    Deal d;
    EXPECT_FALSE(dealHole(hole, 1, true, d));
}

TEST(HoleSolver, CollectRuleTakesNeighboursAndJoinsAceToKing) {
    struct Case {
        int open, card;
        bool taken;
    };
    const std::vector<Case> cases = {{1, 13, true}, {1, 2, true},  {13, 1, true},  {13, 12, true},
                                     {7, 7, false}, {7, 9, false}, {2, 13, false}, {12, 1, false}};
    for (const Case& c : cases) {
        Play play(dealt(fixture({{1, true, "-1", c.card}}, c.open)));
        EXPECT_EQ(play.tap(1), c.taken) << c.open << " takes " << c.card;
        EXPECT_EQ(play.cardsLeft(), c.taken ? 0 : 1);
    }
}

TEST(HoleSolver, ClearsAHoleThatTheHeapAlwaysOpens) {
    // A 5 under a 6: a 5 or a 7 from the heap plays the 6, and the 5 follows.
    const HoleLayout hole = fixture({{1, false, "2", 5}, {2, true, "-1", 6}});
    for (long seed = 1; seed <= 5; ++seed) {
        Deal d;
        ASSERT_TRUE(dealHole(hole, seed, false, d));
        EXPECT_EQ(searchBest(d, 10000).cardsLeft, 0) << seed;
        EXPECT_EQ(playHouse(d), 0) << seed;
    }
}

TEST(HoleSolver, FindsNoWayThroughAHoleThatHasNone) {
    // A 5 lying on every 4 and 6 can never be played: nothing that fits it is ever free.
    std::vector<Row> rows = {{1, true, "-1", 5}};
    for (int id = 2; id <= 9; ++id) rows.push_back({id, false, "1", id <= 5 ? 4 : 6});
    const HoleLayout hole = fixture(rows);
    for (long seed = 1; seed <= 3; ++seed) {
        Deal d;
        ASSERT_TRUE(dealHole(hole, seed, false, d));
        const PlayResult r = searchBest(d, 100000);
        EXPECT_TRUE(r.complete);
        EXPECT_EQ(r.cardsLeft, 9);
        EXPECT_EQ(playHouse(d), 9);
    }
}

TEST(HoleSolver, WaterLockOpensWhenTheLastWaterCardIsPlayed) {
    const HoleLayout hole =
        fixture({{1, false, "2~3", 8}, {2, true, "-1", 6, "W"}, {3, true, "-1", 7, "W"}}, 5);
    const Deal d = dealt(hole);
    EXPECT_EQ(d.table[0].type, CardType::WaterLockCard);
    Play play(d);
    EXPECT_FALSE(play.tap(3));  // a 7 does not fit the open 5
    EXPECT_TRUE(play.tap(2));
    EXPECT_FALSE(play.touchable(1));
    EXPECT_FALSE(play.tap(1));
    EXPECT_TRUE(play.tap(3));
    EXPECT_TRUE(play.touchable(1));
    EXPECT_EQ(play.type(1), CardType::NormalCard);
    EXPECT_TRUE(play.tap(1));
    EXPECT_EQ(play.cardsLeft(), 0);
    EXPECT_EQ(searchBest(d, 1000).cardsLeft, 0);
}

TEST(HoleSolver, WaterLockNeedsExactlyTheWaterCards) {
    // Covered by a water card and a plain card: an ordinary covered card.
    const HoleLayout hole = fixture({{1, false, "2~3", 0}, {2, true, "-1", 0, "W"}, {3, true, "-1", 0}});
    EXPECT_EQ(dealt(hole).table[0].type, CardType::NormalCard);
}

TEST(HoleSolver, WedgesUnlockTheSandTrap) {
    // A face-up wedge keeps the free trap shut; a covered face-down wedge would not.
    const HoleLayout hole =
        fixture({{1, true, "-1", 6, "S"}, {2, true, "-1", 0, "D"}, {3, true, "-1", 9}}, 5);
    Play play(dealt(hole));
    EXPECT_FALSE(play.touchable(1));
    EXPECT_FALSE(play.tap(1));
    EXPECT_TRUE(play.tap(2));  // whatever the open card
    EXPECT_EQ(play.openRank(), 5);
    EXPECT_TRUE(play.touchable(1));
    EXPECT_TRUE(play.tap(1));

    const HoleLayout buried =
        fixture({{1, true, "-1", 6, "S"}, {2, false, "3", 0, "D"}, {3, true, "-1", 9}}, 5);
    Play open(dealt(buried));
    EXPECT_TRUE(open.touchable(1));
}

TEST(HoleSolver, RoughSpendsTheOpenCardAndStays) {
    const HoleLayout hole = fixture({{1, true, "-1", 6, "R"}, {2, true, "-1", 4}, {3, true, "-1", 5}}, 5);
    Play first(dealt(hole));
    const int heap = first.heapLeft();
    EXPECT_TRUE(first.tap(1));  // no former open card yet: the heap gives the next one
    EXPECT_EQ(first.heapLeft(), heap - 1);
    EXPECT_TRUE(first.onTable(1));
    EXPECT_EQ(first.type(1), CardType::NormalCard);

    Play later(dealt(hole));
    EXPECT_TRUE(later.tap(2));   // 4 on the 5
    EXPECT_FALSE(later.tap(1));  // a 6 does not fit a 4
    EXPECT_TRUE(later.tap(3));   // 5 on the 4
    EXPECT_TRUE(later.tap(1));   // the 5 is spent on the rough; the 4 comes back
    EXPECT_EQ(later.openRank(), 4);
    EXPECT_EQ(later.heapLeft(), heap);
    EXPECT_EQ(later.cardsLeft(), 1);
}

TEST(HoleSolver, SunGlareLocksUntilTheSunIsPlayed) {
    const HoleLayout hole =
        fixture({{1, true, "-1", 6, "G", "2"}, {2, true, "-1", 7}, {3, false, "1", 9}}, 8);
    const Deal d = dealt(hole);
    EXPECT_EQ(d.table[1].type, CardType::SunLockCard);
    Play play(d);
    EXPECT_FALSE(play.touchable(2));
    EXPECT_FALSE(play.tap(2));  // a 7 would fit the open 8, but the glare holds it
    ASSERT_TRUE(play.draw());
    // Play the sun on the first heap card that fits it, then the 7 is free.
    while (!play.tap(1) && play.draw()) {
    }
    ASSERT_FALSE(play.onTable(1));  // the heap holds every 5
    EXPECT_TRUE(play.touchable(2));
    EXPECT_EQ(play.type(2), CardType::NormalCard);
}

TEST(HoleSolver, ParFollowsTheHousePlayer) {
    const std::vector<std::pair<double, int>> cases = {{0.0, 1}, {0.5, 1}, {2.4, 2}, {3.5, 4}, {11.0, 6}};
    for (const auto& [median, par] : cases) EXPECT_EQ(suggestPar(median), par) << median;
}

}  // namespace
