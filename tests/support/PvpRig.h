/*
 * Lets a test drive one or several SDK clients and look at what they were told. The test starts a
 * request on a rig's client, then calls pump(), which steps the engine and updates the listed
 * clients until a condition holds. Callbacks land in the rig's RecordingDelegate as short event
 * strings, with copies of their payloads beside them. A typical condition asks the delegate for an
 * event, after which the test reads the stored payload.
 */
#pragma once
// Clients of the SDK against the reference game server: each rig is one player with a manager,
// a sign-in record and a client of its own, and a delegate that writes down every callback.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Config.h"
#include "GameServerClient.h"
#include "PVPManager.h"
#include "base/Ref.h"
#include "scene/Director.h"

// Events pile up in the order of the calls and are not cleared here, so a test that repeats a
// request should compare count() before and after. The payload fields hold the latest value,
// except `messages` and `data`, which grow.
struct RecordingDelegate : PVPSdk::IPVPDelegate {
    std::vector<std::string> events;
    std::vector<std::string> messages;             // room message broadcasts: "<from>:<command>:<text>"
    // Four callbacks add to this list, and a null record adds an event but no entry, so positions
    // here do not match those in `events`.
    std::vector<PVPSdk::PVP::NewCustomData> data;  // every custom data record handed over
    PVPSdk::PVP::RoomNewMessage lastSent;
    PVPSdk::PVP::LeaderboardData board;
    // Filled by a stranger search and also by incoming friend requests; the later call replaces
    // the list.
    std::vector<PVPSdk::PVP::SocialStranger> strangers;
    std::vector<PVPSdk::PVP::SocialFriend> friends;
    std::vector<PVPSdk::PlayerMiniInfo> opponents;
    std::string challengeKey;
    std::string appInfoName;
    double serverTime = 0;
    int onlineLobbies = 0;
    PVPSdk::StringMap commonInfo;
    PVPSdk::PVP::UpdateAppPlayerInfoResult infoResult;

    void add(const std::string& e) { events.push_back(e); }
    // Compares the whole string, number included: has("Login 0") finds a login with error code 0,
    // has("Login") finds nothing.
    bool has(const std::string& e) const {
        for (const auto& x : events)
            if (x == e) return true;
        return false;
    }
    int count(const std::string& e) const {
        int n = 0;
        for (const auto& x : events) n += x == e;
        return n;
    }

    void OnFacebookLoginFailed() override { add("FacebookLoginFailed"); }
    void OnAutoLoginResponse(int err) override { add("AutoLogin " + std::to_string(err)); }
    void OnLoginOrRegisterResponse(int err) override { add("Login " + std::to_string(err)); }
    void OnStartConnectToGameServer(int retry) override { add("StartConnect " + std::to_string(retry)); }
    void OnConnectedToGameServer(int err) override { add("Connected " + std::to_string(err)); }
    void OnGameServerConnectionLost() override { add("ConnectionLost"); }
    void OnGameServerNetworkError() override { add("NetworkError"); }
    void OnRoomNewMessageResponse(int err, const PVPSdk::PVP::RoomNewMessage* m) override {
        add("NewMessageResponse " + std::to_string(err));
        // Payloads given by pointer may be null. The earlier value then stays, so the event's
        // error code has to be checked before the field is relied on.
        if (m) lastSent = *m;
    }
    void OnRoomNewMessageBroadcast(int err, uint64_t from, int cmd, const std::string& msg) override {
        add("NewMessageBroadcast " + std::to_string(err));
        // Sender 42 with command 7 and text "hi" is stored as "42:7:hi". The text comes last, so
        // colons inside it do no harm.
        messages.push_back(std::to_string(from) + ":" + std::to_string(cmd) + ":" + msg);
    }
    void OnLeaveRoomResponse(int err) override { add("LeaveRoom " + std::to_string(err)); }
    // Events about another player carry that player's id in place of the error code: "OtherLeft
    // 42". The jitter, recovery and lost events below do the same.
    void OnOtherMemberLeaveRoomBroadcast(int err, uint64_t id) override {
        add("OtherLeft " + std::to_string(id));
    }
    void OnRoomMemberCustomDataBroadcast(int err, const PVPSdk::PVP::NewCustomData* d) override {
        add("MemberDataBroadcast " + std::to_string(err));
        if (d) data.push_back(*d);
    }
    void OnUpdateRoomCustomDataResponse(int err, const PVPSdk::PVP::NewCustomData* d) override {
        add("RoomDataResponse " + std::to_string(err));
        if (d) data.push_back(*d);
    }
    void OnUpdateRoomCustomDataBroadcast(int err, const PVPSdk::PVP::NewCustomData* d) override {
        add("RoomDataBroadcast " + std::to_string(err));
        if (d) data.push_back(*d);
    }
    void OnRoomMatchOpponentResponse(int err, bool finished,
                                     const std::vector<PVPSdk::PlayerMiniInfo>& o) override {
        // Gives "Match 0 waiting" or "Match 0 finished", so a test can wait for either state by
        // name.
        add("Match " + std::to_string(err) + (finished ? " finished" : " waiting"));
        opponents = o;
    }
    void OnRoomMatchOpponentFinishedBroadcast(int err) override {
        add("MatchFinished " + std::to_string(err));
    }
    void OnOtherConnectionJitterBroadcast(int err, uint64_t id) override {
        add("Jitter " + std::to_string(id));
    }
    void OnOtherConnectingRecoveryBroadcast(int err, uint64_t id) override {
        add("Recovery " + std::to_string(id));
    }
    void OnOtherConnectionLosedBroadcast(int err, uint64_t id) override { add("Lost " + std::to_string(id)); }
    void OnRoomCancelMatchOpponentResonse(int err) override { add("CancelMatch " + std::to_string(err)); }
    void OnGetOnlineNumberResponse(int err, const std::vector<PVPSdk::Lobby*>& lobbies) override {
        add("OnlineNumber " + std::to_string(err));
        // Keeps the number of lobbies alone, so no Lobby pointer is held after the call.
        onlineLobbies = static_cast<int>(lobbies.size());
    }
    void OnAppPlayerUpdateCustomDataResponse(int err, const PVPSdk::PVP::NewCustomData* d) override {
        add("PlayerData " + std::to_string(err));
        if (d) data.push_back(*d);
    }
    void OnAppPlayerUpdateInfoResponse(int err, const PVPSdk::PVP::UpdateAppPlayerInfoResult* r) override {
        add("PlayerInfo " + std::to_string(err));
        if (r) infoResult = *r;
    }
    void OnPlayerUpdateCommonInfoResponse(int err, const PVPSdk::StringMap& v) override {
        add("CommonInfo " + std::to_string(err));
        commonInfo = v;
    }
    void OnLeaderboardGetListResponse(int err, const PVPSdk::PVP::LeaderboardData* d) override {
        add("BoardList " + std::to_string(err));
        if (d) board = *d;
    }
    void OnLeaderboardSubmitScoreResponse(int err) override { add("SubmitScore " + std::to_string(err)); }
    void OnGetServerTimeResonse(int err, double t) override {
        add("ServerTime " + std::to_string(err));
        serverTime = t;
    }
    void OnSocialSearchStrangerResponse(int err, const std::vector<PVPSdk::PVP::SocialStranger>* s) override {
        add("Search " + std::to_string(err));
        if (s) strangers = *s;
    }
    void OnSocialGetFriendListResponse(int err, const std::vector<PVPSdk::PVP::SocialFriend>& f) override {
        add("FriendList " + std::to_string(err));
        friends = f;
    }
    // The number is the id the request went to, not the error code.
    void OnSocialAddFriendResponse(int err, uint64_t to) override { add("AddFriend " + std::to_string(to)); }
    // The event holds the error code alone; `id` and `isFriend` are not recorded.
    void OnSocialAcceptFriendResponse(int err, uint64_t id, bool isFriend) override {
        add("AcceptFriend " + std::to_string(err));
    }
    void OnSocialNewFriendNeedDeterminedBroadcast(
        int err, bool all, const std::vector<PVPSdk::PVP::SocialStranger>& l) override {
        // Two new requests give "FriendRequests new 2"; with `all` set the word is "all".
        add(std::string("FriendRequests ") + (all ? "all " : "new ") + std::to_string(l.size()));
        strangers = l;
    }
    void OnSocialSubmitChallengeResponse(int err) override { add("SubmitChallenge " + std::to_string(err)); }
    void OnSocialReceivedChallengeBroadcast(int err, const std::string& key, int lobby, uint64_t from,
                                            const std::string&, const std::string&) override {
        add("ChallengeFrom " + std::to_string(from));
        // The key is kept because the take-up and cancel callbacks name a challenge by its key; a
        // test can pass it on when it answers.
        challengeKey = key;
    }
    void OnSocialTakeUpChallengeResponse(int err, const std::string& key, bool accepted) override {
        add(std::string("TakeUp ") + std::to_string(err) + (accepted ? " yes" : " no"));
    }
    void OnSocialTakeUpChallengeFinishedBroadcast(int err, const std::string& key, int, uint64_t from,
                                                  const std::string&, const std::string&) override {
        add("ChallengeRoom " + std::to_string(from));
    }
    void OnSocialCancelChallengeResponse(int err) override { add("CancelChallenge " + std::to_string(err)); }
    void OnSocialOtherCancelChallengeBroadcast(int err, const std::string& key, uint64_t from,
                                               const std::string&, const std::string&) override {
        add("ChallengeWithdrawn " + std::to_string(from));
    }
    void OnSocialGetAppPlayerInfoResponse(int err, const PVPSdk::AppPlayerInfo* info) override {
        add("AppInfo " + std::to_string(err));
        if (info) appInfoName = info->name;
    }
};

// Short pauses so that reconnections and silence show within a test's time.
inline PVPSdk::PVP::SocketClientAgent::Timing fastTiming() {
    PVPSdk::PVP::SocketClientAgent::Timing t;
    t.startPauseMs = 5;
    t.connectedPollMs = 5;
    t.tokenSettleMs = 20;
    t.tokenWaitSteps = 20;
    // Together with the 20 steps above this makes 20 x 20 = 400 ms.
    t.tokenWaitStepMs = 20;
    t.heartbeatMs = 100;
    // Eight heartbeat periods of 100 ms, which leaves room for a late beat on a busy machine. Keep
    // it well above heartbeatMs when changing either.
    t.silenceMs = 800;
    t.retryPauseMs = 200;
    return t;
}

// The order of the members matters: the client is built with the addresses of `manager` and
// `record`, so both are declared before it. Lambdas and client hold pointers into the rig, which
// is why it cannot be copied and must stay where it was made.
struct ClientRig {
    std::string stored;  // the sign-in record's store
    PVPSdk::PVPManager manager;
    // The first function reads the saved sign-in text and the second replaces it. Both work on
    // `stored`, so each rig signs in on its own, and a test can look at the text or fill it in.
    PVPSdk::PVP::AutoLoginInfo record{[this] { return stored; },
                                      [this](const std::string& t) { stored = t; }};
    PVPSdk::PVP::GameServerClient* client;
    RecordingDelegate delegate;

    ClientRig() : client(new PVPSdk::PVP::GameServerClient(&manager, &record, false)) {
        // Done in the body because `delegate` is declared after `client` and does not exist yet
        // when the client is made.
        manager.SetDelegate(&delegate);
        client->SetTransportTiming(fastTiming());
    }
    ~ClientRig() {
        // The client ends its threads when the pool lets it go.
        client->release();
        // Drained here in the body, while manager, record and delegate still exist; members are
        // destroyed only after the body ends, and the client refers to them until it is gone.
        eng::AutoreleasePool::instance().drain();
    }
    ClientRig(const ClientRig&) = delete;
    ClientRig& operator=(const ClientRig&) = delete;
    // Gives 0 as long as the manager has no player.
    uint64_t id() const { return manager.player ? manager.player->playerId : 0; }
};

// Runs frames (the engine's main-thread queue and every rig's update) until `done` holds or the
// time is up; true when it held.
inline bool pump(const std::vector<ClientRig*>& rigs, const std::function<bool()>& done,
                 double seconds = 10) {
    // The limit is in real time on a steady clock, so it does not depend on the frame step or on
    // changes to the system time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        // Each turn counts as 0.03 s for the engine and the clients but may last little more than
        // the 2 ms sleep, so frame time can run up to 15 times faster than the clock.
        eng::Director::getInstance()->mainLoop(0.03f);
        // A rig left out of the list gets no update, so every client that takes part in an
        // exchange belongs in it.
        for (auto* r : rigs) r->client->Update(0.03f);
        // Tested after the updates and before the time limit, so the condition is checked at least
        // once, even with `seconds` at 0.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
inline bool pump(ClientRig& rig, const std::function<bool()>& done, double seconds = 10) {
    return pump(std::vector<ClientRig*>{&rig}, done, seconds);
}
