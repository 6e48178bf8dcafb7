#pragma once
// One logical change of the player's saved state (a course end, a purchase, a reward and its
// gold): every store write made while it is open commits together, or none does. When the change
// cannot be stored whole (or goes out of scope without commit()), the store keeps the values from
// before it and the profile and the passed-course count are read back from the store, so that
// what the game holds in memory never runs ahead of what a restart would find.
//
// Main thread only.
#include <string>

#include "base/UserDefault.h"

class SaveTransaction {
public:
    explicit SaveTransaction(const std::string& what);
    ~SaveTransaction();
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;

    // True when the whole change is on disk.
    bool commit();

private:
    static void reloadAfterFailure();
    bool done_ = false;
};
