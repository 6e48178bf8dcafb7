// The scorecard after a hole: the best result the deal allowed, from the solver, and its line
// played again over the card without changing anything stored.
#include <chrono>
#include <map>
#include <thread>

#include "PlayFixture.h"
#include "game/BestLineView.h"
#include "rules/HoleSearch.h"
#include "ui/SceneFlow.h"

class BestLineTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        setLineViewFactory(BestLineView::create);
    }
    void TearDown() override {
        setLineViewFactory(nullptr);
        PlayFixture::TearDown();
    }
    // The hole of five cards in a row and two that never come free, ended at once: the scorecard
    // after it, once its search has answered. `solver`: the solver's answer on the deal alone.
    ScoreLayer* endHoleAndWaitForTheCard(rules::SearchResult& solver) {
        std::vector<Row> rows = row({5, 6, 7, 8, 9});
        addBlockers(rows);
        deal(371, rows);
        GameLayer* hole = start(371);
        rules::HoleModel dealt = hole->model();
        dealt.setBag({});  // the deal alone: the profile's clubs are not the deal's
        solver = rules::searchBest(dealt, 1000000);
        hole->gameEnd();
        wait(6.f);
        auto* card = childOf<ScoreLayer>(eng::Director::getInstance()->getRunningScene());
        if (!card) return nullptr;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (card->getBestPossible() < 0 && std::chrono::steady_clock::now() < until) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        frames(1);
        return card;
    }
    static BestLineView* lineView(ScoreLayer* card) { return childOf<BestLineView>(card); }
    static std::string textOf(ScoreLayer* card, const std::string& name) {
        auto* t = dynamic_cast<eng::Text*>(CSBHelper::seekNodeByName(card, name));
        return t ? t->getString() : "<missing>";
    }
};

TEST_F(BestLineTest, TheScorecardShowsTheSolversBestOnTheSameDeal) {
    rules::SearchResult solver;
    ScoreLayer* card = endHoleAndWaitForTheCard(solver);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(solver.complete);
    EXPECT_EQ(solver.cardsLeft, 2);  // the two cards that never come free
    EXPECT_EQ(card->getBestPossible(), solver.cardsLeft);
    EXPECT_EQ(card->getBestLine(), solver.line);
    EXPECT_EQ(textOf(card, "best_possible_text"), "Best possible: 2 cards");
    eng::Node* watch = CSBHelper::seekNodeByName(card, "Button_watch_line");
    ASSERT_NE(watch, nullptr);
    EXPECT_TRUE(watch->isVisible());
}

TEST_F(BestLineTest, WatchingTheLinePlaysItThroughAndChangesNothingStored) {
    rules::SearchResult solver;
    ScoreLayer* card = endHoleAndWaitForTheCard(solver);
    ASSERT_NE(card, nullptr);
    ASSERT_FALSE(solver.line.empty());
    auto* store = eng::UserDefault::getInstance();
    const std::map<std::string, std::string> before = store->values();
    const std::vector<int> remainBefore = GameManager::share()->getLevelRemainCardVector();
    const int goldBefore = ProfileManager::share()->getGoldNum();
    const size_t reportsBefore = gameanalytics::AnalyticsRecorder::instance().calls().size();

    ASSERT_TRUE(tap("Button_watch_line"));
    BestLineView* view = lineView(card);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(card->isWatchingBestLine());
    EXPECT_EQ(view->moveCount(), solver.line.size());
    // The scorecard beneath takes no touch while the line plays.
    ASSERT_TRUE(tap("Button_ok"));
    EXPECT_TRUE(card->isOkEnabled());
    wait(BestLineView::kFirstDelay + BestLineView::kStepTime * static_cast<float>(solver.line.size()) + 0.2f);
    ASSERT_EQ(lineView(card), view);
    EXPECT_EQ(view->movesPlayed(), solver.line.size());
    EXPECT_TRUE(view->isOver());
    EXPECT_EQ(view->model().remaining(), solver.cardsLeft);
    // The cards played lie on the open card's place, as the hole's flights leave them.
    const rules::HoleMove lastTap = [&] {
        for (auto it = solver.line.rbegin(); it != solver.line.rend(); ++it)
            if (it->kind == rules::MoveKind::Tap) return *it;
        return rules::HoleMove{};
    }();
    ASSERT_EQ(lastTap.kind, rules::MoveKind::Tap);
    const eng::Node* openArea = CSBHelper::seekNodeByName(view, "btn_compare_area");
    ASSERT_NE(openArea, nullptr);
    const CardSprite* played = view->sprite(view->model().tableHandle(lastTap.value));
    ASSERT_NE(played, nullptr);
    EXPECT_NEAR(played->getPositionX(), openArea->getPositionX(), 0.5f);
    EXPECT_NEAR(played->getPositionY(), openArea->getPositionY(), 0.5f);
    wait(BestLineView::kEndPause + 0.2f);
    EXPECT_EQ(lineView(card), nullptr);
    EXPECT_FALSE(card->isWatchingBestLine());

    // Skipped, by its button and by the back key: it goes at once.
    ASSERT_TRUE(card->watchBestLine());
    wait(1.5f);
    ASSERT_TRUE(tap("Button_skip_line"));
    EXPECT_EQ(lineView(card), nullptr);
    ASSERT_TRUE(card->watchBestLine());
    eng::NotificationCenter::getInstance()->postNotification("msgClickAndroidReturnButton");
    EXPECT_EQ(lineView(card), nullptr);
    wait(0.2f);

    EXPECT_EQ(store->values(), before);
    EXPECT_EQ(GameManager::share()->getLevelRemainCardVector(), remainBefore);
    EXPECT_EQ(ProfileManager::share()->getGoldNum(), goldBefore);
    EXPECT_EQ(gameanalytics::AnalyticsRecorder::instance().calls().size(),
              reportsBefore);  // no hole was started
    EXPECT_TRUE(card->isOkEnabled());
}
