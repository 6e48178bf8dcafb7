#include "manager/SaveTransaction.h"

#include "manager/LevelManager.h"
#include "manager/ProfileManager.h"

namespace {
eng::UserDefault* store() {
    return eng::UserDefault::getInstance();
}
}  // namespace

SaveTransaction::SaveTransaction(const std::string& what) {
    store()->beginTransaction(what);
}

SaveTransaction::~SaveTransaction() {
    if (done_) return;
    store()->rollbackTransaction();
    reloadAfterFailure();
}

bool SaveTransaction::commit() {
    if (done_) return false;
    done_ = true;
    const bool ok = store()->commitTransaction();
    if (!ok) reloadAfterFailure();
    return ok;
}

// Reads the store as it now stands (a store in memory keeps the change, a file the values from
// before it). Inside an outer change, that change decides.
void SaveTransaction::reloadAfterFailure() {
    if (store()->inTransaction()) return;
    auto* profile = ProfileManager::share();
    const int addGold = profile->getAddGoldNum();
    profile->init();
    profile->setAddGoldNum(addGold);
    LevelManager::share()->getCurPassLevel();
}
