// Hazards in a real hole: water locks, rough clearing, sand traps with their wedges and sun glare.
#include "HazardTestSupport.h"

class HazardsTest : public HazardFixture {};

// A card covered by exactly the two water cards opens only when the second of them has left the
// table, in either order.
TEST_F(HazardsTest, WaterLockOpensWithTheSecondWaterCardWhicheverGoesFirst) {
    for (const auto& order : std::vector<std::pair<int, int>>{{4, 9}, {9, 4}}) {
        SCOPED_TRACE(std::to_string(order.first) + " first");
        setTables("301,0,3,0,0\n", cardTable(301, {{.id = 1, .covers = "4~9"},
                                                   {.id = 4, .faceUp = 1, .x = "300", .type = "W"},
                                                   {.id = 9, .faceUp = 1, .x = "500", .type = "W"}}));
        GameLayer* hole = build(301);
        CardSprite* locked = card(hole, 1);
        ASSERT_EQ(locked->getMyCardType(), CardType::WaterLockCard);
        EXPECT_TRUE(hasOverlay(locked, "node_water_lock"));

        takeOff(hole, order.first);
        frames(20);
        EXPECT_EQ(locked->getMyCardType(), CardType::WaterLockCard);
        EXPECT_FALSE(locked->getMyFaceUp());
        EXPECT_FALSE(locked->getMyTouchable());

        takeOff(hole, order.second);
        frames(20);
        EXPECT_EQ(locked->getMyCardType(), CardType::NormalCard);
        EXPECT_TRUE(locked->getMyFaceUp());
        EXPECT_TRUE(locked->getMyTouchable());
        EXPECT_FALSE(hasOverlay(locked, "node_water_lock"));
    }
}

// The first move of a hole clears a rough: there is no former open card, so the top heap card is
// drawn; the spent card turns over the rough, which becomes a plain card that stays on the table.
TEST_F(HazardsTest, ClearingARoughAsTheFirstMoveDrawsTheTopHeapCard) {
    setTables("501,0,3,0,0\n",
              cardTable(501, {{.id = 1, .faceUp = 1, .x = "400", .type = "R"}, {.id = 2, .faceUp = 1}}));
    GameLayer* hole = ready(501);
    CardSprite* rough = card(hole, 1);
    ASSERT_TRUE(hasOverlay(rough, "node_grass"));
    CardSprite* spent = hole->openSprite();
    CardSprite* top = hole->heapSprites().back();
    const size_t heap = hole->heapSprites().size();

    hole->clickTheGrassCard(rough);
    EXPECT_EQ(hole->openSprite(), top);
    EXPECT_EQ(top->getMyCardArea(), CardArea::CompareArea);
    EXPECT_EQ(hole->heapSprites().size(), heap - 1);
    EXPECT_EQ(text(hole, "card_num"), std::to_string(heap - 1));
    ASSERT_EQ(hole->collectSprites().size(), 1u);
    EXPECT_EQ(hole->collectSprites().back(), spent);
    EXPECT_TRUE(hole->snapshot().isCollecting);
    EXPECT_EQ(hole->remainingCards(), 2);

    frames(12);  // the spent card is still on its way out
    EXPECT_TRUE(hasOverlay(rough, "node_grass"));
    EXPECT_GT(spent->getPositionX(), 1000.f);
    frames(40);
    EXPECT_FALSE(hasOverlay(rough, "node_grass"));
    EXPECT_EQ(rough->getMyCardType(), CardType::NormalCard);
    EXPECT_TRUE(rough->getMyTouchable());
    EXPECT_TRUE(rough->getMyFaceUp());
    EXPECT_FALSE(spent->isVisible());
    EXPECT_FLOAT_EQ(spent->getPositionX(), -100.f);
    EXPECT_FALSE(hole->snapshot().isCollecting);
    EXPECT_TRUE(top->getMyFaceUp());
}

// With a former open card still shown, clearing a rough brings it back as the open card and
// leaves the heap alone; a spent card that has left the table is never brought back.
TEST_F(HazardsTest, ClearingARoughBringsBackTheFormerOpenCard) {
    setTables("502,0,3,0,0\n", cardTable(502, {{.id = 1, .faceUp = 1, .x = "300", .type = "R"},
                                               {.id = 2, .faceUp = 1, .x = "600", .type = "R"}}));
    GameLayer* hole = ready(502);
    // The first clearing draws; its spent card leaves the table hidden.
    hole->clickTheGrassCard(card(hole, 1));
    frames(60);
    CardSprite* firstSpent = hole->collectSprites().back();
    ASSERT_FALSE(firstSpent->isVisible());
    const size_t heap = hole->heapSprites().size();

    // The second one has no shown former open card either: it draws again.
    hole->clickTheGrassCard(card(hole, 2));
    EXPECT_EQ(hole->heapSprites().size(), heap - 1);
    EXPECT_NE(hole->openSprite(), firstSpent);
    frames(60);

    // A former open card still shown comes back to the open place.
    setTables("503,0,3,0,0\n", cardTable(503, {{.id = 1, .faceUp = 1, .x = "300", .type = "R"}}));
    hole = ready(503);
    std::vector<CardSprite*> heapLeft = hole->heapSprites();
    CardSprite* former = heapLeft.back();
    heapLeft.pop_back();
    hole->setHeapSprites(heapLeft);
    former->setMyCardArea(CardArea::CollectArea);
    former->setPosition(10, 10);
    std::vector<CardSprite*> collect = hole->collectSprites();
    collect.push_back(former);
    hole->setCollectSprites(collect);
    CardSprite* open = hole->openSprite();
    const size_t heapBefore = hole->heapSprites().size();
    hole->clickTheGrassCard(card(hole, 1));
    EXPECT_EQ(hole->openSprite(), former);
    EXPECT_EQ(former->getMyCardArea(), CardArea::CompareArea);
    EXPECT_EQ(former->getLocalZOrder(), 400);
    eng::Vec2 place;
    ASSERT_TRUE(hole->widgetCentre("btn_compare_area", place));
    EXPECT_EQ(former->getPosition(), place);
    EXPECT_EQ(hole->heapSprites().size(), heapBefore);
    ASSERT_EQ(hole->collectSprites().size(), 1u);
    EXPECT_EQ(hole->collectSprites()[0], open);
}

// A wedge still face down under another card does not lock the sand trap; a face-up wedge does
// until it is collected.
TEST_F(HazardsTest, SandTrapsLockOnlyWhileAFaceUpWedgeIsOnTheTable) {
    setTables("701,0,3,0,0\n", cardTable(701, {{.id = 1, .type = "S"},
                                               {.id = 2, .covers = "3", .x = "300", .type = "D"},
                                               {.id = 3, .x = "300"}}));
    GameLayer* hole = build(701);
    frames(20);
    CardSprite* sand = card(hole, 1);
    EXPECT_EQ(sand->getMyCardType(), CardType::NormalCard);
    EXPECT_TRUE(sand->getMyFaceUp());
    EXPECT_TRUE(sand->getMyTouchable());

    setTables("702,0,3,0,0\n", cardTable(702, {{.id = 1, .type = "S"},
                                               {.id = 5, .covers = "1", .x = "300", .type = "S"},
                                               {.id = 2, .faceUp = 1, .x = "500", .type = "D"}}));
    hole = build(702);
    frames(20);
    sand = card(hole, 1);
    CardSprite* under = card(hole, 5);
    EXPECT_EQ(sand->getMyCardType(), CardType::EarthLockCard);
    EXPECT_FALSE(sand->getMyFaceUp());
    EXPECT_FALSE(sand->getMyTouchable());
    EXPECT_TRUE(hasOverlay(sand, "node_earth_lock"));

    takeOff(hole, 2);  // the wedge is collected
    frames(20);
    EXPECT_EQ(sand->getMyCardType(), CardType::NormalCard);
    EXPECT_TRUE(sand->getMyFaceUp());
    EXPECT_TRUE(sand->getMyTouchable());
    EXPECT_FALSE(hasOverlay(sand, "node_earth_lock"));
    // The covered one is freed of the sand (its padlock goes at once) but opens only once uncovered.
    EXPECT_EQ(under->getMyCardType(), CardType::NormalCard);
    EXPECT_FALSE(under->getMyFaceUp());
    EXPECT_FALSE(hasOverlay(under, "node_earth_lock"));
}

// A glared card covered only by a face-down sun card is open; when the sun card turns up its glare
// locks the card again over its face; playing the sun card bursts and lifts the glare.
TEST_F(HazardsTest, SunGlareLocksAgainWhenItsSunTurnsUpAndLiftsWhenItIsPlayed) {
    setTables("801,0,3,0,0\n",
              cardTable(801, {{.id = 1, .covers = "3", .x = "400", .type = "G", .glares = "2~4"},
                              {.id = 2, .x = "250"},
                              {.id = 4, .covers = "5", .x = "550"},
                              {.id = 5, .x = "550"},
                              {.id = 3, .x = "400"}}));
    GameLayer* hole = build(801);
    frames(20);
    CardSprite* sun = card(hole, 1);
    CardSprite* glared = card(hole, 2);
    CardSprite* coveredGlared = card(hole, 4);
    ASSERT_EQ(glared->getMyCardType(), CardType::SunLockCard);
    EXPECT_TRUE(glared->getMyFaceUp());
    EXPECT_TRUE(glared->getMyTouchable());
    EXPECT_FALSE(hasOverlay(glared, "node_sun_lock"));
    EXPECT_FALSE(sun->getMyFaceUp());

    takeOff(hole, 3);  // the sun card is uncovered and turns up
    frames(20);
    EXPECT_TRUE(sun->getMyFaceUp());
    EXPECT_TRUE(sun->getMyTouchable());
    EXPECT_TRUE(hasOverlay(sun, "node_sun_effect"));
    EXPECT_TRUE(glared->getMyIsSunLight());
    EXPECT_FALSE(glared->getMyTouchable());
    EXPECT_TRUE(glared->getMyFaceUp());
    EXPECT_TRUE(hasOverlay(glared, "node_sun_lock"));
    EXPECT_TRUE(hasOverlay(coveredGlared, "node_sun_lock"));  // the lock shows over its back too

    hole->clickTheSunCard(sun);
    eng::Node* boom = hole->root()->getChildByName("sun_effect");
    ASSERT_NE(boom, nullptr);
    EXPECT_EQ(boom->getPosition(), sun->getPosition());
    EXPECT_EQ(boom->getLocalZOrder(), sun->getLocalZOrder() - 1);
    EXPECT_FALSE(hasOverlay(sun, "node_sun_effect"));
    EXPECT_EQ(glared->getMyCardType(), CardType::NormalCard);
    EXPECT_FALSE(glared->getMyIsSunLight());
    EXPECT_TRUE(glared->getMyTouchable());
    EXPECT_FALSE(hasOverlay(glared, "node_sun_lock"));
    EXPECT_FALSE(coveredGlared->getMyTouchable());  // still face down under card 5

    takeOff(hole, 1);  // the sun card's play leaves the table; the refresh follows
    frames(20);
    EXPECT_EQ(hole->root()->getChildByName("sun_effect"), nullptr);
    EXPECT_FALSE(coveredGlared->getMyFaceUp());
    takeOff(hole, 5);
    frames(20);
    EXPECT_TRUE(coveredGlared->getMyFaceUp());
    EXPECT_TRUE(coveredGlared->getMyTouchable());
}
