/*
 * Keeps one game server connection alive from three kinds of thread. The connect thread opens the
 * socket, sends the token check, waits for its answer and then polls the line, so a drop leads to
 * a new attempt. The receive thread cuts the bytes into frames, hands them to the owner's callback
 * and starts a heartbeat thread when the token is accepted. Serial numbers replace thread
 * cancellation: a loop runs only while the serial it drew at its start is still current. Outgoing
 * frames are built in pooled buffers and sent on the caller's thread.
 */
#include "SocketClientAgent.h"

#include <algorithm>
#include <chrono>

#include "MessageId.h"
#include "PVPLogger.h"
#include "PVPProtobuf.pb.h"

namespace PVPSdk::PVP {

namespace {
// Shared by all agents in the process, so two agents draw different serials until the 16 bits
// wrap.
std::atomic<uint16_t> gConnectionCounter{0};
PVPLogger* logger() {
    return PVPLogger::getInstance();
}
}  // namespace

SocketClientAgent::SocketClientAgent() : client_(this) {}

// Close makes the loops stop, joinAll waits for them, and Stop then waits for the receive threads.
// A heartbeat thread started late by a receive thread finds running_ false and ends; threads_,
// declared last, is destroyed first and waits for it while the other members still exist.
SocketClientAgent::~SocketClientAgent() {
    Close(0);
    threads_.joinAll();
    client_.Stop();
}

// Events are delivered through a copy of the callback, so a call already under way can still reach
// the old one after this returns.
void SocketClientAgent::SetNewProtoEventArgsCallback(Callback callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    callback_ = std::move(callback);
}

// Each loop copies the timing when it starts, so a change applies from the next connect or
// heartbeat loop.
void SocketClientAgent::SetTiming(const Timing& timing) {
    std::lock_guard<std::mutex> lock(mutex_);
    timing_ = timing;
}

std::string SocketClientAgent::GetIP() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ip_;
}

int SocketClientAgent::GetPort() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return port_;
}

int SocketClientAgent::Connect(const std::string& ip, int port, const std::string& token,
                               const std::string& key) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ip_ = ip;
        port_ = port;
        token_ = token;
        key_ = key;
    }
    return Connect();
}

// Returns 0 without an address, port or key; 1 means only that a connect thread was started. That
// thread leaves a live connection alone, so a newly stored address is used only once the present
// connection has closed.
int SocketClientAgent::Connect() {
    retry_ = 0;
    outage_ = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ip_.empty() || port_ <= 0 || key_.empty()) return 0;
    }
    running_ = true;
    threads_.start([this] { connectLoop(); });
    return 1;
}

void SocketClientAgent::Close(int reason) {
    running_ = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Both serials move under mutex_ because pause tests them while holding it; otherwise the
        // notify could fall between its test and its sleep, and the thread would sleep out its
        // full time.
        ++heartbeatSerial_;
        ++connectSerial_;
    }
    wake_.notify_all();
    state_ = 0;
    client_.Close(reason);
}

// Both loops share wake_, so a wake-up meant for one also reaches the other; the predicate sends a
// loop whose own serial is unchanged back to sleep.
bool SocketClientAgent::pause(int ms, const std::atomic<int>& serial, int expected) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return serial.load() != expected; });
    return serial.load() == expected;
}

bool SocketClientAgent::TokenAccepted() const {
    return state_.load() == 2 && acceptedSerial_.load() == connectionSerial_.load();
}

void SocketClientAgent::emit(int32_t messageTypeId, const std::string& body) {
    auto* ev = new ProtoEventArgs;
    ev->messageTypeId = messageTypeId;
    ev->connectionSerial = connectionSerial_.load();
    if (!body.empty()) {
        ev->bytes = RCBytesPoolManager::GetInstance()->GetOne(body.size());
        ev->bytes->Init(0, static_cast<int>(body.size()), body.data());
    }
    // The callback is copied and then called without mutex_, which is not recursive, so it may
    // call back into the agent.
    Callback cb;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cb = callback_;
    }
    if (cb)
        cb(ev);
    else
        delete ev;
}

void SocketClientAgent::sendTokenCheck() {
    PVPProtobuf::Socket_CheckToken_Request req;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        req.set_token(token_);
    }
    req.set_proto_version(1);
    req.set_app_player_info_number(0);
    req.set_app_player_info_custom_data_number(0);
    // Sent with check false, since the token cannot have been accepted yet.
    SendData(0, static_cast<int32_t>(MessageId::CheckTokenRequest), req, false);
}

// With the defaults, n = 3 gives 8000 ms, or 7000 with jitter 0.5 (an eighth off); n = 6 would
// give 64000 and is capped to 60000. Limiting n to 30 and shifting in 64 bits keep the product
// from overflowing.
int SocketClientAgent::BackoffDelayMs(int n, const Timing& timing, double jitter) {
    const int64_t first = std::max(1, timing.backoffFirstMs);
    const int64_t cap = std::max<int64_t>(first, timing.backoffCapMs);
    const int64_t base = std::min(cap, first << std::clamp(n, 0, 30));
    const double cut = std::clamp(jitter, 0.0, 1.0) * 0.25;
    return static_cast<int>(static_cast<double>(base) * (1.0 - cut));
}

// With the defaults, failures 1 and 2 pause 1000 and 2000 ms; failure 3 enters the backoff at n =
// 0. The exchange on outage_ lets only the first failure of an outage emit the event.
bool SocketClientAgent::afterFailure(int retry, int serial, const Timing& t) {
    if (retry <= 2) return pause(t.retryPauseMs * retry, connectSerial_, serial);
    if (!outage_.exchange(true)) {
        logger()->addDebugMessage("cfn", retry);
        ++errorsReported_;
        emit(kEventNetworkError, "");
    }
    double jitter = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jitter = std::uniform_real_distribution<double>(0, 1)(jitter_);
    }
    const int delay = BackoffDelayMs(retry - 3, t, jitter);
    logger()->addDebugMessage("reconnecting after a pause of ms", delay);
    return pause(delay, connectSerial_, serial);
}

void SocketClientAgent::connectLoop() {
    int serial = 0;
    Timing t;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Drawing a new serial ends any older connect loop at its next test, so a repeated Connect
        // leaves one loop running.
        serial = ++connectSerial_;
        t = timing_;
    }
    if (!pause(t.startPauseMs, connectSerial_, serial)) return;
    while (running_.load() && connectSerial_.load() == serial) {
        if (client_.IsConnected()) {
            pause(t.connectedPollMs, connectSerial_, serial);
            continue;
        }
        client_.Close(CloseForReconnect);
        state_ = 3;
        {
            std::lock_guard<std::mutex> lock(readerMutex_);
            // Drops a partial frame left from the old connection, which would otherwise be read as
            // the start of the new stream, and clears a bad-frame status that would make the
            // reader refuse everything.
            reader_.reset();
        }
        ++heartbeatSerial_;
        wake_.notify_all();
        logger()->addDebugMessage("sc");
        if (!outage_.load()) {  // attempts of a reported outage are quiet
            PVPProtobuf::Socket_StartConnect_Notice notice;
            notice.set_retry_times(retry_.load());
            emit(kEventStartConnect, notice.SerializePartialAsString());
        }
        // The callback run by emit may have called Close or Connect, so the serial is tested again
        // before a socket is opened.
        if (connectSerial_.load() != serial) return;
        // Set before connecting, so frames that arrive at once already carry this attempt's
        // serial.
        connectionSerial_ = ++gConnectionCounter;
        std::string ip;
        int port = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ip = ip_;
            port = port_;
        }
        if (client_.Connect(ip, port) != 1) {
            const int retry = ++retry_;
            logger()->addDebugMessage("cfw", retry);
            if (!afterFailure(retry, serial, t)) return;
            continue;
        }
        if (connectSerial_.load() != serial) return;
        logger()->addDebugMessage("ced");
        // The receive thread may already have taken the answer: only move on from "connecting".
        int connecting = 3;
        state_.compare_exchange_strong(connecting, 1);
        if (client_.IsConnected() && state_.load() != 2) sendTokenCheck();
        // With the defaults the answer has 1000 ms plus up to 50 steps of 100 ms, about 6 seconds
        // in all. The first pause is always served in full; the steps end early on acceptance or a
        // lost line.
        if (!pause(t.tokenSettleMs, connectSerial_, serial)) return;
        for (int i = 0; i < t.tokenWaitSteps && state_.load() != 2; ++i) {
            if (!client_.IsConnected()) break;
            if (!pause(t.tokenWaitStepMs, connectSerial_, serial)) return;
        }
        const bool connected = client_.IsConnected();
        if (state_.load() == 2) {
            // The token was accepted on this connection: the attempt succeeded, even when the line
            // has dropped again since (the next attempt starts counting afresh).
            if (outage_.exchange(false))
                logger()->addDebugMessage("reconnected after attempts", retry_.load() + 1);
            retry_ = 0;
        } else {
            // The first two failures of this kind loop again without a further pause, the settle
            // pause having already passed; from the third on, afterFailure applies the backoff.
            const int retry = ++retry_;
            if (connected) {
                // A server that took the connection but never accepted the token: try again.
                logger()->addDebugMessage("token check not answered, reconnecting", state_.load());
                client_.Close(CloseForReconnect);
            }
            if (retry > 2) {
                logger()->addDebugMessage(
                    std::string(connected ? "con 1 " : "con 0 ") + std::to_string(state_.load()), retry);
                if (!afterFailure(retry, serial, t)) return;
                continue;
            }
        }
        logger()->addDebugMessage(
            std::string(connected ? "con 1 " : "con 0 ") + std::to_string(state_.load()), retry_.load());
    }
}

// Silence is counted in whole rounds: with the defaults the count goes 0, 2000, 4000, 6000 and
// passes the 5000 limit at 6000. As data may arrive just before a round ends, the real silence is
// roughly 4 to 6 seconds.
void SocketClientAgent::heartbeatLoop() {
    int serial = 0;
    Timing t;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        serial = ++heartbeatSerial_;
        t = timing_;
    }
    while (running_.load() && heartbeatSerial_.load() == serial) {
        if (TokenAccepted()) SendData(0, static_cast<int32_t>(MessageId::Heartbeat), true);
        const int silent = noReceiveMs_.load();
        if (silent >= t.silenceMs) {
            logger()->addDebugMessage("hb", static_cast<float>(silent / 1000.0));
            ++heartbeatSerial_;
            // Closes only the socket and leaves running_ set, so the connect loop sees the dropped
            // line and reconnects.
            client_.Close(CloseForSilence);
            onLoseConnection();
            return;
        }
        if (!pause(t.heartbeatMs, heartbeatSerial_, serial)) return;
        noReceiveMs_ += t.heartbeatMs;
    }
}

// Only logs; reconnecting comes from the connect loop's own polling.
void SocketClientAgent::onLoseConnection() {
    logger()->addDebugMessage("connection lost", state_.load());
}

void SocketClientAgent::onReceiveData(const uint8_t* data, int length, int receiveSerial) {
    noReceiveMs_ = 0;
    // Held while the callback runs, so a slow callback also delays the connect thread's reader
    // reset. mutex_ is taken inside this lock, so never take readerMutex_ while holding mutex_.
    std::lock_guard<std::mutex> lock(readerMutex_);
    // Bytes of a connection already closed are not this connection's.
    if (receiveSerial != client_.receiveSerial()) return;
    const uint16_t serial = connectionSerial_.load();
    const auto status =
        reader_.feed(data, static_cast<size_t>(length), [&](const FrameHeader& h, const uint8_t* body) {
            if (h.messageTypeId == static_cast<int32_t>(MessageId::CheckTokenResponse) && h.errorCode == 0) {
                // Accepts from state 1, or from 3 when the answer beats the connect thread; after
                // Close (state 0) both exchanges fail. The state changes before the event is
                // delivered, so once the owner calls SetCheckTokenId, checked sends pass. A
                // repeated answer starts another heartbeat loop, whose new serial ends the older
                // one.
                int expected = 1;
                if (!state_.compare_exchange_strong(expected, 2)) {
                    expected = 3;
                    state_.compare_exchange_strong(expected, 2);
                }
                if (state_.load() == 2) threads_.start([this] { heartbeatLoop(); });
            }
            auto* ev = new ProtoEventArgs;
            ev->requestId = h.requestId;
            ev->errorCode = h.errorCode;
            ev->messageTypeId = h.messageTypeId;
            ev->connectionSerial = serial;
            // Room is reserved for the 14 header bytes, but only the body is copied, to offset 14;
            // the header travels in the event's fields.
            ev->bytes = RCBytesPoolManager::GetInstance()->GetOne(kServerHeaderSize +
                                                                  static_cast<size_t>(h.bodyLength));
            ev->bytes->Init(static_cast<int>(kServerHeaderSize), h.bodyLength, body);
            Callback cb;
            {
                std::lock_guard<std::mutex> l(mutex_);
                cb = callback_;
            }
            if (cb)
                cb(ev);
            else
                delete ev;
        });
    if (status != FrameReader::Status::Ok) {
        const FrameHeader& bad = reader_.badHeader();
        logger()->addDebugMessage(
            status == FrameReader::Status::NegativeLength
                ? "bad frame: negative body length, type " + std::to_string(bad.messageTypeId)
                : "bad frame: body of " + std::to_string(bad.bodyLength) +
                      " bytes exceeds the receive buffer, type " + std::to_string(bad.messageTypeId),
            bad.bodyLength);
        client_.Close(CloseForBadFrame);
    }
}

}  // namespace PVPSdk::PVP
namespace PVPSdk::PVP {

// Returns 1 only when the send reports more than 0 bytes. The buffer covers header, body and
// checksum: a heartbeat without a body takes 12 bytes, a 100-byte body 112. It goes back to the
// pool whether or not the send succeeded.
int SocketClientAgent::SendBytes(uint16_t requestId, int32_t messageTypeId, const void* body, size_t length,
                                 bool check) {
    if (!client_.IsConnected()) return 0;
    if (check && !TokenAccepted()) return 0;
    std::string key;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        key = key_;
    }
    RCBytes* frame = RCBytesPoolManager::GetInstance()->GetOne(length + kClientHeaderSize + kChecksumSize);
    const size_t total = writeClientFrame(frame->data, requestId, messageTypeId, body, length, key);
    frame->offset = static_cast<int>(kClientHeaderSize);
    frame->length = static_cast<int>(length);
    const long sent = client_.SendData(frame->data, total);
    RCBytesPoolManager::GetInstance()->GiveBack(frame);
    return sent > 0 ? 1 : 0;
}

int SocketClientAgent::SendData(uint16_t requestId, int32_t messageTypeId, bool check) {
    return SendBytes(requestId, messageTypeId, nullptr, 0, check);
}

int SocketClientAgent::SendData(uint16_t requestId, int32_t messageTypeId,
                                const google::protobuf::MessageLite& message, bool check) {
    // The same tests as in SendBytes, made early so that a message that would be refused is not
    // serialized.
    if (!client_.IsConnected() || (check && !TokenAccepted())) return 0;
    const std::string body = message.SerializePartialAsString();
    return SendBytes(requestId, messageTypeId, body.data(), body.size(), check);
}

}  // namespace PVPSdk::PVP
