// A player signs in with Facebook on the start screen of the real game (headless, Java platform
// side): the clock comes from the time service, the cloud copy is merged; with the server down
// the next launch keeps every local value.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "RefServerProcess.h"
#include "TempDir.h"

namespace {

int runGame(const std::vector<std::string>& args, std::string& err) {
    GameRun r = runProcess(GOLF_BINARY, args);
    err = r.err;
    return r.exitCode;
}

class HeadlessSignInTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start({tmp.file("ref.sqlite"), "", 1700000000LL, ""}));
        const std::string base = server.url();
        for (const char* key :
             {"GOLF_SETTING_TIME_SERVICE_URL", "GOLF_SETTING_CLOUD_SAVE_URL", "GOLF_SETTING_STATISTICS_URL"})
            ::setenv(key, base.c_str(), 1);
        ::setenv("GOLF_SETTING_JVM_OPTIONS", ("-Dgolfstandin.pictureBase=" + base).c_str(), 1);
    }

    nlohmann::json play(const std::string& script) {
        const std::string file = tmp.file("script.txt");
        std::ofstream(file) << script << "dump " << tmp.file("dump.json") << "\n";
        std::string err;
        EXPECT_EQ(runGame({"--headless", "--platform", "jvm", "--seed", "3", "--data-dir", tmp.file("data"),
                           "--script", file},
                          err),
                  0)
            << err;
        log += err;
        return nlohmann::json::parse(std::ifstream(tmp.file("dump.json")), nullptr, false);
    }

    TempDir tmp;
    RefServerProcess server;
    std::string log;
};

TEST_F(HeadlessSignInTest, SignInTakesTheClockAndTheCloudCopyAndTheNextOfflineLaunchKeepsThem) {
    httplib::Client c("127.0.0.1", server.port());
    auto saved = c.Post(
        "/saveGameInfo.php",
        "{\"facebook_id\":\"'10001'\",\"app_id\":\"'placeholder0000000000000'\",\"columns\": "
        "\"cur_level,data1,data2,data3,data6,data11\",\"values\":\"2,7777,3,5,'2131405060708090','32'\"}",
        "application/json");
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->body, "{\"errCode\":0,\"errMsg\":\"success\"}");

    nlohmann::json first = play("wait-network\ntap Button_facebook\nwait-network\n");
    ASSERT_FALSE(first.is_discarded());
    EXPECT_EQ(first["online"]["serverTime"], 1700000000);
    EXPECT_EQ(first["online"]["clockFromServer"], true);
    EXPECT_EQ(first["online"]["facebookId"], "10001");
    EXPECT_EQ(first["online"]["synced"], true);
    EXPECT_EQ(first["online"]["hasData"], true);
    EXPECT_EQ(first["profile"]["gold"], 7777);
    EXPECT_EQ(first["profile"]["goldenClubs"], 3);
    EXPECT_EQ(first["profile"]["undo"], 5);
    EXPECT_EQ(first["profile"]["irons"], nlohmann::json({2, 3}));
    EXPECT_EQ(first["profile"]["stars"], 5);
    EXPECT_EQ(first["profile"]["cups"], 1);
    EXPECT_NE(log.find("facebook head dowload success"), std::string::npos);

    // The server goes down: the returning player's play button signs in again, the picture fails,
    // and every local value stays; the clock falls back to the device.
    ASSERT_TRUE(server.fault("down"));
    log.clear();
    nlohmann::json second = play("wait-network\ntap Button_play_0\nwait-network\n");
    ASSERT_FALSE(second.is_discarded());
    EXPECT_EQ(second["online"]["serverTime"], 0);
    EXPECT_EQ(second["online"]["clockFromServer"], false);
    EXPECT_EQ(second["profile"], first["profile"]);
    const auto& calls = second["platform"]["calls"];
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Agent.facebookLogin()"), calls.end()) << calls;
}

}  // namespace
