// Faults of hole play, each played through the real touch dispatch: the undo of a sun card's
// turning up, the undo of a club card picked up from the table, a table cleared by a wedge or a
// club card, a card tapped twice in a row, and "+5 Cards" after clubs were played.
#include "PlayFixture.h"

namespace {

class HoleFaultsTest : public PlayFixture {
protected:
    static bool undo() { return tap("btn_undo"); }
    static bool hasOverlay(CardSprite* s, const std::string& name) {
        return s->getPictureNode() && s->getPictureNode()->getChildByName(name) != nullptr;
    }
    // The codes of every card of the deck in play (clubs are none), sorted.
    static std::vector<int> deckCodes(GameLayer* hole) {
        std::vector<int> codes;
        for (const auto* list : {&hole->tableSprites(), &hole->heapSprites(), &hole->collectSprites()})
            for (CardSprite* s : *list)
                if (s->getMyCardType() != CardType::ClubCard) codes.push_back(code(*s));
        codes.push_back(code(*hole->openSprite()));
        std::sort(codes.begin(), codes.end());
        return codes;
    }
    // The card shown on the table as it was dealt, with its kind.
    static void makeClubCard(CardSprite* s, int rank) {
        s->number = rank;
        s->setMyCardType(CardType::ClubCard);
        s->refresh();
        GameLayer::current()->setModelCard(s);
    }
};

// Undoing the play that turned the sun card up takes its glare off again: the glared cards are
// unlocked as before the play, and the one lying open under the face-down sun may be played.
TEST_F(HoleFaultsTest, UndoingTheTurnOfASunCardLiftsItsGlare) {
    std::vector<Row> rows = {{.id = 1, .covers = "3", .rank = 12, .x = "400", .type = "G", .glares = "2~4"},
                             {.id = 2, .rank = 9, .x = "250"},
                             {.id = 4, .covers = "5", .rank = 10, .x = "550"},
                             {.id = 5, .rank = 11, .x = "550"},
                             {.id = 3, .faceUp = 1, .rank = 5, .x = "400"}};
    addBlockers(rows);
    deal(340, rows);
    GameLayer* hole = start(340);
    setOpenRank(hole, 6);
    CardSprite* sun = card(hole, 1);
    CardSprite* glared = card(hole, 2);
    CardSprite* coveredGlared = card(hole, 4);
    ASSERT_TRUE(glared->getMyTouchable());

    tapCard(card(hole, 3));  // the sun card turns up; its glare locks cards 2 and 4
    ASSERT_TRUE(sun->getMyFaceUp());
    ASSERT_TRUE(glared->getMyIsSunLight());
    ASSERT_FALSE(glared->getMyTouchable());
    wait(1.2f);
    ASSERT_TRUE(undo());
    wait(1.5f);
    EXPECT_FALSE(sun->getMyFaceUp());
    for (CardSprite* c : {glared, coveredGlared}) {
        SCOPED_TRACE(c->getMyId());
        EXPECT_FALSE(c->getMyIsSunLight());
        EXPECT_FALSE(hasOverlay(c, "node_sun_lock"));
        EXPECT_EQ(c->getMyCardType(), CardType::SunLockCard);  // still in the glare of the sun card
    }
    EXPECT_TRUE(glared->getMyTouchable());
    EXPECT_TRUE(glared->getMyFaceUp());
    EXPECT_FALSE(coveredGlared->getMyTouchable());  // card 5 still lies on it
    // Played again, the sun card locks them again.
    tapCard(card(hole, 3));
    EXPECT_TRUE(glared->getMyIsSunLight());
    EXPECT_FALSE(glared->getMyTouchable());
}

// A club card picked up from the table and taken back lies at its own place again, at its own
// size and depth, and shows.
TEST_F(HoleFaultsTest, UndoingAClubCardPickupPutsItBackInPlace) {
    std::vector<Row> rows = row({4, 9});
    addBlockers(rows);
    deal(341, rows);
    ProfileManager::share()->removeIron(4);
    GameLayer* hole = start(341);
    CardSprite* club = card(hole, 1);
    makeClubCard(club, 4);
    const eng::Vec2 place = club->getPosition();
    const int depth = club->getLocalZOrder();
    tapCard(club);
    wait(2.f);  // over to the bag and faded out
    ASSERT_EQ(card(hole, 1), nullptr);
    ASSERT_TRUE(ProfileManager::share()->hasIron(4));
    ASSERT_TRUE(undo());
    wait(1.f);
    ASSERT_EQ(card(hole, 1), club);
    EXPECT_FALSE(ProfileManager::share()->hasIron(4));
    EXPECT_FLOAT_EQ(club->getPositionX(), place.x);
    EXPECT_FLOAT_EQ(club->getPositionY(), place.y);
    EXPECT_EQ(club->getLocalZOrder(), depth);
    EXPECT_FLOAT_EQ(club->getScale(), 1.f);
    EXPECT_TRUE(club->isVisible());
    EXPECT_EQ(club->getPictureNode()->getOpacity(), 255);
    EXPECT_TRUE(club->getMyTouchable());
}

// The hole is won when the last card leaves the table, whatever that card is.
TEST_F(HoleFaultsTest, ATableClearedByAWedgeOrAClubCardWinsTheHole) {
    for (const bool wedge : {true, false}) {
        SCOPED_TRACE(wedge ? "wedge" : "club card");
        std::vector<Row> rows = row({9});
        if (wedge) rows[0].type = "D";
        deal(342, rows);
        ProfileManager::share()->removeIron(4);
        GameLayer* hole = start(342);
        setOpenRank(hole, 2);
        if (!wedge) makeClubCard(card(hole, 1), 4);
        ASSERT_FALSE(hole->heapSprites().empty());
        tapCard(card(hole, 1));
        wait(2.f);
        EXPECT_EQ(hole->remainingCards(), 0);
        EXPECT_TRUE(hole->snapshot().isWin);
        EXPECT_EQ(GameManager::share()->getLevelRemainCardVector(), std::vector<int>{0});
        GameManager::share()->clearLevelRemainCard();
    }
}

// Tapping a card that does not fit again while it still shakes leaves it at its place.
TEST_F(HoleFaultsTest, ADoubleTapShakeNeverLeavesTheCardOffItsPlace) {
    std::vector<Row> rows = row({10});
    addBlockers(rows);
    deal(343, rows);
    GameLayer* hole = start(343);
    setOpenRank(hole, 6);
    CardSprite* c = card(hole, 1);
    const eng::Vec2 place = c->getPosition();
    for (int i = 0; i < 8; ++i) {
        tapCard(c);
        wait(0.1f);
        tapCard(c);
        wait(0.1f);
    }
    wait(1.f);
    EXPECT_FLOAT_EQ(c->getPositionX(), place.x);
    EXPECT_FLOAT_EQ(c->getPositionY(), place.y);
}

// "+5 Cards" after an iron and the golden club were played takes back only cards of the deck:
// the clubs stay where they are, and no card turns up twice.
TEST_F(HoleFaultsTest, PlusFiveCardsNeverTurnsAPlayedClubIntoACard) {
    std::vector<Row> rows = row({5, 6, 12});
    addBlockers(rows);
    deal(344, rows);
    GameLayer* hole = start(344);
    setOpenRank(hole, 2);
    hole->openBag();
    wait(0.3f);
    ASSERT_TRUE(tap("Button_club_7"));
    wait(2.f);
    CardSprite* iron = hole->openSprite();
    ASSERT_EQ(iron->number, 7);
    hole->openBag();
    wait(0.3f);
    ASSERT_TRUE(tap("Button_club_golden"));
    wait(2.f);
    CardSprite* golden = hole->openSprite();
    ASSERT_TRUE(golden->isClubGoldenCard());
    tapCard(card(hole, 1));  // a 5 on the golden club
    wait(1.5f);
    tapCard(card(hole, 2));  // a 6 on the 5
    wait(1.5f);
    ASSERT_EQ(hole->collectSprites().size(), 4u);  // the first open card, the iron, the golden club, the 5
    const size_t heapBefore = hole->heapSprites().size();
    const int gold = ProfileManager::share()->getGoldNum();
    const std::vector<int> deckBefore = deckCodes(hole);

    hole->btnAddCardCallBack();
    wait(1.f);
    EXPECT_EQ(hole->heapSprites().size(), heapBefore + 1);  // only the first open card can go back
    EXPECT_EQ(ProfileManager::share()->getGoldNum(), gold - 2000 / 5);
    for (CardSprite* s : hole->heapSprites()) {
        EXPECT_NE(s, iron);
        EXPECT_NE(s, golden);
        EXPECT_NE(s->number, 0);
    }
    EXPECT_EQ(iron->getMyCardType(), CardType::ClubCard);
    EXPECT_EQ(golden->getMyCardType(), CardType::ClubCard);
    EXPECT_EQ(deckCodes(hole), deckBefore) << "cards of the deck only move; none is made";
}

}  // namespace
