/*
 * Turns server messages into the SDK's player, lobby and room objects, applies later updates to
 * them and forwards the game's requests to the game server client. Protobuf answers enter through
 * the create and fill functions; later changes come as NewCustomData or UpdateAppPlayerInfoResult
 * records. A request to the server only passes its arguments on and returns the client's int,
 * without touching the object's fields. PVPManager holds the current objects, and publishContext
 * has to run after a change of player or room before log entries carry the new ids.
 */
#include <chrono>
#include <cstdio>
#include <random>

#include "GameServerClient.h"
#include "PVPLogger.h"
#include "PVPManager.h"
#include "PVPPlatform.h"
#include "PVPProtobuf.pb.h"
#include "PVPProtobuf_Token.pb.h"
#include "base/FileUtils.h"
#include "render/Capture.h"
#include "scene/Director.h"

namespace PVPSdk {

using PVP::ICM;

// ---------------------------------------------------------------- Player

template <typename Answer>
static Player* makePlayer(const Answer& a) {
    // Player is not reference counted, so the caller owns the result and has to store it in
    // something like PVPManager's unique_ptr. The template serves two unrelated message classes
    // that share the same accessors.
    auto* p = new Player;
    p->playerId = a.player_id();
    p->name = a.name();
    p->countryCode = a.country_code();
    p->loginType = a.login_type();
    p->avatar_ = a.avatar();
    p->countryCodeChangeable = a.is_country_code_changeable();
    p->signedIn = true;
    return p;
}
Player* Player::create(const PVPProtobuf_Token::User_LoginOrRegister_Response& a) {
    return makePlayer(a);
}
Player* Player::create(const PVPProtobuf_Token::User_AutoLogin_Response& a) {
    return makePlayer(a);
}

// Static, like the other Player operations, because no Player exists before a login succeeds. The
// client from ICM is used unchecked, so it has to exist before the call.
int Player::OpLoginOrRegister(int loginType, const std::string& account, const std::string& password,
                              float timeout) {
    return ICM::GetGameServerClient()->LoginOrRegister(loginType, account, password, timeout);
}
int Player::OpAutoLogin() {
    return ICM::GetGameServerClient()->AutoLogin();
}
int Player::OpUpdateCommonInfo(const std::string& countryCode, int connectTimeout, int readTimeout) {
    return ICM::GetGameServerClient()->PlayerUpdateCommonInfo(countryCode, connectTimeout, readTimeout);
}
int Player::GetLastLoginType() {
    return ICM::GetGameServerClient()->autoLoginInfo()->loginType;
}
uint64_t Player::GetLastLoginPlayerId() {
    // The stored login info keeps one id per kind of account, so the last login type selects which
    // applies. Any type other than guest or Facebook gives 0.
    auto* info = ICM::GetGameServerClient()->autoLoginInfo();
    if (info->loginType == PVP::LoginType_Guest) return info->guestPlayerId;
    if (info->loginType == PVP::LoginType_Facebook) return info->facebookPlayerId;
    return 0;
}

// ---------------------------------------------------------------- AppPlayerInfo

template <typename Info>
static void fillInfo(AppPlayerInfo& p, const Info& m) {
    // Overwrites everything, and clears the custom data first, so that a key missing from the new
    // message does not survive a refill. Compare OnUpdateInfo, which merges.
    p.playerId = m.player_id();
    p.name = m.name();
    p.avatar = m.avatar();
    p.level = m.level();
    p.score = m.score();
    p.winTimes = m.win_times();
    p.loseTimes = m.lose_times();
    p.number = m.number();
    p.customDataNumber = m.custom_data_number();
    p.customData.clear();
    for (const auto& pair : m.custom_data()) p.customData[pair.key()] = pair.value();
    p.countryCode = m.country_code();
    p.appLoginType = m.app_login_type();
}

void AppPlayerInfo::FillAppPlayerInfo(const PVPProtobuf::AppPlayerInfo& info) {
    fillInfo(*this, info);
}
void AppPlayerInfo::FillAppPlayerInfo(const PVPProtobuf_Token::AppPlayerInfo& info) {
    fillInfo(*this, info);
}

AppPlayerInfo* AppPlayerInfo::create(const PVPProtobuf::AppPlayerInfo& info) {
    // The new object is handed to the autorelease mechanism, so a caller that wants to keep it
    // must take a reference, as PVPManager's RefPtr members do.
    auto* p = new AppPlayerInfo;
    p->autorelease();
    p->FillAppPlayerInfo(info);
    return p;
}
AppPlayerInfo* AppPlayerInfo::create(const PVPProtobuf_Token::AppPlayerInfo& info) {
    auto* p = new AppPlayerInfo;
    p->autorelease();
    p->FillAppPlayerInfo(info);
    return p;
}

void AppPlayerInfo::OnUpdateCustomData(const PVP::NewCustomData& data) {
    customDataNumber = data.customDataNumber;
    for (const auto& [k, v] : data.updated) customData.emplace(k, v);
    // Deletions run after the additions, so a key found in both lists ends up absent. The other
    // update methods below keep the same order.
    for (const auto& k : data.deleted) customData.erase(k);
}

// Merges a partial result. Level, score and the win and loss counts use a negative value for "not
// sent", because 0 is a real value; the two numbers use 0 instead. A result with level -1 and
// score 0 keeps the level and sets the score to 0. Unlike OnUpdateCustomData, pairs with known
// keys are overwritten.
void AppPlayerInfo::OnUpdateInfo(const PVP::UpdateAppPlayerInfoResult& r) {
    if (r.level >= 0) level = r.level;
    if (r.score >= 0) score = r.score;
    if (r.winTimes >= 0) winTimes = r.winTimes;
    if (r.loseTimes >= 0) loseTimes = r.loseTimes;
    if (r.number != 0) number = r.number;
    if (r.customDataNumber != 0) customDataNumber = r.customDataNumber;
    for (const auto& [k, v] : r.updated) customData[k] = v;
    for (const auto& k : r.deleted) customData.erase(k);
}

// Repeats the steps of AppPlayerInfo::create because that one would build the base type. `client`
// stays null until someone sets it.
LocalAppPlayer* LocalAppPlayer::create(const PVPProtobuf::AppPlayerInfo& info) {
    auto* p = new LocalAppPlayer;
    p->autorelease();
    p->FillAppPlayerInfo(info);
    return p;
}

// Picks the client for an object's request: its own when set, else the global one. This lets
// several clients run in one process, each object answering to the client it was given, while
// objects without one still work.
static PVP::GameServerClient* clientOf(PVP::GameServerClient* c) {
    return c ? c : ICM::GetGameServerClient();
}

int LocalAppPlayer::OpUpdateAppPlayerCustomData(int commandId, const StringMap* updated,
                                                const StringList* deleted, const StringMap* check,
                                                const StringList* notExist, float timeout) {
    return clientOf(client)->UpdateAppPlayerCustomData(commandId, updated, deleted, check, notExist, timeout);
}
int LocalAppPlayer::OpUpdateAppPlayerInfo(int commandId, int lvl, int64_t sc, int wins, int losses,
                                          const StringMap* updated, const StringList* deleted,
                                          const StringMap* check, const StringList* notExist, float timeout) {
    return clientOf(client)->UpdateAppPlayerInfo(commandId, lvl, sc, wins, losses, updated, deleted, check,
                                                 notExist, timeout);
}
int LocalAppPlayer::OpGetServerTime(float timeout) {
    return clientOf(client)->GetServerTime(timeout);
}

// ---------------------------------------------------------------- Lobby

int Lobby::OpMatchOpponent(int standard, int range, int clusterId, double versionId) {
    // Matches within this object's own lobby. The version is cut to a whole number, so 3.9 is sent
    // as 3.
    return clientOf(client)->MatchOpponent(lobbyId, standard, range, 0, clusterId,
                                           static_cast<int>(versionId), 5);
}
int Lobby::OpMatchOpponentWithLobbyId(int lobby, int standard, int rangeDown, int rangeUp, int waitForMatch,
                                      int, int, int, int, int, double) {
    // Uses the lobby id from the argument, not the object's own `lobbyId`. The unnamed parameters
    // are accepted but have no effect: fixed zeros and a 5 are sent in their place.
    return clientOf(client)->MatchOpponentWithRange(lobby, standard, rangeDown, rangeUp, waitForMatch, 0, 0,
                                                    0, 0, 0, 5);
}
int Lobby::OpLobbyOnlineNumber(float timeout) {
    return clientOf(client)->LobbyGetOnlineNumber(timeout);
}
int Lobby::OpCancelMatchOpnnent(float timeout) {
    return clientOf(client)->CancelMatchOpnnent(timeout);
}

// ---------------------------------------------------------------- Room

void Room::MemberInfo::OnUpdateCustomData(const PVP::NewCustomData& data) {
    // With the Replace range the old pairs go first; otherwise the new ones are merged in.
    // Starting from a=1, b=2, an update of b=3 leaves only b=3 under Replace, and a=1, b=3 under
    // another range.
    customDataNumber = data.customDataNumber;
    if (data.updateRange == PVP::UpdateCustomDataRange_Replace) customData.clear();
    for (const auto& [k, v] : data.updated) customData[k] = v;
    for (const auto& k : data.deleted) customData.erase(k);
}

Room* Room::Create(const PVPProtobuf::RoomInfo& info) {
    // Goes through RefillRoomInfo, so a new room and a refreshed one are read by the same code.
    // The room is autoreleased; PVPManager::setRoom takes the lasting reference.
    auto* r = new Room;
    r->autorelease();
    r->RefillRoomInfo(info);
    return r;
}

void Room::RefillRoomInfo(const PVPProtobuf::RoomInfo& info) {
    // Can run again on a living room. Plain fields are overwritten, while custom data and members
    // are merged by key, so entries that the message does not mention stay.
    roomId = info.room_id();
    name = info.name();
    maxFighterNumber = info.max_fighter_number();
    maxSpectatorNumber = info.max_spectator_number();
    fighterNumber = info.fighter_number();
    spectatorNumber = info.spectator_number();
    isOpen = info.is_open();
    isVisible = info.is_visible();
    customDataNumber = info.custom_data_number();
    roundServerTime = info.round_server_time();
    serverTime = info.server_time();
    for (const auto& p : info.custom_data()) customData[p.key()] = p.value();
    for (const auto& m : info.member_infos()) {
        // Each listed member is built from scratch and replaces the old entry whole, including its
        // custom data and its `left` flag.
        MemberInfo member;
        member.playerId = m.player_id();
        member.category = m.category();
        member.customDataNumber = m.custom_data_number();
        for (const auto& p : m.custom_data()) member.customData[p.key()] = p.value();
        member.left = m.is_leave() > 0;
        member.clusterId = m.cluster_id();
        members[member.playerId] = std::move(member);
    }
    // The sequence is replaced: the seat functions expect exactly the room's players.
    randomSequence.assign(info.random_sequence().begin(), info.random_sequence().end());
}

int Room::OpSendNewMessage(int customCommandId, const std::string& message, int count) {
    return clientOf(client)->SendNewMessage(customCommandId, message, count, 1, 5);
}
int Room::OpLeaveRoom(float timeout) {
    return clientOf(client)->LeaveRoom(timeout);
}

// Null for an unknown player. The pointer leads into the map, where it stays valid while other
// members are added, but not beyond the life of the room.
Room::MemberInfo* Room::getMemberInfos(uint64_t playerId) {
    auto it = members.find(playerId);
    return it == members.end() ? nullptr : &it->second;
}

// Callers must first check that the member has not left yet, since every call lowers a count. The
// entry stays in `members`, so data of a player who is gone can still be read. Category 1 counts
// as a fighter, anything else as a spectator.
void Room::markLeft(MemberInfo& m) {
    m.left = true;
    if (m.category == 1)
        --fighterNumber;
    else
        --spectatorNumber;
}

void Room::OnOtherMemberLeave(uint64_t playerId) {
    // Unknown players are ignored, and so is a repeated notice: with two fighters, hearing twice
    // that the same one left gives 1, not 0.
    if (auto* m = getMemberInfos(playerId))
        if (!m->left) markLeft(*m);
}

void Room::DelMember(uint64_t playerId) {
    if (auto* m = getMemberInfos(playerId))
        if (!m->left) markLeft(*m);
}

void Room::OnUpdateCustomData(const PVP::NewCustomData& data) {
    // The times are taken only when positive, so an update that carries none keeps the last known
    // ones. The custom data number is taken in every case.
    if (data.roundServerTime > 0) roundServerTime = data.roundServerTime;
    if (data.serverTime > 0) serverTime = data.serverTime;
    customDataNumber = data.customDataNumber;
    if (data.updateRange == PVP::UpdateCustomDataRange_Replace) customData.clear();
    for (const auto& [k, v] : data.updated) customData[k] = v;
    for (const auto& k : data.deleted) customData.erase(k);
}

// ---------------------------------------------------------------- Leaderboard and Social

int Leaderboard::OpLeaderboardSubmitScore(const std::string& id, int64_t score, int updateType,
                                          int submitMark, int leagueId, float timeout) {
    // The leaderboard functions have no object that could carry a client, so they always use the
    // one from ICM.
    return ICM::GetGameServerClient()->LeaderboardSubmitScore(id, score, updateType, submitMark, leagueId,
                                                              timeout);
}
int Leaderboard::OpLeaderboardSubmitScoreHttp(const std::string& id, int64_t score, int updateType,
                                              int submitMark, int leagueId, int connectTimeout,
                                              int readTimeout) {
    return ICM::GetGameServerClient()->LeaderboardSubmitScoreHttpOp(id, score, updateType, submitMark,
                                                                    leagueId, connectTimeout, readTimeout);
}
int Leaderboard::OpLeaderboardGetList(const std::string& id, int spatial, int time, int offset, int length,
                                      float timeout) {
    return ICM::GetGameServerClient()->LeaderboardGetListPage(id, spatial, time, offset, length, timeout);
}

// Guards both Facebook functions: there must be a player, signed in, and by a Facebook login. The
// reference is needed because `player` is a unique_ptr and cannot be copied.
static bool facebookSignedIn() {
    auto& p = ICM::GetGameServerClient()->manager()->player;
    return p && p->signedIn && p->loginType == PVP::LoginType_Facebook;
}

void Social::OpFacebookInviteFriends() {
    if (facebookSignedIn()) PVP::FacebookInviteFriends();
}

bool Social::OpFacebookShareScreenShot() {
    if (!facebookSignedIn()) return false;
    // Seeded once and kept between calls. The time in the name has a resolution of one second, and
    // the random number from 0 to 1000 makes a clash within that second unlikely. Time 1000 and
    // number 42 give "ScreenShot100042.png".
    static std::mt19937 rng(static_cast<unsigned>(std::random_device{}()));
    char name[64];
    std::snprintf(name, sizeof name, "ScreenShot%ld%d.png", static_cast<long>(std::time(nullptr)),
                  static_cast<int>(std::uniform_int_distribution<int>(0, 1000)(rng)));
    // The callback runs before SaveScreenShot returns. The result tells whether the picture was
    // saved, not whether it was shared: a path over 199 bytes is logged and left unshared, yet the
    // function returns true.
    return SaveScreenShot(name, [](const std::string& path) {
        if (path.size() > 199) {
            PVPLogger::getInstance()->addDebugMessage("screenshot path too long to share");
            return;
        }
        PVP::FacebookShare(path);
    });
}

bool SaveScreenShot(const std::string& fileName, const std::function<void(const std::string& path)>& done) {
    // The length is compared first because the subtraction would wrap for a shorter name. Case
    // matters, so "a.PNG" is refused.
    auto endsWith = [&](const char* ext) {
        const std::string e(ext);
        return fileName.size() >= e.size() && fileName.compare(fileName.size() - e.size(), e.size(), e) == 0;
    };
    if (!endsWith(".png") && !endsWith(".jpg")) {
        PVPLogger::getInstance()->addDebugMessage("only the JPG and PNG formats can be saved: " + fileName);
        return false;
    }
    PVPLogger::getInstance()->addDebugMessage("SaveScreenShotFilePath start");
    // The name is appended directly, so the writable path has to end with a separator.
    const std::string path = eng::FileUtils::getInstance()->getWritablePath() + fileName;
    const auto size = eng::Director::getInstance()->getWinSize();
    if (!eng::saveSceneScreenshot(path, static_cast<int>(size.width), static_cast<int>(size.height)))
        return false;
    // Reached only after a successful write; an empty `done` is allowed and simply skipped.
    if (done) done(path);
    return true;
}

// ---------------------------------------------------------------- PVPManager

PVPManager* PVPManager::GetInstance() {
    // Created on first use and never deleted. Separate managers can still be made through the
    // public constructor.
    static PVPManager* instance = new PVPManager();
    return instance;
}

void PVPManager::Init(const std::string& appKey) {
    PVP::Config::Init(appKey);
}

void PVPManager::getDebugMessage(std::string& out) {
    out = PVPLogger::getInstance()->takeText();
}

// Releases only the manager's own reference; the room lives on while others hold it. The log keeps
// the former room id until publishContext is called.
void PVPManager::dropRoom() {
    room.reset();
}

void PVPManager::setRoom(Room* r) {
    room = r;
}

// Copies the ids into the logger, so other threads never have to look at `player` or `room`.
// Without a player the id is 0, and the empty room id is written as "0" in log entries.
void PVPManager::publishContext() {
    PVPLogger::getInstance()->setContext(player ? player->playerId : 0, room ? room->roomId : std::string());
}

}  // namespace PVPSdk
