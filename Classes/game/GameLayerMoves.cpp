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
    rules::Change change;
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
            taken = model_.undo(&change);
            break;
    }
    if (!taken)
        ENG_LOGW(kTag, "the hole model refused move %d (%d) that the scene took", static_cast<int>(move.kind),
                 move.value);
    // A club card taken from the table is the player's when its flight lands
    // (creditClubCardFromTable); an undo takes it back with the move.
    if (taken && move.kind == rules::MoveKind::Undo) followClubCards(change);
    return taken;
}

void GameLayer::followClubCards(const rules::Change& change) {
    auto* profile = ProfileManager::share();
    auto clubCardRank = [this](int h) {
        if (h < 0 || h >= model_.tableSize()) return -1;
        const rules::Card& c = model_.card(h);
        return c.type == CardType::ClubCard ? c.face.number : -1;
    };
    for (int h : change.leftTable) {
        const int rank = model_.onTable(h) ? -1 : clubCardRank(h);
        if (rank < 0) continue;
        if (rules::isIron(rank))
            profile->obtainIron(rank);
        else
            profile->addGoldIron(1);
    }
    for (int h : change.backOnTable) {
        const int rank = model_.onTable(h) ? clubCardRank(h) : -1;
        if (rank < 0) continue;
        if (rules::isIron(rank))
            profile->removeIron(rank);
        else
            profile->setGoldIron(std::max(0, profile->getGoldIronNum() - 1));
    }
}

CardSprite* GameLayer::spriteOfHandle(const std::vector<CardSprite*>& among, int handle) {
    if (handle < 0) return nullptr;
    auto it = std::find_if(among.begin(), among.end(),
                           [handle](const CardSprite* s) { return s->handle() == handle; });
    return it == among.end() ? nullptr : *it;
}
