// The "tip" highlights: on every card that may be played now, or on the heap when none may.
#include "PlayFixture.h"

namespace {

class HighlightTest : public PlayFixture {
protected:
    static bool lit(const eng::Node* n) { return n && n->getChildByName(GameLayer::kTipName) != nullptr; }
};

TEST_F(HighlightTest, LightsExactlyThePlayableCardsAndBlinks) {
    // Open card 6: the 5 and the 7 fit; the 9 does not; the 7 under the 5 is covered.
    std::vector<Row> rows = row({5, 9, 7});
    rows.push_back({.id = 4, .covers = "1", .rank = 7, .x = "120", .y = "180"});
    deal(901, rows);
    GameLayer* hole = start(901);
    setOpenRank(hole, 6);
    EXPECT_EQ(hole->guideCanTouchCard(), 2);
    EXPECT_TRUE(lit(card(hole, 1)));
    EXPECT_FALSE(lit(card(hole, 2)));
    EXPECT_TRUE(lit(card(hole, 3)));
    EXPECT_FALSE(lit(card(hole, 4)));
    EXPECT_FALSE(lit(hole->widget("btn_heap_area")));
    EXPECT_EQ(hole->tips().size(), 2u);
    // Calling again replaces the highlights instead of stacking them.
    hole->guideCanTouchCard();
    int tips = 0;
    for (eng::Node* c : card(hole, 1)->getChildren()) tips += c->getName() == GameLayer::kTipName;
    EXPECT_EQ(tips, 1);
    EXPECT_EQ(hole->tips().size(), 2u);
    // It blinks: fully faded out after 0.8 s, back in after 1.6 s.
    auto* tip = card(hole, 1)->getChildByName(GameLayer::kTipName);
    wait(0.8f);
    EXPECT_LT(tip->getOpacity(), 20);
    wait(0.8f);
    EXPECT_GT(tip->getOpacity(), 235);
    hole->removeCardTip();
    EXPECT_FALSE(lit(card(hole, 1)));
    EXPECT_FALSE(lit(card(hole, 3)));
    EXPECT_TRUE(hole->tips().empty());
}

TEST_F(HighlightTest, WithNothingPlayableTheHeapBlinksAndIsRemovedAgain) {
    deal(902, row({9, 11}));
    GameLayer* hole = start(902);
    setOpenRank(hole, 3);
    EXPECT_FALSE(hole->hasTouchCard());
    EXPECT_EQ(hole->guideCanTouchCard(), 0);
    EXPECT_TRUE(lit(hole->widget("btn_heap_area")));
    EXPECT_TRUE(hole->tips().empty());
    hole->removeCardTip();
    EXPECT_FALSE(lit(hole->widget("btn_heap_area")));
    // With an open 10 both the 9 and the Jack fit.
    setOpenRank(hole, 10);
    EXPECT_TRUE(hole->hasTouchCard());
}

}  // namespace
