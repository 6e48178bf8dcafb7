// What the end of a course records (stars, trophy, cups, main courses, gold, saves), the course
// pass with its reports and the rate-board offer, and the statistics line of every hole.
#include <chrono>

#include "ScoreFixture.h"

namespace {
using namespace std::chrono_literals;

// Each test sets up a run with finishHoles, builds the result layer and then reads the managers,
// the store and the recorders. The recording happens while showResult runs, so anything a case
// depends on has to be set before that call. A hole scores cards left minus par, and more than
// five over counts as five.
class CourseResultTest : public ScoreFixture {
protected:
    // Course 4 (par 5 a hole, thresholds -3 and -6) finished with these cards left.
    ScoreLayer* finishCourseFour(const std::vector<int>& cards) {
        // Fewer than three cards leave the course unfinished: the win number becomes the card
        // count minus one, so {4, 3} means hole 2 was just finished and hole 3 is still to play.
        finishHoles(4, cards);
        return showResult();
    }
    static bool starShown(ScoreLayer* layer, int n) {
        return widget(layer, "star" + std::to_string(n))->isVisible();
    }
};

// The same course is finished three times to show that stars, cups and gold follow the gain over
// the stored best, not the result itself.
TEST_F(CourseResultTest, NewStarsPayGoldAndTheTrophyComesWithTheThirdStar) {
    levels()->setCurPassLevel(3);                     // course 4 is the first one not passed
    ScoreLayer* layer = finishCourseFour({4, 3, 4});  // S = -4
    ASSERT_EQ(layer->getCourseScore(), -4);
    // A score of -4 meets par and the threshold of -3 but not -6, hence two stars.
    EXPECT_TRUE(starShown(layer, 1));
    EXPECT_TRUE(starShown(layer, 2));
    EXPECT_FALSE(starShown(layer, 3));
    // The row stores 10, 7 and 4, and the labels show the distance from that base: 7 - 10 = -3 and
    // 4 - 10 = -6.
    EXPECT_EQ(text(layer->getRootNode(), "star2_text")->getString(), "-3");
    EXPECT_EQ(text(layer->getRootNode(), "star3_text")->getString(), "-6");
    EXPECT_EQ(layer->getStarResult(), 2);
    EXPECT_EQ(levels()->getLevelStarNum(4), 2);
    EXPECT_FALSE(levels()->getIsGetLevelTrophy(4));
    EXPECT_EQ(profile()->getStars(), 2);
    EXPECT_EQ(profile()->getCups(), 0);
    EXPECT_EQ(profile()->getMainCourses(), 2);
    // The balance starts at 10000 and two new stars pay 500 each. The analytics check below
    // expects the sum in one event, not one event per star.
    EXPECT_EQ(profile()->getGold(), "11000");
    EXPECT_EQ(text(layer->getRootNode(), "gold_num")->getString(), "11000");
    EXPECT_EQ(levels()->getCurPassLevel(), 4);
    EXPECT_EQ(analyticsNamed("addResourceEvent"),
              (std::vector<std::string>{"addResourceEvent(Source, Gold, 1000, Reward, LevelEndGold)"}));
    EXPECT_EQ(NetTime::cloudSaveRequestCount(), 1);
    EXPECT_EQ(store()->getStringForKey("localSaveNum"), "1.000000");
    EXPECT_FALSE(store()->getStringForKey("localUT0").empty());
    layer->removeFromParent();

    // Replaying the passed course better: one more star, the trophy and a cup, no new course.
    restart();
    // The next analytics check compares the whole list of resource events, so the 1000 of the
    // first result has to be gone.
    gameanalytics::AnalyticsRecorder::instance().clear();
    layer = finishCourseFour({2, 3, 3});  // S = -7
    EXPECT_TRUE(starShown(layer, 3));
    EXPECT_EQ(layer->getStarResult(), 3);
    EXPECT_EQ(levels()->getLevelStarNum(4), 3);
    EXPECT_TRUE(levels()->getIsGetLevelTrophy(4));
    EXPECT_EQ(profile()->getStars(), 3);
    EXPECT_EQ(profile()->getCups(), 1);
    EXPECT_EQ(profile()->getMainCourses(), 2);
    // One star above the stored best of two pays 500; the trophy and the cup add no gold.
    EXPECT_EQ(profile()->getGold(), "11500");
    EXPECT_EQ(levels()->getCurPassLevel(), 4);
    EXPECT_EQ(analyticsNamed("addResourceEvent"),
              (std::vector<std::string>{"addResourceEvent(Source, Gold, 500, Reward, LevelEndGold)"}));
    layer->removeFromParent();

    // Nothing is left to earn, but the result is still saved.
    layer = finishCourseFour({2, 3, 3});
    EXPECT_EQ(profile()->getStars(), 3);
    EXPECT_EQ(profile()->getCups(), 1);
    EXPECT_EQ(profile()->getGold(), "11500");
    // The number rose once for each of the three results and kept counting across the restart.
    EXPECT_EQ(store()->getStringForKey("localSaveNum"), "3.000000");
}

TEST_F(CourseResultTest, OnlyAFinishedCourseAtOrUnderParIsRecorded) {
    levels()->setCurPassLevel(3);
    // Under par with a hole still to play: the stars reached so far show, nothing is kept.
    ScoreLayer* layer = finishCourseFour({4, 3});
    // 7 cards against par 10 is -3, so a threshold counts as reached when it is met exactly.
    EXPECT_TRUE(starShown(layer, 1));
    EXPECT_TRUE(starShown(layer, 2));
    // The star pictures follow the running score, while the star result stays 0 as long as a hole
    // is left.
    EXPECT_EQ(layer->getStarResult(), 0);
    layer->removeFromParent();
    // One over par at the end: no star at all.
    layer = finishCourseFour({5, 6, 5});
    EXPECT_FALSE(starShown(layer, 1));
    EXPECT_EQ(layer->getStarResult(), 0);
    EXPECT_EQ(profile()->getStars(), 0);
    EXPECT_EQ(profile()->getMainCourses(), 1);
    // This and the next check cover both layers: neither moved the starting balance nor asked for
    // a cloud save.
    EXPECT_EQ(profile()->getGold(), "10000");
    EXPECT_EQ(NetTime::cloudSaveRequestCount(), 0);
    EXPECT_EQ(levels()->getCurPassLevel(), 3);
}

TEST_F(CourseResultTest, ACourseWithoutItsTableRowEarnsThreeStarsForAnyRecordedResult) {
    levels()->setCurPassLevel(3);
    finishHoles(4, {5, 5, 5});
    // The tag is one less than the course number, so 40 selects course 41. It changes after
    // finishHoles, which has opened course 4 from its real row.
    game()->setLevelChooseTag(40);  // no chapter row 10041
    ScoreLayer* layer = showResult();
    // 15 cards against par 15 is 0, which meets thresholds that read as 0 when there is no row.
    EXPECT_EQ(layer->getStarResult(), 3);
    EXPECT_EQ(text(layer->getRootNode(), "star3_text")->getString(), "0");
}

TEST_F(CourseResultTest, ADailyRunRecordsItsStarsPerDateAndNotAsACourseResult) {
    auto* daily = DailyChallengeManage::share();
    daily->setChallengeData(2026, 12, 23);
    daily->setPlayLevel(2);
    finishHoles(4, {4, 3, 4});
    // The flag is raised between opening the course and building the layer, and the layer lowers
    // it again once the daily result is recorded.
    levels()->setIsCurrentGameChallenge(true);
    // Course 4 is now the first one not passed, so a normal result of -4 would raise this number;
    // the last check shows that a daily one leaves it at 3.
    levels()->setCurPassLevel(3);
    ScoreLayer* layer = showResult();
    EXPECT_EQ(layer->getStarResult(), 2);
    EXPECT_EQ(daily->getChallengeLevelStar(2026, 12, 23, 2), 2);
    // The key is made of the date and the play level. The default of -1 tells a missing key from a
    // stored 0.
    EXPECT_EQ(store()->getIntegerForKey("Is_Challenge_Success_2026_12_23_2", -1), 2);
    EXPECT_TRUE(daily->getJustNowSuccess());
    EXPECT_FALSE(levels()->getIsCurrentGameChallenge());
    // Two stars pay nothing; the course's own progress is untouched.
    EXPECT_EQ(profile()->getGold(), "10000");
    EXPECT_EQ(profile()->getStars(), 0);
    EXPECT_EQ(levels()->getLevelStarNum(4), 0);
    EXPECT_EQ(levels()->getCurPassLevel(), 3);
}

// The line describes the hole just finished, not the course: for {4, 7} it carries hole id 402,
// its 7 cards and 42, the statistics value from column 1 of that hole's row.
TEST_F(CourseResultTest, EveryHoleSendsItsStatisticsLine) {
    struct Case {
        std::vector<int> cards;
        const char* line;
    };
    const Case cases[] = {
        {{4, 7},
         "GET "
         "/?game_name=tarnwick&stcs_type=1&i_param1=402&i_param2=7&i_param3=2&i_param4=42&str_param7=1.12."
         "3122&"
         "str_param8=3028 HTTP/1.1"},
        {{4, 7, 5},
         "GET "
         "/?game_name=tarnwick&stcs_type=1&i_param1=403&i_param2=5&i_param3=1&i_param4=43&str_param7=1.12."
         "3122&"
         "str_param8=3028 HTTP/1.1"},
    };
    size_t sent = 0;
    for (const auto& c : cases) {
        ScoreLayer* layer = finishCourseFour(c.cards);
        // The server keeps the earlier lines, so the wait is for the running total; the request
        // travels in the background and may take a while.
        const auto lines = server_->waitForRequests(++sent, 10s);
        // This has to stop the test on failure, because back() on an empty list is undefined.
        ASSERT_EQ(lines.size(), sent);
        EXPECT_EQ(lines.back(), c.line);
        layer->removeFromParent();
    }
    // The board sends nothing.
    finishHoles(4, {4});
    showBoard(3);
    // Waiting for one line more than was sent is expected to run into the 300 ms limit; a stray
    // line would raise the count.
    EXPECT_EQ(server_->waitForRequests(sent + 1, 300ms).size(), sent);
}

TEST_F(CourseResultTest, WithNothingListeningTheLineIsStillSentAndTheCardCarriesOn) {
    const std::string base = "http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort());
    // This replaces the address set in SetUp and has to come before the layer is built, which
    // sends the line.
    pointStatisticsAt(base);
    ScoreLayer* layer = finishCourseFour({4});
    EXPECT_TRUE(
        logHas("statistics line: " + base + "/?game_name=tarnwick&stcs_type=1&i_param1=401&i_param2=4"));
    // Frames keep the engine running while the sleeps give the request real time, about three
    // seconds at most.
    for (int i = 0; i < 600 && !logHas("response failed"); ++i) {
        frames(1);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(logHas("response failed"));
    EXPECT_TRUE(logHas("error buffer: "));
    EXPECT_EQ(game()->getLevelRemainCardVector(), std::vector<int>{4});
    seconds(2.5);
    tapOk(layer);
    frames(1);
    // The failed request holds nothing up: OK still deals one hole, and the next id after 401 is
    // 402.
    EXPECT_EQ(holeScenes, 1);
    EXPECT_EQ(CHOOSE_LEVEL_ID, 402);
}
}  // namespace

namespace {
using Texts = std::vector<std::string>;

// Course 6 has par 3 a hole, so {1, 3, 3} is -2 and {3, 3, 3} is exactly par, which still passes.
// {0, 2, 9} is -3 - 1 + 5 = +1 and fails.
TEST_F(CourseResultTest, TheLastHoleOfTheFirstUnpassedCoursePassesItAtOrUnderParWithItsReports) {
    struct Case {
        int passedBefore;
        std::vector<int> cards;
        bool challenge;
        int passedAfter;
        Texts levels, events, progressions;
    };
    const Case cases[] = {
        {5,
         {1, 3, 3},
         false,
         6,
         {"finishLevel(level_6)"},
         {"Game_end"},
         {"addProgressionEvent(Complete, level_6)"}},
        {5,
         {3, 3, 3},
         false,
         6,
         {"finishLevel(level_6)"},
         {"Game_end"},
         {"addProgressionEvent(Complete, level_6)"}},
        {5, {0, 2, 9}, false, 5, {"failLevel(level_6)"}, {}, {"addProgressionEvent(Fail, level_6)"}},
        // A course passed before, a course beyond the first unpassed one, a daily run: not counted.
        {6, {1, 3, 3}, false, 6, {}, {}, {}},
        {4, {1, 3, 3}, false, 4, {}, {}, {}},
        {5, {1, 3, 3}, true, 5, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.passedBefore) + (c.challenge ? " daily" : ""));
        // Both recorders are emptied for each case because the reports are compared as whole
        // lists, including the empty ones.
        desktop()->reset();
        gameanalytics::AnalyticsRecorder::instance().clear();
        levels()->setCurPassLevel(c.passedBefore);
        // Lowered first, so that a raised flag can only come from this case's pass.
        levels()->setIsUnlockNewLevel(false);
        finishHoles(6, c.cards);
        levels()->setIsCurrentGameChallenge(c.challenge);
        ScoreLayer* layer = showResult();
        EXPECT_EQ(levels()->getCurPassLevel(), c.passedAfter);
        EXPECT_EQ(levels()->getIsUnlockNewLevel(), c.passedAfter > c.passedBefore);
        EXPECT_EQ(levelReports(), c.levels);
        EXPECT_EQ(desktop()->reportedEvents(), c.events);
        EXPECT_EQ(analyticsNamed("addProgressionEvent"), c.progressions);
        layer->removeFromParent();
    }
}

TEST_F(CourseResultTest, TheGuidedFirstCoursePassesWhateverTheScoreAndReportsItsTutorialHole) {
    finishHoles(1, {1, 9});  // S = -2 + 5 = 3
    // Two cards finish the run although the row lists three holes, because the guided run has just
    // the two tutorial holes.
    ASSERT_TRUE(game()->getIsGuideMode());
    ScoreLayer* layer = showResult();
    EXPECT_EQ(layer->getCourseScore(), 3);
    EXPECT_EQ(levels()->getCurPassLevel(), 1);
    EXPECT_EQ(levelReports(), Texts{"finishLevel(Tutorial_2)"});
    EXPECT_EQ(desktop()->reportedEvents(), Texts{"Game_end"});
    EXPECT_EQ(analyticsNamed("addProgressionEvent"), Texts{"addProgressionEvent(Complete, Tutorial_2)"});
    layer->removeFromParent();

    // The tutorial hole is reported once per card, and only while no course is passed.
    desktop()->reset();
    // The first half passed the course, and the tutorial report depends on no course being passed.
    levels()->setCurPassLevel(0);
    finishHoles(1, {1});
    showResult();
    EXPECT_EQ(levelReports(), Texts{"finishLevel(Tutorial_1)"});
    desktop()->reset();
    showBoard(4);
    EXPECT_TRUE(levelReports().empty());
}

// The configured number is compared with the count after the pass: going from 5 to 6 matches
// rate_pop=6 but not 7.
TEST_F(CourseResultTest, APassOffersTheRateBoardAtTheConfiguredCourseCount) {
    struct Case {
        const char* config;
        bool alreadyRated;
        std::vector<int> types;
    };
    const Case cases[] = {
        {"{rate_pop=6}{rate_pop_type=1}", false, {RateTypeStars}},
        {"{rate_pop = 6}{rate_pop_type = 2}", false, {RateTypeCommon}},
        {"{rate_pop=6}{rate_pop_type=3}", false, {}},
        {"{rate_pop=7}{rate_pop_type=1}", false, {}},
        {"{rate_pop=0}{rate_pop_type=1}", false, {}},
        {"", false, {}},
        {"{rate_pop=6}{rate_pop_type=1}", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        desktop()->answers().onlineConfig["in_app_opts"] = c.config;
        store()->setBoolForKey("strgHasAlreadyRateUs", c.alreadyRated);
        // Set back for each case, since the pass in the case before raised it to 6.
        levels()->setCurPassLevel(5);
        finishHoles(6, {1, 3, 3});
        ScoreLayer* layer = showResult();
        std::vector<int> types;
        for (eng::Node* child : layer->getChildren())
            if (auto* board = dynamic_cast<RateLayer*>(child)) types.push_back(board->getRateType());
        // Comparing the list of types also catches a second board on the same layer.
        EXPECT_EQ(types, c.types);
        layer->removeFromParent();
    }
    // A course that is not passed offers nothing.
    desktop()->answers().onlineConfig["in_app_opts"] = "{rate_pop=5}{rate_pop_type=1}";
    // The last case stored true, which would hide the board by itself and make the check below
    // meaningless.
    store()->setBoolForKey("strgHasAlreadyRateUs", false);
    levels()->setCurPassLevel(5);
    // The score of +1 leaves the count at 5, equal to rate_pop=5, so the missing pass is what
    // holds the board back.
    finishHoles(6, {0, 2, 9});
    ScoreLayer* layer = showResult();
    for (eng::Node* child : layer->getChildren()) EXPECT_EQ(dynamic_cast<RateLayer*>(child), nullptr);
}
}  // namespace
