/*
 * Stores the hole in progress as one encoded text and brings it back together with its course run.
 * load() hands out a hole only if it decodes and its tables mark equals the one computed now;
 * continueHole() then writes the run into the managers and keeps the hole in memory until
 * takeContinued() collects it. currentRun() and restoreRun() are the two directions of one copy,
 * so a field added to one belongs in the other too.
 */
#include "manager/HoleSaveManager.h"

#include "base/Log.h"
#include "base/Services.h"
#include "base/UserDefault.h"
#include "common/DataSourceCSV.h"
#include "manager/DailyChallengeManage.h"
#include "manager/GameManager.h"
#include "manager/LevelManager.h"
#include "manager/ProfileManager.h"
#include "manager/SaveTransaction.h"
#include "manager/StatisticsManager.h"

namespace {
const char* const kTag = "resume";

eng::UserDefault* store() {
    return eng::UserDefault::getInstance();
}

// Built anew for each use, so a change of the sign-in flag moves reading, writing and deleting to
// the other key together.
std::string key() {
    return ProfileManager::share()->keyFor(HoleSaveManager::kKey);
}
}  // namespace

HoleSaveManager* HoleSaveManager::share() {
    static HoleSaveManager* instance = [] {
        auto* made = new HoleSaveManager();
        eng::Services::registerReset("HoleSaveManager", [made] { made->reset(); });
        return made;
    }();
    return instance;
}

std::optional<SavedHole> HoleSaveManager::load() {
    if (!store()->hasKey(key())) return std::nullopt;
    std::string why;
    std::optional<SavedHole> hole = decodeSavedHole(store()->getStringForKey(key()), &why);
    if (!hole) {
        drop("it cannot be read (" + why + ")");
        return std::nullopt;
    }
    // The mark is computed from the level and course inside the hole itself, so this test can only
    // follow a successful decode.
    if (hole->tablesMark != tablesMark(hole->levelId, hole->run.course)) {
        drop("level " + std::to_string(hole->levelId) + " was dealt from other tables than those loaded now");
        return std::nullopt;
    }
    return hole;
}

bool HoleSaveManager::save(const SavedHole& hole) {
    SaveTransaction save("save the hole in progress");
    store()->setStringForKey(key(), encodeSavedHole(hole));
    return save.commit();
}

void HoleSaveManager::forget() {
    // The copy waiting for the next hole scene goes too; otherwise takeContinued() could still
    // replay a hole that is over.
    continued_.reset();
    if (store()->hasKey(key())) store()->deleteValueForKey(key());
}

void HoleSaveManager::drop(const std::string& why) {
    ENG_LOGW(kTag, "the saved hole is dropped: %s; that hole starts afresh", why.c_str());
    forget();
}

uint64_t HoleSaveManager::tablesMark(int levelId, int course) {
    auto* ds = DataSourceCSV::getInstance();
    return tablesMarkOf(*ds->selectTable(LevelManager::kLevelTable), *ds->selectTable("data/card.csv"),
                        *ds->selectTable(LevelManager::kChapterTable), levelId, course);
}

SavedRun HoleSaveManager::currentRun(int levelId) {
    auto* game = GameManager::share();
    auto* levels = LevelManager::share();
    SavedRun r;
    r.course = game->getLevelChooseTag();
    r.courseId = levels->getChooseLevelId();
    r.holeCount = levels->getChooseLevelHoleNum();
    r.levelIds = game->getLevelIdVector();
    r.pars = game->getLevelParVector();
    r.cardsLeft = game->getLevelRemainCardVector();
    r.holeIndex = game->getLevelWinNum();
    r.guided = game->getIsGuideMode();
    r.star2 = game->getStar2Par();
    r.star3 = game->getStar3Par();
    r.daily = levels->getIsCurrentGameChallenge();
    r.dailyLevel = DailyChallengeManage::share()->getPlayLevel();
    // A hole dealt outside a run (a test's own deal): a run of that one hole.
    const auto at = static_cast<size_t>(r.holeIndex);
    // The managers' run is used only if the index lies inside it, names this level, has one
    // cards-left entry per earlier hole and one par per id. At index 2 exactly two cards-left
    // entries must exist. A negative index becomes a huge size_t and fails the first test.
    if (at >= r.levelIds.size() || r.levelIds[at] != levelId || r.cardsLeft.size() != at ||
        r.pars.size() != r.levelIds.size()) {
        r.levelIds = {levelId};
        // getCurLevelPar() answers -1 when there is no entry; the one-hole run takes par 0 then.
        r.pars = {game->getCurLevelPar() >= 0 ? game->getCurLevelPar() : 0};
        r.cardsLeft.clear();
        r.holeIndex = 0;
    }
    return r;
}

void HoleSaveManager::restoreRun(const SavedRun& r) {
    auto* game = GameManager::share();
    auto* levels = LevelManager::share();
    // The pushes below only append, so the old lists must be emptied first. This call also zeroes
    // score and counter, which is why both are set after it; the temporary remain cards need their
    // own clearing.
    game->clearAllData();
    game->clearLevelTempRemainCard();
    for (size_t i = 0; i < r.levelIds.size(); ++i) {
        game->pushLevelId(r.levelIds[i]);
        // pars is read at each id's index, so it must be at least as long as levelIds.
        game->pushLevelPar(r.pars[i]);
    }
    for (int cards : r.cardsLeft) game->pushLevelRemainCard(cards);
    // The score so far, as the scorecard counted it after each finished hole (the hole's total and
    // its par meter's stars stand on it).
    game->setLevelTotalScore(StatisticsManager::courseScore(r.pars, r.cardsLeft));
    game->setLevelWinNum(r.holeIndex);
    game->setIsGuideMode(r.guided);
    game->setIsRestart(false);
    game->setStar2Par(r.star2);
    game->setStar3Par(r.star3);
    game->setLevelChooseTag(r.course);
    levels->setChooseLevelId(r.courseId);
    levels->setChooseLevelHoleNum(r.holeCount);
    levels->setIsCurrentGameChallenge(r.daily);
    if (r.daily) DailyChallengeManage::share()->setPlayLevel(r.dailyLevel);
    // holeIndex must be a valid index of levelIds here; currentRun() ensures that for the runs it
    // builds.
    CHOOSE_LEVEL_ID = r.levelIds[static_cast<size_t>(r.holeIndex)];
}

void HoleSaveManager::continueHole(const SavedHole& hole) {
    restoreRun(hole.run);
    continued_ = hole;
}

std::optional<SavedHole> HoleSaveManager::takeContinued(int levelId) {
    std::optional<SavedHole> hole;
    if (continued_ && continued_->levelId == levelId) hole = continued_;
    // Cleared even when the level differs: the offer holds for one hole scene only. The saved hole
    // in the store is not touched by this.
    continued_.reset();
    return hole;
}

void HoleSaveManager::reset() {
    continued_.reset();
}
