#pragma once
// A statistics endpoint on 127.0.0.1 for the tests: it keeps the request line of every request
// and answers each with 200 "ok".
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class StatisticsServer {
public:
    StatisticsServer();
    ~StatisticsServer();
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Waits until `count` requests have arrived (or the time is up) and returns the request lines.
    std::vector<std::string> waitForRequests(size_t count, std::chrono::milliseconds limit);
    std::vector<std::string> requests();

    // A loopback port on which nothing listens.
    static int closedPort();

private:
    void acceptLoop();

    int listenFd_ = -1;
    int port_ = 0;
    bool stopping_ = false;
    std::thread acceptor_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> lines_;
};
