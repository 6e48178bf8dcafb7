/*
 * Lets the game sign in through the SDK and share a four-seat card round through the room's custom
 * data. Writers turn a seat into a key such as "p_2_bid" and send the pair with a command id;
 * readers look only in the current room's customData and fall back to a default. Callers mostly
 * speak in seats relative to the local player, while the stored keys and turn use absolute seats,
 * so the conversions through ownIndex must stay inverse to each other.
 */
#include "pvp/PVPUtils.h"

#include <cstdio>
#include <cstdlib>
#include <random>

#include "GameServerClient.h"
#include "PVPManager.h"
#include "base/Log.h"
#include "base/Settings.h"
#include "pvp/PVPAgent.h"
#include "pvp/PVPDelegate.h"

namespace {
constexpr const char* kTag = "pvp";
PVPSdk::PVPManager* manager() {
    return PVPSdk::PVPManager::GetInstance();
}
PVPSdk::PVP::GameServerClient* client() {
    return PVPSdk::PVP::ICM::GetGameServerClient();
}
// A borrowed pointer, fetched again at each use; do not keep it, since the manager owns the room.
PVPSdk::Room* room() {
    return manager()->room.get();
}

// With the sequence {40, 12, 33, 7} and own id 12 this is 1. It is -1 without a room or player, or
// when the id is not listed.
int ownIndex() {
    if (!room() || !manager()->player) return -1;
    const auto& seq = room()->randomSequence;
    for (size_t i = 0; i < seq.size(); ++i)
        if (seq[i] == manager()->player->playerId) return static_cast<int>(i);
    return -1;
}
// The absolute seat of a relative one; -1 when it cannot be placed.
int absoluteSeat(int relative) {
    const int own = ownIndex();
    if (own < 0 || relative < 0 || relative > 3) return -1;
    // With own index 2, relative seat 3 is (3 + 2) % 4 = 1, and relative seat 0 is the local
    // player's own.
    return (relative + own) % 4;
}
std::string seatKey(int seat, const char* what) {
    char key[32];
    std::snprintf(key, sizeof key, "p_%d_%s", seat, what);
    return key;
}
void write(int commandId, const std::map<std::string, std::string>& pairs) {
    if (!room()) return;
    PVPUtils::pvpUpdateRoomCustomData(commandId, 2, pairs);
}
// A missing room and a missing key give the same fallback, so a reader cannot tell them apart.
std::string read(const std::string& key, const std::string& fallback) {
    if (!room()) return fallback;
    auto it = room()->customData.find(key);
    return it == room()->customData.end() ? fallback : it->second;
}
int readInt(const std::string& key, int fallback) {
    const std::string text = read(key, "");
    // Tested first because strtol on an empty text also stops at its end and would pass for a
    // valid 0.
    if (text.empty()) return fallback;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The whole text has to be a number: "12a" gives the fallback, not 12.
    return end && *end == '\0' ? static_cast<int>(v) : fallback;
}
// n must be at least 1, since the distribution needs its lower bound no higher than n - 1. With n
// = 4 the result is 0 to 3.
int randomBelow(int n) {
    // The SDK's own source: the game's dealing generator is left alone.
    static std::mt19937 rng(std::random_device{}());
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
}
}  // namespace

void PVPUtils::pvpInit() {
    // The transport's threads end before the process's static objects go.
    static const bool atExit = std::atexit([] {
                                   if (PVPSdk::PVP::ICM::GameServerClientIsExist())
                                       PVPSdk::PVP::ICM::GetGameServerClient()->Shutdown();
                               }) == 0;
    (void)atExit;
    auto* settings = eng::Settings::getInstance();
    PVPAgent::installPlatformHooks();
    manager()->Init(settings->getString("sdk_app_key", ""));
    // Created on the first call and not deleted here; a second call hands the manager the same
    // delegate.
    static PVPDelegate* delegate = new PVPDelegate();
    manager()->SetDelegate(delegate);
    ENG_LOGI(kTag, "multiplayer SDK %s ready, server %s", manager()->version.c_str(),
             PVPSdk::PVP::Config::HttpUri.empty() ? "(none)" : PVPSdk::PVP::Config::HttpUri.c_str());
}

void PVPUtils::pvpLoginWithGuest() {
    ENG_LOGI(kTag, "PVPUtils::pvpLoginWithGuest,guest");
    PVPSdk::Player::OpLoginOrRegister(PVPSdk::PVP::LoginType_Guest, "", "", 5);
}

int PVPUtils::pvpLoginWithFacebook() {
    ENG_LOGI(kTag, "PVPUtils::pvpLoginWithGuest,facebook");
    return PVPSdk::Player::OpLoginOrRegister(PVPSdk::PVP::LoginType_Facebook, "", "", 5);
}

void PVPUtils::pvpAutoLogin() {
    ENG_LOGI(kTag, "PVPUtils::pvpLoginWithGuest,facebook");
    PVPSdk::Player::OpAutoLogin();
}

// Does nothing while there is no lobby.
void PVPUtils::pvpCancelMatchOpnnent() {
    if (manager()->lobby) manager()->lobby->OpCancelMatchOpnnent(5);
}

void PVPUtils::pvpUpdateRoomCustomData(int commandId, int range,
                                       const std::map<std::string, std::string>& pairs) {
    if (!room()) return;
    client()->UpdateRoomCustomData(commandId, range, &pairs, nullptr, nullptr, nullptr, 0, 5);
}

void PVPUtils::pvpLeaveRoom() {
    if (room()) client()->LeaveRoom(5);
}

bool PVPUtils::pvpIsInRoom() {
    return room() != nullptr;
}

// The 0 given on failure is also a real seat, so the result alone does not show whether the player
// could be placed.
int PVPUtils::pvpGetRoomRandomSequenceIndex(int relativeSeat) {
    const int seat = absoluteSeat(relativeSeat);
    return seat < 0 ? 0 : seat;
}

int PVPUtils::pvpGetGameTurnOffByRoomSequenceIndex(int absolute) {
    const int own = ownIndex();
    if (own < 0) return 0;
    // The remainder of a negative number is negative in C++, hence the added 4: absolute 0 with
    // own index 3 gives -3, then 1. This undoes absoluteSeat, as (1 + 3) % 4 is 0.
    return ((absolute - own) % 4 + 4) % 4;
}

void PVPUtils::pvpRoomUpdatePlayerBidNum(int relativeSeat, int bid) {
    const int seat = absoluteSeat(relativeSeat);
    if (seat >= 0) write(1004, {{seatKey(seat, "bid"), std::to_string(bid)}});
}
int PVPUtils::pvpGetRoomPlayerBidNum(int relativeSeat) {
    const int seat = absoluteSeat(relativeSeat);
    // -1 stands for no stored bid, which keeps it apart from a bid of 0.
    return seat < 0 ? -1 : readInt(seatKey(seat, "bid"), -1);
}
void PVPUtils::pvpRoomUpdatePlayerCardInfo(int relativeSeat, const std::string& cards, bool flag) {
    const int seat = absoluteSeat(relativeSeat);
    // The flag changes only the command id; both cases write the same key, so the later cards
    // replace the earlier ones.
    if (seat >= 0) write(flag ? 1005 : 1006, {{seatKey(seat, "cd"), cards}});
}
std::string PVPUtils::pvpGetRoomPlayerCardInfo(int relativeSeat) {
    const int seat = absoluteSeat(relativeSeat);
    return seat < 0 ? std::string() : read(seatKey(seat, "cd"), "");
}
void PVPUtils::pvpRoomUpdateCollectNum(int relativeSeat, int collect) {
    const int seat = absoluteSeat(relativeSeat);
    if (seat >= 0) write(1008, {{seatKey(seat, "collect"), std::to_string(collect)}});
}
int PVPUtils::pvpGetRoomPlayerCollectNum(int relativeSeat) {
    const int seat = absoluteSeat(relativeSeat);
    return seat < 0 ? 0 : readInt(seatKey(seat, "collect"), 0);
}
// Takes an absolute seat, while pvpRoomPlayerIsComputer takes a relative one. No function here
// sets the mode back.
void PVPUtils::pvpRoomSetPlayerModeToComputer(int absolute) {
    if (absolute >= 0 && absolute <= 3) write(1010, {{seatKey(absolute, "mode"), "1"}});
}
bool PVPUtils::pvpRoomPlayerIsComputer(int relativeSeat) {
    const int seat = absoluteSeat(relativeSeat);
    return seat >= 0 && read(seatKey(seat, "mode"), "") == "1";
}
void PVPUtils::pvpRoomClearDeskCard() {
    // The four places go out in one update under one command id.
    write(1007, {{"desk_0", "-1"}, {"desk_1", "-1"}, {"desk_2", "-1"}, {"desk_3", "-1"}});
}
void PVPUtils::pvpRoomUpdatePlayerTurn(int absolute) {
    if (absolute >= 0 && absolute <= 3) write(1009, {{"p_turn", std::to_string(absolute)}});
}
int PVPUtils::pvpGetRoomPlayerTurn() {
    const int turn = readInt("p_turn", -1);
    // The turn is stored as an absolute seat and each client reads it from its own place: stored 1
    // with own index 3 gives 2. An unset turn gives 0, the same as the local player's turn.
    return turn < 0 ? 0 : pvpGetGameTurnOffByRoomSequenceIndex(turn);
}
void PVPUtils::pvpRoomCreateBeginPlayer(int sequenceIndex) {
    // When all clients call this with the same index, only the one in that seat draws and writes.
    // The test below 0 also matters: without a room ownIndex is -1, and an argument of -1 would
    // match it and reach the null room below.
    if (sequenceIndex != ownIndex() || sequenceIndex < 0) return;
    write(1001,
          {{"beginPlayer", std::to_string(randomBelow(static_cast<int>(room()->randomSequence.size())))}});
}
void PVPUtils::pvpRoomNextPlayerPlayCard() {
    // The value is a fresh number from 0 to 999999, not a seat, and no reader here uses it.
    write(1003, {{"nextPlay", std::to_string(randomBelow(1000000))}});
}
void PVPUtils::pvpRoomNextPlayerBid() {
    write(1002, {{"nextBid", std::to_string(randomBelow(1000000))}});
}
void PVPUtils::pvpRoomUpdateBetInGame(long bet) {
    write(1011, {{"bet", std::to_string(bet)}});
}
long PVPUtils::pvpGetBetInGame() {
    return readInt("bet", 1000);
}
void PVPUtils::pvpRoomUpdateRoundNum(int round) {
    write(1013, {{"round_num", std::to_string(round)}});
}
int PVPUtils::pvpGetRoundNum() {
    // Counting starts at 1 when no round is stored.
    return readInt("round_num", 1);
}
void PVPUtils::pvpRoomUpdateLastRedScore(int v) {
    // The four last_ values share command 1014 and differ only by key; each is sent in its own
    // update.
    write(1014, {{"last_r_s", std::to_string(v)}});
}
void PVPUtils::pvpRoomUpdateLastBlueScore(int v) {
    write(1014, {{"last_b_s", std::to_string(v)}});
}
void PVPUtils::pvpRoomUpdateLastRedBag(int v) {
    write(1014, {{"last_r_b", std::to_string(v)}});
}
void PVPUtils::pvpRoomUpdateLastBlueBag(int v) {
    write(1014, {{"last_b_b", std::to_string(v)}});
}
int PVPUtils::pvpGetLastRedScore() {
    return readInt("last_r_s", 0);
}
int PVPUtils::pvpGetLastBlueScore() {
    return readInt("last_b_s", 0);
}
int PVPUtils::pvpGetLastRedBag() {
    return readInt("last_r_b", 0);
}
int PVPUtils::pvpGetLastBlueBag() {
    return readInt("last_b_b", 0);
}
