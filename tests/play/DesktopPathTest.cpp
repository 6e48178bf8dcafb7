// A desktop player's path through a hole: the back key closes the top-most thing first and has a
// way out of the guided holes, presses made during a flight are played in order afterwards, and
// the hole score shows what will count.
#include "PlayFixture.h"
#include "game/HoleInputQueue.h"
#include "game/HowToPlayBoard.h"
#include "scene/Director.h"
#include "ui/ExitBoard.h"
#include "ui/HolePauseBoard.h"

namespace {

class DesktopPathTest : public PlayFixture {
protected:
    GameLayer* startHole(int par = 3) {
        std::vector<Row> rows = row({5, 9});
        addBlockers(rows);
        deal(330, rows, par);
        return start(330);
    }
    static void back() {
        eng::NotificationCenter::getInstance()->postNotification("msgClickAndroidReturnButton");
        wait(0.2f);
    }
    static std::string textIn(eng::Node* root, const std::string& name) {
        auto* t = dynamic_cast<eng::Text*>(CSBHelper::seekNodeByName(root, name));
        return t ? t->getString() : "<missing>";
    }
    static eng::Node* overScene(const char* name) {
        return eng::Director::getInstance()->getRunningScene()->getChildByName(name);
    }
};

TEST_F(DesktopPathTest, TheBackKeyClosesTheTopMostThingFirst) {
    LevelManager::share()->setCurPassLevel(1);
    ProfileManager::share()->removeIron(4);
    GameLayer* hole = startHole();
    // The menu, then the bag over it, then a board over the bag.
    back();
    ASSERT_TRUE(hole->isMenuOpen());
    hole->openBag();
    wait(0.3f);
    ASSERT_TRUE(tap("Button_club_4"));  // a missing iron: the question whether to buy it
    ASSERT_NE(childOf<TipBoard>(hole), nullptr);

    back();
    EXPECT_EQ(childOf<TipBoard>(hole), nullptr);
    EXPECT_TRUE(hole->isBagOpen());
    EXPECT_TRUE(hole->isMenuOpen());
    back();
    EXPECT_FALSE(hole->isBagOpen());
    EXPECT_TRUE(hole->isMenuOpen());
    back();
    EXPECT_FALSE(hole->isMenuOpen());
    back();  // nothing open: the menu again, as before
    EXPECT_TRUE(hole->isMenuOpen());
    back();
    // The bag has its own close button.
    hole->openBag();
    wait(0.3f);
    ASSERT_TRUE(tap("Button_bag_close"));
    EXPECT_FALSE(hole->isBagOpen());
}

TEST_F(DesktopPathTest, BeforeAnyCourseIsPassedTheBackKeyOffersSettingsRulesAndQuit) {
    GameLayer* hole = startHole();
    back();
    EXPECT_FALSE(hole->isMenuOpen());
    ASSERT_NE(hole->getChildByName(HolePauseBoard::kName), nullptr);
    // The board takes the hole's taps while it is open.
    CardSprite* five = card(hole, 1);
    tapCard(five);
    EXPECT_EQ(card(hole, 1), five);
    back();  // closes it
    EXPECT_EQ(hole->getChildByName(HolePauseBoard::kName), nullptr);

    back();
    ASSERT_TRUE(tap("Button_rules"));
    EXPECT_EQ(hole->getChildByName(HolePauseBoard::kName), nullptr);
    ASSERT_NE(hole->getChildByName(HowToPlayBoard::kName), nullptr);
    back();
    EXPECT_EQ(hole->getChildByName(HowToPlayBoard::kName), nullptr);

    back();
    ASSERT_TRUE(tap("Button_settings"));
    frames(1);
    EXPECT_NE(childOf<SettingLayer>(hole), nullptr);
    back();
    EXPECT_EQ(childOf<SettingLayer>(hole), nullptr);

    back();
    ASSERT_TRUE(tap("Button_quit"));
    auto* quit = dynamic_cast<ExitBoard*>(overScene("ExitBoard"));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(textIn(quit->root(), "Text_1"), ExitBoard::kText);
    back();  // "No": back in the hole
    frames(1);
    EXPECT_EQ(overScene("ExitBoard"), nullptr);
    EXPECT_EQ(GameLayer::current(), hole);
    EXPECT_TRUE(hole->snapshot().canTouch);
}

TEST_F(DesktopPathTest, DrawsPressedDuringAFlightAreAllPlayedInOrder) {
    GameLayer* hole = startHole();
    const size_t heap = hole->heapSprites().size();
    ASSERT_GE(heap, 31u);
    // Space 0.35 s apart: each press comes while the card drawn before is still on its way.
    for (int i = 0; i < 31; ++i) {
        ASSERT_TRUE(tap("btn_heap_area"));
        wait(0.35f);
    }
    wait(2.f);
    EXPECT_EQ(hole->heapSprites().size(), heap - 31);
    EXPECT_EQ(HoleInputQueue::waiting(*hole), 0u);
}

TEST_F(DesktopPathTest, TapsMadeWhileTapsAreHeldBackWaitAndPlayInOrder) {
    std::vector<Row> rows = row({5, 9});
    addBlockers(rows);
    deal(330, rows);
    GameLayer* hole = build(330);  // the deal's entry animation holds taps back
    frames(10);
    ASSERT_FALSE(hole->snapshot().canTouch);
    setOpenRank(hole, 4);
    tapCard(card(hole, 1));
    tapCard(card(hole, 2));
    EXPECT_EQ(HoleInputQueue::waiting(*hole), 2u);
    EXPECT_NE(card(hole, 1), nullptr);
    wait(1.6f);
    EXPECT_EQ(card(hole, 1), nullptr);  // the five, played on the 4
    EXPECT_NE(card(hole, 2), nullptr);  // then the nine, which does not fit the 5: refused
    EXPECT_EQ(lastSound(), "sound/card_error-wav.mp3");
    EXPECT_EQ(HoleInputQueue::waiting(*hole), 0u);

    // A draw waiting when a board opens no longer applies.
    const size_t heap = hole->heapSprites().size();
    ASSERT_TRUE(tap("btn_heap_area"));
    ASSERT_TRUE(tap("btn_heap_area"));
    EXPECT_EQ(HoleInputQueue::waiting(*hole), 1u);
    hole->btnBackCallBack();  // "Exit Game?"
    wait(1.f);
    EXPECT_EQ(HoleInputQueue::waiting(*hole), 0u);
    EXPECT_EQ(hole->heapSprites().size(), heap - 1);
}

TEST_F(DesktopPathTest, ATapOnAFaceUpCardThatCannotBePlayedYetIsRefusedWithAShakeAndASound) {
    std::vector<Row> rows = row({5, 9});
    rows.push_back({.id = 3, .faceUp = 1, .covers = "1", .rank = 4, .x = "150", .y = "260"});
    deal(332, rows);
    GameLayer* hole = start(332);
    setOpenRank(hole, 5);
    CardSprite* covered = card(hole, 3);
    ASSERT_FALSE(covered->getMyTouchable());
    eng::Audio::getInstance()->clearRecentEffects();
    tapCard(covered);
    wait(0.05f);
    EXPECT_EQ(lastSound(), "sound/card_error-wav.mp3");
    EXPECT_GT(covered->getNumberOfRunningActions(), 0u);  // the shake
    EXPECT_NE(card(hole, 3), nullptr);
    EXPECT_EQ(hole->openSprite()->number, 5);
}

TEST_F(DesktopPathTest, TheHoleScoreShowsTheScoreThatCountsAndSaysWhenItIsCapped) {
    // Nine cards left on a par 1 hole: eight over par counts five, and the text says so.
    deal(331, grid(9), 1);
    GameManager::share()->pushLevelId(331);
    GameManager::share()->pushLevelPar(1);
    GameLayer* hole = start(331);
    EXPECT_EQ(text(hole, "cur_score"), "+5 (max)");
    // The score board over the hole describes the hole in play.
    ASSERT_TRUE(tap("Button_score"));
    auto* board = childOf<ScoreLayer>(hole);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(textIn(board->getRootNode(), "hole_complete_text"), "Hole 1 of 1 in play");
}

}  // namespace
