/*
 * Puts one request in each state a client can hold, delivered to the queue, running and waiting,
 * then shuts the client down and checks that no callback runs. The waits fix the order, so each
 * request is known to be in its state before the next is sent.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestHttpServer.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "net/HttpClient.h"

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;
using eng::MainThreadQueue;
using namespace std::chrono_literals;

namespace {
template <class Pred>
bool waitFor(Pred pred) {
    // The deadline turns a hang into a failed assertion.
    auto end = std::chrono::steady_clock::now() + 15s;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}
}  // namespace

TEST(HttpShutdownTest, ShutdownCancelsEverythingWithoutCallbacks) {
    eng::Log::setEchoToStderr(false);
    TestHttpServer server;
    HttpClient* client = HttpClient::getInstance();
    int callbacks = 0;
    auto make = [&](const std::string& path) {
        HttpRequest r;
        r.url = server.url(path);
        r.readTimeoutSeconds = 60;  // shutdown must not wait for it
        r.callback = [&](const HttpResponse&) { ++callbacks; };
        return r;
    };

    ASSERT_TRUE(client->send(make("/hello")));  // done, but not yet delivered
    ASSERT_TRUE(waitFor([] { return MainThreadQueue::instance().pending() == 1; }));
    ASSERT_TRUE(client->send(make("/silent")));  // running
    ASSERT_TRUE(waitFor([&] { return server.requestsSeen() == 2; }));
    ASSERT_TRUE(client->send(make("/hello")));  // queued behind it
    ASSERT_TRUE(client->send(make("/hello")));

    auto start = std::chrono::steady_clock::now();
    client->shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    // Callbacks would run from this queue, so only draining it shows that the finished response
    // was dropped too.
    MainThreadQueue::instance().drain();
    EXPECT_EQ(callbacks, 0);
    // Still 2, so the two waiting requests never reached the server.
    EXPECT_EQ(server.requestsSeen(), 2);

    eng::Log::clearRecent();
    EXPECT_FALSE(client->send(make("/hello")));
    EXPECT_NE(eng::Log::recent().find("shut down"), std::string::npos);
    client->shutdown();  // a second call is harmless
}
