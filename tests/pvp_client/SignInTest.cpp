// Sign-in of every kind against the real server, the stored record, and the token check.
#include <gtest/gtest.h>

#include "PVPClient.pb.h"
#include "PVPHelpers.h"
#include "PvpFixture.h"

using namespace PVPSdk;
using namespace PVPSdk::PVP;

TEST_F(PvpServerTest, GuestSignInStoresTheRecordAndOpensTheLine) {
    ClientRig rig;
    ASSERT_EQ(rig.client->LoginOrRegister(2, "", "", 5), 1);
    ASSERT_TRUE(pump(rig, [&] { return rig.delegate.has("Connected 0"); })) << events(rig);
    EXPECT_EQ(rig.delegate.events.front(), "Login 0");
    EXPECT_TRUE(rig.delegate.has("StartConnect 0"));
    ASSERT_TRUE(rig.manager.player);
    EXPECT_TRUE(rig.manager.player->signedIn);
    EXPECT_GT(rig.id(), uint64_t{1} << 32) << "the server hands out ids above 32 bits";
    ASSERT_TRUE(rig.manager.localPlayer);
    EXPECT_EQ(rig.manager.localPlayer->playerId, rig.id());
    // The record keeps the whole id and the guest token, and reads back the same.
    EXPECT_TRUE(rig.record.autoLogin);
    EXPECT_EQ(rig.record.loginType, 2);
    EXPECT_EQ(rig.record.guestPlayerId, rig.id());
    EXPECT_FALSE(rig.record.guestAccessToken.empty());
    std::string bytes;
    ASSERT_TRUE(base64_decode(rig.stored, bytes));
    PVPClient::AutoLoginInfo saved;
    ASSERT_TRUE(saved.ParseFromString(bytes));
    EXPECT_EQ(saved.guest_player_id(), rig.id());
    // Heartbeats keep the line: no reconnect over several silence limits.
    const auto token = rig.record.guestAccessToken;
    pump(
        rig, [] { return false; }, 1.2);
    EXPECT_EQ(rig.delegate.count("Connected 0"), 1) << events(rig);
    EXPECT_TRUE(rig.client->agent()->TokenAccepted());

    // A second login as the same guest gets the same player; auto-login too.
    ClientRig again;
    again.stored = rig.stored;
    again.record.Reload();
    ASSERT_EQ(again.client->AutoLogin(), 1);
    ASSERT_TRUE(pump(again, [&] { return again.delegate.has("Connected 0"); })) << events(again);
    EXPECT_TRUE(again.delegate.has("AutoLogin 0"));
    EXPECT_EQ(again.id(), rig.id());
    EXPECT_TRUE(again.record.autoLogin);
    EXPECT_EQ(again.record.guestAccessToken, token);
}

TEST_F(PvpServerTest, AutoLoginWithoutARecordPostsNothing) {
    ClientRig rig;
    EXPECT_EQ(rig.client->AutoLogin(), 0);
    pump(
        rig, [] { return false; }, 0.2);
    EXPECT_TRUE(rig.delegate.events.empty());
    EXPECT_EQ(server_.get("/admin/lastpost"), "");
}

TEST_F(PvpServerTest, RefusedAutoLoginClearsTheFlag) {
    ClientRig rig;
    rig.record.autoLogin = true;
    rig.record.loginType = 2;
    rig.record.guestAccessToken = "guest-unknown";
    rig.record.guestPlayerId = 12345;  // not the id of that token
    ASSERT_EQ(rig.client->AutoLogin(), 1);
    ASSERT_TRUE(pump(rig, [&] { return !rig.delegate.events.empty(); }));
    EXPECT_EQ(rig.delegate.events.front(), "AutoLogin 10001");
    EXPECT_FALSE(rig.record.autoLogin);
}

TEST_F(PvpServerTest, AccountAndFacebookSignIn) {
    ClientRig account;
    signIn(account, "alice");
    EXPECT_EQ(account.manager.player->name, "alice");
    EXPECT_EQ(account.record.loginType, 1);

    // The Facebook login goes out to the platform side, which answers later.
    ClientRig fb;
    int asked = 0;
    PlatformHooks hooks = platformHooks();
    hooks.facebookLogin = [&] { ++asked; };
    installPlatformHooks(hooks);
    ASSERT_EQ(fb.client->LoginOrRegister(3, "", "", 5), 1);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(fb.record.autoLogin);
    const std::string token = "fb-token-1";
    fb.client->FacebookLoginSuccessful(token.data(), static_cast<int>(token.size()), "fbuid", 5, 1234567);
    EXPECT_EQ(fb.record.facebookAccessToken, token);
    EXPECT_EQ(fb.record.facebookUserId, "fbuid");
    ASSERT_TRUE(pump(fb, [&] { return fb.delegate.has("Connected 0"); })) << events(fb);
    EXPECT_EQ(fb.record.loginType, 3);
    EXPECT_EQ(fb.record.facebookPlayerId, fb.id());
    EXPECT_GT(fb.record.facebookPlayerId, uint64_t{1} << 32);

    // A failed Facebook sign-in afterwards opens the previous connection again.
    const int before = fb.delegate.count("Connected 0");
    fb.client->FacebookLoginFailed();
    EXPECT_TRUE(fb.delegate.has("FacebookLoginFailed"));
    ASSERT_TRUE(pump(fb, [&] { return fb.delegate.count("Connected 0") > before; })) << events(fb);
}

TEST_F(PvpServerTest, ClearKeysEmptyTheGuestTokenForTheNextLogin) {
    ClientRig rig;
    signIn(rig);
    const uint64_t first = rig.id();
    ASSERT_TRUE(server_.fault("clearguest", true));
    rig.delegate.events.clear();
    signIn(rig);
    EXPECT_TRUE(rig.record.guestAccessToken.empty());
    rig.delegate.events.clear();
    signIn(rig);
    // The next guest login posted an empty token: the server made a new guest.
    EXPECT_NE(rig.id(), first);
    EXPECT_FALSE(rig.record.guestAccessToken.empty());
}

TEST_F(PvpServerTest, PostsCarryTheFormFieldsAndAKeyedChecksum) {
    ClientRig rig;
    signIn(rig);
    ASSERT_EQ(rig.client->PlayerUpdateCommonInfo("FR", 5, 10), 1);
    ASSERT_TRUE(pump(rig, [&] { return rig.delegate.has("CommonInfo 0"); })) << events(rig);
    EXPECT_EQ(rig.delegate.commonInfo.at("country_code"), "FR");
    const std::string body = server_.get("/admin/lastpost");
    EXPECT_EQ(body.rfind("appKey=golfsol_abcdefghijklmnopqrstuvwx&checkSum=", 0), 0u) << body;
    EXPECT_NE(body.find("&token="), std::string::npos);
    EXPECT_NE(body.find("&version=2&"), std::string::npos);
    EXPECT_EQ(body.back(), '&');
    // The server checks the checksum of every post with a token against the player's key: the
    // answer 0 above says it matched (a mismatch answers 10002).
}

TEST_F(PvpServerTest, NoServerAnswersMinusOneWithoutBlocking) {
    server_.stop();
    ClientRig rig;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(rig.client->LoginOrRegister(2, "", "", 5), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    ASSERT_TRUE(pump(
        rig, [&] { return rig.delegate.has("Login -1"); }, 15))
        << events(rig);
    EXPECT_FALSE(rig.manager.player);
    // No server configured at all: the same answer, at once.
    Config::HttpUri.clear();
    rig.delegate.events.clear();
    rig.client->LoginOrRegister(2, "", "", 5);
    ASSERT_TRUE(pump(
        rig, [&] { return rig.delegate.has("Login -1"); }, 2));
}
