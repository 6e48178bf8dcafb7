// The daily challenge as a player meets it: the home screen's daily tab takes the date from the
// reference time service (a real process on loopback), the board offers three passed courses, each
// is played as a daily run to its result, the gold table pays once per three-star course, and the
// next day's date draws new courses.
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <set>
#include <thread>

#include "RefServerProcess.h"
#include "ScreensFixture.h"
#include "base/Settings.h"
#include "manager/DailyChallengeManage.h"
#include "platform/STTimeManager.h"
#include "ui/DailyLayer.h"
#include "ui/GameDetailsLayer.h"
#include "ui/HomeLayer.h"
#include "ui/ScoreLayer.h"

namespace {
constexpr long long kFirstDay = 1798027200;  // 2026-12-23 noon UTC

ChallengeDate localDate(long long t) {
    const std::time_t time = static_cast<std::time_t>(t);
    std::tm local{};
    localtime_r(&time, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

class DailyOnlineTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        startServer(kFirstDay);
        DailyChallengeManage::share()->reset();
        srand48(11);
    }
    void TearDown() override {
        server.stop();
        unsetenv("GOLF_SETTING_TIME_SERVICE_URL");
        eng::Settings::getInstance()->load("settings.json");
        ScreensFixture::TearDown();
    }
    void startServer(long long time) {
        server.stop();
        ASSERT_TRUE(server.start({"", "", time, ""}));
        setenv("GOLF_SETTING_TIME_SERVICE_URL", server.url().c_str(), 1);
        ASSERT_TRUE(eng::Settings::getInstance()->load("settings.json"));
    }
    // The home screen; after a daily result it opens on the daily board by itself.
    HomeLayer* home() {
        eng::Director::getInstance()->replaceScene(HomeLayer::createScene());
        frames(1);
        return HomeLayer::current();
    }
    // Frames with real time for the loopback reply, until the daily board shows (at most 5 s).
    static DailyLayer* dailyBoard(HomeLayer* h) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < limit) {
            if (auto* board = dynamic_cast<DailyLayer*>(h->content())) return board;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            frames(1);
        }
        return nullptr;
    }
    // Daily level `level` touched on the board, then its run finished with no card left on any
    // hole (three stars), as the hole result records it.
    void playDaily(DailyLayer* board, int level) {
        eng::Node* item = board->getRootNode()->getChildByName(std::to_string(level));
        ASSERT_NE(item, nullptr);
        tap(item);
        auto* details = dynamic_cast<GameDetailsLayer*>(HomeLayer::current()->currentBoard());
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(text(details->root(), "Course_text"), "Daily " + std::to_string(level));
        EXPECT_TRUE(levels()->getIsCurrentGameChallenge());
        const size_t holes = game()->getLevelParVector().size();
        ASSERT_GT(holes, 0u);
        for (size_t h = 0; h < holes; ++h) game()->pushLevelRemainCard(0);
        game()->setLevelWinNum(static_cast<int>(holes) - 1);
        ScoreLayer* result = ScoreLayer::create(true);
        ASSERT_NE(result, nullptr);
        running()->addChild(result);
        EXPECT_EQ(result->getStarResult(), 3);
        result->removeFromParent();
    }

    RefServerProcess server;
};

TEST_F(DailyOnlineTest, ADateOfThreeCoursesPaysEachThreeStarWinOnceAndTheNextDayDrawsAgain) {
    auto* daily = DailyChallengeManage::share();
    passCourses(9);
    const int gold = profile()->getGoldNum();
    HomeLayer* h = home();
    tap(find(h->root(), "Button_daily"));
    DailyLayer* board = dailyBoard(h);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(STTimeManager::share()->getCurrentTime(), kFirstDay);
    const ChallengeDate day = localDate(kFirstDay);
    EXPECT_EQ(daily->getChallengeDate(), day);
    const std::vector<int> firstCourses = daily->getLevelTags();
    ASSERT_EQ(std::set<int>(firstCourses.begin(), firstCourses.end()).size(), 3u);

    const int pays[] = {1000, 1500, 2000};
    int paid = 0;
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        playDaily(board, level);
        paid += pays[level - 1];
        EXPECT_EQ(profile()->getGoldNum(), gold + paid);
        EXPECT_EQ(daily->getChallengeLevelStar(day.year, day.month, day.day, level), 3);
        // Back home after the result: the daily tab opens by itself on the same date's courses.
        h = home();
        board = dailyBoard(h);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(daily->getLevelTags(), firstCourses);
    }
    EXPECT_TRUE(daily->isChallengeSuccess(day.year, day.month, day.day));
    // A repeat of a won course pays nothing.
    playDaily(board, 1);
    EXPECT_EQ(profile()->getGoldNum(), gold + paid);

    // The next day the service answers a day later: a new date and new courses, nothing won yet.
    startServer(kFirstDay + 86400);
    h = home();
    tap(find(h->root(), "Button_main"));
    tap(find(h->root(), "Button_daily"));
    board = dailyBoard(h);
    ASSERT_NE(board, nullptr);
    const ChallengeDate next = localDate(kFirstDay + 86400);
    EXPECT_EQ(daily->getChallengeDate(), next);
    EXPECT_NE(daily->getLevelTags(), firstCourses);
    for (int level = 1; level <= 3; ++level)
        EXPECT_EQ(daily->getChallengeLevelStar(next.year, next.month, next.day, level), 0);
}
}  // namespace
