#pragma once
// Asynchronous HTTP client.
//
// send() queues a request for the one worker thread, which performs the requests in order with
// libcurl. Every response is delivered on the main thread: the worker posts it to the
// MainThreadQueue, so the callback runs in the drain() of a later frame, never inside send().
// shutdown() (at exit) cancels queued and running requests without calling their callbacks,
// drops responses not yet delivered and joins the worker; send() after shutdown() is refused.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {

struct HttpResponse;

struct HttpRequest {
    enum class Method { Get, Post };
    std::string url;
    Method method = Method::Get;
    std::string body;                  // sent with POST
    std::vector<std::string> headers;  // "Name: value"
    std::string tag;                   // handed back in the response
    int connectTimeoutSeconds = 10;    // 0 or less: the transport default
    // The request fails when no data arrives for this long once connected (0 or less: no limit).
    int readTimeoutSeconds = 30;
    // The whole request (connect, send, receive) ends after this long, however the bytes trickle;
    // 0 or less: the setting "http_request_deadline_seconds" (10 s when it is not set).
    int deadlineSeconds = 0;
    // A reply body longer than this fails the request (at most kMaxBodyBytes).
    size_t maxBodyBytes = 32u << 20;
    std::function<void(const HttpResponse&)> callback;  // may be empty
};

struct HttpResponse {
    bool succeeded = false;  // the exchange completed and the status is 2xx
    long statusCode = 0;     // 0 when no status line arrived
    std::string body;
    std::string errorText;  // transport error, or "HTTP <code>" for a status outside 2xx
    std::string tag;
};

class HttpClient {
public:
    static HttpClient* getInstance();

    // Queues the request; false (with a log line and no callback) after shutdown() or for an
    // empty URL.
    bool send(HttpRequest request);
    void shutdown();

    // Requests sent whose response has not been delivered yet (queued, on their way, or waiting
    // for the main thread). The headless driver keeps its virtual clock from outrunning them.
    int outstanding() const { return outstanding_.load(); }

    // Largest response body accepted by any request; longer ones fail.
    static constexpr size_t kMaxBodyBytes = 32u << 20;
    // The deadline of a request that names none: the setting, else 10 s.
    static constexpr int kDefaultDeadlineSeconds = 10;
    static int defaultDeadlineSeconds();

private:
    HttpClient() = default;
    void run();
    HttpResponse perform(const HttpRequest& request);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<HttpRequest> queue_;
    std::thread worker_;
    bool started_ = false;
    bool stopping_ = false;
    // Read without the lock by the transfer's progress check and by delivered responses.
    std::atomic<bool> cancelled_{false};
    std::atomic<int> outstanding_{0};
};

}  // namespace eng
