// What the game server client does with every answer and broadcast: the SDK state each changes
// and the delegate callback each raises.
#include <cstdio>

#include "GameServerClient.h"
#include "PVPLogger.h"
#include "PVPProtobuf.pb.h"
#include "PVPProtobuf_Token.pb.h"

namespace PVPSdk::PVP {

namespace {
PVPLogger* logger() {
    return PVPLogger::getInstance();
}

// Parses the whole body into m and returns false when it is malformed. Callers must test the
// result before reading fields, because a failed parse can leave m partly filled.
template <typename M>
bool parseBody(const ProtoEventArgs& ev, M& m) {
    return m.ParseFromArray(ev.body(), ev.bodyLength());
}

// Copies into out without clearing it. Entries already there stay, and a repeated key keeps its
// last value: "a"=1 followed by "a"=2 leaves "a"=2.
template <typename Pairs>
void takePairs(StringMap& out, const Pairs& pairs) {
    for (const auto& p : pairs) out[p.key()] = p.value();
}
// Appends to out in arrival order. Duplicates are kept and nothing already in out is removed.
template <typename Keys>
void takeKeys(StringList& out, const Keys& keys) {
    for (const auto& k : keys) out.push_back(k);
}

// The updated and deleted entries of an answer: its changes on success, its check lists otherwise.
template <typename Answer>
void takeChanges(NewCustomData& d, int err, const Answer& a) {
    // Both branches write the same two fields, so d does not show which meaning it carries.
    // Whoever reads updated and deleted has to look at err as well: with err 0 they are changes,
    // otherwise they are the entries of the check that did not pass.
    if (err == 0) {
        takePairs(d.updated, a.updated_data());
        takeKeys(d.deleted, a.deleted_data());
    } else {
        takePairs(d.updated, a.check_data());
        takeKeys(d.deleted, a.check_data_not_exist());
    }
}
}  // namespace

// Merges a list of players into the manager. Known players are refilled in place, so pointers to
// their objects stay good, and unknown ones are created. Players missing from the list are left as
// they are. The local player is matched first and skips the map, which keeps a second copy of it
// out of playerInfos.
void GameServerClient::refreshPlayerInfos(
    const google::protobuf::RepeatedPtrField<PVPProtobuf::AppPlayerInfo>& infos) {
    for (const auto& info : infos) {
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

// Builds a new Room from the answer and hands it to the manager, even if a room already exists.
// The client is set first, so the room can reach this client as soon as the manager has it.
void GameServerClient::remakeRoom(const PVPProtobuf::RoomInfo& info) {
    Room* room = Room::Create(info);
    room->client = this;
    manager_->setRoom(room);
}

// Handles the answer to the token check in a fixed order: restore player, lobby and room from the
// body, open the connection for requests, then tell the delegate. The callback therefore sees the
// restored state and may send requests straight away. On an error the state stays untouched and
// the delegate just gets the code.
void GameServerClient::onCheckToken(ProtoEventArgs& ev) {
    const int err = ev.errorCode;
    if (err == 0 && ev.bodyLength() > 0) {
        PVPProtobuf::Socket_CheckToken_Response a;
        // A body that cannot be parsed ends the handling here: the connection is not opened for
        // requests and the delegate is not called.
        if (!parseBody(ev, a)) {
            logger()->addDebugMessage("Failed to parse .");
            return;
        }
        // The local player must be in place before refreshPlayerInfos runs further down. That
        // method recognises the local player by comparing ids with this object; without it, the
        // player's own entry would go into playerInfos like a stranger's.
        if (a.has_player_info()) {
            if (manager_->localPlayer) {
                manager_->localPlayer->FillAppPlayerInfo(a.player_info());
            } else {
                manager_->localPlayer = LocalAppPlayer::create(a.player_info());
                manager_->localPlayer->client = this;
            }
        }
        // Lobby and room are treated as a full snapshot. If the answer leaves one out, the player
        // is no longer in it and the local copy is dropped, so a player who reconnects after the
        // room has closed does not keep a stale one.
        if (a.has_lobby_info()) {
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
            // An existing room is refilled, not replaced, so code holding the Room object keeps
            // the same one across a reconnect. The match handlers differ: they call remakeRoom and
            // swap the object.
            if (manager_->room) {
                manager_->room->RefillRoomInfo(a.room_info());
            } else {
                remakeRoom(a.room_info());
            }
        } else {
            manager_->dropRoom();
        }
        refreshPlayerInfos(a.app_player_infos());
        manager_->isMatching = a.is_matching();
    }
    if (err == 0) {
        // An accepting answer opens this connection for requests, with or without a body.
        logger()->addDebugMessage("SetCheckTokenIdSetCheckTokenId", static_cast<int>(ev.connectionSerial));
        // The serial comes from the event, so it names the connection that carried this answer,
        // not whichever one happens to be current. The null test covers an event handled while
        // there is no agent.
        if (agent_) agent_->SetCheckTokenId(ev.connectionSerial);
    }
    if (auto* d = delegate()) d->OnConnectedToGameServer(err);
}

// Handles one answer, broadcast or local transport event, chosen by messageTypeId. Handlers that
// keep SDK state update it before raising the callback, so the delegate reads the new state, and
// they do so even when no delegate is set. The checker is the record of the awaited request and
// may be null; case 149 is its one user.
void GameServerClient::dispatch(ProtoEventArgs& ev, TcpRequestTimeoutChecker* checker) {
    const int err = ev.errorCode;
    const bool body = ev.bodyLength() > 0;
    IPVPDelegate* d = delegate();
    // Logs and returns nothing, so "return failed(...)" leaves dispatch in one statement. A
    // handler that uses it raises no callback for that event.
    auto failed = [](const char* text) { logger()->addDebugMessage(text); };
    switch (ev.messageTypeId) {
        case 2:
            onCheckToken(ev);
            return;
        case kEventNetworkError:
            if (d) d->OnGameServerNetworkError();
            return;
        // The retry count falls back to 0 when the body is missing or does not parse. Unlike the
        // server answers below, a parse failure here still raises the callback.
        case kEventStartConnect: {
            int retry = 0;
            if (body) {
                PVPProtobuf::Socket_StartConnect_Notice n;
                if (parseBody(ev, n)) retry = n.retry_times();
            }
            if (d) d->OnStartConnectToGameServer(retry);
            return;
        }
        case kEventConnectionLost:
            if (d) d->OnGameServerConnectionLost();
            return;
        // These four ids are accepted without any action. Without the labels they would reach the
        // default branch and be logged as not handled.
        case 11:
        case 119:
        case 150:
        case 304:
            return;
        // The time stays 0 on an error or an empty body, so the delegate has to check err before
        // using it.
        case 5: {
            double t = 0;
            if (err == 0 && body) {
                PVPProtobuf::Socket_GetServerTime_Response a;
                if (!parseBody(ev, a))
                    return failed("parse protobuf failed PVPProtobuf::Socket_GetServerTime_Response");
                t = a.server_time();
            }
            if (d) d->OnGetServerTimeResonse(err, t);
            return;
        }
        // A broadcast with an error or without a body is dropped silently, so the err passed to
        // this callback is 0.
        case 108: {
            if (err != 0 || !body) return;
            PVPProtobuf::Room_NewMessage_Broadcast a;
            if (!parseBody(ev, a))
                return failed("parse protobuf failed PVPProtobuf::Room_NewMessage_Broadcast");
            if (d) d->OnRoomNewMessageBroadcast(err, a.from_player_id(), a.custom_command_id(), a.message());
            return;
        }
        // Leaving the room does not have to mean leaving the lobby. The lobby goes too when the
        // answer gives lobby id 0; with lobby id 7, for example, the room is dropped and the lobby
        // stays. On an error, or without a body, both are kept.
        case 124: {
            if (err == 0 && body) {
                PVPProtobuf::Room_LeaveRoom_Response a;
                if (!parseBody(ev, a)) return failed("Failed to parse .");
                manager_->dropRoom();
                if (a.lobby_id() == 0) manager_->dropLobby();
            }
            if (d) d->OnLeaveRoomResponse(err);
            return;
        }
        // The room hears of the departure before the delegate does, so the callback can read the
        // updated room. On an error the id passed on is 0.
        case 125: {
            uint64_t id = 0;
            if (err == 0 && body) {
                PVPProtobuf::Room_OtherMemberLeaveRoom_Broadcast a;
                if (!parseBody(ev, a)) return failed("Failed to parse .");
                id = a.member_player_id();
                if (manager_->room) manager_->room->OnOtherMemberLeave(id);
            }
            if (d) d->OnOtherMemberLeaveRoomBroadcast(err, id);
            return;
        }
        // Another member's data changed. The ids and the data number are taken even on an error,
        // but the changes are copied just on success. The delegate gets null when there was no
        // body; otherwise it gets a pointer to a local object, which is valid during the callback
        // and must be copied to be kept.
        case 131: {
            NewCustomData data;
            if (body) {
                PVPProtobuf::Room_UpdateMemberCustomData_Broadcast a;
                if (!parseBody(ev, a)) return failed("Failed to parse .");
                data.playerId = a.member_player_id();
                data.commandId = a.command_id();
                data.customDataNumber = a.custom_data_number();
                if (err == 0) {
                    data.updateRange = a.update_range();
                    takePairs(data.updated, a.updated_data());
                    takeKeys(data.deleted, a.deleted_data());
                }
                if (manager_->room)
                    if (auto* m = manager_->room->getMemberInfos(data.playerId)) m->OnUpdateCustomData(data);
            }
            if (d) d->OnRoomMemberCustomDataBroadcast(err, body ? &data : nullptr);
            return;
        }
        // This answer is to our own update, so the player id is filled in from the local player,
        // or 0 if there is none. That id then selects the room member to update.
        case 132: {
            NewCustomData data;
            if (body) {
                PVPProtobuf::Room_UpdateMemberCustomData_Response a;
                if (!parseBody(ev, a)) return failed("Failed to parse .");
                data.playerId = manager_->localPlayer ? manager_->localPlayer->playerId : 0;
                data.commandId = a.command_id();
                data.customDataNumber = a.custom_data_number();
                if (err == 0) data.updateRange = a.update_range();
                takeChanges(data, err, a);
                if (manager_->room)
                    if (auto* m = manager_->room->getMemberInfos(data.playerId)) m->OnUpdateCustomData(data);
            }
            if (d) d->OnUpdateRoomCustomDataResponse(err, body ? &data : nullptr);
            return;
        }
        // Errors are dropped without a callback. Past that check the delegate gets a non-null
        // pointer even for an empty body, with the fields at their defaults; the neighbouring
        // cases pass null instead.
        case 134: {
            if (err != 0) return;
            NewCustomData data;
            if (body) {
                PVPProtobuf::Room_UpdateRoomCustomData_Broadcast a;
                if (!parseBody(ev, a)) return failed("Failed to parse .");
                data.playerId = a.member_player_id();
                data.commandId = a.command_id();
                data.customDataNumber = a.custom_data_number();
                data.updateRange = a.update_range();
                // Both times are copied only when the server sent them. Otherwise the field keeps
                // the default of NewCustomData and is not overwritten by protobuf's zero for an
                // unset field.
                if (a.has_round_server_time()) data.roundServerTime = a.round_server_time();
                if (a.has_server_time()) data.serverTime = a.server_time();
                takePairs(data.updated, a.updated_data());
                takeKeys(data.deleted, a.deleted_data());
                if (manager_->room) manager_->room->OnUpdateCustomData(data);
            }
            if (d) d->OnUpdateRoomCustomDataBroadcast(err, &data);
            return;
        }
        // Raises the same callback as case 132, but updates the room's own data instead of a
        // member's. After a failure the data holds the check lists, as takeChanges fills them.
        case 135: {
            NewCustomData data;
            if (body) {
                PVPProtobuf::Room_UpdateRoomCustomData_Response a;
                if (!parseBody(ev, a))
                    return failed("parse protobuf failed PVPProtobuf::Room_UpdateRoomCustomData_Response");
                data.playerId = manager_->localPlayer ? manager_->localPlayer->playerId : 0;
                data.commandId = a.command_id();
                data.customDataNumber = a.custom_data_number();
                if (a.has_round_server_time()) data.roundServerTime = a.round_server_time();
                if (a.has_server_time()) data.serverTime = a.server_time();
                if (err == 0) data.updateRange = a.update_range();
                takeChanges(data, err, a);
                if (manager_->room) manager_->room->OnUpdateCustomData(data);
            }
            if (d) d->OnUpdateRoomCustomDataResponse(err, body ? &data : nullptr);
            return;
        }
        // Code 204 is handled like success. For example, err 204 with a body whose
        // is_match_finished is false fills the opponents, sets isMatching and reaches the delegate
        // as 204 with finished false. Other positive codes drop the room, and 202 drops the lobby
        // as well. Negative codes change no state.
        case 139: {
            bool finished = false;
            std::vector<PlayerMiniInfo> opponents;
            if ((err == 0 || err == 204) && body) {
                PVPProtobuf::Lobby_MatchOpponent_Response a;
                if (!parseBody(ev, a))
                    return failed("parse protobuf failed PVPProtobuf::Lobby_MatchOpponent_Response");
                // A lobby id of 0 leaves the current lobby alone. Otherwise the existing object is
                // updated in place, and a new one is made if there is none.
                if (a.lobby_id() > 0) {
                    if (!manager_->lobby) {
                        auto* lobby = new Lobby;
                        lobby->autorelease();
                        lobby->client = this;
                        manager_->lobby = lobby;
                    }
                    manager_->lobby->lobbyId = a.lobby_id();
                    manager_->lobby->name = a.lobby_name();
                }
                finished = a.is_match_finished();
                // The opponents list is filled just while matching goes on. Once it has finished,
                // the list is empty and the players are found through the room and the manager's
                // player infos.
                if (finished) {
                    if (a.has_room_info()) remakeRoom(a.room_info());
                    refreshPlayerInfos(a.app_player_infos());
                    manager_->isMatching = false;
                } else {
                    for (const auto& o : a.opponent_mini_info())
                        opponents.push_back({o.player_id(), o.name(), o.avatar(), o.level()});
                    manager_->isMatching = true;
                }
            } else if (err > 0 && err != 204) {
                manager_->dropRoom();
                if (err == 202) manager_->dropLobby();
            }
            if (d) d->OnRoomMatchOpponentResponse(err, finished, opponents);
            return;
        }
        case 140:
        case 151:
        case 152: {
            // The id stays 0 on an error or an empty body. These three events change no SDK state;
            // the type id decides which single callback is raised.
            uint64_t id = 0;
            if (err == 0 && body) {
                PVPProtobuf::Connection_OtherConnectionLosed_Broadcast a;  // the three share one layout
                if (!parseBody(ev, a)) return failed("Failed to parse .");
                id = a.player_id();
            }
            if (!d) return;
            if (ev.messageTypeId == 140) d->OnOtherConnectionLosedBroadcast(err, id);
            if (ev.messageTypeId == 151) d->OnOtherConnectingRecoveryBroadcast(err, id);
            if (ev.messageTypeId == 152) d->OnOtherConnectionJitterBroadcast(err, id);
            return;
        }
        // A failed cancel leaves isMatching as it was, since the search may still be running on
        // the server.
        case 145:
            if (err == 0) manager_->isMatching = false;
            if (d) d->OnRoomCancelMatchOpponentResonse(err);
            return;
        // Ends the matching whatever the code, unless the body fails to parse. Success replaces
        // the room, 203 drops it, and other errors leave it as it is.
        case 148: {
            if (err == 0 && body) {
                PVPProtobuf::Lobby_MatchOpponentFinished_Broadcast a;
                if (!parseBody(ev, a))
                    return failed("parse protobuf failed PVPProtobuf::Lobby_MatchOpponentFinished_Broadcast");
                remakeRoom(a.room_info());
                refreshPlayerInfos(a.app_player_infos());
            } else if (err == 203) {
                manager_->dropRoom();
            }
            manager_->isMatching = false;
            if (d) d->OnRoomMatchOpponentFinishedBroadcast(err);
            return;
        }
        // The record of the sent message is rebuilt from the request kept in the checker, not from
        // the answer. If no request was kept, or it is of another type, the delegate gets null.
        // The record is local, so it must be copied to outlive the callback.
        case 149: {
            RoomNewMessage record;
            bool have = false;
            if (checker && checker->request) {
                if (auto* req = dynamic_cast<PVPProtobuf::Room_NewMessage_Request*>(checker->request.get())) {
                    record.sender = manager_->localPlayer ? manager_->localPlayer->playerId : 0;
                    record.customCommandId = req->custom_command_id();
                    record.message = req->message();
                    have = true;
                }
            }
            if (d) d->OnRoomNewMessageResponse(err, have ? &record : nullptr);
            return;
        }
        case 206: {
            // keep holds a reference to each lobby while the callback runs, and list carries the
            // raw pointers the delegate expects. A delegate that wants a lobby for longer must
            // retain it. These lobbies do not touch the manager's current one.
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
                    lobby->client = this;
                    keep.emplace_back(lobby);
                    list.push_back(lobby);
                }
            }
            if (d) d->OnGetOnlineNumberResponse(err, list);
            return;
        }
        case 302: {
            NewCustomData data;
            if (body) {
                PVPProtobuf::AppPlayer_UpdateCustomData_Response a;
                if (!parseBody(ev, a)) return failed("Failed to parse .");
                data.playerId = manager_->localPlayer ? manager_->localPlayer->playerId : 0;
                data.commandId = a.command_id();
                data.customDataNumber = a.custom_data_number();
                takeChanges(data, err, a);
                if (manager_->localPlayer) manager_->localPlayer->OnUpdateCustomData(data);
            }
            if (d) d->OnAppPlayerUpdateCustomDataResponse(err, body ? &data : nullptr);
            return;
        }
        // The level, score and counters are taken whatever err is. The branch on err follows the
        // same rule as takeChanges, written out here because the result is a different type. The
        // local player is updated before the callback.
        case 306: {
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
                if (err == 0) {
                    takePairs(r.updated, a.updated_data());
                    takeKeys(r.deleted, a.deleted_data());
                } else {
                    takePairs(r.updated, a.check_data());
                    takeKeys(r.deleted, a.check_data_not_exist());
                }
                if (manager_->localPlayer) manager_->localPlayer->OnUpdateInfo(r);
            }
            if (d) d->OnAppPlayerUpdateInfoResponse(err, body ? &r : nullptr);
            return;
        }
        case 404:
            if (d) d->OnLeaderboardSubmitScoreResponse(err);
            return;
        case 502: {
            char line[128];
            std::snprintf(line, sizeof line,
                          "GameServerClient::_RaiseSocialGetFriendListResponse() errorCode:%d", err);
            logger()->addDebugMessage(line);
            std::snprintf(line, sizeof line,
                          "GameServerClient::_RaiseSocialGetFriendListResponse() protoLength: %d",
                          ev.bodyLength());
            logger()->addDebugMessage(line);
            std::vector<SocialFriend> friends;
            if (err == 0 && body) {
                PVPProtobuf::Social_GetFriendList_Response a;
                if (!parseBody(ev, a)) {
                    logger()->addDebugMessage(
                        "GameServerClient::_RaiseSocialGetFriendListResponse() ParseFromIstream is fail");
                    return;
                }
                logger()->addDebugMessage(
                    "GameServerClient::_RaiseSocialGetFriendListResponse() ParseFromIstream is success");
                // The values fill SocialFriend by position, so their order must match its
                // declaration. Swapping neighbours of the same type, such as name and avatar,
                // would compile and mix up the data.
                for (const auto& f : a.friends())
                    friends.push_back({f.player_id(), f.facebook_uid(), f.name(), f.avatar(), f.source_from(),
                                       f.is_installed(), f.player_info_access_token(), f.score(), f.level(),
                                       f.win_times(), f.lose_times()});
                std::snprintf(line, sizeof line,
                              "GameServerClient::_RaiseSocialGetFriendListResponse() num:%d",
                              static_cast<int>(friends.size()));
                logger()->addDebugMessage(line);
            }
            if (d) d->OnSocialGetFriendListResponse(err, friends);
            return;
        }
        case 504:
            if (d) d->OnSocialSubmitChallengeResponse(err);
            return;
        // The message is declared outside the body check, so an empty body yields protobuf
        // defaults: an empty key and zero ids. The callback is still raised with err; a body that
        // fails to parse raises none. Several of the social cases below work the same way.
        case 505: {
            PVPProtobuf::Social_ReceivedChallenge_Broadcast a;
            if (body && !parseBody(ev, a))
                return failed("Failed to parse . Social_ReceivedChallenge_Broadcast");
            if (d)
                d->OnSocialReceivedChallengeBroadcast(err, a.key(), a.lobby_id(), a.challenge_player_id(),
                                                      a.challenge_name(), a.challenge_avatar());
            return;
        }
        case 507: {
            PVPProtobuf::Social_TakeUpChallenge_Response a;
            if (body && !parseBody(ev, a)) return failed("Failed to parse . Social_TakeUpChallenge_Response");
            if (d) d->OnSocialTakeUpChallengeResponse(err, a.key(), a.is_takeuped());
            return;
        }
        case 508: {
            PVPProtobuf::Social_TakeUpChallengeFinished_Broadcast a;
            if (body && !parseBody(ev, a))
                return failed("Failed to parse . Social_TakeUpChallengeFinished_Broadcast");
            // The room and players are replaced only when the challenge succeeded and the server
            // sent a room. The key and challenger are passed to the delegate in either case.
            if (err == 0 && a.has_room_info()) {
                remakeRoom(a.room_info());
                refreshPlayerInfos(a.app_player_infos());
            }
            if (d)
                d->OnSocialTakeUpChallengeFinishedBroadcast(err, a.key(), a.lobby_id(),
                                                            a.challenge_player_id(), a.challenge_name(),
                                                            a.challenge_avatar());
            return;
        }
        case 510:
            if (d) d->OnSocialCancelChallengeResponse(err);
            return;
        case 512: {
            PVPProtobuf::Social_AddFriend_Response a;
            if (body && !parseBody(ev, a)) return failed("Failed to parse .");
            if (d) d->OnSocialAddFriendResponse(err, a.to_player_id());
            return;
        }
        case 514: {
            PVPProtobuf::Social_AcceptFriend_Response a;
            if (body && !parseBody(ev, a)) return failed("Failed to parse .");
            if (d) d->OnSocialAcceptFriendResponse(err, 0, false);
            return;
        }
        case 518: {
            PVPProtobuf::Social_NewFriendNeedDeleterminied_Broadcast a;
            if (body && !parseBody(ev, a))
                return failed("Failed to parse . Social_NewFriendNeedDeleterminied_Broadcast");
            std::vector<SocialStranger> list;
            for (const auto& s : a.list()) list.push_back({s.player_id(), s.name(), s.avatar()});
            if (d) d->OnSocialNewFriendNeedDeterminedBroadcast(err, a.is_all(), list);
            return;
        }
        case 519: {
            PVPProtobuf::Social_OtherCancelChallenge_Broadcast a;
            if (body && !parseBody(ev, a))
                return failed("Falied to parse . Social_OtherCancelChallenge_Broadcast");
            if (d)
                d->OnSocialOtherCancelChallengeBroadcast(err, a.key(), a.challenge_player_id(),
                                                         a.challenge_name(), a.challenge_avatar());
            return;
        }
        // An unknown id is logged and otherwise ignored. The buffer is large enough: the fixed
        // text takes 27 characters and a 32-bit int at most 11, so 38 plus the terminator fit in
        // 64.
        default: {
            char line[64];
            std::snprintf(line, sizeof line, "commandTypeId %d not Handle  ", ev.messageTypeId);
            logger()->addDebugMessage(line);
            return;
        }
    }
}

// Handles one HTTP answer, chosen by the kind it was posted with. The event keeps ownership of the
// message, so the handlers merely borrow it. A dynamic_cast of null gives null, so a missing
// message and one of the wrong type take the same path.
void GameServerClient::handleHttp(HttpProtoEventArgs& ev) {
    const int err = ev.errorCode;
    IPVPDelegate* d = delegate();
    switch (ev.kind) {
        case NetworkMsgType_LoginOrRegister:
            onLoginAnswer(err, ev.message.get());
            return;
        case NetworkMsgType_AutoLogin:
            onAutoLoginAnswer(err, ev.message.get());
            return;
        // The map is empty on an error and also when the answer has no country code, so an empty
        // map alone does not mean failure.
        case NetworkMsgType_UserUpdateInfo: {
            StringMap values;
            auto* a = dynamic_cast<PVPProtobuf_Token::User_UpdateInfo_Response*>(ev.message.get());
            if (err == 0 && a && a->has_country_code()) values["country_code"] = a->country_code();
            if (d) d->OnPlayerUpdateCommonInfoResponse(err, values);
            return;
        }
        // The data pointer is null on an error, but also when err is 0 and no usable message came,
        // so the delegate should test the pointer and not just the code. The data is local and
        // valid during the callback.
        case NetworkMsgType_LeaderboardGetList: {
            auto* a = dynamic_cast<PVPProtobuf_Token::Leaderboard_GetList_Response*>(ev.message.get());
            LeaderboardData data;
            if (err == 0 && a) {
                data.id = a->meta().id();
                data.spatialDimension = a->meta().spatial_dimension();
                data.timeDimension = a->meta().time_dimension();
                // Members are filled by position too, so this order has to follow the declaration
                // of the member struct.
                for (const auto& m : a->member_infos())
                    data.members.push_back({m.player_id(), m.name(), m.avatar(), m.score(), m.country_code(),
                                            m.level(), m.win_times(), m.lose_times(), m.order(),
                                            m.player_info_access_token()});
                data.remainingTime = a->remaining_time();
                data.offset = a->offset();
                data.nextOffset = a->next_offset();
                data.leagueId = a->league_id();
            }
            if (d) d->OnLeaderboardGetListResponse(err, err == 0 && a ? &data : nullptr);
            return;
        }
        // Shares its callback with TCP answer 404, so the delegate learns the result the same way
        // whichever route the score took.
        case NetworkMsgType_LeaderboardSubmitScore:
            if (d) d->OnLeaderboardSubmitScoreResponse(err);
            return;
        // Null and empty differ here: a search that found nobody passes a pointer to an empty
        // list, while a failed one passes null.
        case NetworkMsgType_SocialSearchStranger: {
            auto* a = dynamic_cast<PVPProtobuf_Token::Social_SearchStranger_Response*>(ev.message.get());
            std::vector<SocialStranger> list;
            if (err == 0 && a)
                for (const auto& s : a->strangers()) list.push_back({s.player_id(), s.name(), s.avatar()});
            if (d) d->OnSocialSearchStrangerResponse(err, err == 0 && a ? &list : nullptr);
            return;
        }
        // The fetched player goes to the delegate alone and is not added to the manager's
        // playerInfos. The local reference keeps the object alive during the callback, so a
        // delegate that stores it must retain it. On failure the pointer is null.
        case NetworkMsgType_SocialGetAppInfo: {
            auto* a = dynamic_cast<PVPProtobuf_Token::Social_GetAppInfo_Response*>(ev.message.get());
            eng::RefPtr<AppPlayerInfo> info;
            if (err == 0 && a) info = AppPlayerInfo::create(a->app_player_infos());
            if (d) d->OnSocialGetAppPlayerInfoResponse(err, info.get());
            return;
        }
        default:
            return;
    }
}

}  // namespace PVPSdk::PVP
