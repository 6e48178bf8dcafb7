/*
 * Runs one TCP connection at a time: Connect opens it and starts a receive thread, which passes
 * the bytes to the listener until the connection ends. Every connect and every effective close
 * raises receiveSerial_, so a receive thread whose number is no longer current ends without
 * reporting a loss. mutex_ covers changes of connection, while sendMutex_ keeps frames whole. Stop
 * must run before the listener goes away.
 */
#include "SocketClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "PVPLogger.h"

namespace PVPSdk::PVP {

ODSocket::~ODSocket() {
    Close();
}

bool ODSocket::Create(int domain, int type, int protocol) {
    Close();
    fd_ = ::socket(domain, type | SOCK_CLOEXEC, protocol);
    return fd_ >= 0;
}

bool ODSocket::Connect(const std::string& ip, int port) {
    // The range check comes before the cast to 16 bits, which would turn 65536 into 0.
    if (fd_ < 0 || port <= 0 || port > 65535) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, ip.c_str(), &addr.sin_addr) != 1) return false;
    // Bounded: a host that never answers fails after kConnectTimeoutMs instead of the system's
    // minutes, so a closing client never waits long for its connect thread.
    const int flags = ::fcntl(fd_, F_GETFL, 0);
    ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{fd_, POLLOUT, 0};
        // Only a result of 1 goes on; a timeout (0) or a poll error fails the attempt. A refused
        // connection also makes the socket writable, so SO_ERROR has to tell the two apart.
        rc = ::poll(&p, 1, kConnectTimeoutMs) == 1 ? 0 : -1;
        int err = 0;
        socklen_t len = sizeof err;
        if (rc == 0 && (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0)) rc = -1;
    }
    ::fcntl(fd_, F_SETFL, flags);
    if (rc != 0) return false;
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

long ODSocket::Send(const void* data, size_t length, int flags) {
    const auto* p = static_cast<const uint8_t*>(data);
    size_t sent = 0;
    while (sent < length) {
        // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE,
        // which would end the process by default.
        const ssize_t n = ::send(fd_, p + sent, length - sent, flags | MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return n;
        }
        sent += static_cast<size_t>(n);
    }
    return static_cast<long>(sent);
}

long ODSocket::Recv(void* buffer, size_t length, int flags) {
    while (true) {
        const ssize_t n = ::recv(fd_, buffer, length, flags);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

void ODSocket::Shutdown() {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void ODSocket::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

int ODSocket::GetError() {
    return errno;
}

void ThreadBag::joinAll() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    // Must not run on one of the bag's own threads: that thread would wait for itself to end.
    state_->ended.wait(lock, [this] { return state_->running == 0; });
}

SocketClient::~SocketClient() {
    Stop();
}

void SocketClient::Stop() {
    // The shutdown wakes a blocked Recv and the raised serial keeps the loop from reporting a
    // loss, so the wait below can end. Not to be called from a listener callback on the receive
    // thread.
    Close(0);
    threads_.joinAll();
}

int SocketClient::Connect(const std::string& ip, int port) {
    if (connected_.load()) return 1;
    auto socket = std::make_shared<ODSocket>();
    if (!socket->Create(AF_INET, SOCK_STREAM, 0)) return -1;
    if (!socket->Connect(ip, port)) return -1;
    int serial = 0;
    {
        // The lock is taken only after the connect, so an attempt lasting seconds holds up neither
        // senders nor Close. The state must be set before the thread starts, or its loop would end
        // at the first check.
        std::lock_guard<std::mutex> lock(mutex_);
        socket_ = socket;
        serial = ++receiveSerial_;
        connected_ = true;
        receiving_ = true;
    }
    threads_.start([this, socket, serial] { receiveLoop(socket, serial); });
    return 1;
}

void SocketClient::receiveLoop(const std::shared_ptr<ODSocket>& socket, int serial) {
    uint8_t buffer[1024];
    int error = 0;
    while (receiving_.load() && receiveSerial_.load() == serial) {
        const long n = socket->Recv(buffer, sizeof buffer, 0);
        if (n <= 0) {
            // Zero bytes means the peer closed in order and is logged as error 0. errno is read at
            // once, before another call can change it.
            error = n < 0 ? ODSocket::GetError() : 0;
            break;
        }
        // Bytes read just as another thread closes can still arrive here; their serial lets the
        // listener recognise them.
        listener_->onReceiveData(buffer, static_cast<int>(n), serial);
    }
    // If connection 3 was closed elsewhere the serial is already 4, and this thread ends silently.
    if (receiveSerial_.load() == serial) {
        PVPLogger::getInstance()->addDebugMessage("recvError", error);
        Close(CloseForSocketError);
        listener_->onLoseConnection();
    }
}

long SocketClient::SendData(const void* data, size_t length) {
    std::shared_ptr<ODSocket> socket;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!connected_.load()) return 0;
        // This reference keeps the descriptor open during the send. mutex_ is released first, so
        // Close can shut the socket down under a blocked send.
        socket = socket_;
    }
    long result = 0;
    {
        std::lock_guard<std::mutex> lock(sendMutex_);
        result = socket->Send(data, length, 0);
    }
    if (result <= 0) {
        PVPLogger::getInstance()->addDebugMessage("sendError", static_cast<int>(result));
        Close(CloseForSocketError);
        listener_->onLoseConnection();
    }
    return result;
}

void SocketClient::Close(int reason) {
    std::shared_ptr<ODSocket> socket;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A repeated Close finds nothing connected and leaves the serial alone, though a nonzero
        // reason is still logged.
        if (connected_.load()) {
            ++receiveSerial_;
            socket.swap(socket_);
            connected_ = false;
            receiving_ = false;
        }
    }
    if (reason != 0) PVPLogger::getInstance()->addDebugMessage("close", reason);
    if (socket) socket->Shutdown();  // closed when the last user lets go
}

}  // namespace PVPSdk::PVP
