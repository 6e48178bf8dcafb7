// Dealing a hole: the card rows, the draws from the deck, the derived hazard cards.
#include <algorithm>
#include <set>

#include "HoleFixture.h"

namespace {
// Linear search that returns a pointer into the given vector, valid only while that vector lives
// and stays unchanged. A missing id gives null, and the tests below dereference the result at
// once, so they ask only for ids that their rows define.
const GameCard* byId(const std::vector<GameCard>& cards, int id) {
    for (const auto& c : cards)
        if (c.getMyId() == id) return &c;
    return nullptr;
}
}  // namespace

class DealTest : public HoleFixture {};

TEST_F(DealTest, EveryCardOnceAcrossTableauOpenCardAndHeapAndASeedRepeatsTheDeal) {
    // 35 tableau cards plus the open card leave 52 - 36 = 16 for the heap, which is where the
    // counts below come from.
    std::vector<Row> rows = grid(35);
    rows[3].rank = 5;
    rows[10].rank = 13;
    // The third field of the level row is the par, here 5. It matches the fixed rank of row 3 only
    // by coincidence.
    setTables("101,0,5,0,0\n", cardTable(101, rows));
    for (long seed : {1L, 7L, 12345L}) {
        // The deal draws from the generator behind srand48, so the seed has to be set before
        // build.
        srand48(seed);
        GameLayer* hole = build(101);
        ASSERT_NE(hole, nullptr);
        // A multiset keeps duplicates, which a plain set would swallow: a card dealt twice shows
        // up as a count of 2.
        std::multiset<int> seen;
        for (const auto& c : hole->dealtTable()) seen.insert(code(c));
        seen.insert(code(hole->dealtOpen()));
        for (const auto& c : hole->dealtHeap()) seen.insert(code(c));
        EXPECT_EQ(seen.size(), 52u) << "seed " << seed;
        // The total alone would still be 52 if one card were doubled and another lost; counting
        // each code rules that out.
        for (int c = 1; c <= 52; ++c) EXPECT_EQ(seen.count(c), 1u) << "code " << c << " seed " << seed;
        EXPECT_TRUE(hole->dealtDeck().empty());
        EXPECT_EQ(hole->dealtHeap().size(), 16u);
        EXPECT_EQ(hole->heapSprites().size(), 16u);
        EXPECT_EQ(hole->tableSprites().size(), 35u);
        EXPECT_EQ(GameManager::share()->getLevelTotalCard(), 35);
        EXPECT_EQ(hole->getPar(), 5);
        // Fixed ranks are listed in row order: 5 from index 3, then 13 from index 10.
        EXPECT_EQ(hole->getFixedRanks(), (std::vector<int>{5, 13}));
        EXPECT_EQ(hole->dealtTable()[3].number, 5);
        EXPECT_EQ(hole->dealtTable()[10].number, 13);
        // Reward cards come on top of the 52 and carry ids 53, 54 and 55. Each may repeat a
        // tableau or open card, but must not equal a heap card.
        for (int i = 0; i < 3; ++i) {
            const GameCard& r = hole->dealtRewards()[static_cast<size_t>(i)];
            EXPECT_EQ(r.getMyId(), 53 + i);
            EXPECT_EQ(r.getMyCardArea(), CardArea::RewardArea);
            EXPECT_TRUE(std::none_of(hole->dealtHeap().begin(), hole->dealtHeap().end(),
                                     [&r](const GameCard& h) { return h == r; }));
        }
        // The same seed deals the same hole.
        std::vector<int> first;
        // The codes are copied out before the second build, so the comparison does not depend on
        // the first hole still existing. Vectors make the heap order count as well.
        for (const auto& c : hole->dealtHeap()) first.push_back(code(c));
        first.push_back(code(hole->dealtOpen()));
        // Without seeding again, the second deal would carry on from wherever the first left the
        // generator.
        srand48(seed);
        GameLayer* again = build(101);
        std::vector<int> second;
        for (const auto& c : again->dealtHeap()) second.push_back(code(c));
        second.push_back(code(again->dealtOpen()));
        EXPECT_EQ(first, second);
    }
}

TEST_F(DealTest, CardRowsGivePlacesDepthsCoversGlaresAndFixedSuits) {
    std::vector<Row> rows(6);
    rows[0] = {.id = 1, .covers = "-1", .x = "0", .y = "0", .depth = "5.5"};
    // Fractions of a place are dropped and y is measured downwards: 128 + 100 = 228 and 720 - 200
    // = 520. The rotation keeps its fraction.
    rows[1] = {.id = 2, .covers = "3~7", .x = "100.7", .y = "200.9", .rotation = "-12.5"};
    rows[2] = {.id = 3, .covers = "", .rank = 5, .glares = "0"};
    rows[3] = {.id = 7, .rank = 5, .type = "X"};
    rows[4] = {.id = 8, .type = "D"};
    rows[5] = {.id = 9, .faceUp = 1, .type = "R"};
    setTables("102,0,3,0,0\n", cardTable(102, rows));
    GameLayer* hole = build(102);
    // The checks below index up to 5, so a wrong count has to stop the test here.
    ASSERT_EQ(hole->dealtTable().size(), 6u);
    const auto& c = hole->dealtTable();
    EXPECT_FLOAT_EQ(c[0].getMyPositionX(), 128);
    EXPECT_FLOAT_EQ(c[0].getMyPositionY(), 720);
    EXPECT_EQ(c[0].getMyZOrder(), 15);
    // The sprite lies 100 above the card's own depth: 15 becomes 115.
    EXPECT_EQ(hole->tableSprites()[0]->getLocalZOrder(), 115);
    // Both "-1" and an empty string mean no covers; likewise "0" means no glares.
    EXPECT_TRUE(c[0].getMyCovers().empty());
    EXPECT_FLOAT_EQ(c[1].getMyPositionX(), 228);
    EXPECT_FLOAT_EQ(c[1].getMyPositionY(), 520);
    EXPECT_FLOAT_EQ(c[1].getMyRotation(), -12.5f);
    EXPECT_FLOAT_EQ(hole->tableSprites()[1]->getRotation(), -12.5f);
    EXPECT_EQ(c[1].getMyCovers(), (std::vector<int>{3, 7}));
    EXPECT_TRUE(c[2].getMyCovers().empty());
    EXPECT_TRUE(c[2].getMyGlares().empty());
    // Two fixed fives: the first two fives of the deck in code order.
    EXPECT_EQ(c[2].number, 5);
    EXPECT_EQ(c[2].color, CardColor::Spades);
    EXPECT_EQ(c[3].number, 5);
    EXPECT_EQ(c[3].color, CardColor::Hearts);
    EXPECT_EQ(c[3].getMyCardType(), CardType::NormalCard);  // unknown letter
    EXPECT_EQ(c[4].getMyCardType(), CardType::EarthKeyCard);
    // A key card takes no rank from the deck, so its number stays -1.
    EXPECT_EQ(c[4].number, -1);
    EXPECT_EQ(c[4].color, CardColor::Hearts);
    EXPECT_EQ(c[5].getMyCardType(), CardType::GrassCard);
    EXPECT_TRUE(c[5].getMyFaceUp());
    EXPECT_EQ(hole->getPar(), 3);
}

TEST_F(DealTest, WaterAndSunLocksAreMarkedAtDealTime) {
    // The water cards stand in the order 9, 4 while card 1 lists 4~9, so the lock is found only if
    // order is ignored.
    std::vector<Row> rows = {
        {.id = 9, .type = "W"},
        {.id = 4, .type = "W"},
        {.id = 1, .covers = "4~9"},  // exactly the water cards: water-locked
        {.id = 2, .covers = "4~3"},  // a water card and another card: not
        {.id = 3, .covers = "9"},    // one of the two: not
        {.id = 5, .faceUp = 1, .type = "G", .glares = "6~7"},
        {.id = 6},
        {.id = 7, .covers = "3"},
        {.id = 8, .type = "G", .glares = "7"},  // a closed sun card glares on 7 too
    };
    setTables("103,0,3,0,0\n", cardTable(103, rows));
    GameLayer* hole = build(103);
    const auto& c = hole->dealtTable();
    EXPECT_EQ(byId(c, 1)->getMyCardType(), CardType::WaterLockCard);
    EXPECT_EQ(byId(c, 2)->getMyCardType(), CardType::NormalCard);
    EXPECT_EQ(byId(c, 3)->getMyCardType(), CardType::NormalCard);
    EXPECT_EQ(byId(c, 6)->getMyCardType(), CardType::SunLockCard);
    EXPECT_EQ(byId(c, 6)->getMyCovers(), (std::vector<int>{5}));
    EXPECT_TRUE(byId(c, 6)->getMyIsSunLight());
    EXPECT_EQ(byId(c, 7)->getMyCardType(), CardType::SunLockCard);
    // Sun cards glaring on a card are appended to its covers in row order: its own 3, then 5 and
    // 8.
    EXPECT_EQ(byId(c, 7)->getMyCovers(), (std::vector<int>{3, 5, 8}));
    EXPECT_TRUE(byId(c, 7)->getMyIsSunLight());
    // The derived water-lock card has a type of its own, so only ids 9 and 4 count.
    EXPECT_EQ(GameLayer::getCardByCardType(c, CardType::WaterCard).size(), 2u);
}

TEST_F(DealTest, CoversEqualityIgnoresOrderButNotLength) {
    EXPECT_TRUE(GameLayer::isCoversEqual({}, {}));
    EXPECT_TRUE(GameLayer::isCoversEqual({4, 9}, {9, 4}));
    EXPECT_FALSE(GameLayer::isCoversEqual({4}, {4, 9}));
    EXPECT_FALSE(GameLayer::isCoversEqual({4, 2}, {4, 9}));
    // Both keys fit level * 100 + row: 12 * 100 + 7 = 1207. A row number past 99 would run into
    // the next level's keys.
    EXPECT_EQ(GameLayer::cardRowKey(12, 7), 1207);
    EXPECT_EQ(GameLayer::cardRowKey(305, 12), 30512);
}

TEST_F(DealTest, GuidedOpenCardTakesTheGuideRank) {
    // The fourth field of the level row is the rank the guide asks for, here 9.
    setTables("104,0,3,9,0\n", cardTable(104, grid(7)));
    GameManager::share()->setIsGuideMode(true);
    // One seed could turn up a nine by luck; three in a row make that unlikely.
    for (long seed : {2L, 3L, 4L}) {
        srand48(seed);
        GameLayer* hole = build(104);
        EXPECT_EQ(hole->getGuideCompareRank(), 9);
        EXPECT_EQ(hole->dealtOpen().number, 9) << "seed " << seed;
        EXPECT_FALSE(hole->snapshot().canDrawHeap);  // a guided hole holds the heap back
    }
}

TEST_F(DealTest, RedrawsEndOnContentThatBreaksTheirAssumptions) {
    // Every four is fixed on the table, yet the guided open card asks for a four.
    std::vector<Row> rows = grid(7);
    // A rank has four suits, so four fixed rows use up every four in the deck.
    for (int i = 0; i < 4; ++i) rows[static_cast<size_t>(i)].rank = 4;
    setTables("105,0,3,4,0\n", cardTable(105, rows));
    GameManager::share()->setIsGuideMode(true);
    GameLayer* hole = build(105);
    // With no four left the draw gives up, logs it and keeps a real card of another rank.
    EXPECT_NE(hole->dealtOpen().number, 4);
    EXPECT_GE(hole->dealtOpen().number, 1);
    EXPECT_GE(logLinesWith("should be of rank 4"), 1);

    // A heap that holds every card: the reward draw still ends.
    std::vector<GameCard> fullHeap;
    for (int code = 1; code <= 52; ++code) fullHeap.emplace_back(code);
    hole->setDealtHeap(fullHeap);
    // build has already dealt rewards; clearing them makes the count of 3 below belong to this
    // draw alone.
    hole->setDealtRewards({});
    hole->initRewardCardVector();
    EXPECT_EQ(hole->dealtRewards().size(), 3u);
    EXPECT_GE(logLinesWith("no reward card outside the heap"), 3);
}

TEST_F(DealTest, RewardCardsOfAnEmptyTableauRepeatTheOpenCard) {
    // No card rows match level 106, so only the open card leaves the deck and 51 go to the heap.
    setTables("106,0,3,0,0\n", cardTable(0, {}));
    GameLayer* hole = build(106);
    ASSERT_TRUE(hole->dealtTable().empty());
    EXPECT_EQ(hole->dealtHeap().size(), 51u);
    // A reward must lie outside the heap, and the open card is the only one that does, so all
    // three repeat it.
    for (const auto& r : hole->dealtRewards()) EXPECT_TRUE(r == hole->dealtOpen());
}
