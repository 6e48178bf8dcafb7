#pragma once
// The TCP side of the transport: ODSocket wraps one BSD socket (IPv4, blocking); SocketClient
// holds the current connection, reads it on its own receive thread and reports to a listener.
//
// A closed connection is shut down at once, and its descriptor is closed only when neither the
// receive thread nor a sender still uses it, so a descriptor number is never reused under a thread.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace PVPSdk::PVP {

enum CloseEnum {
    CloseForLogin = 1,
    CloseForNewServer = 2,
    CloseForReconnect = 3,
    CloseForSocketError = 4,
    CloseForPause = 5,
    CloseForSilence = 6,
    CloseForBadFrame = 7,
    CloseForRestore = 8,
};

class ODSocket {
public:
    ODSocket() = default;
    ~ODSocket();
    ODSocket(const ODSocket&) = delete;
    ODSocket& operator=(const ODSocket&) = delete;

    static constexpr int kConnectTimeoutMs = 5000;

    bool Create(int domain, int type, int protocol);
    // Connect to a dotted IPv4 address (no name lookup), waiting at most kConnectTimeoutMs; the
    // socket is blocking again afterwards.
    bool Connect(const std::string& ip, int port);
    // Sends until every byte is gone or a send returns 0 or less; the bytes sent or that result.
    long Send(const void* data, size_t length, int flags);
    long Recv(void* buffer, size_t length, int flags);
    // Wakes a thread blocked in Recv; the descriptor stays open until Close or destruction.
    void Shutdown();
    void Close();
    static int GetError();

private:
    int fd_ = -1;
};

// Threads that end on their own (detached); joinAll() waits until every one has finished, so the
// owner can go away safely after it.
class ThreadBag {
public:
    ThreadBag() : state_(std::make_shared<State>()) {}
    ~ThreadBag() { joinAll(); }
    ThreadBag(const ThreadBag&) = delete;
    ThreadBag& operator=(const ThreadBag&) = delete;
    template <typename F>
    void start(F&& fn) {
        {
            std::lock_guard<std::mutex> lock(state_->mutex);
            ++state_->running;
        }
        std::thread([fn = std::forward<F>(fn), state = state_]() mutable {
            fn();
            std::lock_guard<std::mutex> lock(state->mutex);
            --state->running;
            state->ended.notify_all();
        }).detach();
    }
    void joinAll();

private:
    struct State {
        std::mutex mutex;
        std::condition_variable ended;
        int running = 0;
    };
    std::shared_ptr<State> state_;
};

class ISocketClientListener {
public:
    virtual ~ISocketClientListener() = default;
    virtual void onLoseConnection() = 0;
    // `receiveSerial` names the connection the bytes came from.
    virtual void onReceiveData(const uint8_t* data, int length, int receiveSerial) = 0;
};

class SocketClient {
public:
    explicit SocketClient(ISocketClientListener* listener) : listener_(listener) {}
    ~SocketClient();

    // 1 when connected (at once if already), -1 when the socket cannot be made or connected.
    int Connect(const std::string& ip, int port);
    // 0 when not connected; else the whole frame is sent as one unit (frames of different threads
    // never interleave); a failed send is logged as "sendError" and closes the connection.
    long SendData(const void* data, size_t length);
    void Close(int reason);
    // Closes and waits for the receive threads to end.
    void Stop();
    bool IsConnected() const { return connected_.load(); }
    int receiveSerial() const { return receiveSerial_.load(); }

private:
    void receiveLoop(const std::shared_ptr<ODSocket>& socket, int serial);

    ISocketClientListener* listener_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> receiving_{false};
    std::atomic<int> receiveSerial_{0};
    std::mutex mutex_;  // guards socket_
    std::mutex sendMutex_;
    std::shared_ptr<ODSocket> socket_;
    ThreadBag threads_;
};

}  // namespace PVPSdk::PVP
