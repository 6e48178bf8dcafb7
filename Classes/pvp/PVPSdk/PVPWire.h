#pragma once
// The byte layout of the game server's TCP frames, big-endian throughout.
//
// Client to server: request id (u16), message type id (i32), body length N (i32), body, checksum
// (u16): N + 12 bytes. Server to client: request id (u16), error code (i32), message type id
// (i32), body length N (i32), body: N + 14 bytes, no checksum.
//
// The checksum: MD5 of the frame's first N + 10 bytes followed by the secret key, its eight
// 16-bit words (the 32 hexadecimal digits four at a time) summed and folded into 16 bits.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace PVPSdk::PVP {

inline constexpr size_t kClientHeaderSize = 10;
inline constexpr size_t kServerHeaderSize = 14;
inline constexpr size_t kChecksumSize = 2;
// The receive buffer: the largest incoming frame (header and body) that can be received.
inline constexpr size_t kReceiveBufferSize = 10240;

inline void putU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void putI32(uint8_t* p, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}
inline uint16_t getU16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline int32_t getI32(const uint8_t* p) {
    return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) |
                                p[3]);
}

// The 16-bit checksum of `length` frame bytes followed by the key.
uint16_t frameChecksum(const uint8_t* frame, size_t length, const std::string& key);
// Writes the checksum of the first `frameLength` - 2 bytes into the last two (`_SetCheckSum`).
void setFrameChecksum(uint8_t* frame, size_t frameLength, const std::string& key);
// Writes a whole client frame into `out` (room for bodyLength + 12 bytes); returns its length.
size_t writeClientFrame(uint8_t* out, uint16_t requestId, int32_t messageTypeId, const void* body,
                        size_t bodyLength, const std::string& key);
std::string makeClientFrame(uint16_t requestId, int32_t messageTypeId, const std::string& body,
                            const std::string& key);
std::string makeServerFrame(uint16_t requestId, int32_t errorCode, int32_t messageTypeId,
                            const std::string& body);

// The answer envelope of an HTTP post: the error code (signed 32 bits, least significant byte
// first), then the serialized response. Decoding fails for a body shorter than the code.
bool decodeAnswerEnvelope(const std::string& body, int32_t& errorCode, std::string& payload);
// Whether a status-200 body is an answer envelope at all: at least its four code bytes, and not
// text (an error page, JSON, a message: four printable ASCII characters where the code goes,
// which no code the server sends is, its small codes having a zero byte and its negative ones
// 0xFF bytes there).
bool isAnswerEnvelope(const std::string& body);
std::string encodeAnswerEnvelope(int32_t errorCode, const std::string& payload);

struct FrameHeader {
    uint16_t requestId = 0;
    int32_t errorCode = 0;  // server frames only
    int32_t messageTypeId = 0;
    int32_t bodyLength = 0;
};

// Cuts a byte stream that arrives in pieces of any size into frames. Every byte is kept: a piece
// larger than the free room is taken in parts between the frames it completes. The buffer is the
// fixed receive buffer; a frame too large for it, or with a negative body length, is an error
// after which the reader takes nothing more until reset().
class FrameReader {
public:
    enum class Status { Ok, NegativeLength, TooLarge };
    // Called once for every complete frame, in stream order; the body is valid during the call.
    using OnFrame = std::function<void(const FrameHeader&, const uint8_t* body)>;

    // `serverFrames`: the 14-byte headers the client receives; false for the 12-byte client frames
    // the server receives (their checksum follows the body and is handed over after it).
    explicit FrameReader(bool serverFrames = true, size_t capacity = kReceiveBufferSize);
    ~FrameReader();
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    Status feed(const uint8_t* data, size_t length, const OnFrame& onFrame);
    void reset();
    Status status() const { return status_; }
    size_t buffered() const { return write_ - read_; }
    // The header of the frame that caused the error.
    const FrameHeader& badHeader() const { return bad_; }

private:
    Status parse(const OnFrame& onFrame);
    bool server_;
    size_t capacity_;
    uint8_t* buf_;
    size_t read_ = 0;
    size_t write_ = 0;
    Status status_ = Status::Ok;
    FrameHeader bad_;
};

}  // namespace PVPSdk::PVP
