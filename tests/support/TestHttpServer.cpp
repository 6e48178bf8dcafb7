/*
 * Answers HTTP requests with fixed replies on a loopback port from background threads, so that
 * client code can be tested over real sockets. The constructor is listening before it starts the
 * accept thread, which gives each connection a thread running serve(): read one request, record
 * its first line, reply, close. The accept and connection loops wait in 50 ms slices so that they
 * notice stopping_ soon after stop() sets it. mutex_ guards the recorded lines and the list of
 * connection threads, and arrived_ wakes waitForRequests().
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace {
sockaddr_in loopback(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// Reads back the port the kernel picked when the socket was bound to port 0.
int boundPort(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

// Loops because send() may take only part of the data. MSG_NOSIGNAL turns a client that has left
// into an error return; otherwise SIGPIPE could end the whole test process.
bool sendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

std::string header(const std::string& head, const std::string& name) {
    std::istringstream lines(head);
    std::string line;
    while (std::getline(lines, line)) {
        auto colon = line.find(':');
        // The name must fill everything before the colon: "Content-Length" (14 characters) matches
        // "content-length: 5", whose colon is at 14, but not "Content-Length-X: 5", whose colon is
        // at 16.
        if (colon != std::string::npos && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0 &&
            colon == name.size()) {
            std::string v = line.substr(colon + 1);
            while (!v.empty() && (v.front() == ' ')) v.erase(0, 1);
            while (!v.empty() && (v.back() == '\r' || v.back() == ' ')) v.pop_back();
            return v;
        }
    }
    return {};
}
}  // namespace

TestHttpServer::TestHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr = loopback(0);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0) {
        std::abort();  // the test cannot run without its server
    }
    port_ = boundPort(listenFd_);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
    stop();
}

void TestHttpServer::stop() {
    // Only the first call does the work, so the destructor can follow an explicit stop() without
    // joining twice.
    if (stopping_.exchange(true)) return;
    // Joined first: after this no thread polls listenFd_ or adds to connections_.
    acceptor_.join();
    ::close(listenFd_);
    std::vector<std::thread> threads;
    {
        // The list is swapped out under the lock but joined outside it, because serve() needs
        // mutex_ to record its request and would otherwise deadlock with the join.
        std::lock_guard<std::mutex> lock(mutex_);
        threads.swap(connections_);
    }
    for (auto& t : threads) t.join();
}

int TestHttpServer::closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = loopback(0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return 0;
    }
    int port = boundPort(fd);
    ::close(fd);  // bound but never listening: the port is free and refuses connections
    return port;
}

void TestHttpServer::acceptLoop() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        // A finished thread stays in the list until stop() joins it.
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

void TestHttpServer::serve(int fd) {
    std::string data;
    char buf[4096];
    size_t headEnd = std::string::npos;
    size_t contentLength = 0;
    // Read the head, then the body it announces.
    while (!stopping_) {
        // The 4 is the blank line "\r\n\r\n": a head of 60 bytes with a body of 5 is complete at
        // 69.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + contentLength) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
        // Searches all data so far, since the separator may be split between two reads. Without a
        // Content-Length the length is 0.
        if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
            contentLength =
                static_cast<size_t>(std::atoi(header(data.substr(0, headEnd), "Content-Length").c_str()));
        }
    }
    // The client left or stop() came before a whole head: nothing is recorded or answered.
    if (headEnd == std::string::npos) {
        ::close(fd);
        return;
    }
    std::string head = data.substr(0, headEnd);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(head.substr(0, head.find("\r\n")));
        ++requests_;
    }
    // Signalled before the reply, so a waiting test also sees requests to /silent.
    arrived_.notify_all();
    std::string body = data.substr(headEnd + 4, contentLength);
    std::istringstream requestLine(head);
    std::string method, path;
    requestLine >> method >> path;

    int status = 200;
    std::string reply;
    if (path == "/hello" && method == "GET") {
        reply = "hello";
    } else if (path == "/" || path.rfind("/?", 0) == 0) {
        reply = "ok";
    } else if (path == "/time.php" && method == "GET") {
        reply = "1700000000";
    } else if (path == "/head.png" && method == "GET") {
        reply = "\x89PNG picture bytes";
    } else if (path == "/echo") {
        reply = method + "\n" + header(head, "X-Test") + "\n" + body;
    } else if (path.rfind("/trickle", 0) == 0) {
        // A time reply padded to 200 bytes, one byte every 0.5 s: never stalled, done in 100 s.
        const std::string whole = "1700000000" + std::string(190, ' ');
        sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 200\r\nConnection: close\r\n\r\n");
        for (char c : whole) {
            // Ten sleeps of 50 ms make the half second yet let stop() cut it short.
            for (int i = 0; i < 10 && !stopping_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (stopping_ || ::send(fd, &c, 1, MSG_NOSIGNAL) != 1) break;
        }
        ::close(fd);
        return;
    } else if (path == "/silent") {
        while (!stopping_) {  // hold the line until the client gives up
            pollfd p{fd, POLLIN, 0};
            // Further bytes are dropped; a result of 0 or less means the connection has ended.
            if (::poll(&p, 1, 50) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) break;
        }
        ::close(fd);
        return;
    } else {
        status = 404;
        reply = "not here";
    }
    sendAll(fd, "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
                    "\r\nContent-Length: " + std::to_string(reply.size()) + "\r\nConnection: close\r\n\r\n" +
                    reply);
    ::close(fd);
}

std::vector<std::string> TestHttpServer::requestLines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::vector<std::string> TestHttpServer::waitForRequests(size_t count, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is tested before waiting, so earlier requests count; on timeout the list may
    // be shorter than count.
    arrived_.wait_for(lock, limit, [&] { return lines_.size() >= count; });
    return lines_;
}
