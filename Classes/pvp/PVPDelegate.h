/*
 * Declares the game's listener for the SDK, overriding the callbacks it wants to hear about.
 * GameServerClient calls it after its own state has been brought up to date, so a callback can
 * read the manager's player directly.
 */
#pragma once
// The game's delegate of the SDK: logs what arrives and, once the game server accepts the login
// token, posts "msgGuestConnectGameServerSuc" on the event bus.
#include "IPVPDelegate.h"

// Holds no data of its own, so one object can serve across repeated logins and reconnections.
class PVPDelegate : public PVPSdk::IPVPDelegate {
public:
    void OnAutoLoginResponse(int err) override;
    // An error here still comes with the manager's former player if there was one, marked as not
    // signed in.
    void OnLoginOrRegisterResponse(int err) override;
    void OnStartConnectToGameServer(int retryTimes) override;
    // The one callback that posts the notification, and it does so for err 0.
    void OnConnectedToGameServer(int err) override;
    void OnGameServerConnectionLost() override;
    // data may be null, for which the method logs the error code and returns.
    void OnLeaderboardGetListResponse(int err, const PVPSdk::PVP::LeaderboardData* data) override;
    void OnOtherMemberLeaveRoomBroadcast(int err, uint64_t playerId) override;
    // The spelling has to match the base class: with override, changing the name here alone would
    // not compile.
    void OnRoomCancelMatchOpponentResonse(int err) override;
    void OnRoomNewMessageResponse(int err, const PVPSdk::PVP::RoomNewMessage* message) override;
    void OnLeaveRoomResponse(int err) override;
    void OnLeaderboardSubmitScoreHttpResponse(int err) override;
    void OnGetServerTimeResonse(int err, double t) override;
    void OnGetOnlineNumberResponse(int err, const std::vector<PVPSdk::Lobby*>& lobbies) override;
    void OnAppPlayerUpdateInfoResponse(int err,
                                       const PVPSdk::PVP::UpdateAppPlayerInfoResult* result) override;
    void OnSocialAcceptFriendResponse(int err, uint64_t playerId, bool isFriend) override;
    void OnSocialSubmitChallengeResponse(int err) override;
    void OnSocialTakeUpChallengeResponse(int err, const std::string& key, bool accepted) override;
    void OnSocialTakeUpChallengeFinishedBroadcast(int err, const std::string& key, int lobbyId,
                                                  uint64_t challengerId, const std::string& name,
                                                  const std::string& avatar) override;
    void OnSocialCancelChallengeResponse(int err) override;
    void OnSocialGetAppPlayerInfoResponse(int err, const PVPSdk::AppPlayerInfo* info) override;
};
