/*
 * Declares the interface through which a game hears from the SDK. The game derives a class from
 * IPVPDelegate, overrides the callbacks it cares about and registers the object with
 * PVPManager::SetDelegate. The manager keeps a plain pointer and does not own the delegate, so the
 * object must live as long as it is registered, or be unregistered by passing null first.
 */
#pragma once
// Every result of the SDK reaches the game through these callbacks, always on the main thread,
// with the error code first (0 success). All but OnLoginOrRegisterResponse do nothing by default.
#include <cstdint>
#include <string>
#include <vector>

#include "PVPRecords.h"

namespace PVPSdk {

// Forward declarations are enough because the callbacks only pass pointers to these classes; a
// delegate that reads their fields has to include PVPObjects.h itself.
class Lobby;
class AppPlayerInfo;

// An override must repeat name and parameter types exactly. A mismatch declares a new function and
// the empty default keeps running without any error, so mark overrides with `override`.
class IPVPDelegate {
public:
    // Virtual, so that deleting a delegate through this base type also runs the derived
    // destructor.
    virtual ~IPVPDelegate() = default;
    virtual void OnFacebookLoginFailed() {}
    virtual void OnAutoLoginResponse(int err) {}
    // Pure virtual, which makes the class abstract: a delegate that does not handle the login
    // result cannot be created.
    virtual void OnLoginOrRegisterResponse(int err) = 0;
    virtual void OnStartConnectToGameServer(int retryTimes) {}
    virtual void OnConnectedToGameServer(int err) {}
    virtual void OnGameServerConnectionLost() {}
    virtual void OnGameServerNetworkError() {}
    virtual void OnLobbyGetLobbyListResponse(int err) {}
    virtual void OnEnterLobbyResponse(int err) {}
    virtual void OnRoomNewMessageResponse(int err, const PVP::RoomNewMessage* message) {}
    virtual void OnRoomNewMessageBroadcast(int err, uint64_t fromPlayerId, int customCommandId,
                                           const std::string& message) {}
    virtual void OnLeaveRoomResponse(int err) {}
    virtual void OnOtherMemberLeaveRoomBroadcast(int err, uint64_t playerId) {}
    virtual void OnRoomMemberCustomDataResponse() {}
    virtual void OnRoomMemberCustomDataBroadcast(int err, const PVP::NewCustomData* data) {}
    virtual void OnUpdateRoomCustomDataResponse(int err, const PVP::NewCustomData* data) {}
    virtual void OnUpdateRoomCustomDataBroadcast(int err, const PVP::NewCustomData* data) {}
    virtual void OnRoomMatchOpponentResponse(int err, bool finished,
                                             const std::vector<PlayerMiniInfo>& opponents) {}
    virtual void OnRoomMatchOpponentBroadcast() {}
    virtual void OnRoomMatchOpponentFinishedBroadcast(int err) {}
    virtual void OnOtherConnectionJitterBroadcast(int err, uint64_t playerId) {}
    virtual void OnOtherConnectingRecoveryBroadcast(int err, uint64_t playerId) {}
    virtual void OnOtherConnectionLosedBroadcast(int err, uint64_t playerId) {}
    // The spelling of this name is part of the interface; changing it here alone would leave
    // existing overrides unconnected.
    virtual void OnRoomCancelMatchOpponentResonse(int err) {}
    // Lobby is reference counted and these are plain pointers, so a delegate that keeps a lobby
    // must hold its own reference, for example in an eng::RefPtr.
    virtual void OnGetOnlineNumberResponse(int err, const std::vector<Lobby*>& lobbies) {}
    virtual void OnAppPlayerUpdateCustomDataResponse(int err, const PVP::NewCustomData* data) {}
    // The result is a partial update: AppPlayerInfo::OnUpdateInfo reads negative level, score, win
    // and loss values, and zero numbers, as "unchanged".
    virtual void OnAppPlayerUpdateInfoResponse(int err, const PVP::UpdateAppPlayerInfoResult* result) {}
    virtual void OnAppPlayerGetPlayerInfoResponse() {}
    virtual void OnPlayerUpdateCommonInfoResponse(int err, const StringMap& values) {}
    virtual void OnLeaderboardGetListResponse(int err, const PVP::LeaderboardData* data) {}
    virtual void OnLeaderboardSubmitScoreHttpResponse(int err) {}
    virtual void OnLeaderboardSubmitScoreResponse(int err) {}
    virtual void OnGetServerTimeResonse(int err, double serverTime) {}
    // The strangers come as a pointer, so the type allows null, while the friend list below is a
    // reference and can only be empty.
    virtual void OnSocialSearchStrangerResponse(int err, const std::vector<PVP::SocialStranger>* strangers) {}
    virtual void OnSocialGetFriendListResponse(int err, const std::vector<PVP::SocialFriend>& friends) {}
    virtual void OnSocialAddFriendResponse(int err, uint64_t toPlayerId) {}
    virtual void OnSocialAcceptFriendResponse(int err, uint64_t playerId, bool isFriend) {}
    virtual void OnSocialNewFriendNeedDeterminedBroadcast(int err, bool isAll,
                                                          const std::vector<PVP::SocialStranger>& list) {}
    virtual void OnSocialSubmitChallengeResponse(int err) {}
    virtual void OnSocialReceivedChallengeBroadcast(int err, const std::string& key, int lobbyId,
                                                    uint64_t challengerId, const std::string& name,
                                                    const std::string& avatar) {}
    virtual void OnSocialTakeUpChallengeResponse(int err, const std::string& key, bool accepted) {}
    virtual void OnSocialTakeUpChallengeFinishedBroadcast(int err, const std::string& key, int lobbyId,
                                                          uint64_t challengerId, const std::string& name,
                                                          const std::string& avatar) {}
    virtual void OnSocialCancelChallengeResponse(int err) {}
    virtual void OnSocialOtherCancelChallengeBroadcast(int err, const std::string& key, uint64_t challengerId,
                                                       const std::string& name, const std::string& avatar) {}
    virtual void OnSocialGetAppPlayerInfoResponse(int err, const AppPlayerInfo* info) {}
};

}  // namespace PVPSdk
