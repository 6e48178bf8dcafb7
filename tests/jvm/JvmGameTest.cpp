// The real game binary with either platform side: the same script makes the same platform calls
// and gets the same answers through the desktop stand-in and through the Java one over JNI.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "GameServerProcess.h"
#include "TempDir.h"

namespace {

GameRun runGame(const std::vector<std::string>& args) {
    return runProcess(GOLF_BINARY, args);
}

TEST(JvmGame, BothPlatformSidesAnswerTheSameScriptAlike) {
    TempDir tmp;
    {
        std::ofstream script(tmp.file("retry.txt"));
        script << "wait 0.2\n"
                  "platform-answer purchase fail\n"
                  "tip-board 8\n"
                  "tap Button_yes\n"
                  "wait 0.5\n"
                  "tip-board 7\n"
                  "tap Button_yes\n"
                  "wait 0.1\n"
                  "dump "
               << tmp.file("dump.json") << "\n";
    }
    nlohmann::json platformSections[2];
    const char* sides[] = {"desktop", "jvm"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(sides[i]);
        GameRun r = runGame({"--headless", "--seed", "7", "--platform", sides[i], "--data-dir",
                             tmp.file(sides[i]), "--script", tmp.file("retry.txt")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("platform report buyFail()"), std::string::npos) << r.err;
        platformSections[i] = nlohmann::json::parse(std::ifstream(tmp.file("dump.json")))["platform"];
    }
    EXPECT_EQ(
        platformSections[1]["calls"],
        nlohmann::json({"UMeng.getUMengOnlineConfig(in_app_opts)", "UMeng.onEvent(Buy_Retry, )",
                        "AppActivity.buyProduct()", "UMeng.failLevel(level_0)", "UMeng.onEvent(Game_end)"}));
    EXPECT_EQ(platformSections[0], platformSections[1]);

    EXPECT_EQ(runGame({"--headless", "--platform", "android"}).exitCode, 2);
}

// The shop on the home screen with the Java store: a failed gold purchase, its retry, then golden
// clubs, answered by the Java side from its own threads.
TEST(JvmGame, TheShopBuysGoldAndGoldenClubsThroughTheJavaStoreWithAFailedPurchaseRetried) {
    TempDir tmp;
    const std::string dump = tmp.file("shop.json");
    {
        std::ofstream script(tmp.file("shop.txt"));
        // Rows of the shop board are 71 points apart; the buy buttons stand at x 940.
        script << "wait-hidden wait_blocker\n"
                  "tap Button_play_0\n"
                  "wait 0.5\n"
                  "expect-text gold_num 10000\n"
                  "tap Button_shop\n"
                  "expect-visible ShopLayer\n"
                  "platform-answer purchase fail\n"
                  "touch-down 940 424\n"
                  "touch-up 940 424\n"
                  "wait-real 1\n"
                  "expect-visible TipBoard\n"
                  "platform-answer purchase succeed\n"
                  "tap Button_yes\n"
                  "wait-real 3\n"
                  "expect-text gold_num 15000\n"
                  "tap btn_golf_clubs\n"
                  "touch-down 940 282\n"
                  "touch-up 940 282\n"
                  "wait-real 2\n"
                  "tap Button_close\n"
                  "expect-hidden ShopLayer\n"
                  "dump "
               << dump << "\n";
    }
    GameRun r = runGame({"--headless", "--seed", "7", "--platform", "jvm", "--data-dir", tmp.file("data"),
                         "--script", tmp.file("shop.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(std::ifstream(dump));
    EXPECT_EQ(j["profile"]["gold"], 15000);
    EXPECT_EQ(j["profile"]["goldenClubs"], 10 + 12);  // a new player starts with 10
    const auto events = j["platform"]["umengEvents"];
    for (const char* e : {"Buy_Attempt=gold.5000", "Buy_Failed=gold.5000", "Buy_Retry=gold.5000",
                          "Buy_Suc=gold.5000", "Buy_Attempt=club.12", "Buy_Suc=club.12"})
        EXPECT_NE(std::find(events.begin(), events.end(), e), events.end()) << e;
}
}  // namespace

// The start screen's Facebook button with the platform side told to sign in: the desktop stand-in
// and the Java one in a JVM alike hand the result to the start screen and to the multiplayer SDK,
// which signs in to the reference game server and posts "msgGuestConnectGameServerSuc".
TEST(JvmGame, FacebookFromTheStartScreenReachesTheGameServerOnBothPlatformSides) {
    TempDir tmp;
    GameServerProcess server;
    ASSERT_TRUE(server.start());
    setenv("GOLF_SETTING_GAME_SERVER_HTTP_URL", server.baseUri().c_str(), 1);
    {
        std::ofstream script(tmp.file("facebook.txt"));
        script << "wait 0.5\n"
                  "expect-visible Button_facebook\n"
                  "platform-answer facebook-sdk yes\n"
                  "platform-answer facebook succeed\n"
                  "platform-answer facebook-id 7007\n"
                  "platform-answer facebook-name Jo Player\n"
                  "tap Button_facebook\n"
                  "wait-event msgGuestConnectGameServerSuc 30\n"
                  "dump "
               << tmp.file("dump.json") << "\n";
    }
    for (const char* side : {"jvm", "desktop"}) {
        SCOPED_TRACE(side);
        GameRun r = runGame({"--headless", "--seed", "7", "--platform", side, "--data-dir", tmp.file(side),
                             "--script", tmp.file("facebook.txt")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto dump = nlohmann::json::parse(std::ifstream(tmp.file("dump.json")));
        const auto& online = dump["online"];
        EXPECT_EQ(online["facebookId"], "7007");
        EXPECT_EQ(online["gameServer"]["signedIn"], true);
        EXPECT_EQ(online["gameServer"]["loginType"], 3) << "a Facebook login";
        EXPECT_GE(online["gameServer"]["connects"], 1);
        const auto& calls = dump["platform"]["calls"];
        EXPECT_NE(std::find(calls.begin(), calls.end(), "Agent.facebookLogin()"), calls.end()) << calls;
    }
    unsetenv("GOLF_SETTING_GAME_SERVER_HTTP_URL");

    // Values outside an answer's own are refused, on either side, and change nothing.
    for (const char* side : {"jvm", "desktop"}) {
        GameRun r = runProcess(GOLF_BINARY,
                               {"--headless", "--platform", side, "--data-dir",
                                tmp.file(std::string(side) + "-bad"), "--script", "-"},
                               "platform-answer facebook maybe\nplatform-answer frobnicate yes\n"
                               "platform-answer video-ready\nplatform-answer facebook none\n");
        EXPECT_EQ(r.out,
                  "error: platform-answer facebook is succeed|fail|none\n"
                  "error: platform-answer: unknown frobnicate (answers: purchase consume video video-ready "
                  "facebook "
                  "facebook-sdk facebook-id facebook-name owned price)\n"
                  "error: platform-answer needs WHAT VALUE\nok\n")
            << side;
    }
}
