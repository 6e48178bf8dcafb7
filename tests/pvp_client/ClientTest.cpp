// The game server client's own bookkeeping: hand-off order, request ids, time-outs, error codes.
#include <gtest/gtest.h>

#include "PVPLogger.h"
#include "PVPProtobuf.pb.h"
#include "PVPProtobuf_Token.pb.h"
#include "PvpFixture.h"

using namespace PVPSdk;
using namespace PVPSdk::PVP;

namespace {
// Builds a received event by hand, so a test can feed the client any id, error code and body
// without a socket. No test deletes the event after passing it on; it belongs to the client from
// then on.
ProtoEventArgs* frame(int type, int err, uint16_t requestId, const std::string& body) {
    auto* ev = new ProtoEventArgs;
    ev->messageTypeId = type;
    ev->errorCode = err;
    ev->requestId = requestId;
    // An empty body leaves the event without a buffer, so the handlers reached with one have to
    // cope with a message that carries only its id and error code.
    if (!body.empty()) {
        // The body sits behind 14 bytes of header room, as it would in a received frame: a 3-byte
        // body asks the pool for 17 bytes and starts at offset 14. The header bytes themselves are
        // not filled in here, since the id, error code and request id travel in the event's own
        // fields.
        ev->bytes = RCBytesPoolManager::GetInstance()->GetOne(body.size() + 14);
        ev->bytes->Init(14, static_cast<int>(body.size()), body.data());
    }
    return ev;
}
}  // namespace

TEST(PvpClient, HttpAnswersInArrivalOrderAndStaleConnectEventsDropped) {
    ClientRig rig;
    auto* country = new PVPProtobuf_Token::User_UpdateInfo_Response;
    country->set_country_code("SE");
    // The test does not delete the message after this call. The third argument is the error code
    // that comes back in the callback's text, so the 402 below with -1 and no message is still
    // reported, as "BoardList -1".
    rig.client->_OnHttpResponse(13, 3, 0, country);
    rig.client->_OnHttpResponse(404, 3, 0, nullptr);
    rig.client->_OnHttpResponse(402, 1, -1, nullptr);
    // A network error still waiting when a new attempt starts is dropped for it.
    rig.client->_OnNewProtoEventReveive(frame(90001, 0, 0, ""));
    PVPProtobuf::Socket_StartConnect_Notice notice;
    notice.set_retry_times(1);
    // This start notice is what removes the 90001 handed over just before it, so "NetworkError" is
    // missing from the list below. The 90003 that follows arrives after the notice and is kept.
    // The retry count of 1 in the body shows up as "StartConnect 1".
    rig.client->_OnNewProtoEventReveive(frame(90002, 0, 0, notice.SerializeAsString()));
    rig.client->_OnNewProtoEventReveive(frame(90003, 0, 0, ""));
    rig.client->Update(0.03f);
    EXPECT_EQ(rig.delegate.events, (std::vector<std::string>{"CommonInfo 0", "SubmitScore 0", "BoardList -1",
                                                             "StartConnect 1", "ConnectionLost"}));
    EXPECT_EQ(rig.delegate.commonInfo.at("country_code"), "SE");
}

TEST(PvpClient, ErrorCodesDropLobbyAndRoom) {
    // 201 and 202 cost the player both lobby and room, 11003 only the room; 0 and an unrelated
    // code such as 500 leave both in place.
    struct Case {
        int err;
        bool lobbyKept, roomKept;
    } cases[] = {
        {0, true, true}, {201, false, false}, {202, false, false}, {11003, true, false}, {500, true, true}};
    for (const auto& c : cases) {
        ClientRig rig;
        rig.manager.lobby = new Lobby;
        // The manager's handle keeps the object alive, so the reference that came from new is
        // given up here; otherwise the object would outlive the drop being tested.
        rig.manager.lobby->release();
        rig.manager.room = new Room;
        rig.manager.room->release();
        // A score answer has nothing to do with lobbies or rooms, so whatever is dropped is
        // dropped because of the error code alone.
        rig.client->_OnNewProtoEventReveive(frame(404, c.err, 9, ""));
        rig.client->Update(0.03f);
        EXPECT_EQ(bool(rig.manager.lobby), c.lobbyKept) << c.err;
        EXPECT_EQ(bool(rig.manager.room), c.roomKept) << c.err;
        // Dropping the objects does not swallow the answer: its own callback still comes, with the
        // code.
        EXPECT_EQ(rig.delegate.events.back(), "SubmitScore " + std::to_string(c.err));
    }
}

TEST(PvpClient, UnparsableBodiesMakeNoCallbackAndNoDelegateIsFine) {
    ClientRig rig;
    // Three 0xff bytes are a varint whose last byte still promises another, so parsing fails on
    // the first tag whatever the message type is.
    for (int type : {2, 5, 108, 135, 139, 148, 206, 502, 505})
        rig.client->_OnNewProtoEventReveive(frame(type, 0, 0, std::string("\xff\xff\xff", 3)));
    rig.client->Update(0.03f);
    EXPECT_TRUE(rig.delegate.events.empty());
    // Kept in a variable because taking the text empties the log, and the searches below need the
    // same text.
    const std::string log = PVPLogger::getInstance()->takeText();
    EXPECT_NE(log.find("Failed to parse ."), std::string::npos);
    EXPECT_NE(log.find("parse protobuf failed PVPProtobuf::Socket_GetServerTime_Response"),
              std::string::npos);
    EXPECT_NE(log.find("Failed to parse . Social_ReceivedChallenge_Broadcast"), std::string::npos);
    EXPECT_EQ(PVPLogger::getInstance()->takeText(), "") << "taken once, then empty";
    // No delegate: the objects still change.
    rig.manager.SetDelegate(nullptr);
    rig.manager.room = new Room;
    rig.manager.room->release();
    PVPProtobuf::Room_LeaveRoom_Response left;
    left.set_lobby_id(1);
    left.set_room_id("r");
    // The room above was never given the id "r", yet a successful leave answer is expected to
    // clear it.
    rig.client->_OnNewProtoEventReveive(frame(124, 0, 0, left.SerializeAsString()));
    rig.client->Update(0.03f);
    EXPECT_FALSE(rig.manager.room);
}

TEST_F(PvpServerTest, RequestIdsSkipAwaitedOnesAndTimedOutAnswersStillArrive) {
    ClientRig rig;
    signIn(rig);
    ASSERT_TRUE(server_.fault("silent", true));  // answers stay out: the requests stay awaited
    double clock = 1000;
    // The clock is read through a reference, so raising the variable later moves the client's time
    // without any real waiting.
    rig.client->SetClock([&] { return clock; });
    // Request ids are 16 bits wide. Starting from 65533 the three requests take 65534, 65535 and,
    // after the wrap, 0.
    rig.client->SetRequestCounter(65533);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(rig.client->GetServerTime(1), 1);
    EXPECT_TRUE(rig.client->isAwaiting(65534));
    EXPECT_TRUE(rig.client->isAwaiting(65535));
    EXPECT_TRUE(rig.client->isAwaiting(0)) << "the counter wraps onto 0";
    rig.client->SetRequestCounter(65533);
    // From 65533 again, 65534, 65535 and 0 are all still awaited, so the first free id is 1.
    EXPECT_EQ(rig.client->NextRequestId(), 1) << "ids still awaited are skipped";
    // Swept 60 s after the deadline, every 5 s, without a callback.
    rig.client->Update(5.f);
    EXPECT_EQ(rig.client->awaitedCount(), 3u);
    // The requests were made at 1000 with a 1 s time-out, so their deadline is 1001 and the sweep
    // may take them from 1061. The clock now reads 1061.5, just past that.
    clock += 61.5;
    rig.client->Update(5.f);
    EXPECT_EQ(rig.client->awaitedCount(), 0u);
    EXPECT_FALSE(rig.delegate.has("ServerTime 0"));
    // An answer arriving after the sweep is still handled.
    PVPProtobuf::Socket_GetServerTime_Response t;
    t.set_server_time(42.5);
    // Id 65534 was swept above. The answer still reaches the delegate, and the log notes that its
    // request was gone.
    rig.client->_OnNewProtoEventReveive(frame(5, 0, 65534, t.SerializeAsString()));
    rig.client->Update(0.03f);
    EXPECT_TRUE(rig.delegate.has("ServerTime 0"));
    EXPECT_EQ(rig.delegate.serverTime, 42.5);
    EXPECT_NE(PVPLogger::getInstance()->takeText().find("requestId has been removed"), std::string::npos);
}

TEST_F(PvpServerTest, NothingIsSentBeforeTheTokenCheckOrAfterClosing) {
    ClientRig rig;
    EXPECT_EQ(rig.client->GetServerTime(5), 0) << "no line yet";
    signIn(rig);
    EXPECT_EQ(rig.client->GetServerTime(5), 1);
    // Pausing stops the agent, so requests are refused at once instead of being kept for later.
    rig.client->OnPause();
    EXPECT_EQ(rig.client->GetServerTime(5), 0);
    EXPECT_FALSE(rig.client->agent()->IsRunning());
    rig.client->OnResume();
    // The first "Connected 0" came from signIn, so a count of 2 means that resuming passed a new
    // token check without another login. Sending before that would return 0.
    ASSERT_TRUE(pump(rig, [&] { return rig.delegate.count("Connected 0") == 2; }));
    EXPECT_EQ(rig.client->GetServerTime(5), 1);
}

// The game's client sleeps with nothing to do: its update is scheduled only once something is
// handed over (here from another thread), runs it, and is taken off again.
TEST(PvpClient, TheScheduledUpdateRunsOnlyWhileThereIsWork) {
    std::string stored;
    PVPManager manager;
    AutoLoginInfo record{[&] { return stored; }, [&](const std::string& t) { stored = t; }};
    RecordingDelegate delegate;
    manager.SetDelegate(&delegate);
    auto* client = new GameServerClient(&manager, &record, true);
    auto* director = eng::Director::getInstance();
    director->mainLoop(0.03f);
    EXPECT_FALSE(client->isUpdating());
    // Joining first makes sure the hand-over is complete before the loop runs, so the check does
    // not depend on thread timing.
    std::thread([&] { client->_OnNewProtoEventReveive(frame(90003, 0, 0, "")); }).join();
    director->mainLoop(0.03f);
    EXPECT_EQ(delegate.events, std::vector<std::string>{"ConnectionLost"});
    EXPECT_FALSE(client->isUpdating());
    // An answer over HTTP the same way, twice in one frame: one update delivers both.
    client->_OnHttpResponse(404, 1, -1, nullptr);
    client->_OnHttpResponse(402, 1, -1, nullptr);
    director->mainLoop(0.03f);
    // The list was not cleared, so it still begins with the event of the earlier frame.
    EXPECT_EQ(delegate.events,
              (std::vector<std::string>{"ConnectionLost", "SubmitScore -1", "BoardList -1"}));
    EXPECT_FALSE(client->isUpdating());
    // The client was given pointers to the manager and the record, so it is released while those
    // locals still exist.
    client->release();
    eng::AutoreleasePool::instance().drain();
}

// Every id the client dispatches reaches its family's handler and that handler's callback (an empty
// body with error code 0); dropped ids do nothing; ids the client does not take (unknown ones, ids
// it only sends or only awaits) make one log line each and no callback.
TEST(PvpClient, EachIdReachesItsCallbackAndUnknownIdsLogOneLine) {
    // A null name marks an id that is taken without a callback. Ids 132 and 135 share one
    // callback.
    const std::pair<int, const char*> cases[] = {{2, "Connected 0"},
                                                 {5, "ServerTime 0"},
                                                 {90001, "NetworkError"},
                                                 {90002, "StartConnect 0"},
                                                 {90003, "ConnectionLost"},
                                                 {108, nullptr},
                                                 {124, "LeaveRoom 0"},
                                                 {125, "OtherLeft 0"},
                                                 {131, "MemberDataBroadcast 0"},
                                                 {132, "RoomDataResponse 0"},
                                                 {134, "RoomDataBroadcast 0"},
                                                 {135, "RoomDataResponse 0"},
                                                 {140, "Lost 0"},
                                                 {149, "NewMessageResponse 0"},
                                                 {151, "Recovery 0"},
                                                 {152, "Jitter 0"},
                                                 {139, "Match 0 waiting"},
                                                 {145, "CancelMatch 0"},
                                                 {148, "MatchFinished 0"},
                                                 {206, "OnlineNumber 0"},
                                                 {302, "PlayerData 0"},
                                                 {306, "PlayerInfo 0"},
                                                 {404, "SubmitScore 0"},
                                                 {502, "FriendList 0"},
                                                 {512, "AddFriend 0"},
                                                 {514, "AcceptFriend 0"},
                                                 {518, "FriendRequests new 0"},
                                                 {504, "SubmitChallenge 0"},
                                                 {505, "ChallengeFrom 0"},
                                                 {507, "TakeUp 0 no"},
                                                 {508, "ChallengeRoom 0"},
                                                 {510, "CancelChallenge 0"},
                                                 {519, "ChallengeWithdrawn 0"},
                                                 {11, nullptr},
                                                 {119, nullptr},
                                                 {150, nullptr},
                                                 {304, nullptr}};
    ClientRig rig;
    // The logger is shared by the whole process, so text left by earlier tests is thrown away
    // before the log is checked.
    PVPLogger::getInstance()->takeText();
    for (const auto& [type, event] : cases) {
        rig.delegate.events.clear();
        rig.client->_OnNewProtoEventReveive(frame(type, 0, 0, ""));
        // One update for each id keeps the events apart. Handed over together, the 90001 would be
        // dropped by the 90002 that follows it in the table.
        rig.client->Update(0.03f);
        EXPECT_EQ(rig.delegate.events, event ? std::vector<std::string>{event} : std::vector<std::string>{})
            << type;
    }
    // Taking the text here also empties the log for the unknown ids below.
    EXPECT_EQ(PVPLogger::getInstance()->takeText().find("not Handle"), std::string::npos);

    rig.delegate.events.clear();
    // 402 is refused here although it is answered over HTTP in the tests above: the two routes
    // accept different ids.
    for (int type : {999, 107, 110, 402, -7}) rig.client->_OnNewProtoEventReveive(frame(type, 0, 0, ""));
    rig.client->Update(0.03f);
    EXPECT_TRUE(rig.delegate.events.empty());
    const std::string log = PVPLogger::getInstance()->takeText();
    for (int type : {999, 107, 110, 402, -7}) {
        const std::string line = "commandTypeId " + std::to_string(type) + " not Handle";
        const size_t at = log.find(line);
        EXPECT_NE(at, std::string::npos) << type;
        // Searching on from one past the first hit finds a repeat. If the line is missing, npos +
        // 1 wraps to 0 and the search again finds nothing, so only the check above fails.
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << type << " logged twice";
    }
}
