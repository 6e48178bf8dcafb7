// Undo through the undo button: a play, a draw, the draw that emptied the heap, a wedge, the
// free undo and bought undos, and what is refused.
#include "PlayFixture.h"
#include "game/EndHoleButton.h"

// Plays a card or draws from the heap by tapping widgets, lets the animations run with wait,
// presses undo and compares the hole with what it was before. The pause between play and undo
// matters, because an undo pressed while the played card is still flying is refused. Undos are
// paid for from the free undo first and then from the count in ProfileManager, so tests that undo
// several steps set that count first.
class UndoTest : public PlayFixture {
protected:
    // Card 1 (a five, face up) lies on cards 2 and 3, which it alone covers.
    GameLayer* startStack() {
        std::vector<Row> rows = {{.id = 1, .faceUp = 1, .rank = 5, .x = "300", .y = "300", .depth = "3"},
                                 {.id = 2, .covers = "1", .rank = 9, .x = "280", .y = "260"},
                                 {.id = 3, .covers = "1", .rank = 10, .x = "320", .y = "260"}};
        addBlockers(rows);
        deal(330, rows);
        GameLayer* hole = start(330);
        // An open six makes the five playable, because a play takes a card one rank above or below
        // the open one. The hole has to be started before its open card can be changed.
        setOpenRank(hole, 6);
        return hole;
    }
    // The result tells only that the button took the tap. It is true for a refused undo as well,
    // so callers also check the table or the counters.
    static bool undo() { return tap("btn_undo"); }
};

TEST_F(UndoTest, UndoingAPlayPutsEverythingBack) {
    GameLayer* hole = startStack();
    // Kept from before the tap, as card() answers null for a card that has been played. The
    // pointers also let the test see that undo brings back the same sprites and not new ones.
    CardSprite* played = card(hole, 1);
    CardSprite* open = hole->openSprite();
    const eng::Vec2 place = played->getPosition();
    tapCard(played);
    ASSERT_TRUE(card(hole, 2)->getMyFaceUp());
    ASSERT_TRUE(card(hole, 3)->getMyFaceUp());
    ASSERT_EQ(hole->undoSteps().getLastOnceUndoData().getUndoData().size(), 4u);  // card, 2 freed, open
    // Long enough for the five to land; with isCollecting still set the undo would be refused.
    wait(1.2f);
    ASSERT_TRUE(undo());
    EXPECT_EQ(hole->openSprite(), open);
    EXPECT_EQ(open->getLocalZOrder(), 400);
    EXPECT_TRUE(hole->collectSprites().empty());
    ASSERT_EQ(card(hole, 1), played);
    EXPECT_EQ(hole->tableSprites().front(), played);  // back in layout order
    for (int id : {2, 3}) {
        EXPECT_FALSE(card(hole, id)->getMyFaceUp());
        EXPECT_FALSE(card(hole, id)->getMyTouchable());
    }
    EXPECT_EQ(hole->snapshot().shootCount, 0);
    EXPECT_EQ(hole->remainingCards(), 5);
    EXPECT_EQ(text(hole, "cur_score"), "+2");
    // 410 lies above the 400 of the reopened card, so the returning five is drawn over it until it
    // lands and takes its own order plus 100.
    EXPECT_EQ(played->getLocalZOrder(), 410);  // flying back
    wait(1.5f);
    EXPECT_NEAR(played->getPositionX(), place.x, 0.5f);
    EXPECT_NEAR(played->getPositionY(), place.y, 0.5f);
    EXPECT_EQ(played->getLocalZOrder(), played->getMyZOrder() + 100);
    EXPECT_TRUE(played->getMyTouchable());
    EXPECT_FALSE(hole->undoSteps().hasUndoData());
}

TEST_F(UndoTest, TheFreeUndoComesFirstThenTheCountThenTheBuyBoard) {
    ProfileManager::share()->setUndoNum(1);
    GameLayer* hole = startStack();
    EXPECT_TRUE(visible(hole, "btn_undo_shadow"));  // nothing to undo yet
    tapCard(card(hole, 1));
    EXPECT_FALSE(visible(hole, "btn_undo_shadow"));
    wait(1.2f);
    ASSERT_TRUE(undo());
    EXPECT_FALSE(hole->snapshot().hasFreeUndo);
    EXPECT_EQ(ProfileManager::share()->getUndoNum(), 1);
    wait(0.4f);
    EXPECT_FLOAT_EQ(hole->widget("Sprite_free")->getScale(), 0.f);
    EXPECT_EQ(hole->widget("Sprite_free")->getOpacity(), 0);
    wait(1.f);
    tapCard(card(hole, 1));
    wait(1.2f);
    ASSERT_TRUE(undo());
    EXPECT_EQ(ProfileManager::share()->getUndoNum(), 0);
    EXPECT_EQ(text(hole, "undo_num"), "0");
    EXPECT_TRUE(visible(hole, "add_undo_img"));
    wait(1.5f);
    // Out of undos: the button offers to buy one.
    tapCard(card(hole, 1));
    wait(1.2f);
    ASSERT_TRUE(undo());
    // The tap opened the board and undid nothing, so the five is still off the table.
    EXPECT_EQ(card(hole, 1), nullptr);
    auto* board = childOf<TipBoard>(hole);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getTipType(), TipType::BuyUndo);
    ASSERT_TRUE(tap("Button_yes"));
    // A new player's 10000 gold less the price of 200. Buying only raises the count to 1; the step
    // stays recorded and needs another tap on the button to be undone.
    EXPECT_EQ(ProfileManager::share()->getGoldNum(), 9800);
    EXPECT_EQ(ProfileManager::share()->getUndoNum(), 1);
    EXPECT_EQ(text(hole, "undo_num"), "1");
    EXPECT_FALSE(visible(hole, "add_undo_img"));
    ASSERT_TRUE(undo());
    EXPECT_NE(card(hole, 1), nullptr);
    EXPECT_EQ(ProfileManager::share()->getUndoNum(), 0);
    bool designEvent = false;
    for (const auto& c : gameanalytics::AnalyticsRecorder::instance().calls())
        designEvent |= c.text().find("Game:Undo") != std::string::npos;
    EXPECT_TRUE(designEvent);
}

// One gold short of the price of 200. The message is posted without going through the buying
// board, so the balance has to be checked by whatever handles it.
TEST_F(UndoTest, BuyingAnUndoWith199GoldOpensTheGoldBoard) {
    GameLayer* hole = startStack();
    ProfileManager::share()->setGold(199);
    eng::NotificationCenter::getInstance()->postNotification("msgBuyUndo");
    ASSERT_NE(childOf<TipBoard>(hole), nullptr);
    EXPECT_EQ(childOf<TipBoard>(hole)->getTipType(), TipType::NotEnoughGold);
    EXPECT_EQ(ProfileManager::share()->getUndoNum(), 0);
    EXPECT_EQ(ProfileManager::share()->getGoldNum(), 199);
}

TEST_F(UndoTest, UndoIsRefusedWhileThePlayedCardFliesAndWithNothingToUndo) {
    GameLayer* hole = startStack();
    ASSERT_TRUE(undo());  // nothing recorded yet: nothing spent
    EXPECT_TRUE(hole->snapshot().hasFreeUndo);
    tapCard(card(hole, 1));
    // No wait comes after the tap, so the card is still in flight. The refusal costs nothing and
    // leaves the one step recorded for a later press.
    ASSERT_TRUE(hole->snapshot().isCollecting);
    ASSERT_TRUE(undo());
    EXPECT_EQ(card(hole, 1), nullptr);
    EXPECT_TRUE(hole->snapshot().hasFreeUndo);
    EXPECT_EQ(hole->undoSteps().stepCount(), 1u);
}

TEST_F(UndoTest, UndoingAWedgePutsItBackOnce) {
    std::vector<Row> rows = {{.id = 1, .faceUp = 1, .rank = 5, .x = "300", .depth = "3"},
                             {.id = 2, .covers = "1", .x = "320", .type = "D"}};
    addBlockers(rows);
    deal(331, rows);
    GameLayer* hole = start(331);
    setOpenRank(hole, 6);
    tapCard(card(hole, 1));  // turns the wedge up
    wait(1.2f);
    CardSprite* wedge = card(hole, 2);
    tapCard(wedge);
    ASSERT_FALSE(wedge->isVisible());
    // Two undos follow: the free one pays for the wedge and this one for the play before it.
    ProfileManager::share()->setUndoNum(1);
    ASSERT_TRUE(undo());
    EXPECT_TRUE(wedge->isVisible());
    EXPECT_EQ(std::count(hole->tableSprites().begin(), hole->tableSprites().end(), wedge), 1);
    EXPECT_TRUE(wedge->getMyFaceUp());
    ASSERT_TRUE(undo());  // the play that turned it up: face down again, still once on the table
    EXPECT_FALSE(wedge->getMyFaceUp());
    EXPECT_EQ(std::count(hole->tableSprites().begin(), hole->tableSprites().end(), wedge), 1);
    EXPECT_EQ(hole->snapshot().shootCount, 0);
}

class UndoHeapTest : public PlayFixture {
protected:
    GameLayer* startBigHole() {
        deal(332, grid(45));
        return start(332);
    }
};

TEST_F(UndoHeapTest, UndoingADrawPutsTheCardBackOnTopOfTheHeap) {
    GameLayer* hole = startBigHole();
    CardSprite* open = hole->openSprite();
    // The top of the heap is the back of the vector, so this is the card the next draw takes.
    CardSprite* top = hole->heapSprites().back();
    ASSERT_TRUE(tap("btn_heap_area"));
    wait(0.1f);  // still flying: the undo stops it where it is
    ASSERT_TRUE(tap("btn_undo"));
    EXPECT_EQ(hole->heapSprites().back(), top);
    EXPECT_EQ(hole->heapSprites().size(), 6u);
    EXPECT_EQ(top->getMyCardArea(), CardArea::HeapArea);
    EXPECT_FALSE(top->getMyFaceUp());
    EXPECT_EQ(top->getLocalZOrder(), 206);
    EXPECT_EQ(hole->openSprite(), open);
    EXPECT_EQ(text(hole, "card_num"), "6");
    wait(0.5f);
    eng::Vec2 heap;
    ASSERT_TRUE(hole->widgetCentre("btn_heap_area", heap));
    EXPECT_EQ(top->getPosition(), heap);
    ASSERT_TRUE(tap("btn_heap_area"));  // the heap can be drawn again
    EXPECT_EQ(hole->openSprite(), top);
}

TEST_F(UndoHeapTest, UndoingTheDrawThatEmptiedTheHeapBringsTheHeapBack) {
    GameLayer* hole = startBigHole();
    ProfileManager::share()->setUndoNum(5);
    // A failed ASSERT leaves the test, so a tap that fails cannot keep this loop going for ever.
    while (!hole->heapSprites().empty()) {
        ASSERT_TRUE(tap("btn_heap_area"));
        wait(0.5f);
    }
    wait(1.f);
    ASSERT_TRUE(tap("btn_undo"));
    EXPECT_EQ(hole->heapSprites().size(), 1u);
    EXPECT_TRUE(visible(hole, "btn_heap_area"));
    EXPECT_TRUE(visible(hole, "card_num_image"));
    // The end button is down at once, while the add-card area still needs the 0.4 s below to reach
    // -200.
    EXPECT_FLOAT_EQ(hole->widget("Button_end_hole")->getPositionY(), EndHoleButton::kHiddenY);
    wait(0.4f);
    EXPECT_FLOAT_EQ(hole->widget("btn_add_card_area")->getPositionY(), -200.f);
    ASSERT_TRUE(tap("btn_undo"));  // an earlier draw: the buttons stay as they are
    EXPECT_EQ(hole->heapSprites().size(), 2u);
    EXPECT_FLOAT_EQ(hole->widget("Button_end_hole")->getPositionY(), EndHoleButton::kHiddenY);
}

TEST_F(UndoHeapTest, ThePlaysBeforeADrawAreNotTakenFromTheGreatShotCounters) {
    std::vector<Row> rows = row({5, 4});
    addBlockers(rows);
    deal(333, rows);
    GameLayer* hole = start(333);
    ProfileManager::share()->setUndoNum(5);
    setOpenRank(hole, 6);
    tapCard(card(hole, 1));
    wait(1.2f);
    tapCard(card(hole, 2));
    wait(1.2f);
    ASSERT_EQ(hole->snapshot().shootCount, 2);
    ASSERT_TRUE(tap("btn_heap_area"));
    wait(0.5f);
    ASSERT_TRUE(tap("btn_undo"));  // the draw
    ASSERT_TRUE(tap("btn_undo"));  // a play made before it
    EXPECT_NE(card(hole, 2), nullptr);
    // The two plays had counted to 2. Undoing the draw and then one play ends at 0, not at 2 - 1 =
    // 1.
    EXPECT_EQ(hole->snapshot().shootCount, 0);
    EXPECT_EQ(hole->snapshot().shootTotal, 0);
}
