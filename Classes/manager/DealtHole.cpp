/*
 * Keeps one process-wide slot that each remember() overwrites, so what a pointer from lastOf()
 * shows holds only until the next remember(), forget() or service reset.
 */
#include "manager/DealtHole.h"

#include <utility>

#include "base/Services.h"

namespace dealtHole {

namespace {
std::optional<DealtHole>& slot() {
    static std::optional<DealtHole> hole;
    // A static initializer, so the reset handler is registered once, at the first access.
    static const bool registered = [] {
        eng::Services::registerReset("DealtHole", [] { slot().reset(); });
        return true;
    }();
    (void)registered;
    return hole;
}
}  // namespace

void remember(DealtHole hole) {
    slot() = std::move(hole);
}

const DealtHole* lastOf(int32_t levelId) {
    const auto& hole = slot();
    return hole && hole->levelId == levelId ? &*hole : nullptr;
}

void forget() {
    slot().reset();
}

}  // namespace dealtHole
