/*
 * Drives the SDK as the game launches it against a server process that the suite starts, and
 * checks the functions the game calls. Sign-in, matching and room changes are answered later, so a
 * case makes its request, pumps frames until a notification or a room value shows the answer, and
 * only then reads results. The room case adds three client rigs, so one change can be read from
 * the local room copy and from another player's. Seats there have two numberings: absolute seats
 * index the room's random sequence and name the shared keys, while relative seats count from the
 * local player, who is 0.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "GameServerProcess.h"
#include "PvpRig.h"
#include "TempDir.h"
#include "base/Log.h"
#include "base/Settings.h"
#include "base/UserDefault.h"
#include "event/NotificationCenter.h"
#include "launch/GameApp.h"
#include "platform/DesktopPlatform.h"
#include "pvp/PVPAgent.h"
#include "pvp/PVPDateManager.h"
#include "pvp/PVPUtils.h"
#include "render/OffscreenView.h"
#include "scene/Scene.h"

using namespace PVPSdk;

namespace {
// Counts how often a name stands in the whole posted history. The history is not cleared here, so
// callers compare with a running total (1, then 2) or with a count taken beforehand.
int posted(const std::string& name) {
    int n = 0;
    for (const auto& p : eng::NotificationCenter::getInstance()->postedHistory()) n += p == name;
    return n;
}
}  // namespace

// The process-wide SDK as the game has it, launched by GameApp (each case runs in a process of its own).
class PvpGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        eng::Log::setEchoToStderr(false);
        tmp_ = new TempDir;
        ASSERT_TRUE(eng::UserDefault::getInstance()->open(tmp_->file("store.sqlite")));
        server_ = new GameServerProcess;
        ASSERT_TRUE(server_->start());
        // The address must be in the environment before the settings are loaded, and the settings
        // loaded before the launch, because the launch configures the SDK from them.
        setenv("GOLF_SETTING_GAME_SERVER_HTTP_URL", server_->baseUri().c_str(), 1);
        ASSERT_TRUE(eng::Settings::getInstance()->load(std::string(std::getenv("GOLF_TEST_RESOURCES")) +
                                                       "/settings.json"));
        eng::Director::getInstance()->setGLView(eng::OffscreenView::create(1280, 720));
        GameApp::setFirstSceneFactory([] { return eng::Scene::create(); });
        // The app object lives only until the end of this function. What the cases use afterwards
        // is reached through singletons and the two static pointers below.
        GameApp app(7);
        ASSERT_TRUE(app.applicationDidFinishLaunching());
    }
    static void TearDownTestSuite() {
        server_->stop();
        delete server_;
        delete tmp_;
    }
    // Pumps with no extra clients, for cases that wait on the local SDK alone. The result is
    // asserted by the callers, so a wait that runs out fails the case.
    static bool frames(const std::function<bool()>& done, double seconds = 10) {
        return pump({}, done, seconds);
    }

    static TempDir* tmp_;
    static GameServerProcess* server_;
};
TempDir* PvpGameTest::tmp_ = nullptr;
GameServerProcess* PvpGameTest::server_ = nullptr;

TEST_F(PvpGameTest, OfflineFunctionsAnswerTheirDefaults) {
    // Launch set the SDK up from the settings and made no connection.
    EXPECT_EQ(PVP::Config::appKey, eng::Settings::getInstance()->getString("sdk_app_key"));
    EXPECT_EQ(PVP::Config::HttpUri, server_->baseUri());
    EXPECT_FALSE(PVP::ICM::GameServerClientIsExist());
    EXPECT_FALSE(PVPUtils::pvpIsInRoom());
    // With no room joined, the getters still return usable starting values: a bet of 1000, round
    // 1, a bid of -1 and turn 0.
    EXPECT_EQ(PVPUtils::pvpGetBetInGame(), 1000);
    EXPECT_EQ(PVPUtils::pvpGetRoundNum(), 1);
    EXPECT_EQ(PVPUtils::pvpGetRoomPlayerBidNum(0), -1);
    EXPECT_EQ(PVPUtils::pvpGetRoomPlayerTurn(), 0);
    EXPECT_FALSE(PVPUtils::pvpRoomPlayerIsComputer(1));

    std::string deck;
    for (int i = 1; i <= 52; ++i) deck += (i > 1 ? "," : "") + std::to_string(i);
    // Parts are numbered from 1 and hold 13 cards each. Part 2 of 52 therefore runs from 14 to 26,
    // and part 4 starts at 3 * 13 + 1 = 40.
    EXPECT_EQ(PVPDateManager::getSeprateString(deck, 2), "14,15,16,17,18,19,20,21,22,23,24,25,26");
    EXPECT_EQ(PVPDateManager::getSeprateString(deck, 4).substr(0, 3), "40,");
    auto* seats = PVPDateManager::share();
    // Neither three nor five ids fill the four seats, so both calls leave the local seat at its
    // defaults, as the checks below show.
    seats->initAllPlayerPlayId({1, 2, 3});
    seats->initAllPlayerPlayId({1, 2, 3, 4, 5});
    EXPECT_EQ(seats->getSelfPlayerDate().playerId, 0u);
    EXPECT_EQ(seats->getSelfPlayerDate().name, "Computer");
    EXPECT_EQ(seats->getSelfPlayerDate().bid, -1);
}

TEST_F(PvpGameTest, DesktopFacebookFailureReopensTheGuestLine) {
    // The desktop has no Facebook: the start screen's sign-in asks the platform side, hears a
    // failure, and the SDK opens the previous connection again.
    auto* desktop = platform::DesktopPlatform::active();
    ASSERT_NE(desktop, nullptr);
    PVPUtils::pvpLoginWithGuest();
    ASSERT_TRUE(frames([&] { return posted("msgGuestConnectGameServerSuc") == 1; }));
    auto* m = PVPManager::GetInstance();
    // Kept to show after the failed Facebook attempt that the reopened connection belongs to the
    // same guest, not to a newly registered one.
    const uint64_t guest = m->player->playerId;
    EXPECT_FALSE(eng::UserDefault::getInstance()->getStringForKey("PVPAutoLoginInfo").empty())
        << "the desktop keeps the sign-in record in the key-value store";
    // Facebook invites and shares are for Facebook players only.
    Social::OpFacebookInviteFriends();
    EXPECT_FALSE(Social::OpFacebookShareScreenShot());
    EXPECT_TRUE(desktop->callsTo("facebookInviteFriends").empty());
    EXPECT_EQ(Player::GetLastLoginType(), PVP::LoginType_Guest);
    EXPECT_EQ(Player::GetLastLoginPlayerId(), guest);
    // The 1 returned here only tells that the request went out; the failure is heard later, while
    // frames are pumped.
    ASSERT_EQ(PVPUtils::pvpLoginWithFacebook(), 1);
    ASSERT_EQ(desktop->callsTo("facebookLogin").size(), 1u);
    EXPECT_EQ(desktop->callsTo("facebookLogin")[0].javaClass, "com/ostrevo/pvp/Agent");
    // The total reaches 2 because the guest connection is announced a second time. That is the
    // sign that the earlier line was reopened.
    ASSERT_TRUE(frames([&] { return posted("msgGuestConnectGameServerSuc") == 2; }));
    EXPECT_EQ(m->player->playerId, guest);
    EXPECT_FALSE(facebook_isLogined);
}

TEST_F(PvpGameTest, RoomFunctionsOfTheFourSeatGame) {
    auto* m = PVPManager::GetInstance();
    // Taken before the sign-in, so the wait below looks for one more post and does not depend on
    // what was posted earlier.
    const int before = posted("msgGuestConnectGameServerSuc");
    PVPUtils::pvpLoginWithGuest();
    ASSERT_TRUE(frames([&] { return posted("msgGuestConnectGameServerSuc") == before + 1; }));
    std::vector<std::unique_ptr<ClientRig>> others;
    for (int i = 0; i < 3; ++i) {
        others.push_back(std::make_unique<ClientRig>());
        others.back()->client->LoginOrRegister(1, "seat" + std::to_string(i), "pw", 5);
    }
    // Plain pointers in the form pump takes; the vector of unique pointers above keeps ownership
    // and must outlive them.
    std::vector<ClientRig*> rigs;
    for (auto& r : others) rigs.push_back(r.get());
    ASSERT_TRUE(pump(rigs, [&] {
        for (auto* r : rigs)
            if (!r->delegate.has("Connected 0")) return false;
        return true;
    }));
    for (auto* r : rigs) r->client->MatchOpponent(1, 4, -1, 0, 0, 0, 5);
    // All three wait in the queue before the local player asks, whatever order their requests took.
    ASSERT_TRUE(pump(rigs, [&] {
        for (auto* r : rigs)
            if (!r->delegate.has("Match 0 waiting")) return false;
        return true;
    }));
    ASSERT_EQ(m->lobby ? 1 : PVP::ICM::GetGameServerClient()->MatchOpponent(1, 4, -1, 0, 0, 0, 5), 1);
    // Both sides have to be in the room, because the checks below read the local copy as well as
    // the one held by the first rig.
    ASSERT_TRUE(pump(rigs, [&] { return PVPUtils::pvpIsInRoom() && rigs[0]->manager.room; }));
    const auto seq = m->room->randomSequence;
    ASSERT_EQ(seq.size(), 4u);
    const int own = PVPDateManager::share()->getSelfPlayIdIndex(seq);
    ASSERT_EQ(own, 3) << "the last to ask completes the room";

    // Seats: relative 1 of the local player is absolute (1 + 3) % 4 = 0.
    EXPECT_EQ(PVPUtils::pvpGetRoomRandomSequenceIndex(1), 0);
    // The way back from absolute to relative: with the local player at 3, absolute 0 gives (0 - 3
    // + 4) % 4 = 1.
    EXPECT_EQ(PVPUtils::pvpGetGameTurnOffByRoomSequenceIndex(0), 1);
    PVPDateManager::share()->initAllPlayerPlayId(seq);
    EXPECT_EQ(PVPDateManager::share()->getSelfPlayerDate().playerId, m->player->playerId);
    // The left neighbour is relative seat 1, which is absolute seat 0 here.
    EXPECT_EQ(PVPDateManager::share()->getLeftPlayerDate().playerId, seq[0]);

    // The bid takes a relative seat. With the local player at 3, seat 1 is stored under absolute
    // seat 0, hence "p_0_bid" below.
    PVPUtils::pvpRoomUpdatePlayerBidNum(1, 4);
    PVPUtils::pvpRoomUpdatePlayerBidNum(7, 9);  // outside 0-3: nothing
    PVPUtils::pvpRoomUpdateBetInGame(2500);
    // The turn is written as an absolute seat and stored unchanged as "2", but the getter returns
    // it relative to the local player: (2 - 3 + 4) % 4 = 3.
    PVPUtils::pvpRoomUpdatePlayerTurn(2);
    // This seat is absolute too: 0 is stored as "p_0_mode" and read back through relative seat 1.
    PVPUtils::pvpRoomSetPlayerModeToComputer(0);
    PVPUtils::pvpRoomClearDeskCard();
    PVPUtils::pvpRoomCreateBeginPlayer(0);  // not the local player's index: nothing
    PVPUtils::pvpRoomUpdateRoundNum(3);
    PVPUtils::pvpRoomUpdateLastRedScore(120);
    // Both the other players' copies and the local one hold the last change before it is read.
    ASSERT_TRUE(pump(rigs, [&] {
        // The red score is the last of the writes above, so its key stands for all of them. The
        // local room pointer is tested before its data is read.
        return rigs[0]->manager.room->customData.count("last_r_s") == 1 && m->room &&
               m->room->customData.count("last_r_s") == 1;
    }));
    const auto& shared = rigs[0]->manager.room->customData;
    EXPECT_EQ(shared.at("p_0_bid"), "4");
    // The local player's own bid was not set, so its key is missing rather than holding a default.
    EXPECT_EQ(shared.count("p_3_bid"), 0u);
    EXPECT_EQ(shared.at("bet"), "2500");
    EXPECT_EQ(shared.at("p_turn"), "2");
    EXPECT_EQ(shared.at("p_0_mode"), "1");
    EXPECT_EQ(shared.at("desk_3"), "-1");
    EXPECT_EQ(shared.count("beginPlayer"), 0u);
    // Read back through the local room copy.
    EXPECT_EQ(PVPUtils::pvpGetRoomPlayerBidNum(1), 4);
    EXPECT_EQ(PVPUtils::pvpGetBetInGame(), 2500);
    EXPECT_EQ(PVPUtils::pvpGetRoundNum(), 3);
    EXPECT_EQ(PVPUtils::pvpGetRoomPlayerTurn(), 3) << "absolute seat 2 is relative seat 3";
    EXPECT_TRUE(PVPUtils::pvpRoomPlayerIsComputer(1));
    EXPECT_EQ(PVPUtils::pvpGetLastRedScore(), 120);

    // A new round resets every seat's bid and collect count, locally and in the room.
    PVPDateManager::share()->newRound();
    // Eight writes, one per seat and value; the other players see them all.
    ASSERT_TRUE(pump(rigs, [&] {
        const auto& data = rigs[0]->manager.room->customData;
        for (int seat = 0; seat < 4; ++seat) {
            const auto bid = data.find("p_" + std::to_string(seat) + "_bid");
            const auto collect = data.find("p_" + std::to_string(seat) + "_collect");
            // A key may still be missing while the writes arrive, so each lookup is tested before
            // its value is read. Seat 0 held "4" until now, which shows that old bids are
            // overwritten and not just filled in.
            if (bid == data.end() || bid->second != "-1" || collect == data.end() || collect->second != "0")
                return false;
        }
        return true;
    }));
    PVPUtils::pvpLeaveRoom();
    ASSERT_TRUE(pump(rigs, [&] { return !PVPUtils::pvpIsInRoom(); }));
}
