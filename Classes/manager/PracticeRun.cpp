/*
 * Replays the last dealt hole while the course run waits in a saved copy. A hole scene reports its
 * deal through noteDealt; begin copies the run and points the globals at that deal; the scene
 * being built then takes a practice number once, and end, directly or through leaveHole, copies
 * everything back. A filled saved_ is what marks a practice as on.
 */
#include "manager/PracticeRun.h"

#include "base/Log.h"
#include "base/Services.h"
#include "manager/LevelManager.h"
#include "platform/PlatformValues.h"
#include "rules/HoleDeal.h"

namespace {
const char* const kTag = "practice";
}  // namespace

PracticeRun* PracticeRun::share() {
    static PracticeRun* instance = [] {
        auto* p = new PracticeRun();
        eng::Services::registerReset("PracticeRun", [p] { p->reset(); });
        return p;
    }();
    return instance;
}

void PracticeRun::noteDealt(int levelId, long dealNumber, bool guided) {
    lastLevelId_ = levelId;
    lastDealNumber_ = dealNumber;
    lastGuided_ = guided;
}

bool PracticeRun::canPlayAgain() const {
    return lastLevelId_ > 0 && rules::isDealNumber(lastDealNumber_) && !lastGuided_;
}

bool PracticeRun::begin() {
    if (!canPlayAgain()) return false;
    // A practice started from a practice's own scorecard keeps the run kept the first time.
    if (!saved_) saved_ = Saved{*GameManager::share(), CHOOSE_LEVEL_ID, LEVEL_FILE_PATH};
    // These writes must follow the copy above, or the kept run would already hold the practice's
    // level and deal.
    CHOOSE_LEVEL_ID = lastLevelId_;
    GameManager::share()->setNextDealNumber(lastDealNumber_);
    holePending_ = true;
    ENG_LOGI(kTag, "level %d: deal %ld again, for practice", lastLevelId_, lastDealNumber_);
    return true;
}

int PracticeRun::takePracticeHole() {
    if (!holePending_ || !saved_) return 0;
    holePending_ = false;
    // end leaves hole_ alone, so numbers keep rising until reset.
    return ++hole_;
}

void PracticeRun::leaveHole(int practiceHole) {
    // If practice 2 is taken before the scene of practice 1 leaves, leaveHole(1) finds hole_ at 2
    // and the practice goes on.
    if (practiceHole != 0 && practiceHole == hole_) end();
}

void PracticeRun::end() {
    if (!saved_) return;
    *GameManager::share() = saved_->run;
    CHOOSE_LEVEL_ID = saved_->chooseLevelId;
    LEVEL_FILE_PATH = saved_->levelFilePath;
    saved_.reset();
    holePending_ = false;
}

void PracticeRun::reset() {
    lastLevelId_ = 0;
    lastDealNumber_ = 0;
    lastGuided_ = false;
    holePending_ = false;
    hole_ = 0;
    saved_.reset();
}
