// What the game server client does with every answer and broadcast: the SDK state each changes
// and the delegate callback each raises.
#include <cstdio>

#include "GameServerClient.h"
#include "MessageId.h"
#include "PVPLogger.h"
#include "PVPProtobuf.pb.h"
#include "PVPProtobuf_Token.pb.h"

namespace PVPSdk::PVP {

namespace {
PVPLogger* logger() {
    return PVPLogger::getInstance();
}

// Returns false when the bytes do not decode as M. The handlers for socket frames stop there as a
// rule: they log, and return before touching any SDK state or calling the delegate. The
// start-connect notice in connection() is the exception.
template <typename M>
bool parseBody(const ProtoEventArgs& ev, M& m) {
    return m.ParseFromArray(ev.body(), ev.bodyLength());
}

// Merges into out: keys already there and not in pairs stay, and when a key comes twice the later
// value wins. With pairs a=1, b=2, a=3 the result is a=3, b=2.
template <typename Pairs>
void takePairs(StringMap& out, const Pairs& pairs) {
    for (const auto& p : pairs) out[p.key()] = p.value();
}
// Appends in the order received and keeps duplicates, unlike takePairs.
template <typename Keys>
void takeKeys(StringList& out, const Keys& keys) {
    for (const auto& k : keys) out.push_back(k);
}

// The updated and deleted entries of an answer: its changes on success, its check lists otherwise.
template <typename Answer>
void takeChanges(NewCustomData& d, int err, const Answer& a) {
    // The result does not record which pair of lists was taken, so whoever reads d also needs err.
    // With err 0, updated holds the values that were changed; with any other code the same field
    // holds check_data.
    if (err == 0) {
        takePairs(d.updated, a.updated_data());
        takeKeys(d.deleted, a.deleted_data());
    } else {
        takePairs(d.updated, a.check_data());
        takeKeys(d.deleted, a.check_data_not_exist());
    }
}
}  // namespace

// Merges the infos into the known players. Objects that already exist are filled in place, so
// pointers to them stay good, and players missing from infos are left as they are. An empty list
// changes nothing.
void GameServerClient::refreshPlayerInfos(
    const google::protobuf::RepeatedPtrField<PVPProtobuf::AppPlayerInfo>& infos) {
    for (const auto& info : infos) {
        // The own player lives in localPlayer and not in playerInfos, so its entry is diverted
        // here. This works only once localPlayer is set, which is why onCheckToken creates it
        // before calling this method.
        if (manager_->localPlayer && manager_->localPlayer->playerId == info.player_id()) {
            manager_->localPlayer->FillAppPlayerInfo(info);
            continue;
        }
        auto it = manager_->playerInfos.find(info.player_id());
        if (it != manager_->playerInfos.end())
            it->second->FillAppPlayerInfo(info);
        else
            manager_->playerInfos[info.player_id()] = AppPlayerInfo::create(info);
    }
}

// Always builds a new Room, even when one is already set, so Room pointers taken earlier do not
// refer to the room made here. onCheckToken avoids that for a room that exists by refilling it in
// place.
void GameServerClient::remakeRoom(const PVPProtobuf::RoomInfo& info) {
    Room* room = Room::Create(info);
    // Linked before the manager gets the room, so the room is never the current one without its
    // client.
    room->client = this;
    manager_->setRoom(room);
}

// Brings the SDK state in line with the server after a token check. A successful body is treated
// as a full picture: a lobby or room it lacks is dropped locally. A failed check, or a success
// without a body, leaves player, lobby and room untouched. The delegate hears of every outcome
// except a body that cannot be parsed.
void GameServerClient::onCheckToken(ProtoEventArgs& ev) {
    const int err = ev.errorCode;
    if (err == 0 && ev.bodyLength() > 0) {
        PVPProtobuf::Socket_CheckToken_Response a;
        if (!parseBody(ev, a)) {
            logger()->addDebugMessage("Failed to parse .");
            // Leaves before SetCheckTokenId, so an unreadable answer does not open the connection
            // for requests.
            return;
        }
        if (a.has_player_info()) {
            // After a reconnect the player object already exists and is refilled, which keeps
            // pointers to it valid; its client was set when it was created.
            if (manager_->localPlayer) {
                manager_->localPlayer->FillAppPlayerInfo(a.player_info());
            } else {
                manager_->localPlayer = LocalAppPlayer::create(a.player_info());
                manager_->localPlayer->client = this;
            }
        }
        if (a.has_lobby_info()) {
            // The lobby is replaced by a new object each time, unlike the player above and the
            // room below, which are updated in place if they exist.
            auto* lobby = new Lobby;
            lobby->autorelease();
            lobby->lobbyId = a.lobby_info().lobby_id();
            lobby->name = a.lobby_info().name();
            lobby->client = this;
            manager_->lobby = lobby;
        } else {
            manager_->dropLobby();
        }
        if (a.has_room_info()) {
            if (manager_->room) {
                manager_->room->RefillRoomInfo(a.room_info());
            } else {
                remakeRoom(a.room_info());
            }
        } else {
            manager_->dropRoom();
        }
        // Has to follow the player_info step: with localPlayer set, the own entry in this list
        // goes to that object instead of becoming a separate one in playerInfos.
        refreshPlayerInfos(a.app_player_infos());
        manager_->isMatching = a.is_matching();
    }
    if (err == 0) {
        // An accepting answer opens this connection for requests, with or without a body.
        logger()->addDebugMessage("SetCheckTokenIdSetCheckTokenId", static_cast<int>(ev.connectionSerial));
        if (agent_) agent_->SetCheckTokenId(ev.connectionSerial);
    }
    // Comes last, so a delegate that sends a request or reads the manager from this callback finds
    // the token id set and the new state in place.
    if (auto* d = delegate()) d->OnConnectedToGameServer(err);
}

// One received frame on its way to the handler of its family. Each handler parses the body it
// needs, changes the SDK objects and raises the delegate's callback.
struct FrameHandlers {
    // The fields below are initialised in declaration order, and m and d are computed from c, err
    // and body from ev. c and ev must therefore stay declared ahead of them; dispatch fills the
    // first three by position.
    GameServerClient& c;
    ProtoEventArgs& ev;
    // May be null; roomMessageDelivered is the one handler that reads it, to get back the request
    // being answered.
    TcpRequestTimeoutChecker* checker;
    // Bound by dereferencing manager_, so the client must have a manager before a frame is
    // dispatched.
    PVPManager& m = *c.manager_;
    // Fetched once per frame and possibly null. Handlers change the SDK state either way and test
    // d only around the callback.
    IPVPDelegate* d = c.delegate();
    int err = ev.errorCode;
    // False for an empty frame. Handlers then skip parsing and pass the delegate default values or
    // a null pointer, depending on the callback.
    bool body = ev.bodyLength() > 0;

    MessageId id() const { return static_cast<MessageId>(ev.messageTypeId); }
    // Returns void so that a handler can log and leave in one statement, as in "return
    // failed(...)".
    static void failed(const char* text) { logger()->addDebugMessage(text); }
    // Gives 0 when there is no local player yet, so callers can use it without a check of their
    // own.
    uint64_t localId() const { return m.localPlayer ? m.localPlayer->playerId : 0; }

    void connection();
    void room();
    void lobby();
    void player();
    void leaderboard();
    void social();
    void challenge();
    void unknown() const;

    void serverTime();
    void roomMessageBroadcast();
    void leaveRoom();
    void otherMemberLeft();
    void memberCustomDataBroadcast();
    void memberCustomDataResponse();
    void roomCustomDataBroadcast();
    void roomCustomDataResponse();
    void otherConnection();
    void roomMessageDelivered();
    void matchAnswer();
    void matchFinished();
    void onlineNumber();
    void playerCustomData();
    void playerInfo();
    void friendList();
    void challengeReceived();
    void challengeTakenUp();
    void challengeRoom();
    void challengeWithdrawn();
    void friendRequests();
};

// Routes in two steps: the family picks a group handler here, and that handler switches on the
// exact message id. A new message needs a place in both, or it ends up in unknown() or is dropped.
void GameServerClient::dispatch(ProtoEventArgs& ev, TcpRequestTimeoutChecker* checker) {
    // Lives on the stack for this one frame and refers to ev and the client, so handlers must
    // finish their work before returning and must not keep a pointer to it.
    FrameHandlers h{*this, ev, checker};
    switch (familyOf(ev.messageTypeId)) {
        case MessageFamily::Connection:
            return h.connection();
        case MessageFamily::Dropped:
            // Frames of this family are ignored without a log line, whereas those of family None
            // are logged by unknown().
            return;
        case MessageFamily::Room:
            return h.room();
        case MessageFamily::Lobby:
            return h.lobby();
        case MessageFamily::Player:
            return h.player();
        case MessageFamily::Leaderboard:
            return h.leaderboard();
        case MessageFamily::Social:
            return h.social();
        case MessageFamily::Challenge:
            return h.challenge();
        case MessageFamily::None:
            return h.unknown();
    }
}

// Reached both for ids without a family and from the default case of each group handler, so an id
// that has a family but no case is logged too.
void FrameHandlers::unknown() const {
    // Large enough for any int: the fixed text takes 27 characters and a 32-bit number at most 11,
    // so 38 plus the terminator.
    char line[64];
    std::snprintf(line, sizeof line, "commandTypeId %d not Handle  ", ev.messageTypeId);
    logger()->addDebugMessage(line);
}

// ---------------------------------------------------------------- connection

void FrameHandlers::connection() {
    switch (id()) {
        case MessageId::CheckTokenResponse:
            return c.onCheckToken(ev);
        case MessageId::ServerTimeResponse:
            return serverTime();
        case MessageId::TransportNetworkError:
            if (d) d->OnGameServerNetworkError();
            return;
        case MessageId::TransportStartConnect: {
            int retry = 0;
            // The retry count is optional. With no body, or one that cannot be parsed, the
            // delegate is still told about the connection attempt, with a count of 0.
            if (body) {
                PVPProtobuf::Socket_StartConnect_Notice n;
                if (parseBody(ev, n)) retry = n.retry_times();
            }
            if (d) d->OnStartConnectToGameServer(retry);
            return;
        }
        case MessageId::TransportConnectionLost:
            if (d) d->OnGameServerConnectionLost();
            return;
        default:
            return unknown();
    }
}

void FrameHandlers::serverTime() {
    // Stays 0 on an error or an empty body, so the delegate should look at the error code before
    // using the time.
    double t = 0;
    if (err == 0 && body) {
        PVPProtobuf::Socket_GetServerTime_Response a;
        if (!parseBody(ev, a))
            return failed("parse protobuf failed PVPProtobuf::Socket_GetServerTime_Response");
        t = a.server_time();
    }
    if (d) d->OnGetServerTimeResonse(err, t);
}

// ---------------------------------------------------------------- room

void FrameHandlers::room() {
    switch (id()) {
        case MessageId::RoomNewMessageBroadcast:
            return roomMessageBroadcast();
        case MessageId::RoomLeaveResponse:
            return leaveRoom();
        case MessageId::RoomOtherMemberLeftBroadcast:
            return otherMemberLeft();
        case MessageId::RoomMemberCustomDataBroadcast:
            return memberCustomDataBroadcast();
        case MessageId::RoomMemberCustomDataResponse:
            return memberCustomDataResponse();
        case MessageId::RoomCustomDataBroadcast:
            return roomCustomDataBroadcast();
        case MessageId::RoomCustomDataResponse:
            return roomCustomDataResponse();
        case MessageId::RoomOtherConnectionLostBroadcast:
        case MessageId::RoomOtherRecoveryBroadcast:
        case MessageId::RoomOtherJitterBroadcast:
            return otherConnection();
        case MessageId::RoomNewMessageResponse:
            return roomMessageDelivered();
        default:
            return unknown();
    }
}

void FrameHandlers::roomMessageBroadcast() {
    // Failed or empty broadcasts are dropped without a callback, so the delegate sees this event
    // only with err 0 and a decoded message.
    if (err != 0 || !body) return;
    PVPProtobuf::Room_NewMessage_Broadcast a;
    if (!parseBody(ev, a)) return failed("parse protobuf failed PVPProtobuf::Room_NewMessage_Broadcast");
    if (d) d->OnRoomNewMessageBroadcast(err, a.from_player_id(), a.custom_command_id(), a.message());
}

void FrameHandlers::leaveRoom() {
    if (err == 0 && body) {
        PVPProtobuf::Room_LeaveRoom_Response a;
        if (!parseBody(ev, a)) return failed("Failed to parse .");
        // The room goes first and the lobby only if the answer names none: lobby_id 0 clears both,
        // while lobby_id 5 clears the room and leaves the current lobby object as it is.
        m.dropRoom();
        if (a.lobby_id() == 0) m.dropLobby();
    }
    if (d) d->OnLeaveRoomResponse(err);
}

void FrameHandlers::otherMemberLeft() {
    uint64_t member = 0;
    if (err == 0 && body) {
        PVPProtobuf::Room_OtherMemberLeaveRoom_Broadcast a;
        if (!parseBody(ev, a)) return failed("Failed to parse .");
        member = a.member_player_id();
        // The room learns of the departure before the delegate does, so the callback runs against
        // the updated room. Without a room only the callback is raised.
        if (m.room) m.room->OnOtherMemberLeave(member);
    }
    if (d) d->OnOtherMemberLeaveRoomBroadcast(err, member);
}

void FrameHandlers::memberCustomDataBroadcast() {
    NewCustomData data;
    if (body) {
        PVPProtobuf::Room_UpdateMemberCustomData_Broadcast a;
        if (!parseBody(ev, a)) return failed("Failed to parse .");
        data.playerId = a.member_player_id();
        data.commandId = a.command_id();
        data.customDataNumber = a.custom_data_number();
        // On an error the ids and the data number are still filled in, but the range and both
        // change lists keep their defaults.
        if (err == 0) {
            data.updateRange = a.update_range();
            takePairs(data.updated, a.updated_data());
            takeKeys(data.deleted, a.deleted_data());
        }
        // Both the room and the member may be absent, for instance when the member is not in the
        // local room; the data then reaches the delegate alone.
        if (m.room)
            if (auto* member = m.room->getMemberInfos(data.playerId)) member->OnUpdateCustomData(data);
    }
    // Null tells the delegate that the frame had no body. Otherwise the pointer is to a local
    // variable and is valid only during the call, so a delegate that needs the data later has to
    // copy it.
    if (d) d->OnRoomMemberCustomDataBroadcast(err, body ? &data : nullptr);
}

void FrameHandlers::memberCustomDataResponse() {
    NewCustomData data;
    if (body) {
        PVPProtobuf::Room_UpdateMemberCustomData_Response a;
        if (!parseBody(ev, a)) return failed("Failed to parse .");
        // The answer concerns the player's own update, so the id is taken from the local player
        // and not from the message, unlike in the broadcast.
        data.playerId = localId();
        data.commandId = a.command_id();
        data.customDataNumber = a.custom_data_number();
        if (err == 0) data.updateRange = a.update_range();
        takeChanges(data, err, a);
        if (m.room)
            if (auto* member = m.room->getMemberInfos(data.playerId)) member->OnUpdateCustomData(data);
    }
    if (d) d->OnUpdateRoomCustomDataResponse(err, body ? &data : nullptr);
}

void FrameHandlers::roomCustomDataBroadcast() {
    // A failed broadcast changes nothing and raises no callback, unlike the member data broadcast,
    // which passes errors on.
    if (err != 0) return;
    NewCustomData data;
    if (body) {
        PVPProtobuf::Room_UpdateRoomCustomData_Broadcast a;
        if (!parseBody(ev, a)) return failed("Failed to parse .");
        data.playerId = a.member_player_id();
        data.commandId = a.command_id();
        data.customDataNumber = a.custom_data_number();
        data.updateRange = a.update_range();
        // The two times are copied only if the server sent them; otherwise NewCustomData keeps its
        // own defaults.
        if (a.has_round_server_time()) data.roundServerTime = a.round_server_time();
        if (a.has_server_time()) data.serverTime = a.server_time();
        takePairs(data.updated, a.updated_data());
        takeKeys(data.deleted, a.deleted_data());
        if (m.room) m.room->OnUpdateCustomData(data);
    }
    // The record is passed even when the body was empty, so here the delegate gets a pointer to
    // default values and never null.
    if (d) d->OnUpdateRoomCustomDataBroadcast(err, &data);
}

void FrameHandlers::roomCustomDataResponse() {
    NewCustomData data;
    if (body) {
        PVPProtobuf::Room_UpdateRoomCustomData_Response a;
        if (!parseBody(ev, a))
            return failed("parse protobuf failed PVPProtobuf::Room_UpdateRoomCustomData_Response");
        data.playerId = localId();
        data.commandId = a.command_id();
        data.customDataNumber = a.custom_data_number();
        if (a.has_round_server_time()) data.roundServerTime = a.round_server_time();
        if (a.has_server_time()) data.serverTime = a.server_time();
        // The range is read only on success, while the command id and data number are copied
        // either way, so that a failed answer can still be matched to its command.
        if (err == 0) data.updateRange = a.update_range();
        takeChanges(data, err, a);
        if (m.room) m.room->OnUpdateCustomData(data);
    }
    if (d) d->OnUpdateRoomCustomDataResponse(err, body ? &data : nullptr);
}

void FrameHandlers::otherConnection() {
    uint64_t member = 0;
    if (err == 0 && body) {
        PVPProtobuf::Connection_OtherConnectionLosed_Broadcast a;  // the three share one layout
        if (!parseBody(ev, a)) return failed("Failed to parse .");
        // Stays 0 on an error or an empty body; the callback is raised all the same.
        member = a.player_id();
    }
    if (!d) return;
    // The ids are compared again because room() sends three of them here. Exactly one of the three
    // tests holds for each frame.
    if (id() == MessageId::RoomOtherConnectionLostBroadcast) d->OnOtherConnectionLosedBroadcast(err, member);
    if (id() == MessageId::RoomOtherRecoveryBroadcast) d->OnOtherConnectingRecoveryBroadcast(err, member);
    if (id() == MessageId::RoomOtherJitterBroadcast) d->OnOtherConnectionJitterBroadcast(err, member);
}

// Rebuilds the delivered message from the request kept by the timeout checker, since nothing is
// read from the answer's body. The sender is the local player.
void FrameHandlers::roomMessageDelivered() {
    RoomNewMessage record;
    bool have = false;
    if (checker && checker->request) {
        // The cast gives null if the stored request is of another type; have then stays false and
        // the delegate receives null in place of a record.
        if (auto* req = dynamic_cast<PVPProtobuf::Room_NewMessage_Request*>(checker->request.get())) {
            record.sender = localId();
            record.customCommandId = req->custom_command_id();
            record.message = req->message();
            have = true;
        }
    }
    if (d) d->OnRoomNewMessageResponse(err, have ? &record : nullptr);
}

// ---------------------------------------------------------------- lobby

void FrameHandlers::lobby() {
    switch (id()) {
        case MessageId::LobbyMatchResponse:
            return matchAnswer();
        case MessageId::LobbyCancelMatchResponse:
            // Only an accepted cancel ends matching; after an error the flag keeps its value, as
            // the search may still be running.
            if (err == 0) m.isMatching = false;
            if (d) d->OnRoomCancelMatchOpponentResonse(err);
            return;
        case MessageId::LobbyMatchFinishedBroadcast:
            return matchFinished();
        case MessageId::LobbyOnlineNumberResponse:
            return onlineNumber();
        default:
            return unknown();
    }
}

// Handles both outcomes of a match request: finished at once, with room and players, or still
// searching, with a preview of opponents. The opponents list is filled only in the second case.
void FrameHandlers::matchAnswer() {
    bool finished = false;
    std::vector<PlayerMiniInfo> opponents;
    // Code 204 is handled like success as far as the body goes. With err 204, lobby_id 7 and
    // is_match_finished false, the lobby gets id 7, the opponents are listed, isMatching becomes
    // true, and the delegate still receives 204.
    if ((err == 0 || err == 204) && body) {
        PVPProtobuf::Lobby_MatchOpponent_Response a;
        if (!parseBody(ev, a))
            return failed("parse protobuf failed PVPProtobuf::Lobby_MatchOpponent_Response");
        // Without a lobby id the current lobby stays as it is. With one, an existing Lobby object
        // is reused and renamed, so pointers to it stay valid.
        if (a.lobby_id() > 0) {
            if (!m.lobby) {
                auto* lobby = new Lobby;
                lobby->autorelease();
                lobby->client = &c;
                m.lobby = lobby;
            }
            m.lobby->lobbyId = a.lobby_id();
            m.lobby->name = a.lobby_name();
        }
        finished = a.is_match_finished();
        if (finished) {
            if (a.has_room_info()) c.remakeRoom(a.room_info());
            c.refreshPlayerInfos(a.app_player_infos());
            m.isMatching = false;
        } else {
            for (const auto& o : a.opponent_mini_info())
                opponents.push_back({o.player_id(), o.name(), o.avatar(), o.level()});
            m.isMatching = true;
        }
    } else if (err > 0 && err != 204) {
        // Reached for positive codes other than 204. For example, 202 drops room and lobby, and
        // 203 only the room. Negative codes, and 0 or 204 without a body, change no state and go
        // straight to the callback.
        m.dropRoom();
        if (err == 202) m.dropLobby();
    }
    if (d) d->OnRoomMatchOpponentResponse(err, finished, opponents);
}

void FrameHandlers::matchFinished() {
    if (err == 0 && body) {
        PVPProtobuf::Lobby_MatchOpponentFinished_Broadcast a;
        if (!parseBody(ev, a))
            return failed("parse protobuf failed PVPProtobuf::Lobby_MatchOpponentFinished_Broadcast");
        c.remakeRoom(a.room_info());
        c.refreshPlayerInfos(a.app_player_infos());
    } else if (err == 203) {
        // Of the error codes only 203 gives up the current room; after others it is kept.
        m.dropRoom();
    }
    // Matching ends here whatever the error code, so a failed match does not leave the flag set. A
    // body that cannot be parsed returns earlier and leaves the flag alone.
    m.isMatching = false;
    if (d) d->OnRoomMatchOpponentFinishedBroadcast(err);
}

void FrameHandlers::onlineNumber() {
    // Holds a counted reference to each lobby until the handler returns, while list carries the
    // plain pointers the callback takes. These lobbies are not stored in the manager, so a
    // delegate that wants one later needs its own reference.
    std::vector<eng::RefPtr<Lobby>> keep;
    std::vector<Lobby*> list;
    if (err == 0 && body) {
        PVPProtobuf::Lobby_GetOnlineNumber_Response a;
        if (!parseBody(ev, a))
            return failed("parse protobuf failed PVPProtobuf::Lobby_GetOnlineNumber_Response");
        for (const auto& l : a.lobbies()) {
            auto* lobby = new Lobby;
            lobby->autorelease();
            lobby->lobbyId = l.lobby_id();
            lobby->name = l.name();
            lobby->onlineNumber = l.number();
            lobby->client = &c;
            keep.emplace_back(lobby);
            list.push_back(lobby);
        }
    }
    if (d) d->OnGetOnlineNumberResponse(err, list);
}

// ---------------------------------------------------------------- own player

void FrameHandlers::player() {
    switch (id()) {
        case MessageId::PlayerCustomDataResponse:
            return playerCustomData();
        case MessageId::PlayerInfoResponse:
            return playerInfo();
        default:
            return unknown();
    }
}

void FrameHandlers::playerCustomData() {
    NewCustomData data;
    if (body) {
        PVPProtobuf::AppPlayer_UpdateCustomData_Response a;
        if (!parseBody(ev, a)) return failed("Failed to parse .");
        // As with the member data answer, the player is the local one, with id 0 if there is none.
        data.playerId = localId();
        data.commandId = a.command_id();
        data.customDataNumber = a.custom_data_number();
        takeChanges(data, err, a);
        if (m.localPlayer) m.localPlayer->OnUpdateCustomData(data);
    }
    if (d) d->OnAppPlayerUpdateCustomDataResponse(err, body ? &data : nullptr);
}

void FrameHandlers::playerInfo() {
    UpdateAppPlayerInfoResult r;
    if (body) {
        PVPProtobuf::AppPlayer_UpdateInfo_Response a;
        if (!parseBody(ev, a)) return failed("Failed to parse .");
        r.commandId = a.command_id();
        r.level = a.level();
        r.score = a.score();
        r.winTimes = a.win_times();
        r.loseTimes = a.lose_times();
        r.number = a.number();
        r.customDataNumber = a.custom_data_number();
        // Follows the same rule as takeChanges, which cannot be used because it fills a
        // NewCustomData and this result is a different type.
        if (err == 0) {
            takePairs(r.updated, a.updated_data());
            takeKeys(r.deleted, a.deleted_data());
        } else {
            takePairs(r.updated, a.check_data());
            takeKeys(r.deleted, a.check_data_not_exist());
        }
        if (m.localPlayer) m.localPlayer->OnUpdateInfo(r);
    }
    if (d) d->OnAppPlayerUpdateInfoResponse(err, body ? &r : nullptr);
}

// ---------------------------------------------------------------- leaderboard

void FrameHandlers::leaderboard() {
    switch (id()) {
        case MessageId::LeaderboardSubmitResponse:
            // The same callback is raised by handleHttp for a score submitted over HTTP, so the
            // delegate cannot tell the two routes apart.
            if (d) d->OnLeaderboardSubmitScoreResponse(err);
            return;
        default:
            return unknown();
    }
}

// ---------------------------------------------------------------- social

void FrameHandlers::social() {
    switch (id()) {
        case MessageId::SocialFriendListResponse:
            return friendList();
        case MessageId::SocialAddFriendResponse: {
            // Declared outside the parse so that an empty body still works: the message keeps its
            // defaults and the delegate gets player id 0 along with err.
            PVPProtobuf::Social_AddFriend_Response a;
            if (body && !parseBody(ev, a)) return failed("Failed to parse .");
            if (d) d->OnSocialAddFriendResponse(err, a.to_player_id());
            return;
        }
        case MessageId::SocialAcceptFriendResponse: {
            PVPProtobuf::Social_AcceptFriend_Response a;
            if (body && !parseBody(ev, a)) return failed("Failed to parse .");
            if (d) d->OnSocialAcceptFriendResponse(err, 0, false);
            return;
        }
        case MessageId::SocialFriendRequestsBroadcast:
            return friendRequests();
        default:
            return unknown();
    }
}

void FrameHandlers::friendList() {
    char line[128];
    std::snprintf(line, sizeof line, "GameServerClient::_RaiseSocialGetFriendListResponse() errorCode:%d",
                  err);
    logger()->addDebugMessage(line);
    std::snprintf(line, sizeof line, "GameServerClient::_RaiseSocialGetFriendListResponse() protoLength: %d",
                  ev.bodyLength());
    logger()->addDebugMessage(line);
    std::vector<SocialFriend> friends;
    if (err == 0 && body) {
        PVPProtobuf::Social_GetFriendList_Response a;
        if (!parseBody(ev, a))
            return failed("GameServerClient::_RaiseSocialGetFriendListResponse() ParseFromIstream is fail");
        logger()->addDebugMessage(
            "GameServerClient::_RaiseSocialGetFriendListResponse() ParseFromIstream is success");
        // The values are matched to SocialFriend by position. The order here must follow the order
        // of its fields; swapping two of one type, such as win_times and lose_times, would compile
        // and mix them up.
        for (const auto& f : a.friends())
            friends.push_back({f.player_id(), f.facebook_uid(), f.name(), f.avatar(), f.source_from(),
                               f.is_installed(), f.player_info_access_token(), f.score(), f.level(),
                               f.win_times(), f.lose_times()});
        std::snprintf(line, sizeof line, "GameServerClient::_RaiseSocialGetFriendListResponse() num:%d",
                      static_cast<int>(friends.size()));
        logger()->addDebugMessage(line);
    }
    if (d) d->OnSocialGetFriendListResponse(err, friends);
}

void FrameHandlers::friendRequests() {
    PVPProtobuf::Social_NewFriendNeedDeleterminied_Broadcast a;
    if (body && !parseBody(ev, a))
        return failed("Failed to parse . Social_NewFriendNeedDeleterminied_Broadcast");
    std::vector<SocialStranger> list;
    // An empty body leaves the message at its defaults, so the loop adds nothing and the delegate
    // gets an empty list.
    for (const auto& s : a.list()) list.push_back({s.player_id(), s.name(), s.avatar()});
    if (d) d->OnSocialNewFriendNeedDeterminedBroadcast(err, a.is_all(), list);
}

// ---------------------------------------------------------------- challenge

void FrameHandlers::challenge() {
    switch (id()) {
        case MessageId::ChallengeSubmitResponse:
            if (d) d->OnSocialSubmitChallengeResponse(err);
            return;
        case MessageId::ChallengeReceivedBroadcast:
            return challengeReceived();
        case MessageId::ChallengeTakeUpResponse:
            return challengeTakenUp();
        case MessageId::ChallengeTakeUpFinishedBroadcast:
            return challengeRoom();
        case MessageId::ChallengeCancelResponse:
            if (d) d->OnSocialCancelChallengeResponse(err);
            return;
        case MessageId::ChallengeWithdrawnBroadcast:
            return challengeWithdrawn();
        default:
            return unknown();
    }
}

void FrameHandlers::challengeReceived() {
    // The fields are passed to the delegate even on an error or an empty body, where any that were
    // not sent have their protobuf defaults: empty strings and zeros.
    PVPProtobuf::Social_ReceivedChallenge_Broadcast a;
    if (body && !parseBody(ev, a)) return failed("Failed to parse . Social_ReceivedChallenge_Broadcast");
    if (d)
        d->OnSocialReceivedChallengeBroadcast(err, a.key(), a.lobby_id(), a.challenge_player_id(),
                                              a.challenge_name(), a.challenge_avatar());
}

void FrameHandlers::challengeTakenUp() {
    PVPProtobuf::Social_TakeUpChallenge_Response a;
    if (body && !parseBody(ev, a)) return failed("Failed to parse . Social_TakeUpChallenge_Response");
    if (d) d->OnSocialTakeUpChallengeResponse(err, a.key(), a.is_takeuped());
}

void FrameHandlers::challengeRoom() {
    PVPProtobuf::Social_TakeUpChallengeFinished_Broadcast a;
    if (body && !parseBody(ev, a))
        return failed("Failed to parse . Social_TakeUpChallengeFinished_Broadcast");
    // The room is replaced only if the broadcast succeeded and carries one. In any other case the
    // current room stays, and the delegate is still told, with the challenge's details.
    if (err == 0 && a.has_room_info()) {
        c.remakeRoom(a.room_info());
        c.refreshPlayerInfos(a.app_player_infos());
    }
    if (d)
        d->OnSocialTakeUpChallengeFinishedBroadcast(err, a.key(), a.lobby_id(), a.challenge_player_id(),
                                                    a.challenge_name(), a.challenge_avatar());
}

void FrameHandlers::challengeWithdrawn() {
    PVPProtobuf::Social_OtherCancelChallenge_Broadcast a;
    if (body && !parseBody(ev, a)) return failed("Falied to parse . Social_OtherCancelChallenge_Broadcast");
    if (d)
        d->OnSocialOtherCancelChallengeBroadcast(err, a.key(), a.challenge_player_id(), a.challenge_name(),
                                                 a.challenge_avatar());
}

// Handles answers to HTTP requests, which arrive as message objects already decoded, so there is
// no parsing here. Each case casts the message to the type it expects; the cast gives null both
// for a missing message and for one of another type, so a single test of the pointer covers both.
void GameServerClient::handleHttp(HttpProtoEventArgs& ev) {
    const int err = ev.errorCode;
    IPVPDelegate* d = delegate();
    switch (ev.kind) {
        case NetworkMsgType_LoginOrRegister:
            // The message is only lent: ev keeps ownership, so the login handlers must not delete
            // it.
            onLoginAnswer(err, ev.message.get());
            return;
        case NetworkMsgType_AutoLogin:
            onAutoLoginAnswer(err, ev.message.get());
            return;
        case NetworkMsgType_UserUpdateInfo: {
            StringMap values;
            auto* a = dynamic_cast<PVPProtobuf_Token::User_UpdateInfo_Response*>(ev.message.get());
            // The key is added only if the server sent a country code. On an error or without one
            // the delegate gets an empty map.
            if (err == 0 && a && a->has_country_code()) values["country_code"] = a->country_code();
            if (d) d->OnPlayerUpdateCommonInfoResponse(err, values);
            return;
        }
        case NetworkMsgType_LeaderboardGetList: {
            auto* a = dynamic_cast<PVPProtobuf_Token::Leaderboard_GetList_Response*>(ev.message.get());
            LeaderboardData data;
            if (err == 0 && a) {
                data.id = a->meta().id();
                data.spatialDimension = a->meta().spatial_dimension();
                data.timeDimension = a->meta().time_dimension();
                // Filled by position like the friend list, so the order must match the fields of
                // the member type, with the access token last.
                for (const auto& m : a->member_infos())
                    data.members.push_back({m.player_id(), m.name(), m.avatar(), m.score(), m.country_code(),
                                            m.level(), m.win_times(), m.lose_times(), m.order(),
                                            m.player_info_access_token()});
                data.remainingTime = a->remaining_time();
                data.offset = a->offset();
                data.nextOffset = a->next_offset();
                data.leagueId = a->league_id();
            }
            // The condition reads as (err == 0 && a), so the delegate gets null unless there is
            // usable data. The pointer is to a local and ends with the call.
            if (d) d->OnLeaderboardGetListResponse(err, err == 0 && a ? &data : nullptr);
            return;
        }
        case NetworkMsgType_LeaderboardSubmitScore:
            if (d) d->OnLeaderboardSubmitScoreResponse(err);
            return;
        case NetworkMsgType_SocialSearchStranger: {
            auto* a = dynamic_cast<PVPProtobuf_Token::Social_SearchStranger_Response*>(ev.message.get());
            std::vector<SocialStranger> list;
            if (err == 0 && a)
                for (const auto& s : a->strangers()) list.push_back({s.player_id(), s.name(), s.avatar()});
            // Null and empty mean different things: a search that succeeds with no hits passes a
            // pointer to an empty list, and a failed one passes null.
            if (d) d->OnSocialSearchStrangerResponse(err, err == 0 && a ? &list : nullptr);
            return;
        }
        case NetworkMsgType_SocialGetAppInfo: {
            auto* a = dynamic_cast<PVPProtobuf_Token::Social_GetAppInfo_Response*>(ev.message.get());
            // Holds the new info object during the callback and is empty on failure, in which case
            // the delegate receives null.
            eng::RefPtr<AppPlayerInfo> info;
            if (err == 0 && a) info = AppPlayerInfo::create(a->app_player_infos());
            if (d) d->OnSocialGetAppPlayerInfoResponse(err, info.get());
            return;
        }
        default:
            // Other kinds are ignored without a log line or a callback.
            return;
    }
}

}  // namespace PVPSdk::PVP
