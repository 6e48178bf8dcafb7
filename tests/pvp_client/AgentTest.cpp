// The transport against a bare loopback listener the test drives byte by byte.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "PVPProtobuf.pb.h"
#include "PvpRig.h"
#include "SocketClientAgent.h"
#include "TempDir.h"
#include "base/Log.h"
#include "base/UserDefault.h"

using namespace PVPSdk::PVP;

namespace {
struct Listener {
    int fd = -1;
    int port = 0;
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(fd, 4), 0);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
    int accept() const { return ::accept(fd, nullptr, nullptr); }
};

// Reads one client frame (header, body, checksum) and returns its message type.
int readClientFrame(int fd) {
    uint8_t h[10];
    if (::recv(fd, h, sizeof h, MSG_WAITALL) != 10) return -1;
    std::vector<uint8_t> rest(static_cast<size_t>(getI32(h + 6)) + 2);
    if (::recv(fd, rest.data(), rest.size(), MSG_WAITALL) != static_cast<ssize_t>(rest.size())) return -1;
    return getI32(h + 2);
}

template <typename F>
bool waitFor(F done, int ms = 3000) {
    for (int i = 0; i < ms / 5; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}
}  // namespace

TEST(PvpAgent, TokenCheckCountsOnlyWhenItsWholeFrameArrived) {
    eng::Log::setEchoToStderr(false);
    TempDir tmp;
    ASSERT_TRUE(eng::UserDefault::getInstance()->open(tmp.file("store.sqlite")));
    Listener server;
    std::mutex m;
    std::vector<int> types;
    SocketClientAgent agent;
    // Quick steps, but room enough for a slow machine (the thread sanitizer on two cores) to answer
    // the token check before the client gives up on it or on a silent line.
    SocketClientAgent::Timing timing = fastTiming();
    timing.tokenWaitSteps = 150;
    timing.silenceMs = 5000;
    agent.SetTiming(timing);
    agent.SetNewProtoEventArgsCallback([&](ProtoEventArgs* e) {
        std::lock_guard<std::mutex> lock(m);
        types.push_back(e->messageTypeId);
        delete e;
    });
    ASSERT_EQ(agent.Connect("127.0.0.1", server.port, "tok", "key"), 1);
    const int conn = server.accept();
    ASSERT_GE(conn, 0);
    timeval limit{3, 0};  // reads are bounded: a missing frame fails the test, never hangs it
    ::setsockopt(conn, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ASSERT_EQ(readClientFrame(conn), 1) << "the token check comes first";
    EXPECT_EQ(agent.SendData(1, 4, true), 0) << "nothing flows before the token is accepted";

    PVPProtobuf::Socket_CheckToken_Response answer;
    answer.set_is_matching(false);
    const std::string frame = makeServerFrame(0, 0, 2, answer.SerializeAsString());
    ASSERT_GT(frame.size(), 14u);
    ASSERT_EQ(::send(conn, frame.data(), 14, 0), 14);  // the header alone
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_NE(agent.state(), 2) << "a header is not an accepted token check";
    ASSERT_EQ(::send(conn, frame.data() + 14, frame.size() - 14, 0), static_cast<ssize_t>(frame.size() - 14));
    ASSERT_TRUE(waitFor([&] { return agent.state() == 2; }));
    // The token check's answer reaches the owner (just after the state changes, and the connect
    // thread's own start notice may come before or after it: another thread).
    EXPECT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> lock(m);
        return std::find(types.begin(), types.end(), 2) != types.end();
    }));
    // The owner accepts the connection: heartbeats and requests flow.
    agent.SetCheckTokenId(agent.connectionSerial());
    EXPECT_EQ(readClientFrame(conn), 3) << "a heartbeat once accepted";
    EXPECT_EQ(agent.SendData(2, 4, true), 1);
    EXPECT_EQ(readClientFrame(conn), 4);
    agent.Close(CloseForLogin);
    EXPECT_EQ(agent.SendData(3, 4, true), 0) << "nothing after closing";
    ::close(conn);
}

// The pauses between attempts once the line is reported down: doubling from the first, held at
// the cap, each shortened by at most a quarter by the jitter.
TEST(PvpAgent, TheBackoffDoublesUpToItsCapWithJitter) {
    const SocketClientAgent::Timing t;  // 1 s, capped at 60 s
    const int expected[] = {1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000};
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(SocketClientAgent::BackoffDelayMs(n, t, 0.0), expected[n]) << n;
        EXPECT_EQ(SocketClientAgent::BackoffDelayMs(n, t, 1.0), expected[n] * 3 / 4) << n;
        const int jittered = SocketClientAgent::BackoffDelayMs(n, t, 0.4);
        EXPECT_GE(jittered, expected[n] * 3 / 4);
        EXPECT_LT(jittered, expected[n]);
    }
    EXPECT_EQ(SocketClientAgent::BackoffDelayMs(1000, t, 0.0), 60000);  // no overflow, however long
}
