// A new player's first course from an empty store, through the real screens and the game's own
// courses: start screen, guest play, home, map, details, every hole of the course ended by the
// player, the scorecard after each, and home again with the course passed, its stars and gold.
#include <chrono>
#include <filesystem>
#include <thread>

#include "ScreensFixture.h"
#include "TestHttpServer.h"
#include "base/Settings.h"
#include "game/GameLayer.h"
#include "ui/GameDetailsLayer.h"
#include "ui/HomeLayer.h"
#include "ui/MainLayer.h"
#include "ui/ScoreLayer.h"
#include "ui/StartLayer.h"
#include "ui/WaitBlocker.h"

namespace {
class FlowTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // The game's own course, hole and card tables.
        std::filesystem::remove_all(tmp.file("data"));
        files()->purgeCachedEntries();
        DataSourceCSV::getInstance()->reloadTables(
            {LevelManager::kChapterTable, LevelManager::kLevelTable, "data/card.csv"});
        eng::Services::resetAll(eng::Services::Stage::Service);
        setenv("GOLF_SETTING_TIME_SERVICE_URL",
               ("http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort())).c_str(), 1);
        ASSERT_TRUE(eng::Settings::getInstance()->load("settings.json"));
        setHoleSceneFactory([] { return GameLayer::createScene(); });
    }
    void TearDown() override {
        ScreensFixture::TearDown();
        unsetenv("GOLF_SETTING_TIME_SERVICE_URL");
        eng::Settings::getInstance()->load("settings.json");
    }
    template <class F>
    static bool until(F done, double limitSeconds = 10) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            frames(1);
        }
        return true;
    }
    static ScoreLayer* scorecard() {
        for (eng::Node* c : running()->getChildren())
            if (auto* s = dynamic_cast<ScoreLayer*>(c)) return s;
        return nullptr;
    }
};
}  // namespace

TEST_F(FlowTest, AGuestPlaysTheFirstCourseFromAnEmptyStoreAndComesHome) {
    eng::Director::getInstance()->replaceScene(StartLayer::createScene());
    frames(1);
    auto* start = dynamic_cast<StartLayer*>(running()->getChildByName("StartLayer"));
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(until([&] { return !WaitBlocker::isBlocked(start); }));
    tap(find(start->root(), "Button_play_0"));
    frames(2);
    HomeLayer* home = HomeLayer::current();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(text(home->root(), "gold_num"), "10000");
    EXPECT_EQ(text(home->root(), "star_num"), "0");
    auto* map = dynamic_cast<MainLayer*>(home->content());
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getPage(), 1);
    tap(map->itemInRole(1));
    auto* details = dynamic_cast<GameDetailsLayer*>(home->currentBoard());
    ASSERT_NE(details, nullptr);
    const int holes = levels()->getChooseLevelHoleNum();
    ASSERT_GT(holes, 0);
    tap(find(details->root(), "Button_play"));

    for (int hole = 1; hole <= holes; ++hole) {
        SCOPED_TRACE(hole);
        ASSERT_TRUE(until([] { return GameLayer::current() && GameLayer::current()->snapshot().canTouch; }));
        GameLayer::current()->gameEnd();  // the player ends the hole with the cards left
        ASSERT_TRUE(until([] { return scorecard() != nullptr; }));
        ScoreLayer* card = scorecard();
        ASSERT_TRUE(until([&] { return shown(card->getRootNode(), "Button_ok"); }));
        frames(30);
        tap(find(card->getRootNode(), "Button_ok"));
        frames(2);
    }
    ASSERT_TRUE(until([] { return HomeLayer::current() != nullptr; }));
    home = HomeLayer::current();
    // The guided first run passes whatever the score; its stars follow the score.
    EXPECT_EQ(levels()->getCurPassLevel(), 1);
    const int stars = levels()->getLevelStarNum(1);
    EXPECT_EQ(profile()->getStars(), stars);
    EXPECT_EQ(profile()->getGoldNum(), 10000 + 500 * stars);
    EXPECT_EQ(text(home->root(), "gold_num"), std::to_string(10000 + 500 * stars));
    EXPECT_EQ(text(home->root(), "star_num"), std::to_string(stars));
    // The map starts on the course just passed and slides to the next one.
    map = dynamic_cast<MainLayer*>(home->content());
    ASSERT_NE(map, nullptr);
    seconds(0.8);
    EXPECT_EQ(map->getPage(), 2);
    EXPECT_TRUE(shown(map->itemInRole(1), "cur_level_img"));
}
