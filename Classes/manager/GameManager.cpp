/*
 * Holds the running course as parallel lists that are read at one shared index, the hole counter.
 * After clearAllData() a caller pushes one id and one par per hole; a remain-card entry joins as
 * each hole ends, so the current hole has none while it is being played. Advancing only raises the
 * counter, and a read past the end gives a fallback value instead of failing.
 */
#include "manager/GameManager.h"

#include "base/Log.h"
#include "base/Services.h"

namespace {
const char* const kTag = "course";

// The entry at `index`, or `missing` when there is none.
template <typename T>
T entryAt(const std::vector<T>& list, int index, T missing) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return missing;
    return list[static_cast<size_t>(index)];
}
}  // namespace

GameManager* GameManager::share() {
    static GameManager* instance = [] {
        auto* g = new GameManager();
        g->init();
        eng::Services::registerReset("GameManager", [g] { g->reset(); });
        return g;
    }();
    return instance;
}

void GameManager::init() {
    levelWinNum_ = 0;
    levelTotalCard_ = 0;
    levelTotalScore_ = 0;
    isGuideMode_ = false;
    isRestart_ = false;
    initGetGoldCardReward();
}

void GameManager::initGetGoldCardReward() {
    goldRewards_ = {800, 1000, 1500, 2000, 2500};
}

void GameManager::clearAllData() {
    levelPaths_.clear();
    levelPars_.clear();
    levelIds_.clear();
    levelRemainCards_.clear();
    levelWinNum_ = 0;
    levelTotalCard_ = 0;
    levelTotalScore_ = 0;
}

void GameManager::pushLevelId(int id) {
    // A dropped id leaves no gap, so a par pushed for it all the same would shift every later par
    // by one hole.
    if (id > 0) levelIds_.push_back(id);
}

void GameManager::pushLevelPar(int par) {
    levelPars_.push_back(par);
}
void GameManager::pushLevelRemainCard(int n) {
    levelRemainCards_.push_back(n);
}
void GameManager::clearLevelRemainCard() {
    levelRemainCards_.clear();
}
void GameManager::pushLevelTempRemainCard(int n) {
    levelTempRemainCards_.push_back(n);
}
void GameManager::clearLevelTempRemainCard() {
    levelTempRemainCards_.clear();
}

int GameManager::getCurLevelTempRemainCard() const {
    // The front entry is read, so a second push has no effect on the result until
    // clearLevelTempRemainCard() has run.
    return levelTempRemainCards_.empty() ? -1 : levelTempRemainCards_.front();
}

void GameManager::pushLevelPath(const std::string& path) {
    if (!path.empty()) levelPaths_.push_back(path);
}

int GameManager::getCurLevelId() const {
    return entryAt(levelIds_, levelWinNum_, 0);
}

int GameManager::getNextLevelId() {
    // With ids {7, 9} and the counter at 0, the first call returns 9 and the second returns 0 with
    // the counter at 2. getNextLevelPath() raises the same counter, so calling both for one hole
    // skips a hole.
    levelWinNum_ += 1;
    return entryAt(levelIds_, levelWinNum_, 0);
}

std::string GameManager::getCurLevelPath() const {
    return entryAt(levelPaths_, levelWinNum_, std::string());
}

std::string GameManager::getNextLevelPath() {
    levelWinNum_ += 1;
    return entryAt(levelPaths_, levelWinNum_, std::string());
}

int GameManager::getCurLevelPar() const {
    return entryAt(levelPars_, levelWinNum_, -1);
}
int GameManager::getCurLevelRemainCard() const {
    return entryAt(levelRemainCards_, levelWinNum_, -1);
}

int GameManager::getGoldReward(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= goldRewards_.size()) {
        ENG_LOGW(kTag, "no gold gift number %d (0 to %zu); the gift is 0", i, goldRewards_.size() - 1);
        return 0;
    }
    return goldRewards_[static_cast<size_t>(i)];
}

void GameManager::reset() {
    // init() leaves these fields and the lists below alone, so they are cleared here before it
    // runs.
    levelChooseTag_ = star2Par_ = star3Par_ = 0;
    levelPaths_.clear();
    levelPars_.clear();
    levelRemainCards_.clear();
    levelTempRemainCards_.clear();
    levelIds_.clear();
    nextDealNumber_ = 0;
    init();
}
