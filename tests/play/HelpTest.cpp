// The "How to play" board, reached from the hole's menu, and the feedback of the heap.
#include "PlayFixture.h"
#include "game/HowToPlayBoard.h"
#include "ui/Button.h"

class HelpTest : public PlayFixture {};

TEST_F(HelpTest, TheRulesBoardTurnsItsPagesAndCloses) {
    std::vector<Row> rows = row({5});
    addBlockers(rows);
    deal(303, rows);
    GameLayer* hole = start(303);
    ASSERT_TRUE(tap("Button_menu"));
    wait(0.2f);
    ASSERT_TRUE(tap("Button_how_to_play"));
    auto* board = dynamic_cast<HowToPlayBoard*>(hole->getChildByName(HowToPlayBoard::kName));
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(hole->isMenuOpen());
    const int pages = static_cast<int>(HowToPlayBoard::pages().size());
    EXPECT_EQ(pages, 9);  // collect rule, heap, score, Great Shot, four hazards, clubs
    // Back is off on the first page, Next on the last; each page draws its picture.
    auto button = [&](const char* name) {
        return dynamic_cast<eng::Button*>(CSBHelper::seekNodeByName(board, name));
    };
    auto pictureParts = [&] { return CSBHelper::seekNodeByName(board, "node_picture")->getChildrenCount(); };
    EXPECT_FALSE(button("Button_prev")->isEnabled());
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(board->getPage(), page - 1);
        auto* num = dynamic_cast<eng::Text*>(CSBHelper::seekNodeByName(board, "Text_page_num"));
        EXPECT_EQ(num->getString(), std::to_string(page) + "/" + std::to_string(pages));
        EXPECT_GE(pictureParts(), 2u);
        EXPECT_EQ(button("Button_next")->isEnabled(), page < pages);
        if (page < pages) {
            ASSERT_TRUE(tap("Button_next"));
        }
    }
    ASSERT_TRUE(tap("Button_next"));  // a disabled Next does nothing
    EXPECT_EQ(board->getPage(), pages - 1);
    ASSERT_TRUE(tap("Button_prev"));
    EXPECT_EQ(board->getPage(), pages - 2);
    // The board takes the taps meant for the hole beneath it.
    CardSprite* five = card(hole, 1);
    tapCard(five);
    EXPECT_EQ(card(hole, 1), five);
    ASSERT_TRUE(tap("Button_close"));
    EXPECT_EQ(hole->getChildByName(HowToPlayBoard::kName), nullptr);
    // The back key closes it as it closes the hole's other boards.
    ASSERT_TRUE(hole->openHowToPlay());
    eng::NotificationCenter::getInstance()->postNotification("msgClickAndroidReturnButton");
    wait(0.15f);
    EXPECT_EQ(hole->getChildByName(HowToPlayBoard::kName), nullptr);
}

TEST_F(HelpTest, ARewardCardJoiningTheHeapShowsACue) {
    std::vector<Row> rows = row({2, 3, 4, 5, 6, 7});
    addBlockers(rows);
    deal(304, rows);
    GameLayer* hole = start(304);
    setOpenRank(hole, 1);
    for (int id = 1; id <= 6; ++id) {
        tapCard(card(hole, id));
        wait(1.0f);
    }
    ASSERT_EQ(hole->snapshot().rewardNum, 1)
        << hole->snapshot().shootCount << " " << hole->snapshot().shootStage << " " << hole->remainingCards();
    const size_t heap = hole->heapSprites().size();
    ASSERT_TRUE(tap("btn_heap_area"));
    wait(1.2f);  // the swing and the ball's trail: the reward has not left its panel yet
    EXPECT_EQ(hole->root()->getChildByName("reward_cue"), nullptr);
    wait(1.4f);  // its flight has ended on the heap
    eng::Node* cue = hole->root()->getChildByName("reward_cue");
    ASSERT_NE(cue, nullptr);
    EXPECT_EQ(hole->heapSprites().size(), heap);  // one drawn, one joined
    EXPECT_EQ(text(hole, "card_num"), std::to_string(heap));
    // It rises from above the heap's count badge, not on it.
    EXPECT_GT(cue->getBoundingBox().getMinY(), hole->widget("card_num_image")->getBoundingBox().getMaxY());
    wait(1.5f);
    EXPECT_EQ(hole->root()->getChildByName("reward_cue"), nullptr);  // it rises and goes
}

TEST_F(HelpTest, AHeapThatCannotBeDrawnLooksLockedAndRefusesTheTap) {
    std::vector<Row> rows = row({2});
    addBlockers(rows);
    deal(305, rows);
    GameLayer* hole = start(305);
    // A draw's own short pause does not count as locked.
    ASSERT_TRUE(tap("btn_heap_area"));
    wait(0.2f);
    EXPECT_EQ(hole->root()->getChildByName("heap_locked"), nullptr);
    wait(0.4f);
    hole->setCanDrawHeap(false);  // as a guided run holds the heap
    wait(0.6f);
    eng::Node* cover = hole->root()->getChildByName("heap_locked");
    ASSERT_NE(cover, nullptr);
    const size_t heap = hole->heapSprites().size();
    ASSERT_TRUE(tap("btn_heap_area"));
    EXPECT_EQ(hole->heapSprites().size(), heap);
    EXPECT_GT(hole->heapSprites().back()->getNumberOfRunningActions(), 0u);  // the shake
    EXPECT_EQ(lastSound(), "sound/card_error-wav.mp3");
    hole->setCanDrawHeap(true);
    wait(0.1f);
    EXPECT_EQ(hole->root()->getChildByName("heap_locked"), nullptr);
}
