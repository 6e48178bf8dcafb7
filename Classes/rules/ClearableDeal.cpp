/*
 * Draws deal numbers until a test accepts one or the draws run out. For a hole the test deals the
 * number's cards and searches them; the caller's source gives only the numbers, the cards come
 * from holeRandom, so a kept number deals the same hole again.
 */
#include "rules/ClearableDeal.h"

#include <algorithm>

#include "rules/HoleModel.h"
#include "rules/HoleSearch.h"

namespace rules {

ClearablePick pickClearableDeal(const Random& from, const std::function<bool(long)>& clears, int maxDraws) {
    ClearablePick pick;
    // At least one draw, or dealNumber would stay 0.
    const int draws = std::max(1, maxDraws);
    while (pick.draws < draws) {
        pick.dealNumber = drawDealNumber(from);
        ++pick.draws;
        if (clears(pick.dealNumber)) {
            pick.cleared = true;
            break;
        }
    }
    return pick;
}

bool searchClears(const HoleLayout& hole, bool guided, long dealNumber, long nodeBudget) {
    if (hole.cards.empty()) return true;
    const Deal deal = dealHole(hole, guided, holeRandom(dealNumber));
    const HoleModel model(deal, ClubBag{}, nullptr,
                          {.clubCards = false, .recordUndo = false, .rewards = false});
    return searchBest(model, nodeBudget).cardsLeft == 0;
}

ClearablePick pickClearableDeal(const HoleLayout& hole, bool guided, const Random& from, long nodeBudget) {
    return pickClearableDeal(
        from, [&](long n) { return searchClears(hole, guided, n, nodeBudget); }, kMaxClearableDraws);
}

}  // namespace rules
