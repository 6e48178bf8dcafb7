// Those who follow the hole's moves (a saved hole, the solver's verdicts, the hint).
#include <algorithm>

#include "game/GameLayer.h"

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
