// The hole's rules without a scene: a small hand-made deal per case, played through the model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Log.h"
#include "rules/HoleModel.h"

using namespace rules;

namespace {

struct Row {
    int id;
    bool faceUp;
    std::vector<int> covers;  // ids lying on this card
    int rank;                 // 0: a wedge (no rank)
    CardType type = CardType::NormalCard;
    std::vector<int> glares = {};
};

GameCard card(int rank, CardColor suit = CardColor::Spades) {
    return GameCard(rank, suit);
}

// A deal of the rows (as dealing leaves them: water and sun locks applied), the open card and
// the heap (top last).
Deal deal(const std::vector<Row>& rows, int open, const std::vector<int>& heap = {}) {
    HoleLayout hole;
    for (const Row& r : rows) {
        LayoutCard c;
        c.id = r.id;
        c.faceUp = r.faceUp;
        c.covers = r.covers;
        c.fixedRank = r.rank;
        c.type = r.type;
        c.glares = r.glares;
        hole.cards.push_back(c);
    }
    long next = 0;
    Deal d = dealHole(hole, false, [&next] { return next++; });
    d.open = card(open, CardColor::Hearts);
    d.open.setMyCardArea(CardArea::CompareArea);
    d.open.setMyFaceUp(true);
    d.heap.clear();
    for (int rank : heap) {
        GameCard h = card(rank, CardColor::Clubs);
        h.setMyCardArea(CardArea::HeapArea);
        d.heap.push_back(h);
    }
    return d;
}

ClubBag fullBag() {
    ClubBag bag;
    for (int n = 2; n <= 9; ++n) bag.iron[static_cast<size_t>(n)] = true;
    return bag;
}

// No card turns into a club card (the chance is drawn as 99).
HoleModel model(const Deal& d, ClubBag bag = fullBag()) {
    return HoleModel(d, bag, [] { return 99L; });
}

int openRank(const HoleModel& m) {
    return m.card(m.open()).face.number;
}

// Everything a view would show, for comparing a model before and after an undo.
struct Snapshot {
    std::vector<Card> table;
    std::vector<int> heap, collect;
    int open;
    uint64_t onTable;
    ClubBag bag;
    bool operator==(const Snapshot& o) const {
        return table == o.table && heap == o.heap && collect == o.collect && open == o.open &&
               onTable == o.onTable && bag.iron == o.bag.iron && bag.golden == o.bag.golden;
    }
};
Snapshot snap(const HoleModel& m) {
    Snapshot s{{m.cards().begin(), m.cards().begin() + m.tableSize()},
               m.heap(),
               m.collect(),
               m.open(),
               m.onTableMask(),
               m.bag()};
    return s;
}

class HoleModelTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::setEchoToStderr(false); }
};

TEST_F(HoleModelTest, CollectRuleTakesNeighboursAndJoinsAceToKing) {
    GameCard golden(0, CardColor::Hearts);
    golden.setMyCardType(CardType::ClubCard);
    GameCard iron7(7, CardColor::Hearts);
    iron7.setMyCardType(CardType::ClubCard);
    struct Case {
        GameCard open, played;
        bool fits;
    } cases[] = {
        {card(5), card(6), true},   {card(5), card(4), true},  {card(5), card(5), false},
        {card(5), card(7), false},  {card(1), card(13), true}, {card(13), card(1), true},
        {card(1), card(12), false}, {golden, card(9), true},   {card(9), golden, true},
        {iron7, card(8), true},     {iron7, card(9), false},   {card(0), card(1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canCollect(c.open, c.played), c.fits) << c.open.number << " / " << c.played.number;
}

// One move each, from a small table; what it moves, turns and retypes.
TEST_F(HoleModelTest, APlayTurnsUpWhatItUncoversAndMovesTheOpenCardToTheCollectPile) {
    HoleModel m = model(deal({{1, false, {2}, 9}, {2, true, {}, 6}}, 5));
    EXPECT_FALSE(m.card(0).faceUp);
    EXPECT_FALSE(m.tap(0));  // covered
    Change ch;
    ASSERT_TRUE(m.tap(1, &ch));
    EXPECT_EQ(openRank(m), 6);
    EXPECT_EQ(m.collect().size(), 1u);
    EXPECT_TRUE(m.card(0).faceUp && m.card(0).touchable);
    ASSERT_EQ(ch.leftTable, std::vector<int>{1});
    ASSERT_EQ(ch.turned.size(), 1u);
    EXPECT_EQ(ch.turned[0].card, 0);
    EXPECT_EQ(m.remaining(), 1);
    EXPECT_FALSE(m.tap(0));  // a 9 on a 6
    EXPECT_EQ(m.shootCount, 1);
}

TEST_F(HoleModelTest, HazardsLockAndOpenAsTheirCardsLeave) {
    // Water: the card under both water cards opens (as a normal card) when the second one leaves.
    {
        HoleModel m = model(deal({{1, false, {2, 3}, 9},
                                  {2, true, {}, 6, CardType::WaterCard},
                                  {3, true, {}, 7, CardType::WaterCard}},
                                 5));
        EXPECT_EQ(m.card(0).type, CardType::WaterLockCard);
        ASSERT_TRUE(m.tap(1));
        EXPECT_EQ(m.card(0).type, CardType::WaterLockCard);
        Change ch;
        ASSERT_TRUE(m.tap(2, &ch));
        EXPECT_EQ(m.card(0).type, CardType::NormalCard);
        EXPECT_TRUE(m.card(0).faceUp);
        ASSERT_EQ(ch.retyped.size(), 1u);
        EXPECT_EQ(ch.retyped[0].from, CardType::WaterLockCard);
    }
    // Sand trap: locked while a face-up wedge lies on the table; the wedge goes whatever the open card.
    {
        HoleModel m = model(
            deal({{1, true, {}, 9, CardType::EarthLockCard}, {2, true, {}, 0, CardType::EarthKeyCard}}, 2));
        EXPECT_EQ(m.card(0).type, CardType::EarthLockCard);
        EXPECT_FALSE(m.tap(0));
        ASSERT_TRUE(m.tap(1));
        EXPECT_EQ(openRank(m), 2);  // the open card stays
        EXPECT_EQ(m.card(0).type, CardType::NormalCard);
        EXPECT_TRUE(m.card(0).touchable);
    }
    // Rough: spends the open card; the last former open card comes back, else the top heap card.
    {
        HoleModel m = model(deal({{1, true, {}, 3, CardType::GrassCard}, {2, true, {}, 4}}, 5, {11}));
        ASSERT_TRUE(m.tap(1));  // open 4, the 5 collected
        ASSERT_TRUE(m.tap(0));  // the 4 is spent, the 5 comes back
        EXPECT_EQ(openRank(m), 5);
        EXPECT_EQ(m.card(0).type, CardType::NormalCard);
        EXPECT_EQ(m.remaining(), 1);
        EXPECT_FALSE(m.tap(0));  // a normal 3 now, on the 5
        HoleModel fresh = model(deal({{1, true, {}, 6, CardType::GrassCard}}, 5, {11}));
        ASSERT_TRUE(fresh.tap(0));
        EXPECT_EQ(openRank(fresh), 11);
        EXPECT_TRUE(fresh.heap().empty());
    }
    // Sun: a face-up sun card locks the cards its glare reaches; playing it lifts the glare.
    {
        HoleModel m = model(deal({{1, true, {}, 6, CardType::SunCard, {2}}, {2, true, {}, 7}}, 5));
        EXPECT_EQ(m.card(1).type, CardType::SunLockCard);
        EXPECT_FALSE(m.card(1).touchable);
        EXPECT_FALSE(m.tap(1));
        Change ch;
        ASSERT_TRUE(m.tap(0, &ch));
        EXPECT_EQ(m.card(1).type, CardType::NormalCard);
        EXPECT_TRUE(m.tap(1));
        EXPECT_EQ(ch.unlocked, std::vector<int>{1});
    }
}

// What a tap would do, asked before it is taken; a handle that names no card on the table is refused.
TEST_F(HoleModelTest, TapKindOfEachCardAndOfHandlesOffTheTable) {
    HoleModel m = model(deal({{1, true, {}, 6},
                              {2, true, {}, 9},
                              {3, true, {}, 4, CardType::GrassCard},
                              {4, true, {}, 0, CardType::EarthKeyCard},
                              {5, false, {6}, 4},
                              {6, true, {}, 3, CardType::GrassCard}},
                             5));
    struct Case {
        int handle;
        TapKind kind;
    } cases[] = {{0, TapKind::Play},
                 {1, TapKind::Refused},
                 {2, TapKind::Rough},
                 {3, TapKind::Wedge},
                 {4, TapKind::Refused} /* covered */,
                 {5, TapKind::Refused} /* a rough that does not fit */,
                 {-1, TapKind::Refused},
                 {6, TapKind::Refused} /* the open card */,
                 {99, TapKind::Refused}};
    for (const Case& c : cases) {
        EXPECT_EQ(m.tapKindOf(c.handle), c.kind) << c.handle;
        EXPECT_EQ(m.canTap(c.handle), c.kind != TapKind::Refused) << c.handle;
    }
    ASSERT_TRUE(m.tap(0));
    EXPECT_EQ(m.tapKindOf(0), TapKind::Refused);  // played already
}

// A sun card's burst shown by itself lifts its glare as its play would, and only a sun card's does.
TEST_F(HoleModelTest, ASunBurstByItselfLiftsTheGlareOfItsCards) {
    HoleModel m =
        model(deal({{1, true, {}, 6, CardType::SunCard, {2, 3}}, {2, true, {}, 4}, {3, false, {1}, 8}}, 5));
    ASSERT_EQ(m.card(1).type, CardType::SunLockCard);
    Change ch;
    EXPECT_FALSE(m.liftSunGlare(1, &ch));  // not a sun card
    EXPECT_FALSE(m.liftSunGlare(-1, &ch));
    ASSERT_TRUE(m.liftSunGlare(0, &ch));
    EXPECT_EQ(m.card(1).type, CardType::NormalCard);
    EXPECT_FALSE(m.card(1).sunLight);
    EXPECT_TRUE(m.card(1).touchable);
    EXPECT_FALSE(m.card(2).touchable);  // still face down under the sun card
    EXPECT_EQ(ch.unlocked.front(), 1);
    EXPECT_TRUE(m.tap(1));
}

TEST_F(HoleModelTest, ClubCardsAndBagClubs) {
    // A normal card turning up becomes a club card once in ten (a draw of 0 to 9), only when the
    // bag does not show its club, and once per hole.
    for (long draw : {0L, 9L, 10L}) {
        HoleModel m(deal({{1, false, {2}, 9}, {2, true, {}, 6}, {3, false, {2}, 3}}, 5), ClubBag{},
                    [draw] { return draw; });
        ASSERT_TRUE(m.tap(1));
        const bool club = draw <= 9;
        EXPECT_EQ(m.card(0).type, club ? CardType::ClubCard : CardType::NormalCard) << draw;
        EXPECT_EQ(m.card(2).type, CardType::NormalCard) << draw;
        if (!club) continue;
        // Taken whatever the open card; its iron joins the bag, and an undo takes it out again.
        ASSERT_TRUE(m.tap(0));
        EXPECT_TRUE(m.bag().iron[9]);
        EXPECT_EQ(m.lastAction, 3);
        ASSERT_TRUE(m.undo());
        EXPECT_FALSE(m.bag().iron[9]);
        EXPECT_TRUE(m.onTable(0));
    }
    HoleModel shown(deal({{1, false, {2}, 9}, {2, true, {}, 6}}, 5), fullBag(), [] { return 0L; });
    ASSERT_TRUE(shown.tap(1));
    EXPECT_EQ(shown.card(0).type, CardType::NormalCard);

    // An iron from the bag becomes the open card; the golden club fits anything.
    ClubBag bag = fullBag();
    bag.golden = 1;
    HoleModel m = model(deal({{1, true, {}, 12}, {2, true, {}, 2}}, 5), bag);
    EXPECT_FALSE(m.tap(0));
    ASSERT_TRUE(m.playClub(0));
    EXPECT_EQ(m.bag().golden, 0);
    EXPECT_FALSE(m.canPlayClub(0));
    ASSERT_TRUE(m.tap(0));  // a Queen on the golden club
    ASSERT_TRUE(m.playClub(3));
    EXPECT_FALSE(m.bag().iron[3]);
    ASSERT_TRUE(m.tap(1));  // a 2 on the 3 iron
    EXPECT_TRUE(m.cleared());
    ASSERT_TRUE(m.undo());
    ASSERT_TRUE(m.undo());  // the 3 iron goes back into the bag
    EXPECT_TRUE(m.bag().iron[3]);
    EXPECT_EQ(openRank(m), 12);
}

TEST_F(HoleModelTest, GreatShotRewardsJoinTheHeapAtTheNextDraw) {
    // Seven cards in a chain 6-7-...-12-13: six plays fill the first bar.
    std::vector<Row> rows;
    for (int k = 0; k < 7; ++k) rows.push_back({k + 1, true, {}, 6 + k});
    HoleModel m = model(deal(rows, 5, {1, 2}));
    for (int k = 0; k < 6; ++k) ASSERT_TRUE(m.tap(k)) << k;
    EXPECT_EQ(m.shootStage, 2);
    EXPECT_EQ(m.rewardNum, 1);
    EXPECT_EQ(m.shootCount, 0);
    Change ch;
    ASSERT_TRUE(m.draw(&ch));
    EXPECT_EQ(ch.rewardsToHeap, 1);
    EXPECT_EQ(m.heap().size(), 2u);  // one left plus the reward
    EXPECT_EQ(m.rewardNum, 0);
    EXPECT_EQ(m.lastAction, 1);
    // Undoing the draw puts the drawn card back on top of the reward.
    ASSERT_TRUE(m.undo());
    EXPECT_EQ(m.heap().size(), 3u);
    EXPECT_EQ(m.card(m.heap().back()).face.number, 2);
    // Undoing the play that filled the bar takes the bar back.
    HoleModel n = model(deal(rows, 5, {1}));
    for (int k = 0; k < 6; ++k) ASSERT_TRUE(n.tap(k));
    ASSERT_TRUE(n.undo());
    EXPECT_EQ(n.shootStage, 1);
    EXPECT_EQ(n.shootCount, 5);
    EXPECT_EQ(n.rewardNum, 0);
}

TEST_F(HoleModelTest, AddCardsGivesBackFormerOpenCardsButTheLastOne) {
    std::vector<Row> rows;
    for (int k = 0; k < 8; ++k) rows.push_back({k + 1, true, {}, 6 + k});
    HoleModel m = model(deal(rows, 5));
    EXPECT_EQ(m.addCards(), 0);  // nothing collected yet: refused
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(m.tap(k));
    EXPECT_EQ(m.addCardsAvailable(), 2);
    for (int k = 3; k < 8; ++k) ASSERT_TRUE(m.tap(k));
    EXPECT_EQ(m.addCardPrice(), 2000);
    EXPECT_EQ(m.addCards(), 5);
    EXPECT_EQ(m.heap().size(), 5u);
    EXPECT_EQ(m.collect().size(), 3u);
    EXPECT_EQ(m.addCardPrice(), 2500);
    for (int h : m.heap()) EXPECT_FALSE(m.card(h).faceUp);
}

// Each kind of move, then its undo: the table, the piles and the bag are as before.
TEST_F(HoleModelTest, UndoPutsBackEveryKindOfMove) {
    const Deal d = deal({{1, false, {2, 3}, 9, CardType::NormalCard},
                         {2, true, {}, 6, CardType::WaterCard},
                         {3, true, {}, 4, CardType::SunCard, {4}},
                         {4, true, {}, 5},
                         {5, true, {}, 0, CardType::EarthKeyCard},
                         {6, true, {}, 12, CardType::EarthLockCard},
                         {7, true, {}, 7, CardType::GrassCard}},
                        5, {8, 10});
    struct Step {
        const char* name;
        std::vector<int> before;  // table handles tapped first; -1 a draw
        int move;                 // table handle, -1 draw, -2 the 7 iron
    } steps[] = {{"water", {}, 1}, {"sun", {}, 2},   {"wedge", {}, 4},         {"rough", {1}, 6},
                 {"draw", {}, -1}, {"iron", {}, -2}, {"after a draw", {-1}, 4}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        HoleModel m = model(d);
        for (int h : s.before) ASSERT_TRUE(h < 0 ? m.draw() : m.tap(h));
        const Snapshot was = snap(m);
        const bool ok = s.move == -1 ? m.draw() : s.move == -2 ? m.playClub(7) : m.tap(s.move);
        ASSERT_TRUE(ok);
        EXPECT_FALSE(snap(m) == was);
        ASSERT_TRUE(m.undo());
        EXPECT_TRUE(snap(m) == was);
        EXPECT_FALSE(m.hasFreeUndo);
    }
}

}  // namespace
