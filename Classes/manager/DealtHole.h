#pragma once
// The hole dealt last for play (a hole watched again is not one): its level, its deal number,
// whether its run was guided, and its model as dealt, the table before the first move. The
// scorecard after a hole reads it for the best that deal allowed and the line that reaches it.
#include <cstdint>
#include <optional>

#include "rules/HoleModel.h"

struct DealtHole {
    int32_t levelId = 0;
    long dealNumber = 0;
    bool guided = false;
    rules::HoleModel start;
};

namespace dealtHole {

void remember(DealtHole hole);
// The hole dealt last, when it is the level given (the scorecard's hole); else none.
const DealtHole* lastOf(int32_t levelId);
void forget();

}  // namespace dealtHole
