#pragma once
// The daily challenge: each calendar day offers three of the courses the player has passed, played
// as course runs flagged as a daily challenge. Their best stars are kept per date and per daily
// level (1 to 3); a three-star win pays gold from a table that grows with the count of such wins
// and starts again after the third.
//
// The per-date result keys follow the sign-in flag of ProfileManager at every access ("_fb"
// appended for a signed-in player); the date, the win count and today's course indexes exist once.
//
// Main thread only.
#include <string>
#include <vector>

// A calendar date (month 1 to 12, day 1 to 31).
struct ChallengeDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const ChallengeDate&) const = default;
};

class DailyChallengeManage {
public:
    static DailyChallengeManage* share();
    virtual ~DailyChallengeManage() = default;

    virtual bool getJustNowSuccess() const { return justNowSuccess_; }
    virtual void setJustNowSuccess(bool v) { justNowSuccess_ = v; }
    virtual int getChallengeYear() const { return year_; }
    virtual void setChallengeYear(int v) { year_ = v; }
    virtual int getChallengeMonth() const { return month_; }
    virtual void setChallengeMonth(int v) { month_ = v; }
    virtual int getChallengeDay() const { return day_; }
    virtual void setChallengeDay(int v) { day_ = v; }
    virtual int getPlayLevel() const { return playLevel_; }
    virtual void setPlayLevel(int v) { playLevel_ = v; }
    virtual int getTodayWinNum() const { return todayWinNum_; }
    virtual void setTodayWinNum(int v) { todayWinNum_ = v; }

    // Reads the stored date (a stored value that is not a date falls back to the default date with
    // a log line) and the win count, sets PlayLevel 0 and JustNowSuccess false, fills the gold table.
    void init();
    void initDailyLevelGold();

    // Keeps the date and stores it.
    void setChallengeData(int year, int month, int day);
    ChallengeDate getChallengeDate() const { return {year_, month_, day_}; }
    // Replaces today's course indexes with the stored ones. Indexes beyond the last course that
    // exists, or negative, are dropped with a log line.
    void pushLevelTag();
    // Draws today's courses from the passed ones and stores them. Three different courses when at
    // least three are passed; with fewer, each passed course once (none when none is passed).
    void randTodayLevel();
    // Today's courses once the server date is known: the stored ones when the stored challenge
    // date is `date`, else the date is stored and new courses are drawn.
    void loadCoursesOf(const ChallengeDate& date);
    // Today's course indexes (0-based; course table row 10001 + index).
    const std::vector<int>& getLevelTags() const { return levelTags_; }

    // Best stars (0 to 3) of daily level `level` (1 to 3) on that date.
    int getChallengeLevelStar(int year, int month, int day, int level);
    int getChallengeLevelOneStar(int year, int month, int day) {
        return getChallengeLevelStar(year, month, day, 1);
    }
    int getChallengeLevelTwoStar(int year, int month, int day) {
        return getChallengeLevelStar(year, month, day, 2);
    }
    int getChallengeLevelThreeStar(int year, int month, int day) {
        return getChallengeLevelStar(year, month, day, 3);
    }
    // True when all three daily levels of that date have at least one star.
    bool judgeChallengeSuccess(int year, int month, int day);
    bool isChallengeSuccess(int year, int month, int day) { return judgeChallengeSuccess(year, month, day); }
    // Stores `stars` for PlayLevel on that date; more than two stars count one more win.
    void success(int year, int month, int day, int stars);

    // The gold of the n-th three-star win (1 to 3); the first entry for any other n.
    int getDailyLevelGoldWithWinNum(int n) const;
    static int getTotalDayOfMonth(int year, int month);
    // The date the daily board shows without a server date: walking back from today through this
    // month and the previous one, the first date whose challenge is not complete; today when all are.
    ChallengeDate getDailyChallengeDefaultData();
    // Today's local date from the game clock.
    static ChallengeDate today();

    // The key of a per-date result under the current sign-in set.
    static std::string resultKey(int year, int month, int day, int level);

    // Forget everything held in memory and read the store again (tests).
    void reset();

protected:
    DailyChallengeManage() = default;

private:
    bool justNowSuccess_ = false;
    int year_ = 2016;
    int month_ = 5;
    int day_ = 1;
    int playLevel_ = 0;
    int todayWinNum_ = 0;
    std::vector<int> levelTags_;
    std::vector<int> dailyGold_;
};
