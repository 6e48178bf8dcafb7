#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the client tests, one thread per connection.
//   GET  /hello    200 "hello"
//   GET  /time.php 200 "1700000000" (a time service)
//   GET  /head.png 200 a few bytes standing for a picture
//   any  /echo     200 "<method>\n<X-Test header>\n<body>"
//   any  /missing  404 "not here"
//   any  /silent   reads the request and never answers (until the client leaves or stop())
//   any  /trickle… 200, a 200-byte time reply sent one byte every 0.5 s (until the client leaves)
//   any  / or /?…  200 "ok" (a bare endpoint such as the statistics line)
// It keeps the request line ("GET /path HTTP/1.1") of every request it read.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int requestsSeen() const { return requests_.load(); }
    // The request lines so far, oldest first.
    std::vector<std::string> requestLines();
    // Waits until `count` requests have arrived (or the time is up) and returns the request lines.
    std::vector<std::string> waitForRequests(size_t count, std::chrono::milliseconds limit);
    void stop();

    // A loopback port on which nothing listens (connections are refused).
    static int closedPort();

private:
    void acceptLoop();
    void serve(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::condition_variable arrived_;
    std::vector<std::string> lines_;
};
