/*
 * Checks the daily challenge from its calendar to its board. A date leads to up to three drawn
 * courses, a finished run leads to stars stored under that date and daily level, and three-star
 * results lead to gold. The manager is shared and its state is backed by the key-value store, so
 * the tests set keys directly and call reset to imitate a restart. Runs are finished through the
 * real result layer, and the last test touches an item on the real board.
 */
#include <ctime>
#include <set>

#include "ScoreFixture.h"
#include "manager/DailyChallengeManage.h"
#include "platform/STTimeManager.h"
#include "ui/DailyLayer.h"
#include "ui/LoadingBar.h"

namespace {
// Ten present courses of three holes each (course 1 and 2 rows also hold a tutorial hole).
std::string tenCourses() {
    // Course c gets id 10000 + c and holes c * 100 + 1 to c * 100 + 4. Tests name courses by
    // zero-based index, so index 8 is course 9 with holes 901 to 904.
    std::string rows;
    for (int c = 1; c <= 10; ++c) {
        const int id = c * 100;
        rows += std::to_string(10000 + c) + ",c" + std::to_string(c) + ",,1,0,-3,-6,0," +
                std::to_string(id + 1) + "~" + std::to_string(id + 2) + "~" + std::to_string(id + 3) + "~" +
                std::to_string(id + 4) + "\n";
    }
    return rows;
}
// Each hole has par 3, and the first hole of each course has its last column set to 1, which keeps
// it out of a daily run.
std::string tenCoursesHoles() {
    std::string rows;
    for (int c = 1; c <= 10; ++c)
        for (int h = 1; h <= 4; ++h)
            rows += std::to_string(c * 100 + h) + ",0,3,0," + (h == 1 ? "1" : "0") + "\n";
    return rows;
}

// Struct tm counts years from 1900 and months from 0. Noon keeps the date clear of midnight, and
// -1 lets mktime work out daylight saving itself.
long localNoon(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return static_cast<long>(std::mktime(&t));
}

class DailyTest : public ScoreFixture {
protected:
    // The manager outlives a single test, so it is reset after the base fixture and tables are
    // ready.
    void SetUp() override {
        ScoreFixture::SetUp();
        writeTables(tenCourses(), tenCoursesHoles());
        daily()->reset();
    }
    static DailyChallengeManage* daily() { return DailyChallengeManage::share(); }
    // One star on each of the three daily levels completes a date. Writing the keys directly
    // avoids playing the runs and pays no gold.
    static void completeDate(int y, int m, int d) {
        for (int level = 1; level <= 3; ++level)
            eng::UserDefault::getInstance()->setIntegerForKey(
                DailyChallengeManage::resultKey(y, m, d, level).c_str(), 1);
    }
    // A daily run of daily level `level` on course index `tag` finished with `cards` left on its
    // three holes (par 3 each), as the hole result records it.
    ScoreLayer* finishDaily(int tag, int level, const std::vector<int>& cards) {
        // The steps follow a real run: start the course, choose the daily level, record the cards
        // left per hole, set the last hole's index (2 for three holes), then show the result,
        // which scores and stores it.
        EXPECT_TRUE(levels()->startDailyCourse(tag));
        daily()->setPlayLevel(level);
        for (int c : cards) game()->pushLevelRemainCard(c);
        game()->setLevelWinNum(static_cast<int>(cards.size()) - 1);
        ScoreLayer* layer = showResult();
        layer->removeFromParent();
        return layer;
    }
};

TEST_F(DailyTest, DaysOfTheMonthFollowTheGregorianCalendar) {
    // 2000 divides by 400 and is a leap year, 1900 divides only by 100 and is not, 2024 divides by
    // 4, and 2026 is an ordinary year.
    const struct {
        int year, month, days;
    } cases[] = {{2000, 2, 29}, {1900, 2, 28}, {2024, 2, 29},  {2026, 2, 28},
                 {2026, 1, 31}, {2026, 4, 30}, {2026, 11, 30}, {2026, 12, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(DailyChallengeManage::getTotalDayOfMonth(c.year, c.month), c.days)
            << c.year << "-" << c.month;
}

TEST_F(DailyTest, TheDefaultDateWalksBackThroughThisMonthAndThePreviousOne) {
    STTimeManager::share()->setCurrentTime(localNoon(2026, 2, 28));
    EXPECT_EQ(daily()->getDailyChallengeDefaultData(), (ChallengeDate{2026, 2, 28}));
    // With all of February and January 20 to 31 complete, the walk back from February 28 first
    // meets an open date at January 19.
    for (int d = 1; d <= 28; ++d) completeDate(2026, 2, d);
    for (int d = 20; d <= 31; ++d) completeDate(2026, 1, d);
    EXPECT_EQ(daily()->getDailyChallengeDefaultData(), (ChallengeDate{2026, 1, 19}));
    // Now both months are complete, so the search gives up and returns today.
    for (int d = 1; d <= 19; ++d) completeDate(2026, 1, d);
    EXPECT_EQ(daily()->getDailyChallengeDefaultData(), (ChallengeDate{2026, 2, 28}));
    // The walk crosses into the previous year too.
    STTimeManager::share()->setCurrentTime(localNoon(2027, 1, 2));
    completeDate(2027, 1, 2);
    completeDate(2027, 1, 1);
    EXPECT_EQ(daily()->getDailyChallengeDefaultData(), (ChallengeDate{2026, 12, 31}));
}

TEST_F(DailyTest, TodaysCoursesAreDifferentPassedCoursesForAnyCount) {
    // The number drawn is the smaller of 3 and the passed courses, down to an empty list for none.
    const struct {
        int passed;
        size_t drawn;
    } cases[] = {{7, 3}, {3, 3}, {2, 2}, {1, 1}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passed);
        levels()->setCurPassLevel(c.passed);
        // The draw is random, so it is repeated to give a duplicate or an index out of range a
        // chance to show.
        for (int round = 0; round < 20; ++round) {
            daily()->randTodayLevel();
            const std::vector<int>& tags = daily()->getLevelTags();
            ASSERT_EQ(tags.size(), c.drawn);
            EXPECT_EQ(std::set<int>(tags.begin(), tags.end()).size(), c.drawn);
            for (int t : tags) {
                EXPECT_GE(t, 0);
                EXPECT_LT(t, c.passed);
            }
            // The stored courses read back the same after a restart.
            const std::vector<int> drawn = tags;
            // The comparison uses a copy, since `tags` may refer to the list that these calls
            // clear and refill from the store.
            daily()->reset();
            daily()->pushLevelTag();
            EXPECT_EQ(daily()->getLevelTags(), drawn);
        }
    }
}

TEST_F(DailyTest, ANewDateDrawsNewCoursesAndTheSameDateKeepsThem) {
    levels()->setCurPassLevel(7);
    // A fixed seed makes the draws, and so the outcome of the loop below, repeatable.
    srand48(7);
    daily()->loadCoursesOf({2026, 12, 23});
    const std::vector<int> first = daily()->getLevelTags();
    EXPECT_EQ(store()->getIntegerForKey("last_challenge_day", 0), 23);
    for (int i = 0; i < 5; ++i) {
        daily()->loadCoursesOf({2026, 12, 23});
        EXPECT_EQ(daily()->getLevelTags(), first);
    }
    // One new date may happen to draw the same courses again, so up to eight dates are tried and
    // one different list is enough.
    bool changed = false;
    for (int day = 24; day <= 31 && !changed; ++day) {
        daily()->loadCoursesOf({2026, 12, day});
        changed = daily()->getLevelTags() != first;
    }
    EXPECT_TRUE(changed);
}

TEST_F(DailyTest, StoredValuesThatAreNotADateOrACourseAreDroppedWithALogLine) {
    // Month 13 and day 0 are both out of range; reset reads them back and falls back to the
    // default date.
    store()->setIntegerForKey("last_challenge_month", 13);
    store()->setIntegerForKey("last_challenge_day", 0);
    store()->setIntegerForKey("level_tag_one", 2);
    store()->setIntegerForKey("level_tag_two", 250);
    store()->setIntegerForKey("level_tag_three", 5);
    daily()->reset();
    EXPECT_EQ(daily()->getChallengeDate(), (ChallengeDate{2016, 5, 1}));
    EXPECT_TRUE(logHas("is not a date"));
    // Index 250 lies beyond the ten courses. Only that entry is dropped, and the others close up
    // in their order.
    daily()->pushLevelTag();
    EXPECT_EQ(daily()->getLevelTags(), (std::vector<int>{2, 5}));
    EXPECT_TRUE(logHas("level_tag_two = 250 is not a course"));
}

TEST_F(DailyTest, ThreeStarWinsPayTheGoldTableOnceEachAndTheCountStartsAgain) {
    // Three-star wins pay 1000, 1500 and 2000 gold in turn, then start again at 1000. Amounts are
    // checked against the starting gold, so the profile's initial sum does not matter.
    daily()->setChallengeData(2026, 12, 23);
    auto gold = [] { return ProfileManager::share()->getGoldNum(); };
    const int start = gold();
    // Course index 4: three holes of par 3; 0 cards left each is -9, three stars.
    finishDaily(4, 1, {0, 0, 0});
    EXPECT_EQ(gold(), start + 1000);
    EXPECT_EQ(daily()->getChallengeLevelOneStar(2026, 12, 23), 3);
    EXPECT_EQ(analyticsNamed("addResourceEvent"),
              (std::vector<std::string>{"addResourceEvent(Source, Gold, 1000, Reward, DailyLevelEndGold)"}));
    // Winning it again with three stars pays nothing.
    finishDaily(4, 1, {0, 0, 0});
    EXPECT_EQ(gold(), start + 1000);
    // One star then two stars on the second daily level: stored, nothing paid.
    finishDaily(5, 2, {3, 3, 2});  // -1: one star
    EXPECT_EQ(daily()->getChallengeLevelTwoStar(2026, 12, 23), 1);
    // 3 - 9 = -6 just reaches three stars. As the second paid win it adds 1500, making 2500 in
    // all.
    finishDaily(5, 2, {1, 1, 1});  // -6: three stars, the second win of the count
    EXPECT_EQ(daily()->getChallengeLevelTwoStar(2026, 12, 23), 3);
    EXPECT_EQ(gold(), start + 2500);
    // The date is complete once every daily level has a star: nothing more is recorded.
    finishDaily(6, 3, {3, 3, 2});
    EXPECT_TRUE(daily()->isChallengeSuccess(2026, 12, 23));
    // A result of -9 would be worth three stars, but the date is already complete, so the stored
    // single star stays and the win count does not move.
    finishDaily(6, 3, {0, 0, 0});
    EXPECT_EQ(daily()->getChallengeLevelThreeStar(2026, 12, 23), 1);
    EXPECT_EQ(gold(), start + 2500);
    // The next day: the third win pays 2000, the fourth 1000 again.
    daily()->setChallengeData(2026, 12, 24);
    // The win count carries over to the new date: this is the third win, and 2500 + 2000 = 4500.
    finishDaily(4, 1, {0, 0, 0});
    EXPECT_EQ(gold(), start + 4500);
    finishDaily(5, 2, {0, 0, 0});
    EXPECT_EQ(gold(), start + 5500);
    // The fourth win began a new round, so the stored count is 1 rather than 4.
    EXPECT_EQ(store()->getIntegerForKey("totay_win_num", 0), 1);
    EXPECT_FALSE(levels()->getIsCurrentGameChallenge());
}

TEST_F(DailyTest, TwoStarsAfterOneAreStoredAndPayNothing) {
    daily()->setChallengeData(2026, 12, 23);
    const int start = ProfileManager::share()->getGoldNum();
    finishDaily(4, 1, {3, 3, 2});  // -1
    // 6 - 9 = -3 gives two stars, which replace the stored one; gold needs three.
    finishDaily(4, 1, {2, 2, 2});  // -3: two stars
    EXPECT_EQ(daily()->getChallengeLevelOneStar(2026, 12, 23), 2);
    EXPECT_EQ(ProfileManager::share()->getGoldNum(), start);
    // A signed-in player keeps results of their own.
    ProfileManager::share()->setIsLoginFaceBook(true);
    EXPECT_EQ(daily()->getChallengeLevelOneStar(2026, 12, 23), 0);
    // Back to signed out, because the profile manager is shared with the tests that follow.
    ProfileManager::share()->setIsLoginFaceBook(false);
}

TEST_F(DailyTest, TheBoardShowsTodaysCoursesAndStartsTheTouchedOneAsADailyRun) {
    // Fixed courses instead of a random draw; pushLevelTag loads them from these keys.
    store()->setIntegerForKey("level_tag_one", 0);
    store()->setIntegerForKey("level_tag_two", 4);
    store()->setIntegerForKey("level_tag_three", 8);
    daily()->pushLevelTag();
    store()->setIntegerForKey(DailyChallengeManage::resultKey(2026, 12, 23, 2).c_str(), 3);
    store()->setIntegerForKey(DailyChallengeManage::resultKey(2026, 12, 23, 3).c_str(), 2);
    DailyLayer* board = DailyLayer::create(2026, 12, 23);
    running()->addChild(board);
    eng::Node* root = board->getRootNode();
    auto* bar = dynamic_cast<eng::LoadingBar*>(CSBHelper::seekNodeByName(root, "LoadingBar_2"));
    ASSERT_NE(bar, nullptr);
    // Two daily levels have stars, but only the one with three counts as done, hence 1/3 and a bar
    // at 30.
    EXPECT_FLOAT_EQ(bar->getPercent(), 30.f);
    EXPECT_EQ(text(root, "load_text_3")->getString(), "1/3");
    // Items are named after the daily level and tagged with the course index. `holes` is the count
    // shown on the item: 3 for index 0 but 4 for indexes 4 and 8, though each course row lists
    // four.
    const struct {
        const char* name;
        int tag;
        const char* holes;
        int stars;
    } items[] = {{"1", 0, "3", 0}, {"2", 4, "4", 3}, {"3", 8, "4", 2}};
    for (const auto& it : items) {
        SCOPED_TRACE(it.name);
        eng::Node* item = root->getChildByName(it.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getTag(), it.tag);
        EXPECT_FLOAT_EQ(item->getPositionX(), DailyLayer::itemX(std::atoi(it.name)));
        EXPECT_EQ(text(item, "hole_num")->getString(), it.holes);
        EXPECT_EQ(CSBHelper::seekNodeByName(item, "trophy")->isVisible(), it.stars == 3);
        // Stars fill from the left: with two stars, star_1 and star_2 show and star_3 is hidden.
        for (int s = 1; s <= 3; ++s)
            EXPECT_EQ(CSBHelper::seekNodeByName(item, "star_" + std::to_string(s))->isVisible(),
                      s <= it.stars);
    }
    // Touching the third item: course index 8 as daily level 3, its non-tutorial holes.
    eng::Node* third = root->getChildByName("3");
    // The tap needs window coordinates, so the item's anchor point is converted from its own
    // space.
    const eng::Vec2 at = third->convertToWorldSpace(third->getAnchorPointInPoints());
    eng::ScriptDriver::tapAt(at.x, at.y);
    EXPECT_EQ(daily()->getPlayLevel(), 3);
    EXPECT_TRUE(levels()->getIsCurrentGameChallenge());
    // Hole 901 carries the tutorial mark and is left out, so the run starts at 902.
    EXPECT_EQ(game()->getLevelIdVector(), (std::vector<int>{902, 903, 904}));
    EXPECT_EQ(CHOOSE_LEVEL_ID, 902);
    EXPECT_EQ(game()->getLevelChooseTag(), 8);
    EXPECT_FALSE(game()->getIsGuideMode());
    EXPECT_EQ(postedCount("msgShowGameDetailsBoard"), 1u);
}
}  // namespace
