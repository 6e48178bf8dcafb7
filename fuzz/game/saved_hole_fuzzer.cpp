// The saved hole as the store keeps it (SavedHole's JSON text), read at every start.
// - decode never fails unsafely: any text gives a hole or a reason, never both.
// - A hole it accepts is one encode could have written: within every bound the reader checks,
//   and encoding it then decoding again gives the same hole.
#include <string>

#include "../FuzzSupport.h"
#include "manager/SavedHole.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    const std::optional<SavedHole> hole = decodeSavedHole(fuzz::bytes(data, size), &why);
    if (!hole) {
        fuzz::require(!why.empty());
        return 0;
    }
    fuzz::require(hole->levelId > 0 && hole->moves.size() <= SavedHole::kMaxMoves);
    const SavedRun& r = hole->run;
    fuzz::require(r.levelIds.size() == r.pars.size() && r.levelIds.size() <= SavedHole::kMaxRunHoles);
    fuzz::require(static_cast<size_t>(r.holeIndex) < r.levelIds.size());
    fuzz::require(r.cardsLeft.size() == static_cast<size_t>(r.holeIndex));
    fuzz::require(r.levelIds[static_cast<size_t>(r.holeIndex)] == hole->levelId);
    const std::optional<SavedHole> again = decodeSavedHole(encodeSavedHole(*hole));
    fuzz::require(again && *again == *hole);
    return 0;
}
