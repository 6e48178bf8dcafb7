/*
 * Keeps rate board requests in one program-wide list, which showRateBoard appends to and the other
 * two functions expose and empty.
 */
#include "ui/RateBoard.h"

#include "base/Log.h"

namespace {
std::vector<RateBoardRequest>& requests() {
    static std::vector<RateBoardRequest> r;
    return r;
}
}  // namespace

void showRateBoard(int rateType, eng::Node* parent) {
    // The parent is stored as a plain pointer and not retained, so an entry can outlive its node.
    requests().push_back({rateType, parent});
    ENG_LOGW("rate", "rate board is not part of this build yet (type %d requested)", rateType);
}

const std::vector<RateBoardRequest>& rateBoardRequests() {
    return requests();
}

void clearRateBoardRequests() {
    requests().clear();
}
