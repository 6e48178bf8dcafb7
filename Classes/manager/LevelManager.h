#pragma once
// Progression between courses: how many courses are passed, the best stars and the trophy of each
// course, the course just unlocked, the chosen course and the guided first runs with their tips.
// Also builds a course run from the course table and decides when a course is passed.
//
// Stored keys follow the sign-in flag of ProfileManager at every access ("FaceBook" appended for
// a signed-in player), except "strgCurrentGameIsChallenge", which exists once. Courses are
// numbered from 1 in keys; a course index counts from 0.
//
// Main thread only.
#include <map>
#include <string>
#include <vector>

// The level id the hole scene deals next.
extern int CHOOSE_LEVEL_ID;

// What a finished course run did to the progression (see LevelManager::judgeCoursePass).
enum class CoursePassResult {
    NotCounted = 0,  // a daily run, or a course that is not the first unpassed one: nothing changed
    GuidedPass = 1,  // the guided first run of course 1: passed whatever the score
    Passed = 2,      // course score 0 or below: passed
    NotPassed = 3,   // course score above 0: not passed
};

class LevelManager {
public:
    static const char* const kChapterTable;  // "data/chapter.csv"
    static const char* const kLevelTable;    // "data/level.csv"

    static LevelManager* share();
    virtual ~LevelManager() = default;

    virtual bool getIsUnlockNewLevel() const { return isUnlockNewLevel_; }
    virtual void setIsUnlockNewLevel(bool v) { isUnlockNewLevel_ = v; }

    // Reads the passed count, clears the unlock flag, fills the guide courses and their tips.
    void init();
    void initGuideLevel();
    void initGuideLevelTip();

    // Number of courses passed (read from the store every time); course n is open when
    // n <= this + 1.
    int getCurPassLevel();
    void setCurPassLevel(int n);
    // The most courses a cloud copy may claim passed: the course table's row count (at most
    // bounds::kMaxCourses, and that ceiling when the table has no rows). A stored or given passed
    // count is kept within 0 and bounds::kMaxCourses.
    static int courseLimit();
    // Best stars (0 to 3) and trophy of course number `course` (1-based). Course numbers below 1
    // are refused with a log line (reads give 0 / false); stars are kept within 0..3.
    int getLevelStarNum(int course);
    void setLevelStarNum(int course, int stars);
    bool getIsGetLevelTrophy(int course);
    void setIsGetLevelTrophy(int course, bool got);
    bool getIsGuideTheHeapBtn();
    void setIsGuideTheHeapBtn(bool shown);
    // The current run is a daily challenge (one key for guest and signed-in play).
    bool getIsCurrentGameChallenge();
    void setIsCurrentGameChallenge(bool challenge);

    // Course index `courseIndex` is the first unpassed course and has a guided first run.
    bool isGuideMode(int courseIndex);
    // Only courses 1 and 2 have holes of their own for the guided run.
    bool hasTuTorialHole(int courseIndex);
    // The tip texts of a guide course (course number); empty for other courses.
    std::vector<std::string> getLevelTip(int course) const;
    const std::vector<int>& getGuideLevels() const { return guideLevels_; }

    void setChooseLevelId(int id) { chooseLevelId_ = id; }
    int getChooseLevelId() const { return chooseLevelId_; }
    void setChooseLevelHoleNum(int n) { chooseLevelHoleNum_ = n; }
    int getChooseLevelHoleNum() const { return chooseLevelHoleNum_; }

    // The hole count of each present course of the course table, in course order, as the course
    // map shows it (courses 1 and 2 show at most 3). The list ends at the first course whose
    // "present" cell is 0 or not an integer.
    static std::vector<int> getCourseHoleCounts();

    // Builds the run of course number `course` opened from the map and posts
    // "msgShowGameDetailsBoard"; CHOOSE_LEVEL_ID is its first hole. False (with a log line, nothing
    // posted, the previous CHOOSE_LEVEL_ID kept) for a course number below 1 or a course without a
    // hole to play; the caller then gives the touch back to the map itself.
    bool startCourseFromMap(int course);

    // Builds the daily run of course index `courseIndex` (0-based): every non-tutorial hole of the
    // course with its par, the hole count as the map shows it, the star thresholds, the challenge
    // flag set and the guided mode off. Nothing is posted: the daily board sets the daily level and
    // posts "msgShowGameDetailsBoard" itself. False (with a log line, CHOOSE_LEVEL_ID kept) for a
    // negative index or a course without a hole to play.
    bool startDailyCourse(int courseIndex);

    // After a hole result: CHOOSE_LEVEL_ID = the next hole. True when there is one to deal; false
    // when the course is over (the run is then cleared and the home screen is due).
    bool advanceToNextHole();

    // Called once when the last hole of a course run is finished, with the course score S (lower is
    // better). Passing raises the passed count by one and sets the unlock flag; the result tells
    // the caller which reports to send.
    CoursePassResult judgeCoursePass(int courseScore);

    // Forget everything held in memory and read the store again, as at start-up (tests).
    void reset();

protected:
    LevelManager() = default;

private:
    std::string keyFor(const std::string& guestKey) const;
    static bool validCourse(int course, const char* what);

    bool isUnlockNewLevel_ = false;
    int curPassLevel_ = 0;
    std::vector<int> guideLevels_;
    std::map<int, std::vector<std::string>> levelTips_;
    int chooseLevelId_ = 0;
    int chooseLevelHoleNum_ = 0;
};
