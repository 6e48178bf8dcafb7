#pragma once
// One move of a hole as the player makes it: what a saved hole records, a replay plays again, and
// the hole tells those who follow its moves.
#include <cstdint>

namespace rules {

enum class MoveKind : uint8_t { Tap = 1, Draw = 2, Club = 3, AddCards = 4, Undo = 5 };

struct HoleMove {
    MoveKind kind = MoveKind::Draw;
    // Tap: the tableau card's layout id. Club: the club's rank (2-9 an iron, 0 the golden club).
    int32_t value = 0;
    bool operator==(const HoleMove&) const = default;
};

}  // namespace rules
