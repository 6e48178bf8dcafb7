/*
 * Sends requests to a small local server and checks how the answers come back. A worker thread
 * does the transfer and posts the response to the main-thread queue; the callback runs when the
 * test drains that queue, as a frame of the app would. Tests therefore send, drain until the
 * callback has filled an optional, and then look at the response. The client and the queue are
 * shared between tests, while each test has its own server.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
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
// The app stops the client at exit; so does this test program.
class ShutdownAtExit : public ::testing::Environment {
public:
    void TearDown() override { HttpClient::getInstance()->shutdown(); }
};
// Registered while globals are initialised, before the tests start. GoogleTest takes ownership of
// the environment and deletes it.
[[maybe_unused]] auto* const shutdownAtExit = ::testing::AddGlobalTestEnvironment(new ShutdownAtExit);

// Runs frames (drains) until the predicate holds or the time is up.
template <class Pred>
bool drainUntil(Pred pred, std::chrono::milliseconds limit = 15s) {
    // The steady clock keeps the limit right when the system time is changed.
    auto end = std::chrono::steady_clock::now() + limit;
    // The predicate is tested before the first drain, so nothing is delivered if it already holds.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MainThreadQueue::instance().drain();
        // The short sleep leaves the worker time to finish without spinning.
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

HttpRequest request(const std::string& url, std::optional<HttpResponse>* out) {
    HttpRequest r;
    r.url = url;
    r.tag = "WebTime";
    // Both limits lie well under the 15 seconds drainUntil waits, so a stuck transfer can report
    // its own time-out first.
    r.connectTimeoutSeconds = 5;
    r.readTimeoutSeconds = 5;
    // The callback writes through the pointer, so the optional must live until the response has
    // been delivered.
    r.callback = [out](const HttpResponse& resp) { *out = resp; };
    return r;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        // Drops callbacks left by an earlier test, which could refer to that test's local
        // variables.
        MainThreadQueue::instance().clear();
    }
    TestHttpServer server;
    HttpClient* client = HttpClient::getInstance();
};
}  // namespace

TEST_F(HttpClientTest, GetIsDeliveredOnTheMainThreadOnlyWhenDrained) {
    std::optional<HttpResponse> got;
    std::thread::id calledOn;
    HttpRequest r = request(server.url("/hello"), &got);
    // Replaces the callback from request() so that the calling thread is recorded as well.
    r.callback = [&](const HttpResponse& resp) {
        got = resp;
        calledOn = std::this_thread::get_id();
    };
    ASSERT_TRUE(client->send(r));

    // The worker finishes and posts; nothing is delivered until the frame drains.
    auto end = std::chrono::steady_clock::now() + 15s;
    // Polls the count without draining, so that the worker's finish and the delivery can be seen
    // as separate steps. If time runs out, the check on the count fails.
    while (MainThreadQueue::instance().pending() == 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_EQ(MainThreadQueue::instance().pending(), 1u);
    EXPECT_FALSE(got.has_value());
    MainThreadQueue::instance().drain();
    ASSERT_TRUE(got.has_value());
    // The id must be this thread's: the callback runs inside drain, not on the worker.
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    EXPECT_TRUE(got->succeeded);
    EXPECT_EQ(got->statusCode, 200);
    EXPECT_EQ(got->body, "hello");
    EXPECT_EQ(got->tag, "WebTime");
    EXPECT_EQ(got->errorText, "");
}

TEST_F(HttpClientTest, PostCarriesBodyAndHeadersAndRequestsRunInOrder) {
    // A zero byte sits inside the body, so sending it as a C string would lose the "&x" after it.
    const std::string json =
        std::string("{\"facebook_id\":\"'42'\",\"columns\": \"cur_level,data1\"}") + '\0' + "&x";
    std::optional<HttpResponse> first, second;
    HttpRequest post = request(server.url("/echo"), &first);
    post.method = HttpRequest::Method::Post;
    post.body = json;
    post.headers = {"X-Test: yes"};
    ASSERT_TRUE(client->send(post));
    HttpRequest get = request(server.url("/echo"), &second);
    get.callback = [&](const HttpResponse& resp) {
        // Checked inside the second callback, because once both have arrived their order can no
        // longer be seen.
        EXPECT_TRUE(first.has_value()) << "answered out of order";
        second = resp;
    };
    ASSERT_TRUE(client->send(get));

    ASSERT_TRUE(drainUntil([&] { return second.has_value(); }));
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->succeeded);
    // The echo reply is the method, the X-Test value and the body, separated by newlines. The GET
    // has neither header nor body, which leaves "GET" and two newlines.
    EXPECT_EQ(first->body, "POST\nyes\n" + json);
    EXPECT_EQ(second->body, "GET\n\n");
}

TEST_F(HttpClientTest, FailuresArriveAsResponsesWithTheirCause) {
    struct Case {
        const char* name;
        std::string url;
        long status;
        const char* errorPart;
        const char* body;
        bool post = false;
    } cases[] = {
        {"not found", server.url("/missing"), 404, "HTTP 404", "not here"},
        {"refused", "http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort()) + "/hello", 0, "", ""},
        {"read time-out", server.url("/silent"), 0, "timed out", ""},
        // A POST whose reply never comes times out too once its body is sent.
        {"read time-out after a post", server.url("/silent"), 0, "timed out", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<HttpResponse> got;
        HttpRequest r = request(c.url, &got);
        // Shortens the usual 5 seconds so that the two silent cases end quickly.
        r.readTimeoutSeconds = 1;
        if (c.post) {
            r.method = HttpRequest::Method::Post;
            r.body = "{\"a\":1}";
        }
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(client->send(r));
        ASSERT_TRUE(drainUntil([&] { return got.has_value(); }));
        // A 404 is a complete exchange and keeps its body, yet it still counts as a failure.
        EXPECT_FALSE(got->succeeded);
        EXPECT_EQ(got->statusCode, c.status);
        EXPECT_FALSE(got->errorText.empty());
        EXPECT_NE(got->errorText.find(c.errorPart), std::string::npos) << got->errorText;
        EXPECT_EQ(got->body, c.body);
        EXPECT_EQ(got->tag, "WebTime");
        // rfind with position 0 tests for a prefix, so both time-out cases are covered. They must
        // last at least the full second, which rules out a failure for some quicker reason.
        if (std::string(c.name).rfind("read time-out", 0) == 0) {
            EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
        }
    }
}

TEST_F(HttpClientTest, ARequestWithoutAUrlIsRefusedAndLogged) {
    eng::Log::clearRecent();
    bool called = false;
    HttpRequest r;
    r.tag = "WebTime";
    r.callback = [&](const HttpResponse&) { called = true; };
    EXPECT_FALSE(client->send(r));
    EXPECT_NE(eng::Log::recent().find("empty URL"), std::string::npos);
    // The refusal is told by the return value alone; draining shows that no callback was queued as
    // well.
    MainThreadQueue::instance().drain();
    EXPECT_FALSE(called);
}
