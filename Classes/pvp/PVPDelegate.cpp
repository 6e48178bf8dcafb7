/*
 * Receives the SDK's callbacks and mostly writes them to the log or to standard output. A few do
 * more: a successful login asks for a leaderboard page, an accepted game server connection is
 * announced on the notification center, and a player leaving the room is passed to PVPUtils.
 * Sign-in state is read from the SDK's manager at the time of the call, so nothing is stored here.
 * Pointers that arrive with an answer are checked for null before their fields are read.
 */
#include "pvp/PVPDelegate.h"

#include <cstdio>
#include <iostream>

#include "GameServerClient.h"
#include "PVPManager.h"
#include "base/Log.h"
#include "event/NotificationCenter.h"
#include "platform/ClientCtrl.h"
#include "pvp/PVPUtils.h"

namespace {
constexpr const char* kTag = "pvp";
PVPSdk::PVPManager* manager() {
    return PVPSdk::PVPManager::GetInstance();
}
// There is no player before a first login, so the pointer is tested ahead of its flag.
bool signedIn() {
    return manager()->player && manager()->player->signedIn;
}
// getDebugMessage fills the string passed to it; the helper turns that into a return value for the
// log calls.
std::string sdkLog() {
    std::string text;
    manager()->getDebugMessage(text);
    return text;
}
}  // namespace

void PVPDelegate::OnAutoLoginResponse(int err) {
    ENG_LOGI(kTag, "PVPDelegate::OnAutoLoginResponse %d", err);
    // The cast makes the argument match %llu on platforms where uint64_t is a different type from
    // unsigned long long.
    if (signedIn()) ENG_LOGI(kTag, "%llu", static_cast<unsigned long long>(manager()->player->playerId));
}

void PVPDelegate::OnLoginOrRegisterResponse(int err) {
    ENG_LOGI(kTag, "PVPDelegate::OnLoginOrRegisterResponse %d", err);
    // The client replaces the player, or clears its signedIn flag, before it calls this method, so
    // the digit shows the state after this answer. The line is built once and logged again after
    // the leaderboard request.
    const std::string line = std::string("=====>name:") + (signedIn() ? "1" : "0");
    ClientCtrl::share()->cPlusPlusLog(line);
    // Decided by the player's state and not by err, since the id and the request below need a
    // signed-in player.
    if (!signedIn()) return;
    ENG_LOGI(kTag, "%llu", static_cast<unsigned long long>(manager()->player->playerId));
    // The two -1 values leave offset and length out of the request. The league dimension is
    // accepted only with this week or last week; another time dimension would make the call throw.
    PVPSdk::PVP::ICM::GetGameServerClient()->LeaderboardGetListPage(
        "id1", PVPSdk::PVP::SpatialDimension_League, PVPSdk::PVP::TimeDimension_LastWeek, -1, -1, 5);
    ClientCtrl::share()->cPlusPlusLog(line);
}

void PVPDelegate::OnStartConnectToGameServer(int retryTimes) {
    ENG_LOGI(kTag, "PVPDelegate::OnStartConnectToGameServe retryTimes %d", retryTimes);
    ENG_LOGD(kTag, "%s", sdkLog().c_str());
}

void PVPDelegate::OnConnectedToGameServer(int err) {
    ENG_LOGI(kTag, "PVPDelegate::OnConnectedToGameServer %d", err);
    // Only error 0 is announced, so listeners can take the notification itself as success.
    if (err == 0) eng::NotificationCenter::getInstance()->postNotification("msgGuestConnectGameServerSuc");
}

void PVPDelegate::OnGameServerConnectionLost() {
    ENG_LOGI(kTag, "PVPDelegate::OnGameServerConnectionLost");
    ENG_LOGD(kTag, "%s", sdkLog().c_str());
}

void PVPDelegate::OnLeaderboardGetListResponse(int err, const PVPSdk::PVP::LeaderboardData* data) {
    ENG_LOGI(kTag, "OnLeaderboardGetListResponse %d", err);
    // An answer without data ends here, after its error code has been logged.
    if (!data) return;
    ENG_LOGI(kTag, "%s %d %d", data->id.c_str(), data->spatialDimension, data->timeDimension);
    for (const auto& m : data->members) {
        ENG_LOGI(kTag, "leaderboardItem name:%s order:%d playerid:%llu score:%d", m.name.c_str(),
                 static_cast<int>(m.order), static_cast<unsigned long long>(m.playerId), m.score);
        ENG_LOGI(kTag, "player info access token: %s", m.playerInfoAccessToken.c_str());
    }
}

// Neither the error code nor the player id is used: the room is told that someone left, not who.
void PVPDelegate::OnOtherMemberLeaveRoomBroadcast(int, uint64_t) {
    PVPUtils::pvpOtherPlayerLeaveRoom();
}

void PVPDelegate::OnRoomCancelMatchOpponentResonse(int err) {
    ENG_LOGI(kTag, "PVPDelegate::OnRoomCancelMatchOpponentResonse %d", err);
}

void PVPDelegate::OnRoomNewMessageResponse(int err, const PVPSdk::PVP::RoomNewMessage* message) {
    // A null message is logged with command id 0.
    ENG_LOGI(kTag, "PVPDelegate::OnRoomNewMessageResponse(int errorCode %d, int customCommandId %d", err,
             message ? message->customCommandId : 0);
}

void PVPDelegate::OnLeaveRoomResponse(int err) {
    ENG_LOGI(kTag, "PVPDelegate::OnLeaveRoomResponse %d", err);
}

void PVPDelegate::OnLeaderboardSubmitScoreHttpResponse(int err) {
    ENG_LOGI(kTag, "PVPDelegate::OnLeaderboardSubmitScoreHttpResponse(int errorCode) %d", err);
}

void PVPDelegate::OnGetServerTimeResonse(int err, double t) {
    ENG_LOGI(kTag, "PVPDelegate::OnGetServerTimeResonse(int errorCode, double t) %d %lf", err, t);
}

void PVPDelegate::OnGetOnlineNumberResponse(int err, const std::vector<PVPSdk::Lobby*>& lobbies) {
    ENG_LOGI(kTag, "PVPDelegate::OnGetOnlineNumberResponse %d", err);
    // One line per lobby, with its id and then the number of players online; an empty list logs
    // nothing more.
    for (const auto* l : lobbies) ENG_LOGI(kTag, "%d %d", l->lobbyId, l->onlineNumber);
}

void PVPDelegate::OnAppPlayerUpdateInfoResponse(int err, const PVPSdk::PVP::UpdateAppPlayerInfoResult* r) {
    // Without a result, both the command id and the level are printed as 0.
    std::cout << "PVPDelegate::OnAppPlayerUpdateInfoResponse"
              << "    " << err << "    " << (r ? r->commandId : 0) << "    " << (r ? r->level : 0)
              << std::endl;
}

void PVPDelegate::OnSocialAcceptFriendResponse(int, uint64_t playerId, bool isFriend) {
    std::cout << "PVPDelegate::OnSocialAcceptFriendResponse "
              << "player_id:" << playerId << " is Friend " << (isFriend ? "Yes" : "No") << std::endl;
}

void PVPDelegate::OnSocialSubmitChallengeResponse(int) {
    std::cout << "PVPDelegate::OnSocialSubmitChallengeResponse" << std::endl;
}

void PVPDelegate::OnSocialTakeUpChallengeResponse(int, const std::string& key, bool accepted) {
    std::cout << "PVPDelegate::OnSocialTakeUpChallengeResponse "
              << (accepted ? "((Challenge Accepted))" : "((Challenge Refused))") << " key:" << key
              << std::endl;
}

// Of the broadcast's values only the key is printed; the rest of the parameters are unnamed
// because they are not used.
void PVPDelegate::OnSocialTakeUpChallengeFinishedBroadcast(int, const std::string& key, int, uint64_t,
                                                           const std::string&, const std::string&) {
    std::cout << "PVPDelegate::OnSocialTakeUpChallengeFinishedBroadcast key:" << key << std::endl;
}

void PVPDelegate::OnSocialCancelChallengeResponse(int) {
    std::cout << "PVPDelegate::OnSocialCancelChallengeResponse" << std::endl;
}

void PVPDelegate::OnSocialGetAppPlayerInfoResponse(int, const PVPSdk::AppPlayerInfo* info) {
    std::cout << "PVPDelegate::OnSocialGetAppPlayerInfoResponse AppPlayerInfo: " << (info ? info->name : "");
    // The custom data pairs go on the same line as the name, and the line ends after the loop.
    if (info)
        for (const auto& [k, v] : info->customData) std::cout << "key:" << k << " value:" << v;
    std::cout << std::endl;
}
