#pragma once
// The message type ids of the game server's TCP protocol: every id the client sends, dispatches
// or names, and the family whose handler takes a received one. The reference game server uses the
// same names, so the two ends read from one table.
#include <cstdint>

namespace PVPSdk::PVP {

enum class MessageId : int32_t {
    // Connection
    CheckTokenRequest = 1,  // sent by the transport right after each connect
    CheckTokenResponse = 2,
    Heartbeat = 3,
    ServerTimeRequest = 4,
    ServerTimeResponse = 5,
    // Server notices the client accepts and drops unread (11 without a log line).
    Unread11 = 11,
    Unread119 = 119,
    Unread150 = 150,
    Unread304 = 304,
    // Room
    RoomNewMessageRequest = 107,
    RoomNewMessageBroadcast = 108,
    RoomNewMessageAwaited = 110,  // the answer type a sent room message is recorded under
    RoomLeaveRequest = 123,
    RoomLeaveResponse = 124,
    RoomOtherMemberLeftBroadcast = 125,
    RoomMemberCustomDataBroadcast = 131,
    RoomMemberCustomDataResponse = 132,
    RoomCustomDataRequest = 133,
    RoomCustomDataBroadcast = 134,
    RoomCustomDataResponse = 135,
    RoomOtherConnectionLostBroadcast = 140,
    RoomNewMessageResponse = 149,
    RoomOtherRecoveryBroadcast = 151,
    RoomOtherJitterBroadcast = 152,
    // Lobby
    LobbyMatchRequest = 138,
    LobbyMatchResponse = 139,
    LobbyCancelMatchRequest = 144,
    LobbyCancelMatchResponse = 145,
    LobbyMatchFinishedBroadcast = 148,
    LobbyAwaited202 = 202,  // named only in the list of awaited answers
    LobbyAwaited204 = 204,  // named only in the list of awaited answers
    LobbyOnlineNumberRequest = 205,
    LobbyOnlineNumberResponse = 206,
    // Own player
    PlayerCustomDataRequest = 301,
    PlayerCustomDataResponse = 302,
    PlayerInfoRequest = 305,
    PlayerInfoResponse = 306,
    // Leaderboard
    LeaderboardListAwaited = 402,  // named only in the list of awaited answers
    LeaderboardSubmitRequest = 403,
    LeaderboardSubmitResponse = 404,
    // Social: friends
    SocialFriendListRequest = 501,
    SocialFriendListResponse = 502,
    SocialAddFriendRequest = 511,
    SocialAddFriendResponse = 512,
    SocialAcceptFriendRequest = 513,
    SocialAcceptFriendResponse = 514,
    SocialFriendRequestsRequest = 517,
    SocialFriendRequestsBroadcast = 518,
    // Challenge
    ChallengeSubmitRequest = 503,
    ChallengeSubmitResponse = 504,
    ChallengeReceivedBroadcast = 505,
    ChallengeTakeUpRequest = 506,
    ChallengeTakeUpResponse = 507,
    ChallengeTakeUpFinishedBroadcast = 508,
    ChallengeCancelRequest = 509,
    ChallengeCancelResponse = 510,
    ChallengeWithdrawnBroadcast = 519,
    // Events the transport makes itself and hands over like received frames.
    TransportNetworkError = 90001,  // connecting failed three times in a row
    TransportStartConnect = 90002,  // a connect attempt starts (body: Socket_StartConnect_Notice)
    TransportConnectionLost = 90003,
};

constexpr int32_t toInt(MessageId id) {
    return static_cast<int32_t>(id);
}

// Whose handler takes a received id. `None` for ids the client only sends or only awaits, and for
// ids it does not know: a frame of such an id is logged and dropped.
enum class MessageFamily { None, Connection, Dropped, Room, Lobby, Player, Leaderboard, Social, Challenge };

constexpr MessageFamily familyOf(int32_t id) {
    switch (static_cast<MessageId>(id)) {
        case MessageId::CheckTokenResponse:
        case MessageId::ServerTimeResponse:
        case MessageId::TransportNetworkError:
        case MessageId::TransportStartConnect:
        case MessageId::TransportConnectionLost:
            return MessageFamily::Connection;
        case MessageId::Unread11:
        case MessageId::Unread119:
        case MessageId::Unread150:
        case MessageId::Unread304:
            return MessageFamily::Dropped;
        case MessageId::RoomNewMessageBroadcast:
        case MessageId::RoomLeaveResponse:
        case MessageId::RoomOtherMemberLeftBroadcast:
        case MessageId::RoomMemberCustomDataBroadcast:
        case MessageId::RoomMemberCustomDataResponse:
        case MessageId::RoomCustomDataBroadcast:
        case MessageId::RoomCustomDataResponse:
        case MessageId::RoomOtherConnectionLostBroadcast:
        case MessageId::RoomNewMessageResponse:
        case MessageId::RoomOtherRecoveryBroadcast:
        case MessageId::RoomOtherJitterBroadcast:
            return MessageFamily::Room;
        case MessageId::LobbyMatchResponse:
        case MessageId::LobbyCancelMatchResponse:
        case MessageId::LobbyMatchFinishedBroadcast:
        case MessageId::LobbyOnlineNumberResponse:
            return MessageFamily::Lobby;
        case MessageId::PlayerCustomDataResponse:
        case MessageId::PlayerInfoResponse:
            return MessageFamily::Player;
        case MessageId::LeaderboardSubmitResponse:
            return MessageFamily::Leaderboard;
        case MessageId::SocialFriendListResponse:
        case MessageId::SocialAddFriendResponse:
        case MessageId::SocialAcceptFriendResponse:
        case MessageId::SocialFriendRequestsBroadcast:
            return MessageFamily::Social;
        case MessageId::ChallengeSubmitResponse:
        case MessageId::ChallengeReceivedBroadcast:
        case MessageId::ChallengeTakeUpResponse:
        case MessageId::ChallengeTakeUpFinishedBroadcast:
        case MessageId::ChallengeCancelResponse:
        case MessageId::ChallengeWithdrawnBroadcast:
            return MessageFamily::Challenge;
        default:
            return MessageFamily::None;
    }
}

}  // namespace PVPSdk::PVP
