// Every request of the game server round-trips through the real server to the delegate.
#include <gtest/gtest.h>

#include "PvpFixture.h"

using namespace PVPSdk;
using namespace PVPSdk::PVP;

// Each request method returns 1 once the request is on its way; the answer arrives later, while
// pump runs, as an event string made of a name and a result code, with 0 for success. So each step
// here checks the return value first and then waits for the event.
TEST_F(PvpServerTest, PlayerLobbyAndTimeRequests) {
    ClientRig rig;
    signIn(rig, "bob");
    auto& d = rig.delegate;
    ASSERT_EQ(rig.client->GetServerTime(5), 1);
    ASSERT_EQ(rig.client->LobbyGetOnlineNumber(5), 1);
    // The match is for three players and only bob asks, so the answer can only be "waiting" and
    // isMatching stays true until the cancel is answered.
    ASSERT_EQ(rig.client->MatchOpponent(2, 3, -1, 0, 0, 0, 5), 1);
    ASSERT_TRUE(pump(
        rig, [&] { return d.has("ServerTime 0") && d.has("OnlineNumber 0") && d.has("Match 0 waiting"); }));
    // Only a lower bound: it shows a real clock value in seconds since 1970 arrived, not a zero or
    // a small counter.
    EXPECT_GT(d.serverTime, 1.6e9);
    EXPECT_EQ(d.onlineLobbies, 3);
    EXPECT_TRUE(rig.manager.isMatching);
    ASSERT_EQ(rig.client->CancelMatchOpnnent(5), 1);
    ASSERT_TRUE(pump(rig, [&] { return d.has("CancelMatch 0"); }));
    EXPECT_FALSE(rig.manager.isMatching);

    StringMap pairs{{"hat", "red"}, {"shoe", "blue"}};
    ASSERT_EQ(rig.client->UpdateAppPlayerCustomData(3, &pairs, nullptr, nullptr, nullptr, 5), 1);
    ASSERT_TRUE(pump(rig, [&] { return d.has("PlayerData 0"); }));
    // The answer updates the local player's copy by itself, without a reload. customDataNumber
    // counts accepted changes, not keys: two pairs written in one request make 1.
    EXPECT_EQ(rig.manager.localPlayer->customData.at("hat"), "red");
    EXPECT_EQ(rig.manager.localPlayer->customDataNumber, 1u);
    StringList gone{"shoe"};
    StringMap lvl{{"title", "pro"}};
    // One request changes the numbers and the custom map together: title is added, shoe is
    // removed, and hat, which neither list names, is left alone.
    ASSERT_EQ(rig.client->UpdateAppPlayerInfo(4, 12, 3400, 5, -1, &lvl, &gone, nullptr, nullptr, 5), 1);
    ASSERT_TRUE(pump(rig, [&] { return d.has("PlayerInfo 0"); }));
    EXPECT_EQ(d.infoResult.commandId, 4);
    EXPECT_EQ(rig.manager.localPlayer->level, 12);
    EXPECT_EQ(rig.manager.localPlayer->score, 3400);
    EXPECT_EQ(rig.manager.localPlayer->winTimes, 5);
    EXPECT_EQ(rig.manager.localPlayer->customData.count("shoe"), 0u);
    EXPECT_EQ(rig.manager.localPlayer->customData.at("title"), "pro");
    // A condition that fails: the server's values come back through the check lists.
    StringMap change{{"hat", "green"}}, check{{"hat", "yellow"}};
    // The change to green applies only if hat is yellow on the server. It is red there, so the
    // answer is 11005, green is written nowhere, and the updated list carries red.
    ASSERT_EQ(rig.client->UpdateAppPlayerCustomData(5, &change, nullptr, &check, nullptr, 5), 1);
    ASSERT_TRUE(pump(rig, [&] { return d.has("PlayerData 11005"); }));
    EXPECT_EQ(d.data.back().updated.at("hat"), "red");
    EXPECT_EQ(rig.manager.localPlayer->customData.at("hat"), "red");
}

TEST_F(PvpServerTest, LeaderboardsOverTcpAndHttp) {
    ClientRig a, b;
    signIn(a, "ann");
    signIn(b, "ben");
    ASSERT_EQ(a.client->LeaderboardSubmitScore("id1", 700, 1, 0, 1, 5), 1);
    // This score is 2^31 - 1, the highest one accepted, sent over HTTP while ann's goes over TCP;
    // both must land on the same board.
    ASSERT_EQ(b.client->LeaderboardSubmitScoreHttpOp("id1", 2147483647, 1, 0, 1, 5, 10), 1);
    ASSERT_TRUE(
        pump({&a, &b}, [&] { return a.delegate.has("SubmitScore 0") && b.delegate.has("SubmitScore 0"); }));
    // Scores are kept in 0 .. 2^31 - 1: beyond that nothing is sent.
    EXPECT_EQ(a.client->LeaderboardSubmitScore("id1", int64_t{1} << 31, 1, 0, 1, 5), 0);
    // The other end of the range, on the HTTP path: -1 is refused by the return value 0, so there
    // is no event to wait for.
    EXPECT_EQ(a.client->LeaderboardSubmitScoreHttpOp("id1", -1, 1, 0, 1, 5, 10), 0);

    // With -1 for both page arguments the whole board comes back, best score first. The order
    // field counts from 1.
    ASSERT_EQ(a.client->LeaderboardGetListPage("id1", 4, 3, -1, -1, 5), 1);
    ASSERT_TRUE(pump(a, [&] { return a.delegate.has("BoardList 0"); }));
    const auto& board = a.delegate.board;
    EXPECT_EQ(board.id, "id1");
    EXPECT_EQ(board.spatialDimension, 4);
    EXPECT_EQ(board.leagueId, 1);
    ASSERT_EQ(board.members.size(), 2u);
    EXPECT_EQ(board.members[0].name, "ben");
    EXPECT_EQ(board.members[0].score, 2147483647) << "the top of the kept range reads back positive";
    EXPECT_EQ(board.members[0].order, 1u);
    EXPECT_EQ(board.members[1].playerId, a.id());
    // Copied, not referenced: board refers to the delegate's own object, which the next list
    // answer replaces with a page that no longer holds ben.
    const std::string bensToken = board.members[0].playerInfoAccessToken;
    // Without this, has() would find the event of the first list and pump would return at once
    // with the old board.
    a.delegate.events.clear();
    ASSERT_EQ(a.client->LeaderboardGetListPage("id1", 1, 2, 1, 1, 5), 1);
    ASSERT_TRUE(pump(a, [&] { return a.delegate.has("BoardList 0"); }));
    // Page arguments 1, 1 skip one entry and take one. The offset counts from 0, so offset 1 is
    // second place, ann.
    ASSERT_EQ(a.delegate.board.members.size(), 1u);
    EXPECT_EQ(a.delegate.board.members[0].name, "ann");

    // A league board is weekly only: refused before anything is sent.
    EXPECT_THROW(a.client->LeaderboardGetList("id1", 4, 2, 5), myexception);

    // Another player's public info through the access token of a board entry.
    ASSERT_EQ(a.client->SocialGetAppPlayerInfo(bensToken, 5), 1);
    ASSERT_TRUE(pump(a, [&] { return a.delegate.has("AppInfo 0"); }));
    EXPECT_EQ(a.delegate.appInfoName, "ben");
    // "be" is enough to find ben, and ann does not match, so exactly one stranger comes back.
    ASSERT_EQ(a.client->SocialSearchStranger("be", 5), 1);
    ASSERT_TRUE(pump(a, [&] { return a.delegate.has("Search 0"); }));
    ASSERT_EQ(a.delegate.strangers.size(), 1u);
    EXPECT_EQ(a.delegate.strangers[0].playerId, b.id());
}

TEST_F(PvpServerTest, FriendsAndChallenges) {
    ClientRig a, b;
    signIn(a, "cat");
    signIn(b, "dan");
    // Both clients have to be pumped together, because what one of them does is heard by the
    // other.
    const std::vector<ClientRig*> both{&a, &b};
    ASSERT_EQ(a.client->SocialAddFriend(b.id(), 5), 1);
    // The AddFriend event ends in the other player's id, not in a result code. Dan hears of the
    // request without asking, marked "new"; the list he fetches himself below is marked "all".
    ASSERT_TRUE(pump(both, [&] {
        return a.delegate.has("AddFriend " + std::to_string(b.id())) &&
               b.delegate.has("FriendRequests new 1");
    }));
    ASSERT_EQ(b.client->SocialGetFriendNeedDetermined(5), 1);
    ASSERT_TRUE(pump(b, [&] { return b.delegate.has("FriendRequests all 1"); }));
    EXPECT_EQ(b.delegate.strangers[0].playerId, a.id());
    ASSERT_EQ(b.client->SocialAcceptFriend(a.id(), true, 5), 1);
    ASSERT_TRUE(pump(b, [&] { return b.delegate.has("AcceptFriend 0"); }));
    // Dan accepted, but the list is read on cat's side, which shows that the friendship holds for
    // the one who asked as well.
    ASSERT_EQ(a.client->SocialGetFriendList(5), 1);
    ASSERT_TRUE(pump(a, [&] { return a.delegate.has("FriendList 0"); }));
    ASSERT_EQ(a.delegate.friends.size(), 1u);
    EXPECT_EQ(a.delegate.friends[0].playerId, b.id());
    EXPECT_EQ(a.delegate.friends[0].name, "dan");

    // A challenge withdrawn, then one accepted: both end up in one room.
    ASSERT_EQ(a.client->SocialSubmitChallenge(b.id(), 1, 5), 1);
    ASSERT_TRUE(pump(both, [&] {
        return a.delegate.has("SubmitChallenge 0") &&
               b.delegate.has("ChallengeFrom " + std::to_string(a.id()));
    }));
    // Kept by value, because the second challenge overwrites the delegate's key and this one is
    // needed again for comparison and for the last cancel.
    const std::string first = b.delegate.challengeKey;
    ASSERT_EQ(a.client->SocialCancelChallenge(first, 5), 1);
    ASSERT_TRUE(pump(both, [&] {
        return a.delegate.has("CancelChallenge 0") &&
               b.delegate.has("ChallengeWithdrawn " + std::to_string(a.id()));
    }));
    ASSERT_EQ(a.client->SocialSubmitChallenge(b.id(), 1, 5), 1);
    // Waiting for the ChallengeFrom event would not do, as the first challenge already left one. A
    // key that is neither empty nor the old one proves the new challenge has arrived.
    ASSERT_TRUE(
        pump(both, [&] { return b.delegate.challengeKey != first && !b.delegate.challengeKey.empty(); }));
    ASSERT_EQ(b.client->SocialTakeUpChallenge(b.delegate.challengeKey, true, 5), 1);
    // Both sides get a ChallengeRoom event, and both events name cat, the challenger, not the
    // opponent of whoever receives it.
    ASSERT_TRUE(pump(both, [&] {
        return b.delegate.has("TakeUp 0 yes") && a.delegate.has("ChallengeRoom " + std::to_string(a.id())) &&
               b.delegate.has("ChallengeRoom " + std::to_string(a.id()));
    }));
    ASSERT_TRUE(a.manager.room && b.manager.room);
    EXPECT_EQ(a.manager.room->roomId, b.manager.room->roomId);
    EXPECT_EQ(a.manager.room->members.size(), 2u);
    // Withdrawing a challenge that no longer exists is answered with an error.
    ASSERT_EQ(a.client->SocialCancelChallenge(first, 5), 1);
    // The code 11006 tells this answer apart from the "CancelChallenge 0" of the earlier
    // withdrawal, so the events need no clearing.
    ASSERT_TRUE(pump(a, [&] { return a.delegate.has("CancelChallenge 11006"); }));
}
