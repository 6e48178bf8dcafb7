// The guide scripts on small holes: what a guide course lacks, a tip beyond the list, a guided
// hole with nothing to play, and the heap tip of the second course.
#include "PlayFixture.h"
#include "ui/Sprite.h"

namespace {

class GuideScriptTest : public PlayFixture {
protected:
    // A guided hole of course `course`, hole `hole` of the run, dealt from `rows`; the guided open
    // card takes rank `open` (0: any).
    GameLayer* guided(int course, int hole, const std::vector<Row>& rows, int open) {
        setTables("905,0,3," + std::to_string(open) + ",1\n", cardTable(905, rows));
        LevelManager::share()->setCurPassLevel(course - 1);
        GameManager::share()->setIsGuideMode(true);
        GameManager::share()->setLevelWinNum(hole);
        return start(905);
    }
    static std::string tipText(GameLayer* hole) {
        return visible(hole, "Panel_guide") ? text(hole, "Text_1") : "";
    }
    static bool lit(const eng::Node* n) { return n && n->getChildByName(GameLayer::kTipName) != nullptr; }
};

TEST_F(GuideScriptTest, ATipBeyondTheListShowsNothingAndLogs) {
    GameLayer* hole = guided(5, 1, row({9, 11}), 4);
    ASSERT_TRUE(hole->showGuideTip(1));
    EXPECT_EQ(tipText(hole), "Tap the 5 to clear the Rough.");
    EXPECT_FALSE(hole->showGuideTip(2));
    EXPECT_FALSE(hole->showGuideTip(0));
    EXPECT_EQ(tipText(hole), "");
    EXPECT_EQ(logLinesWith("course 5 has no tip 2"), 1);
}

TEST_F(GuideScriptTest, TheSandTrapGuideWithoutAWedgeLogsAndPlaysOn) {
    GameLayer* hole = guided(7, 0, row({5, 9}), 4);
    EXPECT_EQ(logLinesWith("has no wedge"), 1);
    EXPECT_TRUE(hole->snapshot().canDrawHeap);
    EXPECT_EQ(tipText(hole), "");
    EXPECT_TRUE(lit(card(hole, 1)));  // the 5 on the open 4
}

TEST_F(GuideScriptTest, TheSandTrapGuidePointsAtTheWedgeThenSaysTheTrapIsCleared) {
    std::vector<Row> rows = row({9, 11});
    rows.push_back({.id = 3, .faceUp = 1, .x = "600", .y = "200", .type = "D"});
    GameLayer* hole = guided(7, 0, rows, 4);
    EXPECT_EQ(tipText(hole), "Play the Wedge Card to unlock the Sand Trap.");
    EXPECT_TRUE(lit(card(hole, 3)));
    EXPECT_FALSE(hole->snapshot().canDrawHeap);
    tapCard(card(hole, 3));
    wait(0.5f);
    EXPECT_EQ(tipText(hole), "The Sand Trap is cleared.");
    EXPECT_EQ(logLinesWith("has no wedge"), 0);
}

// The third hole of course 1 waits for a 9 with nothing to play on it; a hole that can no longer
// reach one (nothing fits, or no 9 is left on the table) leaves the bag step out, with one line.
TEST_F(GuideScriptTest, TheBagStepLeftOutWhenNoNineCanCome) {
    const struct {
        const char* what;
        std::vector<int> ranks;
        int open;
    } cases[] = {{"nothing fits the 5", {7, 2}, 5}, {"no 9 on the table", {6, 2}, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Log::clearRecent();
        GameLayer* hole = guided(1, 2, row(c.ranks), c.open);
        EXPECT_EQ(logLinesWith("can no longer reach a 9"), 1);
        EXPECT_FALSE(visible(hole, "bag_guide"));
        EXPECT_EQ(tipText(hole), "");
        if (c.ranks[0] == 6) {  // the 6 still fits: play on without a second line
            tapCard(card(hole, 1));
            wait(1.2f);
            EXPECT_EQ(logLinesWith("can no longer reach a 9"), 1);
        }
    }
}

// A short run down to the 9 builds a Great Shot; then nothing fits the 9 and the bag's tip shows.
TEST_F(GuideScriptTest, ARunDownToANineShowsTheBagTip) {
    GameLayer* hole = guided(1, 2, row({11, 10, 9, 2}), 12);
    EXPECT_EQ(logLinesWith("can no longer reach a 9"), 0);
    EXPECT_FALSE(visible(hole, "bag_guide"));
    for (int id : {1, 2, 3}) {
        EXPECT_EQ(tipText(hole), "");
        ASSERT_TRUE(lit(card(hole, id)));
        tapCard(card(hole, id));
        wait(1.2f);
    }
    EXPECT_EQ(hole->snapshot().shootCount, 3);
    EXPECT_EQ(tipText(hole), "To keep your Great Shot going, tap your bag.");
    EXPECT_TRUE(visible(hole, "bag_guide"));
    EXPECT_EQ(logLinesWith("can no longer reach a 9"), 0);
}

TEST_F(GuideScriptTest, TheBagIsPointedAtWithoutTheGreatShotTipWhenNoGreatShotIsGoingOn) {
    GameLayer* hole = guided(1, 2, row({2, 4}), 9);
    EXPECT_TRUE(visible(hole, "bag_guide"));
    EXPECT_EQ(hole->snapshot().shootCount, 0);
    EXPECT_EQ(tipText(hole), "");
}

// Nothing on the table fits and the script still holds the heap back: the heap is released and
// its highlight shows, or the player would be stuck.
TEST_F(GuideScriptTest, AGuidedHoleWithNothingToPlayReleasesTheHeap) {
    GameLayer* hole = guided(1, 0, row({9, 11}), 3);
    EXPECT_EQ(tipText(hole), "Tap cards one higher or one lower than the 6.");
    EXPECT_TRUE(hole->snapshot().canDrawHeap);
    EXPECT_TRUE(lit(hole->widget("btn_heap_area")));
    EXPECT_EQ(logLinesWith("the heap is released"), 1);
    const size_t heap = hole->heapSprites().size();
    ASSERT_TRUE(tap("btn_heap_area"));
    wait(0.6f);
    EXPECT_EQ(hole->heapSprites().size(), heap - 1);
}

TEST_F(GuideScriptTest, WhilePlaysRemainTheHeapStaysHeldInCourseOne) {
    GameLayer* hole = guided(1, 0, row({5, 4, 12}), 6);
    EXPECT_FALSE(hole->snapshot().canDrawHeap);
    EXPECT_TRUE(lit(card(hole, 1)));
    EXPECT_FALSE(lit(card(hole, 2)));
    EXPECT_TRUE(hole->guideArrow(0)->isVisible());
    ASSERT_TRUE(tap("btn_heap_area"));
    wait(0.6f);
    EXPECT_EQ(hole->openSprite()->number, 6) << "the held heap was drawn";
    tapCard(card(hole, 1));
    wait(1.2f);
    EXPECT_TRUE(lit(card(hole, 2)));  // the 4 on the 5
    EXPECT_EQ(tipText(hole), "");
    EXPECT_FALSE(hole->guideArrow(0)->isVisible());
    EXPECT_FALSE(hole->guideArrow(1)->isVisible());
}

TEST_F(GuideScriptTest, AnUndoMovesTheHighlightsBack) {
    GameLayer* hole = guided(2, 0, row({4, 9}), 3);
    ASSERT_TRUE(lit(card(hole, 1)));
    tapCard(card(hole, 1));
    wait(1.2f);
    EXPECT_TRUE(lit(hole->widget("btn_heap_area")));  // nothing fits the 4
    ASSERT_TRUE(tap("btn_undo"));
    wait(1.2f);
    ASSERT_EQ(hole->openSprite()->number, 3);
    EXPECT_TRUE(lit(card(hole, 1)));
    EXPECT_FALSE(lit(hole->widget("btn_heap_area")));
}

// The heap tip of course 2: an empty heap and nothing to play; once per player.
TEST_F(GuideScriptTest, TheHeapTipShowsOncePerPlayer) {
    GameLayer* hole = guided(2, 0, row({9, 11}), 3);
    EXPECT_EQ(tipText(hole), "Clear cards to fill the meter and reach Par.");
    EXPECT_TRUE(visible(hole, "par_guide"));
    for (CardSprite* c : hole->heapSprites()) c->setVisible(false);
    hole->setHeapSprites({});  // the heap played out
    hole->runGuideProcess();
    EXPECT_EQ(tipText(hole), "Out of moves? Try +5 Cards!");
    EXPECT_TRUE(visible(hole, "heap_area_guide"));
    EXPECT_TRUE(visible(hole, "heap_guide_light"));
    EXPECT_TRUE(LevelManager::share()->getIsGuideTheHeapBtn());
    // Shown once: the next call only hides the tip again.
    hole->runGuideProcess();
    EXPECT_EQ(tipText(hole), "");
    EXPECT_FALSE(visible(hole, "heap_area_guide"));
    hole->setGuideStep(2);
    hole->runGuideProcess();
    EXPECT_EQ(tipText(hole), "");
}

}  // namespace
