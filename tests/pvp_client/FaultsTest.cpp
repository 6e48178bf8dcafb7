// The transport survives the server's fault switches with the states the client promises.
#include <gtest/gtest.h>

#include "HttpProtocol.h"
#include "PVPLogger.h"
#include "PvpFixture.h"

using namespace PVPSdk;
using namespace PVPSdk::PVP;

namespace {
// Reading the logger empties it, so the text is first added to a static string. Looking for one
// line then does not lose the others for later calls. The string is kept for the whole process,
// not per test.
bool logHas(const std::string& text) {
    static std::string seen;
    seen += PVPLogger::getInstance()->takeText();
    return seen.find(text) != std::string::npos;
}
}  // namespace

TEST_F(PvpServerTest, SplitAndMergedFramesArriveWhole) {
    for (const char* fault : {"split", "merge"}) {
        // Switched on before the sign-ins, so their traffic runs under the fault as well.
        ASSERT_TRUE(server_.fault(fault, true));
        ClientRig a, b;
        signIn(a, "sa");
        signIn(b, "sb");
        a.client->MatchOpponent(1, 2, -1, 0, 0, 0, 5);
        // The first player must be waiting before the second asks. The second is then matched in
        // its own answer, while the first learns of it by broadcast.
        ASSERT_TRUE(pump(a, [&] { return a.delegate.has("Match 0 waiting"); }));
        b.client->MatchOpponent(1, 2, -1, 0, 0, 0, 5);
        ASSERT_TRUE(pump({&a, &b}, [&] {
            return a.delegate.has("MatchFinished 0") && b.delegate.has("Match 0 finished");
        }));
        // Each message runs to 3001 characters and alternates with a tiny time request. The index
        // serves as the command and also ends the text, so a lost, swapped or damaged message
        // fails the comparison below.
        const std::string big(3000, 'm');
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(a.client->SendNewMessage(i, big + std::to_string(i), 0, 1, 5), 1);
            ASSERT_EQ(a.client->GetServerTime(5), 1);
        }
        ASSERT_TRUE(
            pump({&a, &b},
                 [&] { return b.delegate.messages.size() == 5 && a.delegate.count("ServerTime 0") == 5; }))
            << fault << ": " << events(a);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(b.delegate.messages[i],
                      std::to_string(a.id()) + ":" + std::to_string(i) + ":" + big + std::to_string(i));
        EXPECT_EQ(a.delegate.count("Connected 0"), 1) << fault << ": no reconnect was needed";
        // Both rounds use the same server process, so this fault must be off before the next one
        // is tried.
        ASSERT_TRUE(server_.fault(fault, false));
    }
}

TEST_F(PvpServerTest, OversizedFrameClosesAndReconnects) {
    ClientRig rig;
    signIn(rig);
    ASSERT_TRUE(server_.fault("oversized", true));
    // signIn accounts for the first connection; the second can only come from a reconnect.
    ASSERT_TRUE(pump(rig, [&] { return rig.delegate.count("Connected 0") == 2; })) << events(rig);
    EXPECT_TRUE(logHas("exceeds the receive buffer"));
    ASSERT_EQ(rig.client->GetServerTime(5), 1);
    ASSERT_TRUE(pump(rig, [&] { return rig.delegate.has("ServerTime 0"); }));
}

TEST_F(PvpServerTest, DroppedConnectionReconnectsAndRestartedServerTakesTheToken) {
    ClientRig rig;
    signIn(rig);
    ASSERT_TRUE(server_.fault("drop", true));
    ASSERT_TRUE(pump(rig, [&] { return rig.delegate.count("Connected 0") == 2; })) << events(rig);
    // restart() keeps the ports, so the client's address stays valid. The test does not sign in
    // again: the new process has to accept the token issued by the old one.
    ASSERT_TRUE(server_.restart());
    ASSERT_TRUE(pump(rig, [&] { return rig.delegate.count("Connected 0") == 3; }))
        << events(rig) << PVPSdk::PVPLogger::getInstance()->takeText();
    ASSERT_EQ(rig.client->GetServerTime(5), 1);
    ASSERT_TRUE(pump(rig, [&] { return rig.delegate.has("ServerTime 0"); }));
    EXPECT_FALSE(rig.delegate.has("NetworkError"));
}

// A server down for three minutes (on a clock 100 times faster: the backoff runs from 10 ms up to
// 600 ms): one NetworkError, attempts on and on with the backoff, and the line back by itself,
// reported as the connection, once the server is.
TEST_F(PvpServerTest, AServerDownForThreeMinutesIsReconnectedWithBackoff) {
    ClientRig rig;
    auto timing = fastTiming();
    timing.backoffFirstMs = 10;
    timing.backoffCapMs = 600;
    rig.client->SetTransportTiming(timing);
    signIn(rig);
    ASSERT_TRUE(server_.fault("refuse", true));
    ASSERT_TRUE(server_.fault("drop", true));
    ASSERT_TRUE(pump(rig, [&] { return rig.delegate.has("NetworkError"); })) << events(rig);
    EXPECT_EQ(rig.client->GetServerTime(5), 0);
    const int retriesAtError = rig.client->agent()->retryCount();
    pump(
        rig, [] { return false; }, 1.8);  // three minutes down
    EXPECT_TRUE(rig.client->agent()->IsRunning()) << "the agent goes on trying";
    EXPECT_GT(rig.client->agent()->retryCount(), retriesAtError + 2) << "attempts go on during the outage";
    EXPECT_LT(rig.client->agent()->retryCount(), retriesAtError + 40) << "with a backoff between them";
    EXPECT_EQ(rig.delegate.count("NetworkError"), 1);
    EXPECT_EQ(rig.client->agent()->networkErrorsReported(), 1);

    ASSERT_TRUE(server_.fault("refuse", false));
    ASSERT_TRUE(pump(rig, [&] { return rig.delegate.count("Connected 0") == 2; })) << events(rig);
    EXPECT_TRUE(pump(rig, [] { return logHas("reconnected after attempts"); }));
    EXPECT_EQ(rig.delegate.count("NetworkError"), 1);
    ASSERT_EQ(rig.client->GetServerTime(5), 1);
    ASSERT_TRUE(pump(rig, [&] { return rig.delegate.has("ServerTime 0"); }));
}

// A front that answers a post with its own HTML page (status 200): a transport error with its
// own code, not an error code read from "<htm".
TEST_F(PvpServerTest, AnHtmlPageIsNotAnAnswer) {
    ASSERT_TRUE(server_.fault("html", true));
    ClientRig rig;
    rig.client->LoginOrRegister(2, "", "", 5);
    ASSERT_TRUE(pump(rig, [&] { return rig.delegate.has("Login " + std::to_string(kErrorNotAnEnvelope)); }))
        << events(rig);
    EXPECT_FALSE(rig.delegate.has("Login 1836345404"));
    EXPECT_TRUE(logHas("answer is not an envelope: <html><body>Service Unavailable"));
    ASSERT_TRUE(server_.fault("html", false));
    signIn(rig);
}

TEST_F(PvpServerTest, WrongChecksumsAreRefusedByTheServer) {
    ASSERT_TRUE(server_.fault("checksum", true));
    ClientRig rig;
    // signIn would wait for a connection that must not come about here, so the guest login is sent
    // directly.
    rig.client->LoginOrRegister(2, "", "", 5);
    ASSERT_TRUE(pump(rig, [&] { return rig.delegate.has("NetworkError"); })) << events(rig);
    EXPECT_FALSE(rig.delegate.has("Connected 0"));
    // The client gives up after three attempts, and each opens with a token check whose checksum
    // the server rejects.
    EXPECT_NE(server_.get("/admin/stats").find("badframes=3"), std::string::npos)
        << server_.get("/admin/stats");
}

TEST_F(PvpServerTest, SilentServerIsDetectedAndRetried) {
    ClientRig rig;
    signIn(rig);
    // Silence on an open line: detected, and the reconnect's unanswered token check times out.
    ASSERT_TRUE(server_.fault("silent", true));
    // With fastTiming a line counts as silent after 800 ms and a token check is given up after 20
    // steps of 20 ms, so both fit well within the 10 s that pump allows.
    ASSERT_TRUE(pump(rig, [&] { return rig.delegate.has("StartConnect 1"); })) << events(rig);
    EXPECT_TRUE(logHas("hb"));
    EXPECT_TRUE(logHas("token check not answered"));
    // The server speaks again before the third attempt fails: the line comes back.
    ASSERT_TRUE(server_.fault("silent", false));
    ASSERT_TRUE(pump(rig, [&] { return rig.delegate.count("Connected 0") == 2; })) << events(rig);
    // Silent for good: three unanswered token checks end in a network error.
    ASSERT_TRUE(server_.fault("silent", true));
    ASSERT_TRUE(pump(rig, [&] { return rig.delegate.has("NetworkError"); })) << events(rig);
}
