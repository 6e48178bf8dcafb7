#include "rules/BackgroundSearch.h"

#include <chrono>
#include <utility>

#include "base/MainThreadQueue.h"

namespace rules {

bool takeMove(HoleModel& model, const HoleMove& move) {
    switch (move.kind) {
        case MoveKind::Tap:
            return model.tap(model.tableHandle(move.value));
        case MoveKind::Draw:
            return model.draw();
        case MoveKind::Club:
            return model.playClub(move.value);
        case MoveKind::AddCards:
            return model.addCards() > 0;
        case MoveKind::Undo:
            return model.undo();
    }
    return false;
}

namespace {
// Cards left at the end of the line, or -1 when the model refuses one of its moves.
int cardsLeftAfter(const HoleModel& from, const std::vector<HoleMove>& line) {
    HoleModel m = from.forSearch(false);
    for (const HoleMove& move : line)
        if (!takeMove(m, move)) return -1;
    return m.remaining();
}
}  // namespace

std::vector<HoleMove> withoutSpareClubs(const HoleModel& from, std::vector<HoleMove> line) {
    const int goal = cardsLeftAfter(from, line);
    if (goal < 0) return line;
    // From the first club on, each one that the line does as well without goes; the later clubs
    // are tried again on the shorter line.
    for (size_t i = 0; i < line.size();) {
        if (line[i].kind != MoveKind::Club) {
            ++i;
            continue;
        }
        std::vector<HoleMove> shorter = line;
        shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(i));
        if (cardsLeftAfter(from, shorter) == goal) {
            line = std::move(shorter);
        } else {
            ++i;
        }
    }
    return line;
}

BackgroundSearch::~BackgroundSearch() {
    cancel();
}

void BackgroundSearch::cancel() {
    if (state_) state_->cancel = true;
    state_.reset();
    if (thread_.joinable()) thread_.join();
}

void BackgroundSearch::start(const HoleModel& from, Done done, long nodeBudget, int deadlineMs) {
    cancel();
    auto state = std::make_shared<State>();
    state_ = state;
    // The copy is made here, on the calling thread; the worker owns it alone.
    thread_ = std::thread([state, model = from, done = std::move(done), nodeBudget, deadlineMs]() mutable {
        SearchLimits limits;
        limits.nodeBudget = nodeBudget;
        limits.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
        limits.cancel = &state->cancel;
        SearchResult result = searchBest(model, limits);
        if (state->cancel) return;
        result.line = withoutSpareClubs(model, std::move(result.line));
        eng::MainThreadQueue::instance().post([state, done = std::move(done), result = std::move(result)] {
            // Dropped by a later request, a cancel or the owner's end while it waited here.
            if (!state->cancel) done(result);
        });
    });
}

}  // namespace rules
