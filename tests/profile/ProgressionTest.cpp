/*
 * Writes small course and hole tables, starts courses with startCourseFromMap and checks which
 * holes land in the run list, how the run is walked, and when finishing it counts as passed. The
 * number of passed courses steers much of this: it decides whether a start is a guided first run
 * and which holes are picked. A started run lives in game(), as parallel lists of ids and pars
 * with a position that advanceToNextHole moves, and CHOOSE_LEVEL_ID names the hole to play. The
 * position and the chosen tag count from 0, course numbers from 1.
 */
#include <string>
#include <vector>

#include "StoreFixture.h"

namespace {
using Ints = std::vector<int>;

// Five courses; courses 1 and 2 carry tutorial holes (last column 1) for their guided first runs.
const char* const kChapters =
    "10001,one,,1,10,7,4,0,101~102~103~104\n"
    "10002,two,,1,0,-2,-4,0,201~202~203~204\n"
    "10003,three,,1,0,-1,-2,0,301~302\n"
    "10004,four,,1,0,-1,-2,0,401~402\n"
    "10005,five,,1,0,-3,-5,0,501~502~503~504\n";
// Each row starts with the hole id, the third column is its par and the last is the tutorial flag:
// 103 has par 5 and is a tutorial hole.
const char* const kLevels =
    "101,1,3,6,1\n102,1,4,0,0\n103,1,5,0,1\n104,1,6,0,0\n"
    "201,1,3,0,1\n202,1,4,0,0\n203,1,5,0,0\n204,1,6,0,1\n"
    "301,1,3,0,0\n302,1,4,0,1\n"
    "401,1,5,0,0\n402,1,5,0,0\n"
    "501,1,2,0,0\n502,1,3,0,0\n503,1,4,0,0\n504,1,5,0,0\n";

class ProgressionTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        writeTables(kChapters, kLevels);
    }
    // Counts over the whole history of posts, so the expected number grows with each course
    // started: 1 after the first, 2 after the second.
    static size_t boardsPosted() {
        size_t n = 0;
        for (const auto& name : eng::NotificationCenter::getInstance()->postedHistory())
            n += name == "msgShowGameDetailsBoard";
        return n;
    }
};

TEST_F(ProgressionTest, TheFirstRunOfCourseOnePlaysOnlyItsTutorialHolesAndLaterRunsTheOthers) {
    // Set beforehand so that the false expected below proves that starting a course from the map
    // ends the daily run.
    levels()->setIsCurrentGameChallenge(true);
    ASSERT_TRUE(levels()->startCourseFromMap(1));
    // With nothing passed, only the holes flagged 1 are played, 101 and 103. Once the course is
    // passed the unflagged 102 and 104 take their place.
    EXPECT_EQ(game()->getLevelIdVector(), (Ints{101, 103}));
    EXPECT_EQ(game()->getLevelParVector(), (Ints{3, 5}));
    EXPECT_EQ(CHOOSE_LEVEL_ID, 101);
    EXPECT_TRUE(game()->getIsGuideMode());
    EXPECT_EQ(game()->getLevelWinNum(), 0);
    EXPECT_EQ(game()->getLevelChooseTag(), 0);
    // The course row holds 10, 7 and 4, which give 7 - 10 = -3 here and 4 - 10 = -6 below.
    EXPECT_EQ(game()->getStar2Par(), -3);
    EXPECT_EQ(game()->getStar3Par(), -6);
    EXPECT_EQ(levels()->getChooseLevelId(), 1);
    EXPECT_EQ(levels()->getChooseLevelHoleNum(), 3);  // four ids, shown as at most three
    EXPECT_FALSE(levels()->getIsCurrentGameChallenge());
    EXPECT_EQ(boardsPosted(), 1u);

    levels()->setCurPassLevel(1);
    ASSERT_TRUE(levels()->startCourseFromMap(1));
    EXPECT_EQ(game()->getLevelIdVector(), (Ints{102, 104}));
    EXPECT_EQ(game()->getLevelParVector(), (Ints{4, 6}));
    EXPECT_EQ(CHOOSE_LEVEL_ID, 102);
    EXPECT_FALSE(game()->getIsGuideMode());
    EXPECT_EQ(boardsPosted(), 2u);
}

TEST_F(ProgressionTest, GuidedRunsOfLaterGuideCoursesPlayTheUnflaggedHoles) {
    levels()->setCurPassLevel(2);
    ASSERT_TRUE(levels()->startCourseFromMap(3));
    EXPECT_TRUE(game()->getIsGuideMode());
    EXPECT_EQ(game()->getLevelIdVector(), (Ints{301}));
    EXPECT_EQ(game()->getLevelChooseTag(), 2);
    // Taken from the two ids of the course row, not from the single hole this run plays.
    EXPECT_EQ(levels()->getChooseLevelHoleNum(), 2);

    // Course 4 has no guided run.
    levels()->setCurPassLevel(3);
    ASSERT_TRUE(levels()->startCourseFromMap(4));
    EXPECT_FALSE(game()->getIsGuideMode());
    EXPECT_EQ(game()->getLevelIdVector(), (Ints{401, 402}));
}

TEST_F(ProgressionTest, GuideAndTutorialChecksFollowThePassedCount) {
    struct Case {
        int passed, index;
        bool guide, tutorial;
    };
    // A guided run needs two things: the index equals the passed count, and the course number,
    // index + 1, is one of 1, 2, 3, 5, 7 and 25. So index 24 with 24 passed is course 25 and
    // guided, while index 3 is course 4 and is not. The tutorial answer follows the index and not
    // the passed count: index 1 gives true with 0, 1 or 2 passed.
    const Case cases[] = {
        {0, 0, true, true},  {1, 1, true, true},     {2, 2, true, false},   {3, 3, false, false},
        {4, 4, true, false}, {6, 6, true, false},    {24, 24, true, false}, {2, 1, false, true},
        {0, 1, false, true}, {25, 25, false, false},
    };
    for (const auto& c : cases) {
        levels()->setCurPassLevel(c.passed);
        EXPECT_EQ(levels()->isGuideMode(c.index), c.guide) << c.passed << "/" << c.index;
        EXPECT_EQ(levels()->hasTuTorialHole(c.index), c.tutorial) << c.index;
    }
}

TEST_F(ProgressionTest, MapHoleCountsCapTheFirstTwoCoursesAndEndAtTheFirstAbsentCourse) {
    EXPECT_EQ(LevelManager::getCourseHoleCounts(), (Ints{3, 3, 2, 2, 4}));

    writeTables(
        "10001,one,,1,0,0,0,0,1~2~3~4\n"
        "10002,two,,1,0,0,0,0,5\n"
        "10003,three,,0,0,0,0,0,6~7\n"
        "10004,four,,1,0,0,0,0,8~9\n"
        "10005,five,,1,0,0,0,0,10\n",
        "");
    // The cap does not pad course 2 up to 3. The 0 in the fourth column marks course 3 as absent,
    // and courses 4 and 5 are left out with it although their own rows have a 1.
    EXPECT_EQ(LevelManager::getCourseHoleCounts(), (Ints{3, 1}));

    writeTables("", "");
    EXPECT_TRUE(LevelManager::getCourseHoleCounts().empty());
}

TEST_F(ProgressionTest, AMissingCourseRowStartsNothing) {
    CHOOSE_LEVEL_ID = 77;
    EXPECT_FALSE(levels()->startCourseFromMap(40));
    EXPECT_FALSE(levels()->startCourseFromMap(0));
    EXPECT_EQ(CHOOSE_LEVEL_ID, 77);
    EXPECT_TRUE(game()->getLevelIdVector().empty());
    EXPECT_EQ(game()->getStar2Par(), 0);
    EXPECT_EQ(game()->getStar3Par(), 0);
    EXPECT_EQ(levels()->getChooseLevelHoleNum(), 0);
    EXPECT_EQ(boardsPosted(), 0u);
    EXPECT_TRUE(logHas("course 40 has no hole to play"));
}

TEST_F(ProgressionTest, HoleIdsThatAreNotLevelIdsAreSkippedAndMissingHolesPlayWithParZero) {
    writeTables("10001,one,,1,0,0,0,0,x~0~901~~902~-4\n", "902,1,7,0,0\n");
    // With course 1 still unpassed, the run would take only flagged holes, and 902 is not flagged.
    levels()->setCurPassLevel(1);
    ASSERT_TRUE(levels()->startCourseFromMap(1));
    // From the six parts of the list, "x", 0, the empty one and -4 drop out. 901 stays although it
    // has no row in the hole table and gets par 0; 902 finds its par of 7.
    EXPECT_EQ(game()->getLevelIdVector(), (Ints{901, 902}));
    EXPECT_EQ(game()->getLevelParVector(), (Ints{0, 7}));
    EXPECT_EQ(CHOOSE_LEVEL_ID, 901);
    EXPECT_EQ(LevelManager::getCourseHoleCounts(), (Ints{2}));
    EXPECT_TRUE(logHas("hole id \"x\" is not a level id"));
    EXPECT_TRUE(logHas("hole id \"-4\" is not a level id"));
}

TEST_F(ProgressionTest, AdvancingWalksTheRunAndClearsItAfterTheLastHole) {
    levels()->setCurPassLevel(4);
    ASSERT_TRUE(levels()->startCourseFromMap(5));
    EXPECT_EQ(CHOOSE_LEVEL_ID, 501);
    for (int expected : {502, 503, 504}) {
        ASSERT_TRUE(levels()->advanceToNextHole());
        EXPECT_EQ(CHOOSE_LEVEL_ID, expected);
        EXPECT_EQ(game()->getCurLevelId(), expected);
    }
    EXPECT_EQ(game()->getCurLevelPar(), 5);
    // Stepping past hole 504 answers false and also wipes the run, so anything needed from the
    // lists has to be read before this call.
    EXPECT_FALSE(levels()->advanceToNextHole());
    EXPECT_EQ(CHOOSE_LEVEL_ID, 0);
    EXPECT_TRUE(game()->getLevelIdVector().empty());
    EXPECT_TRUE(game()->getLevelParVector().empty());
    EXPECT_EQ(game()->getLevelWinNum(), 0);
}

TEST_F(ProgressionTest, ACourseIsPassedOnlyAsTheFirstUnpassedCourseOfACourseRun) {
    struct Case {
        const char* what;
        int passed, tag;
        bool guided, daily;
        int score;
        CoursePassResult result;
        int passedAfter;
    };
    // A score of 0 or less passes, but only when the tag equals the passed count: tag 1 with 3
    // passed is a replay and not counted, even at 9 under. The daily run is left out in the same
    // way. Guided course 1 is the exception to par, passing with 9 over, while guided course 3
    // still needs it.
    const Case cases[] = {
        {"over par", 3, 3, false, false, 1, CoursePassResult::NotPassed, 3},
        {"even par", 3, 3, false, false, 0, CoursePassResult::Passed, 4},
        {"under par", 3, 3, false, false, -4, CoursePassResult::Passed, 4},
        {"guided course 1 over par", 0, 0, true, false, 9, CoursePassResult::GuidedPass, 1},
        {"guided course 3 over par", 2, 2, true, false, 1, CoursePassResult::NotPassed, 2},
        {"unguided course 1 over par", 0, 0, false, false, 1, CoursePassResult::NotPassed, 0},
        {"replay of a passed course", 3, 1, false, false, -9, CoursePassResult::NotCounted, 3},
        {"daily run", 3, 3, false, true, -9, CoursePassResult::NotCounted, 3},
    };
    for (const auto& c : cases) {
        // judgeCoursePass raises the passed count and sets the unlock flag, so both are put back
        // before each case.
        levels()->setCurPassLevel(c.passed);
        levels()->setIsUnlockNewLevel(false);
        levels()->setIsCurrentGameChallenge(c.daily);
        game()->setLevelChooseTag(c.tag);
        game()->setIsGuideMode(c.guided);
        EXPECT_EQ(levels()->judgeCoursePass(c.score), c.result) << c.what;
        EXPECT_EQ(levels()->getCurPassLevel(), c.passedAfter) << c.what;
        EXPECT_EQ(levels()->getIsUnlockNewLevel(), c.passedAfter > c.passed) << c.what;
    }
}

TEST_F(ProgressionTest, ProgressionSurvivesARestart) {
    levels()->setCurPassLevel(5);
    levels()->setLevelStarNum(1, 2);
    levels()->setLevelStarNum(3, 9);  // kept within 0..3
    levels()->setIsGetLevelTrophy(3, true);
    levels()->setIsGuideTheHeapBtn(true);
    levels()->setIsUnlockNewLevel(true);
    levels()->setLevelStarNum(0, 3);  // refused
    restart();
    EXPECT_EQ(levels()->getCurPassLevel(), 5);
    EXPECT_EQ(levels()->getLevelStarNum(1), 2);
    EXPECT_EQ(levels()->getLevelStarNum(2), 0);
    EXPECT_EQ(levels()->getLevelStarNum(3), 3);
    EXPECT_TRUE(levels()->getIsGetLevelTrophy(3));
    EXPECT_FALSE(levels()->getIsGetLevelTrophy(1));
    EXPECT_TRUE(levels()->getIsGuideTheHeapBtn());
    EXPECT_FALSE(levels()->getIsUnlockNewLevel());  // not stored
    EXPECT_FALSE(store()->hasKey("strgLevel0StarNum"));
    EXPECT_TRUE(logHas("course number 0 refused"));
}

TEST_F(ProgressionTest, FirstRunDefaults) {
    EXPECT_EQ(levels()->getCurPassLevel(), 0);
    EXPECT_EQ(levels()->getLevelStarNum(1), 0);
    EXPECT_FALSE(levels()->getIsGetLevelTrophy(1));
    EXPECT_FALSE(levels()->getIsGuideTheHeapBtn());
    EXPECT_FALSE(levels()->getIsCurrentGameChallenge());
    EXPECT_FALSE(levels()->getIsUnlockNewLevel());
    // These are course numbers; isGuideMode takes the index from 0, so course 7 is asked for as 6.
    EXPECT_EQ(levels()->getGuideLevels(), (Ints{1, 2, 3, 5, 7, 25}));
}

TEST_F(ProgressionTest, GuideCoursesCarryTheirTipTexts) {
    using Texts = std::vector<std::string>;
    EXPECT_EQ(levels()->getLevelTip(1),
              (Texts{"Tap cards one higher or one lower than the 6.",
                     "You can play an Ace on a King, or play a King on an Ace.",
                     "Play six cards in a row to start a Great Shot.",
                     "You started a Great Shot! Keep going to increase your bonus.",
                     "To keep your Great Shot going, tap your bag.",
                     "The 8 iron is now a card. Play the 7 to continue your Great Shot."}));
    EXPECT_EQ(levels()->getLevelTip(2), (Texts{"Clear cards to fill the meter and reach Par.",
                                               "This number represents how many cards to remove to earn Par.",
                                               "Tap it to see your course goal and score anytime.",
                                               "This is your accumulated course score. Lower is better.",
                                               "Out of moves? Try +5 Cards!"}));
    EXPECT_EQ(levels()->getLevelTip(3), (Texts{"Play all the Water Cards to unlock the Water Hazard."}));
    EXPECT_EQ(levels()->getLevelTip(5), (Texts{"Tap the 5 to clear the Rough."}));
    EXPECT_EQ(levels()->getLevelTip(7),
              (Texts{"Play the Wedge Card to unlock the Sand Trap.", "The Sand Trap is cleared."}));
    EXPECT_EQ(levels()->getLevelTip(25),
              (Texts{"Tap the Sun Card to clear the Sun Glare.", "SUN GLARE HAZARD CLEARED."}));
    EXPECT_TRUE(levels()->getLevelTip(4).empty());
}

TEST_F(ProgressionTest, CourseRunListsAnswerSafelyPastTheirEnds) {
    EXPECT_EQ(game()->getCurLevelId(), 0);
    // -1 stands for no hole here, since 0 is a par a hole can have.
    EXPECT_EQ(game()->getCurLevelPar(), -1);
    EXPECT_EQ(game()->getCurLevelRemainCard(), -1);
    EXPECT_EQ(game()->getCurLevelTempRemainCard(), -1);
    EXPECT_EQ(game()->getCurLevelPath(), "");
    EXPECT_EQ(game()->getNextLevelPath(), "");

    game()->clearAllData();
    game()->pushLevelId(0);
    game()->pushLevelId(-3);
    game()->pushLevelId(11);
    game()->pushLevelId(12);
    game()->pushLevelPar(3);
    game()->pushLevelPar(4);
    game()->pushLevelRemainCard(2);
    game()->pushLevelPath("");
    game()->pushLevelTempRemainCard(6);
    game()->pushLevelTempRemainCard(9);
    EXPECT_EQ(game()->getLevelIdVector(), (Ints{11, 12}));
    EXPECT_EQ(game()->getCurLevelRemainCard(), 2);
    EXPECT_EQ(game()->getCurLevelTempRemainCard(), 6);
    EXPECT_EQ(game()->getCurLevelPath(), "");
    // Asking for the next id also moves the position: from 0 to 1, so the par read next is the
    // second one, 4. The remaining-card list has a single entry and answers -1 there. A further
    // call finds no id and returns 0, yet the position still moves to 2.
    EXPECT_EQ(game()->getNextLevelId(), 12);
    EXPECT_EQ(game()->getCurLevelPar(), 4);
    EXPECT_EQ(game()->getCurLevelRemainCard(), -1);  // the second hole is not finished yet
    EXPECT_EQ(game()->getNextLevelId(), 0);
    EXPECT_EQ(game()->getLevelWinNum(), 2);  // stays advanced
    EXPECT_EQ(game()->getCurLevelPar(), -1);

    game()->setStar2Par(-3);
    game()->setIsRestart(true);
    game()->setLevelChooseTag(4);
    game()->setLevelTotalScore(-2);
    game()->clearAllData();
    EXPECT_TRUE(game()->getLevelIdVector().empty());
    EXPECT_TRUE(game()->getLevelRemainCardVector().empty());
    EXPECT_EQ(game()->getLevelWinNum(), 0);
    EXPECT_EQ(game()->getLevelTotalScore(), 0);
    // The position is back at 0, so the first of the two kept entries, 6, is the current one
    // again.
    EXPECT_EQ(game()->getCurLevelTempRemainCard(), 6);  // kept, as are flags, thresholds and tag
    EXPECT_EQ(game()->getStar2Par(), -3);
    EXPECT_TRUE(game()->getIsRestart());
    EXPECT_EQ(game()->getLevelChooseTag(), 4);
}

TEST_F(ProgressionTest, GoldGiftsComeFromTheFiveAmounts) {
    const int amounts[] = {800, 1000, 1500, 2000, 2500};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(game()->getGoldReward(i), amounts[i]);
    // Valid gift numbers are 0 to 4; on either side of them the gift is 0 gold.
    EXPECT_EQ(game()->getGoldReward(5), 0);
    EXPECT_EQ(game()->getGoldReward(-1), 0);
    EXPECT_TRUE(logHas("no gold gift number 5"));
}
}  // namespace
