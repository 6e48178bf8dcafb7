#pragma once
// The transport to the game server: framing, the token check after every connect, heartbeats,
// silence detection and reconnection, on a connect thread, the receive thread and a heartbeat
// thread. Frames and transport events reach the owner through one callback, on those threads.
//
// Reconnection: the first three failed attempts in a row are retried at once (a short pause
// between them); from the third on, NetworkError is reported once for the outage and the agent
// goes on trying, for as long as it runs, after a capped exponential backoff with jitter (1 s,
// 2 s, 4 s ... 60 s, each shortened by up to a quarter), quietly (no StartConnect events) until a
// token is accepted again, which the owner reports as the connection.
//
// State: 0 idle, 3 connecting, 1 connected with the token check sent, 2 token accepted (set only
// when the whole accepting frame of the current connection has arrived). Requests flow when the
// state is 2 and the owner has accepted the current connection (SetCheckTokenId).
#include <google/protobuf/message_lite.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>

#include "PVPWire.h"
#include "ProtoEventArgs.h"
#include "SocketClient.h"

namespace PVPSdk::PVP {

class SocketClientAgent : public ISocketClientListener {
public:
    using Callback = std::function<void(ProtoEventArgs*)>;  // the callee owns the event

    // Pauses of the threads (the defaults are the production values; tests shorten them).
    struct Timing {
        int startPauseMs = 40;
        int connectedPollMs = 20;
        int tokenSettleMs = 1000;
        int tokenWaitSteps = 50;
        int tokenWaitStepMs = 100;
        int heartbeatMs = 2000;
        int silenceMs = 5000;
        // Between failed connect attempts (times the attempt number), so a restarting server is
        // given a moment before the third failure ends the reconnecting.
        int retryPauseMs = 1000;
        // The backoff after the third failure: the first pause and the most any pause lasts.
        int backoffFirstMs = 1000;
        int backoffCapMs = 60000;
    };
    // The pause after the n-th failure beyond the third (n from 0): min(cap, first * 2^n),
    // shortened by jitter (a unit random number) times a quarter.
    static int BackoffDelayMs(int n, const Timing& timing, double jitter);

    SocketClientAgent();
    ~SocketClientAgent() override;

    void SetNewProtoEventArgsCallback(Callback callback);
    void SetTiming(const Timing& timing);
    int Connect(const std::string& ip, int port, const std::string& token, const std::string& key);
    int Connect();
    void Close(int reason);

    // 0 without sending when not connected, or when `check` is set and the token check of the
    // current connection has not succeeded; else the frame is sent and 1 returned.
    int SendData(uint16_t requestId, int32_t messageTypeId, bool check);
    int SendData(uint16_t requestId, int32_t messageTypeId, const google::protobuf::MessageLite& message,
                 bool check);
    int SendBytes(uint16_t requestId, int32_t messageTypeId, const void* body, size_t length, bool check);

    bool IsConnected() const { return client_.IsConnected(); }
    bool IsRunning() const { return running_.load(); }
    bool TokenAccepted() const;
    std::string GetIP() const;
    int GetPort() const;
    int state() const { return state_.load(); }
    uint16_t connectionSerial() const { return connectionSerial_.load(); }
    // The owner accepts the connection whose token check answer it handled.
    void SetCheckTokenId(uint16_t serial) { acceptedSerial_.store(serial); }
    int retryCount() const { return retry_.load(); }
    // Outages reported as NetworkError since the agent was made.
    int networkErrorsReported() const { return errorsReported_.load(); }

    void onLoseConnection() override;
    void onReceiveData(const uint8_t* data, int length, int receiveSerial) override;

private:
    void connectLoop();
    void heartbeatLoop();
    void emit(int32_t messageTypeId, const std::string& body);
    // Sleeps up to `ms`; false when the serial moved on meanwhile.
    bool pause(int ms, const std::atomic<int>& serial, int expected);
    void sendTokenCheck();
    // After a failed attempt: reports the outage once from the third failure on, then pauses
    // (the short retry pause, or the backoff); false when the connect thread must end.
    bool afterFailure(int retry, int serial, const Timing& t);

    std::atomic<uint16_t> connectionSerial_{1};
    std::atomic<uint16_t> acceptedSerial_{0};
    mutable std::mutex mutex_;  // the stored address, token and key; the thread serials' start
    std::condition_variable wake_;
    std::string ip_;
    int port_ = 0;
    std::string token_;
    std::string key_;
    SocketClient client_;
    std::atomic<int> retry_{0};
    std::atomic<bool> outage_{false};  // NetworkError reported, not yet connected again
    std::atomic<int> errorsReported_{0};
    std::atomic<int> state_{0};
    std::mutex readerMutex_;
    FrameReader reader_;
    std::atomic<bool> running_{false};
    std::atomic<int> heartbeatSerial_{0};
    std::atomic<int> connectSerial_{0};
    std::atomic<int> noReceiveMs_{0};
    Timing timing_;
    Callback callback_;
    std::mt19937 jitter_{std::random_device{}()};  // guarded by mutex_
    ThreadBag threads_;
};

}  // namespace PVPSdk::PVP
