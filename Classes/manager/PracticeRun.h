#pragma once
// "Play this deal again": the hole just finished, dealt again from its deal number for practice,
// away from its course run. The run (the holes, their cards left, the score, the hole dealt next)
// is kept as it was when the practice begins and put back whole when it ends, so a practice
// changes no score, and the practice hole itself pays no gold, makes no club card and records no
// result, stars or progress. Spending in it (an undo, "+5 Cards", a club from the bag) is the
// player's own choice and costs as in any hole.
//
// Main thread only.
#include <optional>
#include <string>

#include "manager/GameManager.h"

class PracticeRun {
public:
    static PracticeRun* share();

    // Every hole scene says which deal it dealt; `guided`: a guided run's hole.
    void noteDealt(int levelId, long dealNumber, bool guided);
    int lastLevelId() const { return lastLevelId_; }
    long lastDealNumber() const { return lastDealNumber_; }
    // Whether the hole dealt last can be played again: it had a deal number and was not a guided
    // run's (a tutorial hole plays as its guide says).
    bool canPlayAgain() const;

    // Keeps the course run and sets the next hole scene to the last deal, as a practice; false
    // (nothing changed) when it cannot be played again. The caller then shows the hole scene.
    bool begin();
    // Taken once by the hole scene being built: 0 when it is not the practice hole, else the
    // practice hole's own number (a practice dealt again from its menu's restart gets a new one).
    int takePracticeHole();
    // Whether a practice has begun and not ended.
    bool inPractice() const { return saved_.has_value(); }
    // Puts the course run back as it was at begin (nothing when no practice is on).
    void end();
    // The practice hole of that number leaves the screen: the practice ends unless a newer practice
    // hole has been dealt since.
    void leaveHole(int practiceHole);

    // Forgets everything (tests, a new process).
    void reset();

private:
    PracticeRun() = default;
    struct Saved {
        GameManager run;
        int chooseLevelId = 0;
        std::string levelFilePath;
    };
    int lastLevelId_ = 0;
    long lastDealNumber_ = 0;
    bool lastGuided_ = false;
    bool holePending_ = false;
    int hole_ = 0;  // the number of the practice hole dealt last
    std::optional<Saved> saved_;
};
