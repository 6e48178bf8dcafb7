#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the client tests, one thread per connection.
//   GET  /hello    200 "hello"
//   any  /echo     200 "<method>\n<X-Test header>\n<body>"
//   any  /missing  404 "not here"
//   any  /silent   reads the request and never answers (until the client leaves or stop())
#include <atomic>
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
    int requestsSeen() const { return requests_.load(); }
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
};
