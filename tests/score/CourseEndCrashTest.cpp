// A course end killed at every write of the store: after a restart the store holds the course as
// it was before or the whole result (pass, stars, trophy, cups, main courses, gold, save stamp).
#include "CrashSweep.h"
#include "ScoreFixture.h"
#include "platform/STTimeManager.h"

namespace {

class CourseEndCrashTest : public ScoreFixture {};

TEST_F(CourseEndCrashTest, ACourseEndIsStoredWholeOrNotAtAll) {
    const struct {
        const char* what;
        int passedBefore;
        int bestBefore;
        std::vector<int> cards;  // course 4: par 5 a hole, thresholds -3 and -6
    } cases[] = {
        {"first pass with two stars", 3, 0, {4, 3, 4}},
        {"replay to three stars, the trophy and a cup", 4, 2, {2, 3, 3}},
        {"a pass straight to three stars", 3, 0, {1, 2, 2}},
    };
    STTimeManager::share()->setCurrentTime(1700000000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        levels()->setCurPassLevel(c.passedBefore);
        levels()->setLevelStarNum(4, c.bestBefore);
        levels()->setIsGetLevelTrophy(4, false);
        profile()->setStars(c.bestBefore);
        finishHoles(4, c.cards);
        const CrashSweepResult r = sweepCrashes(tmp.file("store.sqlite"), [this] { showResult(); });
        EXPECT_TRUE(r.faults.empty()) << ::testing::PrintToString(r.faults);
        EXPECT_GT(r.crashPoints, 3);
        EXPECT_GT(r.foundBefore, 0);
        restart();
        EXPECT_EQ(levels()->getCurPassLevel(), 4);
        EXPECT_GT(levels()->getLevelStarNum(4), c.bestBefore);
    }
}

// A daily run to three stars: its stars per date, its gold and the end of the daily run go
// together.
TEST_F(CourseEndCrashTest, ADailyResultIsStoredWholeOrNotAtAll) {
    STTimeManager::share()->setCurrentTime(1700000000);
    auto* daily = DailyChallengeManage::share();
    daily->setChallengeData(2026, 12, 23);
    daily->setPlayLevel(2);
    finishHoles(4, {1, 2, 2});
    levels()->setIsCurrentGameChallenge(true);
    levels()->setCurPassLevel(3);
    const int gold = profile()->getGoldNum();
    const CrashSweepResult r = sweepCrashes(tmp.file("store.sqlite"), [this] { showResult(); });
    EXPECT_TRUE(r.faults.empty()) << ::testing::PrintToString(r.faults);
    EXPECT_GT(r.crashPoints, 3);
    restart();
    EXPECT_EQ(store()->getIntegerForKey("Is_Challenge_Success_2026_12_23_2", -1), 3);
    EXPECT_GT(profile()->getGoldNum(), gold);
    EXPECT_FALSE(levels()->getIsCurrentGameChallenge());
}

}  // namespace
