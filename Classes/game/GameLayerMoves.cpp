// The hole's moves as they are taken: the rules model takes each one, then those who follow the
// hole's moves (a saved hole, the solver's verdicts, the hint) are told.
#include <algorithm>

#include "base/Log.h"
#include "game/ClubBagNode.h"
#include "game/GameLayer.h"
#include "manager/GameManager.h"
#include "manager/LevelManager.h"
#include "manager/ProfileManager.h"

namespace {
constexpr const char* kTag = "hole";
}  // namespace

int GameLayer::observeMoves(MoveObserver observer) {
    const int token = ++lastObserverToken_;
    moveObservers_.emplace_back(token, std::move(observer));
    return token;
}

void GameLayer::stopObservingMoves(int token) {
    std::erase_if(moveObservers_, [token](const auto& o) { return o.first == token; });
}

void GameLayer::moveTaken(const rules::HoleMove& move) {
    // An observer may stop observing while it is told: tell a copy of the list.
    const auto observers = moveObservers_;
    for (const auto& [token, observer] : observers) observer(move);
}

rules::ClubBag GameLayer::shownBag() const {
    rules::ClubBag bag;
    if (clubBagNode)
        for (int n = 2; n <= 9; ++n) bag.iron[static_cast<size_t>(n)] = clubBagNode->hasThisClub(n);
    bag.golden = ProfileManager::share()->getGoldIronNum();
    return bag;
}

bool GameLayer::modelTakes(const rules::HoleMove& move) {
    shotsShown_ = 0;
    bool taken = false;
    switch (move.kind) {
        case rules::MoveKind::Tap:
            taken = model_.tap(model_.tableHandle(move.value));
            break;
        case rules::MoveKind::Draw:
            taken = model_.draw();
            break;
        case rules::MoveKind::Club: {
            // The irons of the very first course's guided run are lent, not spent.
            const bool lent = move.value != 0 && GameManager::share()->getIsGuideMode() &&
                              LevelManager::share()->getCurPassLevel() == 0;
            taken = model_.playClub(move.value, !lent);
            break;
        }
        case rules::MoveKind::AddCards:
            taken = model_.addCards() > 0;
            break;
        case rules::MoveKind::Undo:
            taken = model_.undo();
            break;
    }
    if (!taken)
        ENG_LOGW(kTag, "the hole model refused move %d (%d) that the scene took", static_cast<int>(move.kind),
                 move.value);
    return taken;
}

CardSprite* GameLayer::spriteOfHandle(const std::vector<CardSprite*>& among, int handle) {
    if (handle < 0) return nullptr;
    auto it = std::find_if(among.begin(), among.end(),
                           [handle](const CardSprite* s) { return s->handle() == handle; });
    return it == among.end() ? nullptr : *it;
}
