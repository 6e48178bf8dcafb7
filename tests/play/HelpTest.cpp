// The hint and the "How to play" board, reached from the hole's menu.
#include "PlayFixture.h"
#include "ui/Button.h"
#include "ui/HowToPlayBoard.h"

namespace {
bool lit(eng::Node* node) {
    eng::Node* tip = node ? node->getChildByName(GameLayer::kTipName) : nullptr;
    return tip && tip->isVisible();
}
}  // namespace

class HelpTest : public PlayFixture {
protected:
    // The hint as a player reaches it: the menu, then its hint entry.
    static void hintFromMenu() {
        ASSERT_TRUE(tap("Button_menu"));
        wait(0.2f);
        ASSERT_TRUE(tap("Button_hint"));
        wait(0.3f);
    }
};

TEST_F(HelpTest, TheHintLightsThePlayableCardsAndGoesWithTheNextPlay) {
    std::vector<Row> rows = row({6, 9, 8, 2});
    addBlockers(rows);
    deal(301, rows);
    GameLayer* hole = start(301);
    setOpenRank(hole, 7);
    hintFromMenu();
    EXPECT_FALSE(hole->isMenuOpen());
    EXPECT_TRUE(lit(card(hole, 1)));   // 6 on 7
    EXPECT_FALSE(lit(card(hole, 2)));  // 9
    EXPECT_TRUE(lit(card(hole, 3)));   // 8
    EXPECT_FALSE(lit(card(hole, 4)));  // 2
    EXPECT_FALSE(lit(hole->widget("btn_heap_area")));
    // Playing the 8 changes the table: every highlight goes, the played card's too.
    CardSprite* eight = card(hole, 3);
    tapCard(eight);
    wait(0.1f);
    EXPECT_FALSE(lit(eight));
    EXPECT_FALSE(lit(card(hole, 1)));
}

TEST_F(HelpTest, WithNothingToPlayTheHintLightsTheHeapUntilTheDraw) {
    std::vector<Row> rows = row({2, 12});
    addBlockers(rows);
    deal(302, rows);
    GameLayer* hole = start(302);
    setOpenRank(hole, 7);
    ASSERT_TRUE(hole->btnHintCallBack());
    EXPECT_TRUE(lit(hole->widget("btn_heap_area")));
    EXPECT_FALSE(lit(card(hole, 1)));
    ASSERT_TRUE(tap("btn_heap_area"));
    wait(0.1f);
    EXPECT_FALSE(lit(hole->widget("btn_heap_area")));
    // No hint while a board or the entry holds the taps.
    hole->canTouch = false;
    EXPECT_FALSE(hole->btnHintCallBack());
    EXPECT_FALSE(lit(hole->widget("btn_heap_area")));
}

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
        if (page < pages) ASSERT_TRUE(tap("Button_next"));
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
}
