#pragma once
// One frame or transport event on its way from the transport to the game server client.
// Destroying it returns its buffer to the pool it came from.
#include <cstdint>

#include "MessageId.h"
#include "RCBytesPoolManager.h"

namespace PVPSdk::PVP {

// Message type ids the transport makes itself.
enum TransportEvent : int32_t {
    kEventNetworkError = toInt(MessageId::TransportNetworkError),
    kEventStartConnect = toInt(MessageId::TransportStartConnect),
    kEventConnectionLost = toInt(MessageId::TransportConnectionLost),
};

struct ProtoEventArgs {
    uint16_t requestId = 0;
    int32_t errorCode = 0;
    int32_t messageTypeId = 0;
    RCBytes* bytes = nullptr;  // owned; may be absent
    uint16_t connectionSerial = 0;

    ProtoEventArgs() = default;
    ProtoEventArgs(const ProtoEventArgs&) = delete;
    ProtoEventArgs& operator=(const ProtoEventArgs&) = delete;
    ~ProtoEventArgs() { RCBytesPoolManager::GetInstance()->GiveBack(bytes); }

    const uint8_t* body() const { return bytes ? bytes->body() : nullptr; }
    int bodyLength() const { return bytes ? bytes->length : 0; }
};

}  // namespace PVPSdk::PVP
