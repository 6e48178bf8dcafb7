/*
 * Keeps the data of four players by seat, with the local player at seat 0, and hands out their
 * cards and round counters. The ids have to be seated by initAllPlayerPlayId before cards are
 * dealt, since cards find their seat by player id.
 */
#include "pvp/PVPDateManager.h"

#include "PVPManager.h"
#include "pvp/PVPUtils.h"

PVPDateManager* PVPDateManager::share() {
    static PVPDateManager* instance = new PVPDateManager();
    return instance;
}

uint64_t PVPDateManager::getSelfPlayId() const {
    auto* m = PVPSdk::PVPManager::GetInstance();
    return m->player ? m->player->playerId : 0;
}

int PVPDateManager::getPlayerPlayIdIndex(const std::vector<uint64_t>& ids, uint64_t id) {
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) return static_cast<int>(i);
    return -1;
}

int PVPDateManager::getSelfPlayIdIndex(const std::vector<uint64_t>& ids) const {
    return getPlayerPlayIdIndex(ids, getSelfPlayId());
}

void PVPDateManager::initAllPlayerPlayId(const std::vector<uint64_t>& ids) {
    const int self = getSelfPlayIdIndex(ids);
    // A list of another length, or one without the local player, leaves the seats as they were.
    if (ids.size() != 4 || self < 0) return;
    // With ids A, B, C, D and the local player C at index 2, the seats become C, D, A, B: seat 2
    // takes (2 + 2) % 4 = 0, which is A.
    for (int seat = 0; seat < 4; ++seat) seats_[seat].playerId = ids[static_cast<size_t>((self + seat) % 4)];
}

std::string PVPDateManager::getSeprateString(const std::string& text, int n) {
    std::vector<std::string> items;
    size_t start = 0;
    // The comparison includes the end of the text, so "a," gives "a" and an empty last item.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    std::string out;
    // For n = 2 this runs over indexes 13 to 25 and stops early when the list is shorter. For n =
    // 0 it would start at -13, so the result is empty.
    for (int i = 13 * (n - 1); i < 13 * n && i >= 0 && i < static_cast<int>(items.size()); ++i) {
        if (!out.empty()) out += ',';
        out += items[static_cast<size_t>(i)];
    }
    return out;
}

void PVPDateManager::setPlayerInitCard(uint64_t id, const std::string& text) {
    for (auto& seat : seats_)
        if (seat.playerId == id) seat.initCards = text;
}

void PVPDateManager::setAllPlayerInitCard(const std::string& text) {
    auto* m = PVPSdk::PVPManager::GetInstance();
    if (!m->room) return;
    const auto& seq = m->room->randomSequence;
    // The group follows the position in the random sequence, not the seat: index 0 gets group 1.
    for (size_t i = 0; i < seq.size() && i < 4; ++i)
        setPlayerInitCard(seq[i], getSeprateString(text, static_cast<int>(i) + 1));
}

void PVPDateManager::newRound() {
    for (int seat = 0; seat < 4; ++seat) {
        seats_[seat].bid = -1;
        seats_[seat].collect = 0;
        PVPUtils::pvpRoomUpdatePlayerBidNum(seat, -1);
        PVPUtils::pvpRoomUpdateCollectNum(seat, 0);
    }
}
