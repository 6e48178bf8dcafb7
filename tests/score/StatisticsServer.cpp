/*
 * Runs a one-connection-at-a-time HTTP responder on its own thread. The constructor binds and
 * listens before that thread starts, so the port is known once construction ends. The thread reads
 * each request head, answers, and only then stores the first line and wakes waiters. The mutex
 * guards the stored lines and the stop flag, which the test's thread and the acceptor share.
 */
#include "StatisticsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
sockaddr_in loopback(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

int boundPort(int fd) {
    sockaddr_in addr{};
    // getsockname reads this as the buffer size, so it must be set before the call.
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

// The request head, read until the blank line (or the peer stops sending).
std::string readHead(int fd) {
    std::string head;
    char buf[1024];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        pollfd p{fd, POLLIN, 0};
        // The two seconds apply to each wait, not to the whole head, so a silent client cannot
        // hold the acceptor thread for good.
        if (::poll(&p, 1, 2000) <= 0) break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, static_cast<size_t>(n));
    }
    return head;
}
}  // namespace

StatisticsServer::StatisticsServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system pick a free port, which boundPort then reads back.
    sockaddr_in addr = loopback(0);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::listen(listenFd_, 8) == 0)
        port_ = boundPort(listenFd_);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

StatisticsServer::~StatisticsServer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    ::shutdown(listenFd_, SHUT_RDWR);
    acceptor_.join();
    ::close(listenFd_);
}

void StatisticsServer::acceptLoop() {
    for (;;) {
        pollfd p{listenFd_, POLLIN, 0};
        // The short wait makes the loop look at the stop flag about every 50 ms even when no
        // client connects.
        const int ready = ::poll(&p, 1, 50);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
        }
        if (ready <= 0) continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        const std::string head = readHead(fd);
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(fd);
        std::lock_guard<std::mutex> lock(mutex_);
        // Without a line break find gives npos and the whole head is kept, so a connection that
        // sends nothing still counts, as an empty line.
        lines_.push_back(head.substr(0, head.find("\r\n")));
        arrived_.notify_all();
    }
}

std::vector<std::string> StatisticsServer::waitForRequests(size_t count, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    // On a timeout the lines so far are returned, so callers must check the size.
    arrived_.wait_for(lock, limit, [&] { return lines_.size() >= count; });
    return lines_;
}

std::vector<std::string> StatisticsServer::requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

int StatisticsServer::closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    const int port = boundPort(fd);
    ::close(fd);
    return port;
}
