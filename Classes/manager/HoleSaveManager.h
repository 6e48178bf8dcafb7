#pragma once
// The hole in progress, kept in the store so that a hole left in any way (the window closed, the
// exit board, a kill) can be continued at the next start.
//
// One saved hole at a time, under "strgSavedHole" (the key set of the sign-in flag, like the
// profile). A hole is saved after every move, from its first one on: the hole scene writes it
// inside the move's own store transaction, so its gold and counters and the saved hole are stored
// together or not at all. Starting anything else keeps the saved hole until another hole's first
// move replaces it (a hole opened and left untouched replaces nothing). The hole result forgets it
// in the result's transaction.
//
// A saved hole that cannot be read, or that was dealt from other tables than those loaded now (the
// content changed), is deleted with one log line; nothing else of the store is touched, and the
// player starts that hole afresh.
//
// Main thread only.
#include <optional>
#include <string>

#include "manager/SavedHole.h"

class HoleSaveManager {
public:
    static constexpr const char* kKey = "strgSavedHole";
    static HoleSaveManager* share();

    // The saved hole that can be continued, or none. Reading drops (deletes, one log line) a saved
    // hole that cannot be read or belongs to other tables.
    std::optional<SavedHole> load();
    // Writes the hole (inside the caller's transaction when one is open). False when the store
    // refused it.
    bool save(const SavedHole& hole);
    // The hole is over (its result is being recorded): nothing to continue.
    void forget();
    // Deletes the saved hole with one log line saying why.
    void drop(const std::string& why);

    // The mark of the tables the hole `levelId` of course index `course` is dealt from now.
    static uint64_t tablesMark(int levelId, int course);
    // The course run as the managers hold it now, with `levelId` the hole in progress.
    static SavedRun currentRun(int levelId);
    // Puts the saved hole's course run back into the managers; CHOOSE_LEVEL_ID is its hole.
    static void restoreRun(const SavedRun& run);

    // Continue: the run is restored and the next hole scene deals and replays this hole.
    void continueHole(const SavedHole& hole);
    // The hole the next hole scene is to replay (once), if it is the hole `levelId`.
    std::optional<SavedHole> takeContinued(int levelId);

    // Forget what is held in memory (tests).
    void reset();

private:
    HoleSaveManager() = default;
    std::optional<SavedHole> continued_;
};
