#pragma once
// A search of the hole off the main thread: one search at a time on a copy of a model, its answer
// handed back on the main thread (through the frame's queue) unless it was cancelled first. A new
// request, cancel() and the destructor stop the search under way (it polls its flag every few
// hundred positions) and wait for its thread, so the main thread never waits for more than that.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "rules/HoleModel.h"
#include "rules/HoleSearch.h"

namespace rules {

// Takes one move on the model; false (the model unchanged) when the move is refused.
bool takeMove(HoleModel& model, const HoleMove& move);
// The line with every club left out that it can do without: the rest stays a line the model
// takes move by move and ends with the same cards left. A search reaches its best by whatever
// line it meets first, which may spend clubs that change nothing.
std::vector<HoleMove> withoutSpareClubs(const HoleModel& from, std::vector<HoleMove> line);

class BackgroundSearch {
public:
    using Done = std::function<void(const SearchResult&)>;
    // Positions and time one search may take at most (the answer is then the best found so far).
    static constexpr long kNodeBudget = 200000;
    static constexpr int kDeadlineMs = 1500;

    BackgroundSearch() = default;
    BackgroundSearch(const BackgroundSearch&) = delete;
    BackgroundSearch& operator=(const BackgroundSearch&) = delete;
    ~BackgroundSearch();

    // Searches from `from` (copied here); `done` runs on the main thread with the answer, its line
    // without spare clubs.
    void start(const HoleModel& from, Done done, long nodeBudget = kNodeBudget, int deadlineMs = kDeadlineMs);
    // Drops the search under way: its answer is never handed over.
    void cancel();

private:
    struct State {
        std::atomic<bool> cancel{false};
    };
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace rules
