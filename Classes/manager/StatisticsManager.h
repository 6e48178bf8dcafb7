#pragma once
// The player's statistics: holes played and cleared, cards left, holes under par, the best score of
// each course, streaks of passed courses and of days played, Great Shots and daily wins.
//
// Every figure lives in the store (in the key set of the sign-in flag, like the profile) and is read
// from it at every access. The hole result records a finished hole, and at a course's last hole the
// course, inside the result's own SaveTransaction, so a figure is kept exactly when the result is.
// The Great Shot figures of the hole in progress are kept in memory until its result is recorded.
//
// Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct Statistics {
    int holesPlayed = 0;
    int holesCleared = 0;  // finished with no card left
    int cardsLeft = 0;     // summed over the holes played
    int holesUnderPar = 0;
    int currentCourseStreak = 0;  // course runs passed in a row, up to now
    int longestCourseStreak = 0;
    int dayStreak = 0;    // days in a row, up to the last day a hole was finished
    int lastDay = 0;      // that day, as days since 1970 in local time (0: never)
    int greatShots = 0;   // Great Shot bars filled
    int longestShot = 0;  // most plays in a row without a draw, in one hole
    int dailyWins = 0;    // daily challenge courses won (each at most once)

    double averageCardsLeft() const {
        return holesPlayed > 0 ? static_cast<double>(cardsLeft) / holesPlayed : 0.0;
    }
};

// What a finished hole tells the statistics.
struct HoleOutcome {
    int par = 0;
    int cardsLeft = 0;
    bool courseComplete = false;  // the last hole of its run
    int courseScore = 0;          // the run's score so far, as the scorecard counts it
    bool coursePassed = false;    // only with courseComplete
    bool daily = false;           // a daily challenge run
    bool dailyNewWin = false;     // completes a daily course with stars for the first time
    int course = 0;               // course number (1-based)
    int greatShots = 0;           // bars filled in the hole
    int longestShot = 0;          // its most plays in a row without a draw
};

class StatisticsManager {
public:
    static StatisticsManager* share();

    Statistics get() const;
    // The best (lowest) score of a finished run of `course`; none before the first.
    std::optional<int> bestCourseScore(int course) const;

    // Hooks of the hole. A new hole starts with an empty Great Shot record.
    void holeStarted();
    // After every change of the Great Shot meter: `undo` for an undone play; a `shootTotal` of 0
    // after a play or draw means a draw.
    void noteShotMeter(bool undo, int shootTotal, int shootStage);
    // The hole just finished, from the course run and the hole in memory. Call inside the hole
    // result's SaveTransaction, before the scorecard changes the run (a daily win clears its flag).
    void recordHoleResult();

    // Stores one finished hole (and course).
    void record(const HoleOutcome& outcome);
    // The scorecard's course score of holes with these pars and cards left.
    static int courseScore(const std::vector<int>& pars, const std::vector<int>& cards);
    // A course score as the scorecard writes it: "-3", "E", "+2".
    static std::string scoreText(int score);

    // Today for the day streak, as days since 1970 in local time (tests replace the clock).
    void setClock(std::function<long()> secondsSince1970);
    int today() const;

    // Forget the hole in progress and the clock (tests).
    void reset();

private:
    StatisticsManager() = default;
    std::function<long()> clock_;
    int holeBars_ = 0;
    int run_ = 0;
    int longestRun_ = 0;
};
