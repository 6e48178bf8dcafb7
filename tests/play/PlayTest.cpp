// Playing a hole through real taps: the collect rule, each kind of tapped card, the refresh in the
// same tap, the flight, the win, the heap, "+5 Cards", ending the hole, the menu and the buttons.
#include "PlayFixture.h"
#include "game/EndHoleButton.h"
#include "platform/PlatformValues.h"
#include "ui/Button.h"
#include "ui/LoadingBar.h"
#include "ui/SceneFlow.h"

class PlayTest : public PlayFixture {};

// A fit means ranks one apart, with 13 and 1 counted as neighbours. Equal ranks are refused, and
// so is a gap of two, even across the join: 12 on 1 and 2 on 13 both fail.
TEST_F(PlayTest, ACardOneRankAwayIsPlayedAndAnyOtherIsRefused) {
    struct Case {
        int open, tapped;
        bool played;
    } cases[] = {{1, 13, true}, {1, 2, true}, {13, 12, true}, {13, 1, true},  {7, 7, false},
                 {7, 8, true},  {7, 6, true}, {7, 9, false},  {1, 12, false}, {13, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.open) + " on " + std::to_string(c.tapped));
        std::vector<Row> rows = row({c.tapped});
        // The blockers are two extra table cards. Without them, playing the single tapped card
        // would clear the table and win the hole.
        addBlockers(rows);
        deal(301, rows);
        GameLayer* hole = start(301);
        setOpenRank(hole, c.open);
        CardSprite* tapped = card(hole, 1);
        // Read before the tap, because a played card replaces the open sprite and the old one has
        // to be found again on the collect pile.
        CardSprite* before = hole->openSprite();
        tapCard(tapped);
        if (c.played) {
            EXPECT_EQ(hole->openSprite(), tapped);
            EXPECT_EQ(card(hole, 1), nullptr);
            EXPECT_EQ(hole->collectSprites().back(), before);
            EXPECT_EQ(lastSound(), "sound/place_card-wav.mp3");
            EXPECT_TRUE(hole->lastStepUndoable());
        } else {
            EXPECT_EQ(hole->openSprite(), before);
            EXPECT_EQ(card(hole, 1), tapped);
            EXPECT_GT(tapped->getNumberOfRunningActions(), 0u);  // the shake
            EXPECT_EQ(lastSound(), "sound/card_error-wav.mp3");
            EXPECT_EQ(hole->undoSteps().stepCount(), 0u);
        }
    }
}

// Traces three taps from an open club card: the 7 goes on the club, the 9 is refused on the 7, and
// the 8 fits. The refused 9 shows that the club's freedom ends with the first card placed on it.
TEST_F(PlayTest, TheGoldenClubTakesAnyCardAndTheNextCardFollowsTheRuleAgain) {
    std::vector<Row> rows = row({7, 9, 8});
    addBlockers(rows);
    deal(302, rows);
    GameLayer* hole = start(302);
    hole->openSprite()->setMyCardType(CardType::ClubCard);
    hole->openSprite()->number = 0;
    // The sprite's type and number were changed directly, so the hole's model is set from it
    // before any tap is judged.
    hole->setModelCard(hole->openSprite());
    ASSERT_TRUE(hole->openSprite()->isClubGoldenCard());
    tapCard(card(hole, 1));
    EXPECT_EQ(hole->openSprite()->getMyId(), 1);
    tapCard(card(hole, 2));  // 9 on 7
    EXPECT_NE(card(hole, 2), nullptr);
    tapCard(card(hole, 3));  // 8 on 7
    EXPECT_EQ(hole->openSprite()->getMyId(), 3);
}

// The tapped card has rank 5, so an open 6 fits and an open 10 does not. A row with neither taken
// nor refused set means the tap was accepted while the card is still on the table when the tap
// returns.
TEST_F(PlayTest, EachKindOfTappedCardTakesItsRow) {
    struct Case {
        const char* type;  // layout letter, or "C" for a club card found on the table
        bool fits;
        bool taken;    // the card leaves the table
        bool refused;  // it only shakes, with the error sound
    } cases[] = {{"N", true, true, false},  {"W", true, true, false},  {"D", false, true, false},
                 {"R", true, false, false}, {"R", false, false, true}, {"G", true, true, false},
                 {"C", true, false, false}, {"N", false, false, true}};  // a club card flies first
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.fits ? " fitting" : " not fitting"));
        std::vector<Row> rows = row({5});
        // The club card has no layout letter of its own here, so it is dealt as a normal card and
        // changed on the sprite below.
        rows[0].type = c.type[0] == 'C' ? "N" : c.type;
        addBlockers(rows);
        deal(303, rows);
        GameLayer* hole = start(303);
        setOpenRank(hole, c.fits ? 6 : 10);
        CardSprite* tapped = card(hole, 1);
        if (c.type[0] == 'C') tapped->setMyCardType(CardType::ClubCard);
        hole->setModelCard(tapped);
        CardSprite* open = hole->openSprite();
        tapCard(tapped);
        // Checked straight after the tap with no wait, which is why the club row expects its card
        // to be still on the table.
        EXPECT_EQ(card(hole, 1) == nullptr, c.taken);
        if (c.type[0] == 'D') {
            EXPECT_EQ(hole->openSprite(), open);  // the open card stays
            EXPECT_FALSE(tapped->isVisible());
            EXPECT_EQ(hole->snapshot().shootCount, 1);
            EXPECT_FALSE(hole->lastStepUndoable());
            // A step is recorded although it cannot be undone, so the step count alone does not
            // tell whether undo is possible.
            EXPECT_EQ(hole->undoSteps().stepCount(), 1u);
        }
        if (c.type[0] == 'R' && c.fits) {
            // The open card is spent on the rough, which stays as a normal card.
            EXPECT_NE(hole->openSprite(), open);
            EXPECT_EQ(tapped->getMyCardType(), CardType::NormalCard);
            // The rough counts as a shot just like a played card, although no card leaves the
            // table.
            EXPECT_EQ(hole->snapshot().shootCount, 1);
            EXPECT_FALSE(hole->lastStepUndoable());
            EXPECT_EQ(hole->undoSteps().stepCount(), 1u);
            EXPECT_EQ(lastSound(), "sound/place_card-wav.mp3");
        }
        if (c.refused) {
            EXPECT_EQ(hole->openSprite(), open);
            EXPECT_EQ(lastSound(), "sound/card_error-wav.mp3");
            EXPECT_EQ(hole->undoSteps().stepCount(), 0u);
        }
    }
}

TEST_F(PlayTest, NoTapIsTakenBeforeTheEntryEnds) {
    std::vector<Row> rows = row({5});
    addBlockers(rows);
    deal(304, rows);
    // build() leaves the hole with its entry still running, where the other tests use start(). The
    // 5 would fit the open 6, so nothing but the timing can refuse this tap.
    GameLayer* hole = build(304);
    setOpenRank(hole, 6);
    tapCard(card(hole, 1));
    EXPECT_NE(card(hole, 1), nullptr);
    EXPECT_EQ(hole->undoSteps().stepCount(), 0u);
}

// In the three layouts card 1 lies on card 2 and is a 5 that fits the open 6. Playing it must turn
// card 2 up before the tap returns, so no frame is run between the tap and the checks.
TEST_F(PlayTest, TheTapTurnsUpWhatItFreesInTheSameTap) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        // Id of the card that starts face down and must be face up and touchable after the tap.
        int freed;
        // The type the freed card must have: a wedge turned up this way stays a wedge and is not
        // collected by the same tap.
        CardType after;
    };
    std::vector<Case> cases = {
        {"a card whose only cover is played",
         {{.id = 1, .faceUp = 1, .rank = 5, .x = "300", .depth = "3"},
          {.id = 2, .covers = "1", .rank = 9, .x = "320"}},
         2,
         CardType::NormalCard},
        {"a wedge under the played card",
         {{.id = 1, .faceUp = 1, .rank = 5, .x = "300", .depth = "3"},
          {.id = 2, .covers = "1", .x = "320", .type = "D"}},
         2,
         CardType::EarthKeyCard},
        {"a card held only by the water",
         {{.id = 1, .faceUp = 1, .rank = 5, .x = "300", .depth = "3", .type = "W"},
          {.id = 2, .covers = "1", .rank = 9, .x = "320"}},
         2,
         CardType::NormalCard},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        addBlockers(c.rows);
        deal(305, c.rows);
        GameLayer* hole = start(305);
        setOpenRank(hole, 6);
        // Guards the case itself: if the card were dealt face up, the checks after the tap would
        // pass without anything being turned.
        ASSERT_FALSE(card(hole, c.freed)->getMyFaceUp());
        tapCard(card(hole, 1));
        CardSprite* freed = card(hole, c.freed);
        EXPECT_TRUE(freed->getMyFaceUp());
        EXPECT_TRUE(freed->getMyTouchable());
        EXPECT_EQ(freed->getMyCardType(), c.after);
    }
}

TEST_F(PlayTest, CollectingTheLastWedgeOpensTheSandTrap) {
    // The wedge needs no rank, as it is taken whatever the open card is. Card 2 has no cover, so
    // the lock alone keeps it face down.
    std::vector<Row> rows = {{.id = 1, .faceUp = 1, .x = "300", .type = "D"},
                             {.id = 2, .rank = 9, .x = "500", .type = "S"}};
    addBlockers(rows);
    deal(306, rows);
    GameLayer* hole = start(306);
    ASSERT_EQ(card(hole, 2)->getMyCardType(), CardType::EarthLockCard);
    ASSERT_FALSE(card(hole, 2)->getMyFaceUp());
    tapCard(card(hole, 1));
    // Opening changes the type as well as the face: the locked card becomes a normal one that can
    // be tapped at once.
    EXPECT_EQ(card(hole, 2)->getMyCardType(), CardType::NormalCard);
    EXPECT_TRUE(card(hole, 2)->getMyFaceUp());
    EXPECT_TRUE(card(hole, 2)->getMyTouchable());
}

// Looks at the flight at three moments: right after the tap, when the open card has changed hands
// but the sprites have not arrived; a quarter of a second in, near the top of the arc; and after
// landing.
TEST_F(PlayTest, ThePlayedCardFliesOntoTheOpenCardAndTheOldOneGoesUnderIt) {
    std::vector<Row> rows = row({5});
    rows[0].x = "50";  // far left of the open card
    addBlockers(rows);
    deal(307, rows);
    GameLayer* hole = start(307);
    setOpenRank(hole, 6);
    CardSprite* played = card(hole, 1);
    CardSprite* old = hole->openSprite();
    eng::Vec2 openPlace;
    // The target is taken from the compare area's widget, so the landing is measured against the
    // layout and not against another card's position.
    ASSERT_TRUE(hole->widgetCentre("btn_compare_area", openPlace));
    tapCard(played);
    EXPECT_TRUE(hole->snapshot().isCollecting);
    // The flying card is drawn above the old open card, which already counts as collected while it
    // is still being covered.
    EXPECT_EQ(played->getLocalZOrder(), 400);
    EXPECT_EQ(old->getLocalZOrder(), 301);
    EXPECT_EQ(old->getMyCardArea(), CardArea::CollectArea);
    EXPECT_FALSE(played->getMyTouchable());
    // One played card and two blockers were dealt, so two remain.
    EXPECT_EQ(played->getTag(), 2);  // the cards left
    wait(0.25f);
    EXPECT_GT(played->getPositionY(), openPlace.y + 300);  // up in its arc
    wait(1.0f);
    EXPECT_FALSE(hole->snapshot().isCollecting);
    EXPECT_NEAR(played->getPositionX(), openPlace.x, 0.5f);
    EXPECT_NEAR(played->getPositionY(), openPlace.y, 0.5f);
    // 1440 degrees is four full turns, so the card lands upright. The sign depends on the side it
    // comes from, hence the start at x 50.
    EXPECT_NEAR(played->getRotation(), 1440.f, 0.5f);  // turned towards the open card on its right
}

// No blockers are added, so the 5 is the whole table and playing it on the 4 wins. Cards left in
// the heap must not hold the win back.
TEST_F(PlayTest, TheLastCardWinsWithHeapCardsLeft) {
    deal(308, row({5}), 2);
    GameLayer* hole = start(308);
    setOpenRank(hole, 4);
    ASSERT_FALSE(hole->heapSprites().empty());
    tapCard(card(hole, 1));
    EXPECT_FALSE(hole->snapshot().isWin);  // not before the card has arrived
    EXPECT_TRUE(GameManager::share()->getLevelRemainCardVector().empty());
    // The record is tested before the hole is touched, since the hole may be gone once the result
    // is written. The limit of 72 frames ends the loop if the win does not come.
    for (int i = 0; i < 72 && GameManager::share()->getLevelRemainCardVector().empty(); ++i) {
        EXPECT_FALSE(hole->snapshot().isWin);
        frames(1);  // the frame the card lands in may already leave the hole behind
    }
    // The winning hole is recorded once, with zero cards left.
    EXPECT_EQ(GameManager::share()->getLevelRemainCardVector(), std::vector<int>{0});
    wait(6.f);
    // The hole pointer is not used from here on, because the scene has changed; the checks ask for
    // the current layer and the running scene instead.
    EXPECT_EQ(GameLayer::current(), nullptr);  // on to the hole result
    EXPECT_NE(childOf<ScoreLayer>(eng::Director::getInstance()->getRunningScene()), nullptr);
}

class HeapTest : public PlayFixture {
protected:
    // 45 tableau cards, one open card: six heap cards.
    GameLayer* startBigHole() {
        // The 52 cards split into 45 on the table, one open and six in the heap, so a bigger grid
        // means a smaller heap.
        deal(310, grid(45));
        return start(310);
    }
    // Empties the heap one draw at a time. The half second lets each card land, as a tap during
    // the flight draws nothing. A failed ASSERT leaves this helper but not the test that called
    // it.
    void drawAll(GameLayer* hole) {
        while (!hole->heapSprites().empty()) {
            ASSERT_TRUE(tap("btn_heap_area"));
            wait(0.5f);
        }
    }
};

TEST_F(HeapTest, ADrawMakesTheTopCardTheOpenCardAndIsRefusedWhileItFlies) {
    GameLayer* hole = startBigHole();
    ASSERT_EQ(hole->heapSprites().size(), 6u);
    CardSprite* top = hole->heapSprites().back();
    CardSprite* old = hole->openSprite();
    // Both counters start above zero so that the reset to zero by the draw can be seen.
    hole->setShootCounters(3, 3);
    ASSERT_TRUE(tap("btn_heap_area"));
    EXPECT_EQ(hole->openSprite(), top);
    EXPECT_TRUE(top->getMyFaceUp());
    EXPECT_EQ(hole->collectSprites().back(), old);
    EXPECT_EQ(text(hole, "card_num"), "5");
    EXPECT_EQ(hole->snapshot().lastAction, 1);
    EXPECT_EQ(hole->snapshot().shootCount, 0);
    EXPECT_EQ(hole->snapshot().shootTotal, 0);
    EXPECT_EQ(lastSound(), "sound/draw_card1-wav.mp3");
    ASSERT_EQ(hole->undoSteps().stepCount(), 1u);
    // The draw is a single undo step made of two entries, not two steps.
    EXPECT_EQ(hole->undoSteps().getLastOnceUndoData().getUndoData().size(), 2u);
    wait(0.2f);
    // The result of this tap is not asserted; the heap still holding five cards shows the refusal.
    // At half a second the next tap is accepted.
    tap("btn_heap_area");  // still flying
    EXPECT_EQ(hole->heapSprites().size(), 5u);
    wait(0.3f);
    tap("btn_heap_area");
    EXPECT_EQ(hole->heapSprites().size(), 4u);
}

TEST_F(HeapTest, ADrawShakesTheCardsThatCouldHaveBeenPlayed) {
    GameLayer* hole = startBigHole();
    CardSprite* playable = card(hole, 39);  // bottom row, face up
    CardSprite* other = card(hole, 40);
    // The open rank is set one above the playable card. A 13 gets 12 instead, because 14 is not a
    // rank.
    setOpenRank(hole, playable->number == 13 ? 12 : playable->number + 1);
    // This copies the open card's rank, so it has to come after setOpenRank; copied earlier, it
    // would hold the old rank and might fit.
    other->number = hole->openSprite()->number;  // the same rank never fits
    hole->setModelCard(other);
    ASSERT_TRUE(tap("btn_heap_area"));
    EXPECT_GT(playable->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
}

TEST_F(HeapTest, DrawingTheLastCardBringsTheEndHoleAndPlusFiveButtons) {
    GameLayer* hole = startBigHole();
    drawAll(hole);
    wait(1.f);
    EXPECT_FALSE(visible(hole, "btn_heap_area"));
    EXPECT_FALSE(visible(hole, "card_num_image"));
    eng::Node* end = hole->widget("Button_end_hole");
    EXPECT_NEAR(end->getPositionX(), EndHoleButton::kRestX, 0.01f);
    EXPECT_NEAR(end->getPositionY(), EndHoleButton::kRestY, 0.01f);
    // The +5 button takes the height of the heap button, which is hidden by now.
    EXPECT_FLOAT_EQ(hole->widget("btn_add_card_area")->getPositionY(),
                    hole->widget("btn_heap_area")->getPositionY());
    EXPECT_EQ(text(hole, "add_card_price"), "2000");
}

// Gold goes from 10000 to 8000, 5500 and 2500. After each purchase the label already shows the
// next price, 500 higher, ending at 3500.
TEST_F(HeapTest, PlusFiveCardsCosts2000Then2500Then3000) {
    GameLayer* hole = startBigHole();
    // Cleared first so that the count at the end covers these three purchases and no earlier
    // events.
    gameanalytics::AnalyticsRecorder::instance().clear();
    const int prices[] = {2000, 2500, 3000};
    int gold = 10000;
    for (int price : prices) {
        SCOPED_TRACE(price);
        drawAll(hole);
        // Five cards go back to the heap and the newest stays, so six are needed. With six drawn,
        // the first open card and five drawn ones are collected while the sixth is open.
        ASSERT_GE(hole->collectSprites().size(), 6u);
        CardSprite* newest = hole->collectSprites().back();
        ASSERT_TRUE(tap("btn_add_card_area"));
        gold -= price;
        EXPECT_EQ(ProfileManager::share()->getGoldNum(), gold);
        EXPECT_EQ(text(hole, "gold_num"), std::to_string(gold));
        EXPECT_EQ(text(hole, "add_card_price"), std::to_string(price + 500));
        EXPECT_EQ(hole->heapSprites().size(), 5u);
        EXPECT_EQ(hole->collectSprites().back(), newest);  // the most recent one is never taken
        for (CardSprite* s : hole->heapSprites()) {
            EXPECT_EQ(s->getMyCardArea(), CardArea::HeapArea);
            EXPECT_FALSE(s->getMyFaceUp());
        }
        // Taps are locked while the five cards travel back and are allowed again within 0.8
        // seconds, before the next round starts drawing.
        EXPECT_FALSE(hole->snapshot().canTouch);
        wait(0.8f);
        EXPECT_TRUE(hole->snapshot().canTouch);
        EXPECT_TRUE(visible(hole, "btn_heap_area"));
        EXPECT_EQ(text(hole, "card_num"), "5");
    }
    EXPECT_EQ(hole->snapshot().addCardTimes, 3);
    int sinks = 0;
    for (const auto& c : gameanalytics::AnalyticsRecorder::instance().calls())
        if (c.text().find("DrawAreaCard") != std::string::npos) ++sinks;
    EXPECT_EQ(sinks, 3);
}

TEST_F(HeapTest, PlusFiveCardsWithoutEnoughGoldOpensTheGoldBoard) {
    GameLayer* hole = startBigHole();
    drawAll(hole);
    // One short of the first price of 2000, the nearest amount that must be refused.
    ProfileManager::share()->setGold(1999);
    ASSERT_TRUE(tap("btn_add_card_area"));
    auto* board = childOf<TipBoard>(hole);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getTipType(), TipType::NotEnoughGold);
    EXPECT_EQ(ProfileManager::share()->getGoldNum(), 1999);
    // A refused purchase changes nothing: no cards, no charge, no count, and the table stays
    // touchable behind the board.
    EXPECT_TRUE(hole->heapSprites().empty());
    EXPECT_EQ(hole->snapshot().addCardTimes, 0);
    EXPECT_TRUE(hole->snapshot().canTouch);
}

TEST_F(HeapTest, PlusFiveCardsGivesAndChargesOnlyWhatCanBeTaken) {
    struct Case {
        int tableau;
        size_t given;
        int charged;
    } cases[] = {{50, 0, 0}, {49, 1, 400}};  // heaps of one and two cards
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tableau);
        deal(311, grid(c.tableau));
        GameLayer* hole = start(311);
        drawAll(hole);
        ASSERT_TRUE(tap("btn_add_card_area"));
        EXPECT_EQ(hole->heapSprites().size(), c.given);
        EXPECT_EQ(ProfileManager::share()->getGoldNum(), 10000 - c.charged);
        // A purchase that gives nothing is not counted, so it does not raise the next price.
        EXPECT_EQ(hole->snapshot().addCardTimes, c.given > 0 ? 1 : 0);
        wait(1.f);
        EXPECT_TRUE(hole->snapshot().canTouch);
        // The profile outlives the hole, so the gold is put back for the next case.
        ProfileManager::share()->setGold(10000);
    }
}

TEST_F(HeapTest, EndHoleRecordsTheCardsLeft) {
    GameLayer* hole = startBigHole();
    drawAll(hole);
    wait(1.f);
    // Read before the tap, since ending the hole starts leaving it.
    const int left = hole->remainingCards();
    ASSERT_TRUE(tap("Button_end_hole"));
    EXPECT_FALSE(hole->snapshot().canTouch);
    EXPECT_EQ(GameManager::share()->getLevelRemainCardVector(), std::vector<int>{left});
    // A second press must not add a second result for the same hole, so the list keeps its single
    // entry.
    tap("Button_end_hole");
    EXPECT_EQ(GameManager::share()->getLevelRemainCardVector().size(), 1u);
}

class ButtonsTest : public PlayFixture {
protected:
    // Two cards and two blockers make four on the table, the number the scorecard test expects.
    GameLayer* startHole() {
        std::vector<Row> rows = row({5, 9});
        addBlockers(rows);
        deal(320, rows);
        return start(320);
    }
};

TEST_F(ButtonsTest, TheMenuSlidesOpenAboveEverythingAndCloses) {
    GameLayer* hole = startHole();
    ASSERT_TRUE(tap("Button_menu"));
    // Taps are blocked while the menu slides and accepted again once it has arrived.
    EXPECT_FALSE(hole->snapshot().canTouch);
    wait(0.15f);
    EXPECT_TRUE(hole->snapshot().canTouch);
    EXPECT_TRUE(visible(hole, "Panel_menu_bottom"));
    EXPECT_TRUE(visible(hole, "Panel_cut"));
    // While open, the touch-catching panel, the menu's clip and its button sit in that order, so
    // the button stays above the panel that closes the menu.
    EXPECT_EQ(hole->widget("Panel_menu_bottom")->getLocalZOrder(), 600);
    EXPECT_EQ(hole->widget("Panel_cut")->getLocalZOrder(), 601);
    EXPECT_EQ(hole->widget("Button_menu")->getLocalZOrder(), 602);
    EXPECT_FLOAT_EQ(hole->widget("Panel_menu")->getPositionY(), 0.f);
    ASSERT_TRUE(tap("Panel_menu_bottom"));  // a touch beside the menu closes it
    wait(0.15f);
    EXPECT_FALSE(visible(hole, "Panel_menu_bottom"));
    EXPECT_EQ(hole->widget("Panel_cut")->getLocalZOrder(), 598);
    EXPECT_EQ(hole->widget("Button_menu")->getLocalZOrder(), 599);
    // Closed, the menu lies exactly its own height below its open position of zero.
    EXPECT_FLOAT_EQ(hole->widget("Panel_menu")->getPositionY(),
                    -hole->widget("Panel_menu")->getContentSize().height);
    auto* menu = dynamic_cast<eng::Button*>(hole->widget("Button_menu"));
    EXPECT_EQ(menu->getNormalFile(), "Pic/Ui/Temp/game/icon_menu1.png");
    EXPECT_EQ(menu->getPressedFile(), "Pic/Ui/Temp/game/icon_menu1_press.png");
}

TEST_F(ButtonsTest, EachMenuButtonOpensItsBoard) {
    enum class Board { Tip, Shop, Settings };
    struct Case {
        const char* button;
        Board board;
        // Read in the Tip branch alone; the shop and settings rows carry a value just to fill the
        // field.
        TipType tip;  // for a message board
    } cases[] = {{"Button_back", Board::Tip, TipType::ExitGame},
                 {"Button_restart", Board::Tip, TipType::RestartHole},
                 {"Button_setting", Board::Settings, TipType::RestartHole},
                 {"Button_shop", Board::Shop, TipType::RestartHole}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Every case starts a new hole, so the board opened by the case before is not in the way.
        GameLayer* hole = startHole();
        ASSERT_TRUE(tap("Button_menu"));
        wait(0.15f);
        ASSERT_TRUE(tap(c.button));
        switch (c.board) {
            case Board::Shop:
                ASSERT_NE(childOf<ShopLayer>(hole), nullptr);
                EXPECT_EQ(hole->boardSet(), childOf<ShopLayer>(hole));
                EXPECT_FALSE(childOf<ShopLayer>(hole)->isClubTab());
                break;
            case Board::Settings:
                EXPECT_NE(childOf<SettingLayer>(hole), nullptr);
                EXPECT_EQ(hole->boardSet(), childOf<SettingLayer>(hole));
                break;
            case Board::Tip:
                ASSERT_NE(childOf<TipBoard>(hole), nullptr);
                EXPECT_EQ(childOf<TipBoard>(hole)->getTipType(), c.tip);
                break;
        }
    }
    EXPECT_EQ(lastSound(), "sound/main_menu_slide_in-wav.wav");
}

TEST_F(ButtonsTest, TheScoreButtonOpensTheScorecardWithTheCardsStillOnTheTable) {
    GameLayer* hole = startHole();
    ASSERT_TRUE(tap("Button_score"));
    auto* board = childOf<ScoreLayer>(hole);
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->isAfterHole());
    EXPECT_EQ(hole->boardSet(), board);
    EXPECT_EQ(GameManager::share()->getCurLevelTempRemainCard(), 4);
    EXPECT_FALSE(visible(hole, "btn_score_dark"));
    // The handler is called directly with the end of a touch, and one frame is run before the
    // board is looked for again.
    board->btnOkCallBack(board, eng::Widget::TouchEventType::ENDED);
    frames(1);
    EXPECT_EQ(childOf<ScoreLayer>(hole), nullptr);
    EXPECT_EQ(hole->openBoard(), nullptr);
    EXPECT_TRUE(hole->snapshot().canTouch);
}

TEST_F(ButtonsTest, TheBackKeyClosesABoardOrTogglesTheMenuOnceACourseIsPassed) {
    GameLayer* hole = startHole();
    auto back = [] {
        eng::NotificationCenter::getInstance()->postNotification("msgClickAndroidReturnButton");
    };
    // Set before the key is pressed, because the back key's behaviour tested here depends on a
    // passed course.
    LevelManager::share()->setCurPassLevel(1);
    back();
    // If both presses counted, the menu would open and close again, so finding it open shows that
    // the second was dropped.
    back();  // ignored while the first is pending
    wait(0.3f);
    EXPECT_TRUE(visible(hole, "Panel_menu_bottom"));
    ASSERT_TRUE(tap("Button_menu_score"));
    ASSERT_NE(childOf<ScoreLayer>(hole), nullptr);
    back();
    EXPECT_NE(childOf<ScoreLayer>(hole), nullptr);  // a tenth of a second later
    wait(0.15f);
    EXPECT_EQ(childOf<ScoreLayer>(hole), nullptr);
    // One press closes just the topmost thing: the scorecard goes and the menu beneath it stays
    // open.
    EXPECT_TRUE(visible(hole, "Panel_menu_bottom"));
}

TEST_F(ButtonsTest, RestartingDealsTheCourseRunsFirstHoleAgain) {
    setHoleSceneFactory([] { return GameLayer::createScene(); });
    auto* gm = GameManager::share();
    gm->pushLevelId(320);
    gm->pushLevelId(321);
    // The remaining cards, wins and total score are made non-zero so that the restart's reset of
    // them is visible.
    gm->pushLevelRemainCard(3);
    gm->setLevelWinNum(1);
    gm->setLevelTotalScore(2);
    GameLayer* hole = startHole();
    ASSERT_TRUE(tap("Button_menu"));
    wait(0.15f);
    ASSERT_TRUE(tap("Button_restart"));
    ASSERT_TRUE(tap("Button_yes"));
    frames(2);
    GameLayer* fresh = GameLayer::current();
    ASSERT_NE(fresh, nullptr);
    // The old pointer is compared and not dereferenced, as its scene has been replaced.
    EXPECT_NE(fresh, hole);
    EXPECT_EQ(fresh->getLevelId(), 320);
    EXPECT_EQ(gm->getLevelWinNum(), 0);
    EXPECT_EQ(gm->getLevelTotalScore(), 0);
    EXPECT_TRUE(gm->getLevelRemainCardVector().empty());
    EXPECT_FALSE(gm->getIsRestart());  // the pass-through hole result took it
}

TEST_F(ButtonsTest, AStoreCreditWhileTheHoleIsShownGoesToTheProfile) {
    GameLayer* hole = startHole();
    // The text is placed in this global before each notification is posted, first the product and
    // token, then the receipt.
    LEVEL_FILE_PATH = "gold.5000:token";
    eng::NotificationCenter::getInstance()->postNotification("msgBuyProductSuccess");
    wait(0.2f);
    LEVEL_FILE_PATH = "{receipt}";
    eng::NotificationCenter::getInstance()->postNotification("msgConsumeSuccess");
    wait(0.2f);
    EXPECT_EQ(ProfileManager::share()->getGoldNum(), 15000);
    EXPECT_EQ(text(hole, "gold_num"), "15000");
    eng::NotificationCenter::getInstance()->postNotification("msgConsumeSuccess");  // nothing pending
    wait(0.2f);
    EXPECT_EQ(ProfileManager::share()->getGoldNum(), 15000);
}

// The Great Shot meter follows real plays, their undo and the draw that hands the reward out.
TEST_F(PlayTest, TheMeterFollowsRealPlaysTheirUndoAndTheDrawThatPaysTheReward) {
    std::vector<Row> rows = row({7, 8, 9, 10, 11, 12});
    addBlockers(rows);
    deal(306, rows);
    GameLayer* hole = start(306);
    setOpenRank(hole, 6);
    auto bar = [hole](int n) {
        auto* b = dynamic_cast<eng::LoadingBar*>(hole->widget("LoadingBar_" + std::to_string(n)));
        // A missing bar gives -1, which fails the comparison instead of crashing the test.
        return b ? b->getPercent() : -1.f;
    };
    auto play = [hole](int id) {
        tapCard(card(hole, id));
        // Long enough for the card to land before the next one is tapped.
        wait(1.2f);
    };
    for (int id = 1; id <= 5; ++id) play(id);
    EXPECT_NEAR(bar(1), 500.f / 6, 0.01);
    EXPECT_FALSE(hole->widget("Sprite_shine")->isVisible());
    play(6);
    EXPECT_NEAR(bar(1), 100.f, 0.01);
    EXPECT_TRUE(hole->widget("Sprite_shine")->isVisible());
    EXPECT_EQ(hole->snapshot().rewardNum, 1);

    ASSERT_TRUE(tap("btn_undo"));  // takes the completion back
    wait(1.2f);
    EXPECT_NEAR(bar(1), 500.f / 6, 0.01);
    EXPECT_FALSE(hole->widget("Sprite_shine")->isVisible());
    EXPECT_EQ(hole->snapshot().shootStage, 1);
    EXPECT_EQ(hole->snapshot().rewardNum, 0);
    play(6);
    EXPECT_NEAR(bar(1), 100.f, 0.01);

    const size_t heap = hole->heapSprites().size();
    // Noted before the draw, because the reward has left the reward list by the time it is
    // compared with the heap's top card.
    const int reward = code(*hole->rewardSprites().front());
    ASSERT_TRUE(tap("btn_heap_area"));
    wait(2.6f);  // the swing deals the reward onto the heap
    EXPECT_EQ(hole->snapshot().rewardNum, 0);
    ASSERT_EQ(hole->heapSprites().size(), heap);  // one drawn, one reward joined
    EXPECT_EQ(code(*hole->heapSprites().back()), reward);
    // The hole's own snapshot must agree with one taken from its model, so that sprites and rules
    // have not drifted apart during the handover.
    EXPECT_EQ(hole->snapshot().rulesText(), rules::snapshotOf(hole->model()).rulesText());
    EXPECT_NEAR(bar(1), 100.f, 0.01);
}
