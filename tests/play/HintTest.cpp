// The hint: the solver's best next move from the hole's model, searched off the main thread and
// shown by a spotlight on the card, the heap or the club; and what takes it away.
#include <chrono>
#include <thread>

#include "PlayFixture.h"
#include "game/HintSpotlight.h"
#include "rules/BackgroundSearch.h"
#include "rules/HoleSearch.h"

namespace {
// A face-up 7 alone on the table, and under a pair of cards that never come free the sixes and
// eights named: those never reach the heap or the open card.
std::vector<Row> sevenWithout(int sixes, int eights) {
    std::vector<Row> rows;
    rows.push_back({.id = 1, .faceUp = 1, .rank = 7, .x = "300", .y = "300"});
    int id = 2;
    const int blocker = 2 + sixes + eights;
    for (int i = 0; i < sixes + eights; ++i, ++id)
        rows.push_back(
            {.id = id, .covers = std::to_string(blocker), .rank = i < sixes ? 6 : 8, .x = "700", .y = "400"});
    rows.push_back({.id = blocker, .covers = std::to_string(blocker + 1), .x = "900", .y = "450"});
    rows.push_back({.id = blocker + 1, .covers = std::to_string(blocker), .x = "920", .y = "460"});
    return rows;
}
}  // namespace

class HintTest : public PlayFixture {
protected:
    // Runs frames on the real clock until the hint's search has answered (at most 10 s).
    static void waitForHint(GameLayer* hole) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (hole->hintPending() && std::chrono::steady_clock::now() < until) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        frames(1);
    }
    // The first move of the solver's line from the hole's model, without the clubs it can spare.
    static rules::HoleMove solversFirstMove(const GameLayer* hole) {
        const rules::SearchResult best = rules::searchBest(hole->model(), 200000);
        const auto line = rules::withoutSpareClubs(hole->model(), best.line);
        return line.empty() ? rules::HoleMove{} : line.front();
    }
    static HintSpotlight* spotlight(GameLayer* hole) {
        return dynamic_cast<HintSpotlight*>(hole->getChildByName(HintSpotlight::kName));
    }
};

TEST_F(HintTest, TheHintLightsTheSolversFirstMoveAloneAndGoesWithTheNextMove) {
    const struct {
        const char* what;
        std::vector<Row> rows;
        bool drawAll;
        rules::MoveKind kind;
    } cases[] = {
        // One 8 is left for the heap: drawing to it clears the 7.
        {"draw", sevenWithout(4, 3), false, rules::MoveKind::Draw},
        // No 6 and no 8 to come, and the heap drawn out: only a club from the bag plays the 7.
        {"club", sevenWithout(4, 4), true, rules::MoveKind::Club},
    };
    int level = 321;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        deal(level, c.rows);
        GameLayer* hole = start(level++);
        while (c.drawAll && !hole->heapSprites().empty()) {
            ASSERT_TRUE(tap("btn_heap_area"));
            wait(0.45f);
        }
        const rules::HoleMove expected = solversFirstMove(hole);
        ASSERT_EQ(expected.kind, c.kind);
        ASSERT_TRUE(hole->btnHintCallBack());
        waitForHint(hole);
        ASSERT_TRUE(hole->hintShown());
        EXPECT_EQ(hole->hintMove(), expected);
        // One place is lit, nothing else: no card carries the guide's highlight.
        EXPECT_TRUE(hole->tips().empty());
        eng::Rect box;
        ASSERT_TRUE(spotlight(hole)->litBox(box));
        if (c.kind == rules::MoveKind::Draw) {
            EXPECT_EQ(hole->hintTarget(), hole->widget("btn_heap_area"));
            ASSERT_TRUE(tap("btn_heap_area"));
        } else {
            // A club that plays on the 7 at once, none spent on the way to it.
            EXPECT_TRUE(expected.value == 6 || expected.value == 8 || expected.value == 0) << expected.value;
            // The bag while it is shut, then the club's own button once it is open.
            EXPECT_EQ(hole->hintTarget(), hole->widget("Button_club_bag"));
            hole->openBag();
            const std::string button =
                expected.value == 0 ? "Button_club_golden" : "Button_club_" + std::to_string(expected.value);
            EXPECT_EQ(hole->hintTarget(), hole->widget(button));
            EXPECT_TRUE(hole->hintShown());  // opening the bag is no move
            ASSERT_TRUE(tap(button));
        }
        wait(0.1f);
        EXPECT_FALSE(hole->hintShown());
        EXPECT_FALSE(hole->hintPending());
        wait(2.5f);  // a club's flight to the open card and its effect
        // After the move the next hint is the next move of the line: the 7 itself.
        if (c.kind == rules::MoveKind::Club) {
            ASSERT_TRUE(hole->btnHintCallBack());
            waitForHint(hole);
            EXPECT_EQ(hole->hintMove(), (rules::HoleMove{rules::MoveKind::Tap, 1}));
            EXPECT_EQ(hole->hintTarget(), card(hole, 1));
        }
    }
}

TEST_F(HintTest, TheBackKeyTheMenuAndABoardTakeTheHintAway) {
    deal(331, sevenWithout(4, 3));
    GameLayer* hole = start(331);
    ASSERT_TRUE(hole->btnHintCallBack());
    waitForHint(hole);
    ASSERT_TRUE(hole->hintShown());
    // The back key takes the hint first; the menu stays shut.
    eng::NotificationCenter::getInstance()->postNotification("msgClickAndroidReturnButton");
    wait(0.15f);
    EXPECT_FALSE(hole->hintShown());
    EXPECT_FALSE(hole->isMenuOpen());
    // The hint from the menu: the menu closes first, then the spotlight shows.
    ASSERT_TRUE(tap("Button_menu"));
    wait(0.2f);
    ASSERT_TRUE(tap("Button_hint"));
    wait(0.2f);
    waitForHint(hole);
    EXPECT_TRUE(hole->hintShown());
    EXPECT_FALSE(hole->isMenuOpen());
    // The key with the menu out does the same.
    hole->clearHint();
    ASSERT_TRUE(tap("Button_menu"));
    wait(0.2f);
    ASSERT_TRUE(hole->isMenuOpen());
    ASSERT_TRUE(hole->btnHintCallBack());
    wait(0.2f);
    waitForHint(hole);
    EXPECT_TRUE(hole->hintShown());
    EXPECT_FALSE(hole->isMenuOpen());
    // A board over the hole: the spotlight would darken it.
    ASSERT_TRUE(hole->openHowToPlay());
    wait(0.05f);
    EXPECT_FALSE(hole->hintShown());
    EXPECT_FALSE(hole->btnHintCallBack());  // nor is a hint given under a board
}

TEST_F(HintTest, WithNoMoveThatClearsACardTheHintSaysSo) {
    std::vector<Row> rows;
    addBlockers(rows);
    deal(341, rows);
    GameLayer* hole = start(341);
    ASSERT_TRUE(hole->btnHintCallBack());
    waitForHint(hole);
    ASSERT_TRUE(hole->hintShown());
    EXPECT_EQ(hole->hintTarget(), nullptr);
    auto* note = dynamic_cast<eng::Text*>(hole->getChildByName("hint_note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getString(), "No move clears another card");
    ASSERT_TRUE(tap("btn_heap_area"));
    wait(0.1f);
    EXPECT_FALSE(hole->hintShown());
    EXPECT_EQ(hole->getChildByName("hint_note"), nullptr);
    // With the heap drawn out, the one thing left to do is to end the hole: its button is lit.
    while (!hole->heapSprites().empty()) {
        ASSERT_TRUE(tap("btn_heap_area"));
        wait(0.45f);
    }
    wait(1.0f);
    ASSERT_TRUE(hole->btnHintCallBack());
    waitForHint(hole);
    EXPECT_EQ(hole->hintTarget(), hole->widget("Button_end_hole"));
}

TEST_F(HintTest, AMoveMadeWhileTheSearchRunsDropsItsAnswer) {
    deal(351, sevenWithout(4, 3));
    GameLayer* hole = start(351);
    ASSERT_TRUE(hole->btnHintCallBack());
    ASSERT_TRUE(tap("btn_heap_area"));  // before any frame could hand the answer over
    EXPECT_FALSE(hole->hintPending());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    wait(0.5f);
    EXPECT_FALSE(hole->hintShown());
}

TEST_F(HintTest, InAGuidedRunTheHintIsTheGuidesHighlight) {
    GameManager::share()->setIsGuideMode(true);
    std::vector<Row> rows = row({6, 9, 8, 2});
    addBlockers(rows);
    deal(361, rows);
    GameLayer* hole = start(361);
    wait(1.0f);
    hole->removeCardTip();
    ASSERT_TRUE(hole->btnHintCallBack());
    EXPECT_FALSE(hole->hintPending());
    EXPECT_FALSE(hole->hintShown());
    // Every card that fits the open card carries the guide's blinking highlight, or the heap does.
    size_t fitting = 0;
    for (CardSprite* c : hole->tableSprites()) fitting += hole->isCardPlayableNow(c) ? 1 : 0;
    EXPECT_EQ(hole->tips().size(), fitting);
    if (fitting == 0) {
        EXPECT_NE(hole->widget("btn_heap_area")->getChildByName(GameLayer::kTipName), nullptr);
    }
}
