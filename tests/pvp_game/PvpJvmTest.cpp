// The bridge to com/ostrevo/pvp/Agent both ways, in a real JVM with the Java stand-ins: a Facebook
// sign-in from the start screen reaches the reference game server and posts
// "msgGuestConnectGameServerSuc"; the platform side's pause and resume reach the client.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "GameServerProcess.h"
#include "JvmHarness.h"
#include "PvpRig.h"
#include "TempDir.h"
#include "base/Log.h"
#include "base/Settings.h"
#include "base/UserDefault.h"
#include "event/NotificationCenter.h"
#include "platform/PlatformBridge.h"
#include "pvp/PVPAgent.h"
#include "pvp/PVPUtils.h"
#include "ui/StartSignIn.h"

namespace {
int posted(const std::string& name) {
    const auto& h = eng::NotificationCenter::getInstance()->postedHistory();
    return static_cast<int>(std::count(h.begin(), h.end(), name));
}
bool has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}
}  // namespace

TEST(PvpJvm, FacebookSignInReachesTheGameServerAndPauseResumeReachTheClient) {
    eng::Log::setEchoToStderr(false);
    TempDir tmp;
    ASSERT_TRUE(eng::UserDefault::getInstance()->open(tmp.file("store.sqlite")));
    GameServerProcess server;
    ASSERT_TRUE(server.start());
    setenv("GOLF_SETTING_GAME_SERVER_HTTP_URL", server.baseUri().c_str(), 1);
    ASSERT_TRUE(eng::Settings::getInstance()->load(std::string(std::getenv("GOLF_TEST_RESOURCES")) +
                                                   "/settings.json"));
    ASSERT_TRUE(jvmtest::startJvm());
    PVPUtils::pvpInit();
    jvmtest::answer("facebook.sdk", "yes");  // the SDK hears the Facebook result too

    StartSignIn::loginWithFacebook();
    ASSERT_TRUE(pump({}, [] { return posted("msgGuestConnectGameServerSuc") == 1; }));
    EXPECT_TRUE(facebook_isLogined);
    EXPECT_EQ(facebook_user_id, "10001");
    auto* m = PVPSdk::PVPManager::GetInstance();
    ASSERT_TRUE(m->player);
    EXPECT_EQ(m->player->loginType, PVPSdk::PVP::LoginType_Facebook);
    const auto calls = jvmtest::takeCalls();
    EXPECT_TRUE(has(calls, "Agent.facebookLogin()"));
    EXPECT_TRUE(has(calls, "Agent.GetDeviceID()"));
    EXPECT_TRUE(has(calls, "Agent.SetAutoLoginInfo()")) << "the record goes to the platform side's store";
    EXPECT_EQ(PVPSdk::PVP::AutoLoginInfo::GetInstanec()->facebookAccessToken, "jvm-facebook-token-10001");

    // The platform side pauses and resumes the app through the Agent's natives.
    jvmtest::callStatic(platform::kPvpAgentClass, "CppOnPause", "()V");
    auto* client = PVPSdk::PVP::ICM::GetGameServerClient();
    EXPECT_FALSE(client->agent()->IsRunning());
    jvmtest::callStatic(platform::kPvpAgentClass, "CppOnResume", "()V");
    ASSERT_TRUE(pump({}, [] { return posted("msgGuestConnectGameServerSuc") == 2; }));
    server.stop();
}
