#pragma once
// The rate board offered on the hole result once the player has passed a configured number of
// courses.
//
// The board itself is not part of this build yet: showRateBoard logs that it is missing and keeps
// the request, so the offer can be checked and nothing is dropped without a trace.
#include <vector>

namespace eng {
class Node;
}

// The board's look.
enum RateType {
    RateTypeCommon = 0,  // the common panel
    RateTypeStars = 1,   // the star panel
};

// Adds the rate board of that look over `parent`.
void showRateBoard(int rateType, eng::Node* parent);

// One request made through showRateBoard.
struct RateBoardRequest {
    int rateType = 0;
    const eng::Node* parent = nullptr;
};
// Requests made so far, oldest first (tests and diagnostics).
const std::vector<RateBoardRequest>& rateBoardRequests();
void clearRateBoardRequests();
