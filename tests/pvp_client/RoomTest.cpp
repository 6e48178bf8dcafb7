// Several clients play a room together through the real server.
#include <gtest/gtest.h>

#include "PvpFixture.h"

using namespace PVPSdk;
using namespace PVPSdk::PVP;

namespace {
// The result borrows from rigs and owns nothing: its pointers are good only as long as the
// unique_ptrs live. The order is kept, so index i means the same player in both vectors.
std::vector<ClientRig*> ptrs(std::vector<std::unique_ptr<ClientRig>>& rigs) {
    std::vector<ClientRig*> out;
    for (auto& r : rigs) out.push_back(r.get());
    return out;
}
}  // namespace

// Gives every case a full room to start from. The order of players is fixed: rigs_[0] to rigs_[2]
// waited in the queue in that order, and rigs_[3] completed the match. The cases depend on these
// indices.
class PvpRoomTest : public PvpServerTest {
protected:
    // Four players signed in and matched into one room.
    void SetUp() override {
        // The base setup has to run first, since this override replaces it and the sign-ins below
        // need what it prepares.
        PvpServerTest::SetUp();
        for (int i = 0; i < 4; ++i) {
            rigs_.push_back(std::make_unique<ClientRig>());
            signIn(*rigs_.back());
        }
        all_ = ptrs(rigs_);
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(rigs_[i]->client->MatchOpponent(1, 4, -1, 0, 0, 0, 5), 1);
            // Each player's answer is awaited before the next one asks. Sending all four requests
            // at once would leave open who completes the room.
            ASSERT_TRUE(pump(*rigs_[i], [&] {
                return rigs_[i]->delegate.has("Match 0 waiting") ||
                       rigs_[i]->delegate.has("Match 0 finished");
            }));
        }
        // The first three were told "waiting" and learn of the room from a later MatchFinished
        // event. The fourth gets "finished" as the answer to its own request, so it is not checked
        // here.
        ASSERT_TRUE(pump(all_, [&] {
            for (int i = 0; i < 3; ++i)
                if (!rigs_[i]->delegate.has("MatchFinished 0")) return false;
            return true;
        }));
    }
    std::vector<std::unique_ptr<ClientRig>> rigs_;
    // Borrowed from rigs_, for the calls to pump that must drive all four clients.
    std::vector<ClientRig*> all_;
};

TEST_F(PvpRoomTest, MatchmakingPutsEveryoneInOneRoom) {
    EXPECT_TRUE(rigs_[0]->delegate.has("Match 0 waiting"));
    // rigs_[2] was third to ask, so its answer lists the two players ahead of it.
    EXPECT_EQ(rigs_[2]->delegate.opponents.size(), 2u) << "the players already waiting";
    EXPECT_TRUE(rigs_[3]->delegate.has("Match 0 finished"));
    const std::string roomId = rigs_[3]->manager.room->roomId;
    for (auto& r : rigs_) {
        ASSERT_TRUE(r->manager.room);
        EXPECT_EQ(r->manager.room->roomId, roomId);
        EXPECT_EQ(r->manager.room->members.size(), 4u);
        // One entry per member: the sequence gives each player a seat.
        EXPECT_EQ(r->manager.room->randomSequence.size(), 4u);
        EXPECT_EQ(r->manager.room->fighterNumber, 4);
        ASSERT_TRUE(r->manager.lobby);
        // The lobby id is the first argument of MatchOpponent in SetUp, the player count the
        // second.
        EXPECT_EQ(r->manager.lobby->lobbyId, 1);
        EXPECT_FALSE(r->manager.isMatching);
        // The other players' infos are known.
        for (auto& o : rigs_)
            if (o != r) {
                EXPECT_EQ(r->manager.playerInfos.count(o->id()), 1u);
            }
    }
}

TEST_F(PvpRoomTest, MessagesReachEveryOtherMember) {
    ASSERT_EQ(rigs_[1]->client->SendNewMessage(7, "bid 3", 0, 1, 5), 1);
    ASSERT_TRUE(pump(all_, [&] {
        return rigs_[1]->delegate.has("NewMessageResponse 0") && rigs_[0]->delegate.messages.size() == 1 &&
               rigs_[2]->delegate.messages.size() == 1 && rigs_[3]->delegate.messages.size() == 1;
    }));
    // The delegate records a message as sender id, command id and text joined by colons.
    const std::string expected = std::to_string(rigs_[1]->id()) + ":7:bid 3";
    EXPECT_EQ(rigs_[0]->delegate.messages[0], expected) << "the sender's whole 64-bit id";
    // The sender does not receive its own message; it gets only the response, with the message
    // repeated in lastSent.
    EXPECT_TRUE(rigs_[1]->delegate.messages.empty());
    EXPECT_EQ(rigs_[1]->delegate.lastSent.sender, rigs_[1]->id());
    EXPECT_EQ(rigs_[1]->delegate.lastSent.customCommandId, 7);
    EXPECT_EQ(rigs_[1]->delegate.lastSent.message, "bid 3");
}

TEST_F(PvpRoomTest, RoomCustomDataIsSharedAndChecked) {
    StringMap set{{"p_turn", "2"}, {"bet", "500"}};
    ASSERT_EQ(rigs_[0]->client->UpdateRoomCustomData(1009, 2, &set, nullptr, nullptr, nullptr, 0, 5), 1);
    // The writer is answered with RoomDataResponse and the other three with RoomDataBroadcast, so
    // the two sides wait for different events.
    ASSERT_TRUE(pump(all_, [&] {
        for (int i = 1; i < 4; ++i)
            if (!rigs_[i]->delegate.has("RoomDataBroadcast 0")) return false;
        return rigs_[0]->delegate.has("RoomDataResponse 0");
    }));
    for (auto& r : rigs_) {
        EXPECT_EQ(r->manager.room->customData.at("p_turn"), "2");
        EXPECT_EQ(r->manager.room->customData.at("bet"), "500");
        // One change was made, though it wrote two keys.
        EXPECT_EQ(r->manager.room->customDataNumber, 1u);
    }
    // A change whose condition fails is refused, and the answer's check data correct the local copy.
    rigs_[2]->manager.room->customData["bet"] = "stale";
    // The check matches the altered local copy, yet the request fails: the condition is tested
    // against the server's value, 500. The local "stale" must then give way to 500.
    StringMap change{{"bet", "900"}}, check{{"bet", "stale"}};
    ASSERT_EQ(rigs_[2]->client->UpdateRoomCustomData(1011, 2, &change, nullptr, &check, nullptr, 0, 5), 1);
    ASSERT_TRUE(pump(*rigs_[2], [&] { return rigs_[2]->delegate.has("RoomDataResponse 11005"); }));
    EXPECT_EQ(rigs_[2]->manager.room->customData.at("bet"), "500");
    EXPECT_EQ(rigs_[2]->delegate.data.back().updated.at("bet"), "500");
    // A replacing change empties the map first; deletions remove keys.
    StringMap only{{"round_num", "2"}};
    StringList gone{"p_turn"};
    ASSERT_EQ(rigs_[3]->client->UpdateRoomCustomData(1013, 1, &only, &gone, nullptr, nullptr, 1, 5), 1);
    // Neither event can be left over from earlier: rigs_[0] wrote the first change and so had only
    // a response, while rigs_[3] had only a broadcast.
    ASSERT_TRUE(pump(all_, [&] {
        return rigs_[0]->delegate.has("RoomDataBroadcast 0") && rigs_[3]->delegate.has("RoomDataResponse 0");
    }));
    // bet was not in the list of deletions, so its absence shows that the replacing change emptied
    // the map.
    EXPECT_EQ(rigs_[0]->manager.room->customData, (StringMap{{"round_num", "2"}}));
    EXPECT_EQ(rigs_[3]->manager.room->customData, (StringMap{{"round_num", "2"}}));
    // Nothing to change: nothing is sent.
    StringMap none;
    // A check list alone does not count as a change, and neither does an empty map, so the call
    // returns 0.
    EXPECT_EQ(rigs_[0]->client->UpdateRoomCustomData(1, 2, &none, nullptr, &check, nullptr, 0, 5), 0);
    EXPECT_EQ(rigs_[0]->client->UpdateRoomCustomData(1, 2, nullptr, nullptr, nullptr, nullptr, 0, 5), 0);
}

TEST_F(PvpRoomTest, MemberDataJitterLeavingAndLostConnections) {
    const uint64_t id0 = rigs_[0]->id();
    // The change starts on the server, not with a client. The player concerned still hears it as a
    // RoomDataResponse, the others as a MemberDataBroadcast.
    ASSERT_TRUE(server_.admin("/admin/member-data", "player=" + std::to_string(id0) + "&key=ready&value=1"));
    ASSERT_TRUE(pump(all_, [&] {
        return rigs_[0]->delegate.has("RoomDataResponse 0") &&
               rigs_[1]->delegate.has("MemberDataBroadcast 0");
    }));
    EXPECT_EQ(rigs_[0]->manager.room->getMemberInfos(id0)->customData.at("ready"), "1");
    EXPECT_EQ(rigs_[1]->manager.room->getMemberInfos(id0)->customData.at("ready"), "1");

    ASSERT_TRUE(server_.admin("/admin/jitter", "player=" + std::to_string(id0)));
    ASSERT_TRUE(pump(all_, [&] { return rigs_[3]->delegate.has("Jitter " + std::to_string(id0)); }));

    // Player 1 leaves: the others see it once and count one fighter less.
    const uint64_t id1 = rigs_[1]->id();
    ASSERT_EQ(rigs_[1]->client->LeaveRoom(5), 1);
    ASSERT_TRUE(pump(all_, [&] {
        return rigs_[1]->delegate.has("LeaveRoom 0") &&
               rigs_[2]->delegate.has("OtherLeft " + std::to_string(id1));
    }));
    EXPECT_FALSE(rigs_[1]->manager.room);
    // Four fighters less the one who left.
    EXPECT_EQ(rigs_[2]->manager.room->fighterNumber, 3);
    rigs_[2]->manager.room->DelMember(id1);
    EXPECT_EQ(rigs_[2]->manager.room->fighterNumber, 3) << "a member already gone is not counted again";

    // Player 3's connection drops and comes back: the others hear both.
    const uint64_t id3 = rigs_[3]->id();
    ClientRig* r3 = rigs_[3].get();
    r3->client->OnPause();
    // The loss must be seen before resuming, so that the drop and the return are two separate
    // events for the others.
    ASSERT_TRUE(pump(all_, [&] { return rigs_[0]->delegate.has("Lost " + std::to_string(id3)); }));
    r3->client->OnResume();
    ASSERT_TRUE(pump(all_, [&] {
        // The first "Connected 0" dates from the sign-in in SetUp, so only a count of 2 proves the
        // reconnect.
        return rigs_[0]->delegate.has("Recovery " + std::to_string(id3)) &&
               r3->delegate.count("Connected 0") == 2;
    }));
    EXPECT_TRUE(r3->manager.room) << "the token check answer brings the room back";
}
