// The statistics: a bot plays a whole course through the real scenes (hole, hole result, home), and
// the store's figures, the statistics board and the course map then show what was played, also
// after a restart; and a table of finished holes for the streaks, the days and the best scores.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HoleBot.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Services.h"
#include "base/UserDefault.h"
#include "common/CSBHelper.h"
#include "common/ScreenHelpers.h"
#include "driver/ScriptDriver.h"
#include "game/GameLayer.h"
#include "launch/GameApp.h"
#include "manager/GameManager.h"
#include "manager/LevelManager.h"
#include "manager/ProfileManager.h"
#include "manager/StatisticsManager.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/HomeLayer.h"
#include "ui/SceneFlow.h"
#include "ui/StatisticsLayer.h"
#include "ui/Text.h"

namespace {

constexpr long kDay = 24L * 3600L;

// The fallback carries the widget's name, so a failed comparison tells which one was missing.
std::string textOf(eng::Node* root, const std::string& name) {
    auto* t = dynamic_cast<eng::Text*>(CSBHelper::seekNodeByName(root, name));
    return t ? t->getString() : "<none: " + name + ">";
}

// Returns false without tapping when nothing visible has the name, which lets a caller assert that
// the tap took place.
bool tapVisible(const char* name) {
    eng::Node* n = eng::ScriptDriver::findVisible(name);
    if (!n) return false;
    const eng::Rect box = n->getWorldBoundingBox();
    eng::ScriptDriver::tapAt(box.getMidX(), box.getMidY());
    return true;
}

class StatisticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        dir_ = std::filesystem::temp_directory_path() / ("statistics-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        auto* fu = eng::FileUtils::getInstance();
        fu->setResourceRoots({GOLF_GENERATED_RESOURCES, GOLF_SOURCE_RESOURCES});
        fu->setSearchPaths(GameApp::launchSearchPaths());
        ASSERT_TRUE(eng::UserDefault::getInstance()->open((dir_ / "store.sqlite").string()));
        eng::Services::resetAll();
        // A fixed time keeps the day streak independent of the date on which the test runs.
        // restart() sets the same time again, so no day goes by across it.
        StatisticsManager::share()->setClock([] { return 1'800'000'000L; });
    }
    void TearDown() override {
        setHoleSceneFactory(nullptr);
        setHomeSceneFactory(nullptr);
        // The director is purged first, so its scenes are gone before the textures and the store
        // are shut down.
        eng::Director::getInstance()->purge();
        eng::TextureCache::getInstance()->shutdown();
        eng::UserDefault::getInstance()->close();
        StatisticsManager::share()->reset();
        std::filesystem::remove_all(dir_);
    }
    // Acts as a new start of the game: the same file is closed and opened again and the services
    // are reset, so the test can check that the figures come back from the store.
    void restart() {
        auto* store = eng::UserDefault::getInstance();
        store->close();
        ASSERT_TRUE(store->open((dir_ / "store.sqlite").string()));
        eng::Services::resetAll(eng::Services::Stage::Service);
        StatisticsManager::share()->setClock([] { return 1'800'000'000L; });
    }
    std::filesystem::path dir_;
};

TEST_F(StatisticsTest, ACoursePlayedThroughTheScenesIsCountedShownAndKeptOverARestart) {
    auto* director = eng::Director::getInstance();
    director->setGLView(nullptr);
    director->setFrameSize(1280, 720);
    director->setDesignResolutionSize(1280, 720, eng::ResolutionPolicy::FixedWidth);
    SET_WIN_SIZE();
    director->runWithScene(eng::Scene::create());
    setHoleSceneFactory([] { return GameLayer::createScene(); });
    // The real home screen is needed here, since its Button_statistics both ends the playing loop
    // and opens the board.
    setHomeSceneFactory([] { return HomeLayer::createScene(); });
    srand48(11);

    // Course 4 played again after five passed: a plain run of its holes.
    LevelManager::share()->setCurPassLevel(5);
    ASSERT_TRUE(LevelManager::share()->startCourseFromMap(4));
    // Taken before play starts, to be matched hole by hole with the cards left at the end.
    const std::vector<int> pars = GameManager::share()->getLevelParVector();
    ASSERT_GE(pars.size(), 3u);
    showHoleScene();
    holebot::HoleBot bot;
    std::vector<int> cards;
    int waitedOnResult = 0;
    // Runs until the home screen shows its statistics button, or gives up after 72000 frames,
    // twenty virtual minutes.
    for (int frame = 0; frame < 60 * 60 * 20 && !eng::ScriptDriver::findVisible("Button_statistics");
         ++frame) {
        if (GameLayer* hole = GameLayer::current()) {
            bot.move(hole);
            // Each hole starts the wait anew. The count grows just on frames where the result's
            // button is visible, and as it is tested for exactly 180, three seconds, a result is
            // tapped once.
            waitedOnResult = 0;
        } else if (eng::ScriptDriver::findVisible("Button_ok") && ++waitedOnResult == 180) {
            // Copied before the tap, while the result is still up. Each copy replaces the one
            // before, so the last covers the whole course.
            cards = GameManager::share()->getLevelRemainCardVector();  // the run so far
            tapVisible("Button_ok");
        }
        director->mainLoop(1.f / 60);
    }
    ASSERT_NE(eng::ScriptDriver::findVisible("Button_statistics"), nullptr) << "the course never came home";
    // The loop below indexes both vectors with one counter, so they must be of equal length.
    ASSERT_EQ(cards.size(), pars.size());

    // Works the figures out again from the cards alone. With pars of 3, 3, 3 and 0, 2, 5 cards
    // left, one hole is cleared, 7 cards are left and two holes are under par.
    int cleared = 0, left = 0, underPar = 0;
    for (size_t i = 0; i < cards.size(); ++i) {
        cleared += cards[i] == 0 ? 1 : 0;
        left += cards[i];
        underPar += cards[i] < pars[i] ? 1 : 0;
    }
    // The score comes from the manager's own function, so the checks below compare what was stored
    // and shown with it, not the formula itself.
    const int score = StatisticsManager::courseScore(pars, cards);
    // Run once after the course and once after the restart, so both are held to the same figures.
    // The trace tells which of the two failed.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const Statistics s = StatisticsManager::share()->get();
        EXPECT_EQ(s.holesPlayed, static_cast<int>(pars.size()));
        EXPECT_EQ(s.holesCleared, cleared);
        EXPECT_EQ(s.cardsLeft, left);
        EXPECT_EQ(s.holesUnderPar, underPar);
        // One course has been played, so a score level with par or better gives a streak of 1, and
        // the longest equals the current one.
        EXPECT_EQ(s.currentCourseStreak, score <= 0 ? 1 : 0);
        EXPECT_EQ(s.longestCourseStreak, score <= 0 ? 1 : 0);
        EXPECT_EQ(s.dayStreak, 1);
        EXPECT_GE(s.longestShot, 1);
        if (s.greatShots > 0) {
            EXPECT_GE(s.longestShot, 6) << "a filled bar takes six plays in a row";
        }
        EXPECT_EQ(s.dailyWins, 0);
        EXPECT_EQ(StatisticsManager::share()->bestCourseScore(4), score);
        // Course 3 counts as passed through setCurPassLevel(5), but it was not played here, so it
        // has no best score.
        EXPECT_EQ(StatisticsManager::share()->bestCourseScore(3), std::nullopt);
        return s;
    };
    const Statistics before = check("after the course");

    // The board from the home screen shows the same figures.
    ASSERT_TRUE(tapVisible("Button_statistics"));
    director->mainLoop(1.f / 60);
    eng::Node* board = eng::ScriptDriver::findVisible(StatisticsLayer::kName);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(textOf(board, "stat_holes_played"), std::to_string(pars.size()));
    EXPECT_EQ(textOf(board, "stat_holes_cleared"), std::to_string(cleared));
    char average[16];
    // Both sides are cast because an integer division would drop the fraction: 7 cards over 3
    // holes must read 2.3, not 2.0.
    std::snprintf(average, sizeof average, "%.1f",
                  static_cast<double>(left) / static_cast<double>(pars.size()));
    EXPECT_EQ(textOf(board, "stat_average_cards"), average);
    EXPECT_EQ(textOf(board, "stat_under_par"), std::to_string(underPar));
    EXPECT_EQ(textOf(board, "best_score_4"), StatisticsManager::scoreText(score));
    EXPECT_EQ(textOf(board, "best_course_4"), "Course 4");
    // A course without a best score gets no row on the board.
    EXPECT_EQ(CSBHelper::seekNodeByName(board, "best_score_3"), nullptr);
    ASSERT_TRUE(tapVisible("Button_statistics_close"));
    director->mainLoop(1.f / 60);
    EXPECT_EQ(eng::ScriptDriver::findVisible(StatisticsLayer::kName), nullptr);

    // A restart reads the same figures back from the store.
    director->purge();
    restart();
    const Statistics after = check("after a restart");
    // check() sets just lower bounds for these two, so they are compared with the values from
    // before the restart.
    EXPECT_EQ(after.greatShots, before.greatShots);
    EXPECT_EQ(after.longestShot, before.longestShot);
    // This board is not added to a scene, so the RefPtr is what keeps it alive while its texts are
    // read.
    eng::RefPtr<StatisticsLayer> again(StatisticsLayer::create());
    ASSERT_NE(again.get(), nullptr);
    EXPECT_EQ(textOf(again.get(), "stat_holes_played"), std::to_string(pars.size()));
    EXPECT_EQ(textOf(again.get(), "best_score_4"), StatisticsManager::scoreText(score));
}

// A hole opened on its own (not from a course) counts as a hole played and completes no course.
TEST_F(StatisticsTest, AHoleOpenedOnItsOwnCompletesNoCourse) {
    auto* director = eng::Director::getInstance();
    director->setGLView(nullptr);
    director->setFrameSize(1280, 720);
    director->setDesignResolutionSize(1280, 720, eng::ResolutionPolicy::FixedWidth);
    SET_WIN_SIZE();
    director->runWithScene(eng::Scene::create());
    srand48(3);
    holebot::HoleBot bot;
    ASSERT_TRUE(holebot::playHole(402, bot, 60 * 60 * 5).ended);
    // The end of the hole and its result screen are separate moments, so up to 600 more frames are
    // allowed before the figures are read.
    for (int frame = 0; frame < 60 * 10 && !eng::ScriptDriver::findVisible("Button_ok"); ++frame)
        director->mainLoop(1.f / 60);
    ASSERT_NE(eng::ScriptDriver::findVisible("Button_ok"), nullptr) << "no hole result";
    const Statistics s = StatisticsManager::share()->get();
    EXPECT_EQ(s.holesPlayed, 1);
    EXPECT_EQ(s.currentCourseStreak, 0);
    EXPECT_EQ(s.longestCourseStreak, 0);
    // Hole ids divided by 100 give the course, so 402 belongs to course 4, which must still have
    // no score.
    for (int course : {1, 4}) EXPECT_EQ(StatisticsManager::share()->bestCourseScore(course), std::nullopt);
}

// Finished holes, one after another, and what the figures are after each.
TEST_F(StatisticsTest, StreaksDaysAndBestScoresFollowTheFinishedHoles) {
    long now = 1'800'000'000L;
    // The clock refers to the local variable, so time moves on by assigning to now. It must not be
    // asked once this test has returned.
    StatisticsManager::share()->setClock([&now] { return now; });
    auto* stats = StatisticsManager::share();
    // Holds one finished hole and the figures expected right after it, so each row builds on all
    // the rows above it.
    struct Step {
        long day;  // days after the first
        HoleOutcome hole;
        int courseStreak, longestStreak, dayStreak, dailyWins;
        std::optional<int> best7;
    };
    // With 2 cards left against a par of 3, every hole made here is under par. The course score is
    // set by hand and does not follow from those cards.
    auto course = [](int n, int score, bool passed) {
        HoleOutcome o;
        o.par = 3;
        o.cardsLeft = 2;
        o.courseComplete = true;
        o.courseScore = score;
        o.coursePassed = passed;
        o.course = n;
        return o;
    };
    HoleOutcome midCourse;
    midCourse.par = 3;
    midCourse.cardsLeft = 5;
    HoleOutcome dailyWin = course(7, -2, false);
    dailyWin.daily = true;
    dailyWin.dailyNewWin = true;
    // Copied after both daily flags are set, so it differs from the first win in dailyNewWin
    // alone.
    HoleOutcome dailyAgain = dailyWin;
    dailyAgain.dailyNewWin = false;
    // For course 7 the best goes from -1 to -3, as lower is better, and 2 and -2 leave it there.
    // Holes on the same day add one day: days 0, 1 and 2 give a streak of 3.
    const Step steps[] = {
        {0, midCourse, 0, 0, 1, 0, std::nullopt},
        {0, course(7, -1, true), 1, 1, 1, 0, -1},
        {1, course(8, 0, true), 2, 2, 2, 0, -1},
        {1, course(7, -3, true), 3, 3, 2, 0, -3},
        {2, course(7, 2, false), 0, 3, 3, 0, -3},  // a course over par breaks the run; the best stays
        {2, dailyWin, 0, 3, 3, 1, -3},             // a daily run is not a course run
        {2, dailyAgain, 0, 3, 3, 1, -3},           // a daily course counts once
        {5, course(9, -1, true), 1, 3, 1, 1, -3},  // two days missed: the days start again
    };
    int played = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(played));
        // Time is moved before the hole is recorded, so that the hole falls on the step's day; day
        // 2 is 172800 seconds after the start.
        now = 1'800'000'000L + step.day * kDay;
        stats->record(step.hole);
        ++played;
        const Statistics s = stats->get();
        EXPECT_EQ(s.holesPlayed, played);
        EXPECT_EQ(s.currentCourseStreak, step.courseStreak);
        EXPECT_EQ(s.longestCourseStreak, step.longestStreak);
        EXPECT_EQ(s.dayStreak, step.dayStreak);
        EXPECT_EQ(s.dailyWins, step.dailyWins);
        EXPECT_EQ(stats->bestCourseScore(7), step.best7);
    }
    EXPECT_EQ(stats->get().holesUnderPar, 7);  // every hole but the one with five cards left
    EXPECT_EQ(stats->get().cardsLeft, 7 * 2 + 5);
    now += 2 * kDay;  // a day without play since the last one: no days in a row any more
    // Nothing is recorded after day 5 and the clock now stands at day 7, so the streak must drop
    // to 0 through the passing of time alone.
    EXPECT_EQ(stats->get().dayStreak, 0);
    EXPECT_EQ(StatisticsManager::scoreText(-3), "-3");
    // Level with par is written as a letter, and a score over par carries a plus sign.
    EXPECT_EQ(StatisticsManager::scoreText(0), "E");
    EXPECT_EQ(StatisticsManager::scoreText(2), "+2");
}

}  // namespace
