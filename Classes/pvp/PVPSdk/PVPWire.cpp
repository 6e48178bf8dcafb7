/*
 * Builds and reads the byte formats shared with the game server: TCP frames in both directions and
 * the envelope of HTTP answers. Client frames end in a keyed checksum, while server frames carry
 * an error code and no checksum. FrameReader collects stream pieces of any size in a fixed buffer,
 * and feed hands each completed frame to a callback through parse. A bad length stops the reader
 * until reset is called.
 */
#include "PVPWire.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace PVPSdk::PVP {

namespace {
// Owns one OpenSSL digest context, so that a thread can reuse it for every frame and free it when
// the thread ends.
struct DigestContext {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~DigestContext() { EVP_MD_CTX_free(ctx); }
};
}  // namespace

// MD5 over the frame bytes and then the key, reduced to 16 bits by adding the digest's eight words
// and folding the carries back in. The fold repeats because one pass can carry again: 0x1FFFF
// becomes 0x10000, then 1.
uint16_t frameChecksum(const uint8_t* frame, size_t length, const std::string& key) {
    thread_local DigestContext digest;
    unsigned char raw[16];
    unsigned int size = 0;
    EVP_DigestInit_ex(digest.ctx, EVP_md5(), nullptr);
    EVP_DigestUpdate(digest.ctx, frame, length);
    if (!key.empty()) EVP_DigestUpdate(digest.ctx, key.data(), key.size());
    EVP_DigestFinal_ex(digest.ctx, raw, &size);
    // Four hexadecimal digits read as a number are one big-endian 16-bit word of the digest.
    uint32_t sum = 0;
    for (int i = 0; i < 16; i += 2) sum += (uint32_t{raw[i]} << 8) | raw[i + 1];
    while (sum > 0xFFFF) sum = (sum >> 16) + (sum & 0xFFFF);
    return static_cast<uint16_t>(sum);
}

// The length includes the two checksum bytes, so it must be at least 2. Header and body have to be
// in place first, since both are hashed.
void setFrameChecksum(uint8_t* frame, size_t frameLength, const std::string& key) {
    putU16(frame + frameLength - 2, frameChecksum(frame, frameLength - 2, key));
}

// Request id at byte 0, type at 2, body length at 6, then body and checksum. The caller provides
// room for all of it; the return value is the full frame size.
size_t writeClientFrame(uint8_t* out, uint16_t requestId, int32_t messageTypeId, const void* body,
                        size_t bodyLength, const std::string& key) {
    putU16(out, requestId);
    putI32(out + 2, messageTypeId);
    putI32(out + 6, static_cast<int32_t>(bodyLength));
    // An empty body may come with a null pointer, which memcpy must not be given.
    if (bodyLength > 0) std::memcpy(out + kClientHeaderSize, body, bodyLength);
    const size_t total = bodyLength + kClientHeaderSize + kChecksumSize;
    setFrameChecksum(out, total, key);
    return total;
}

std::string makeClientFrame(uint16_t requestId, int32_t messageTypeId, const std::string& body,
                            const std::string& key) {
    std::string frame(body.size() + kClientHeaderSize + kChecksumSize, '\0');
    writeClientFrame(reinterpret_cast<uint8_t*>(frame.data()), requestId, messageTypeId, body.data(),
                     body.size(), key);
    return frame;
}

// The server header has the error code between request id and type, which moves the type to byte 6
// and the length to byte 10.
std::string makeServerFrame(uint16_t requestId, int32_t errorCode, int32_t messageTypeId,
                            const std::string& body) {
    std::string frame(body.size() + kServerHeaderSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(frame.data());
    putU16(p, requestId);
    putI32(p + 2, errorCode);
    putI32(p + 6, messageTypeId);
    putI32(p + 10, static_cast<int32_t>(body.size()));
    std::copy(body.begin(), body.end(), p + kServerHeaderSize);
    return frame;
}

bool decodeAnswerEnvelope(const std::string& body, int32_t& errorCode, std::string& payload) {
    if (body.size() < 4) return false;
    const auto* p = reinterpret_cast<const uint8_t*>(body.data());
    // Each byte is widened to unsigned before shifting, so a high top byte cannot overflow a
    // signed int. FE FF FF FF reads as -2.
    errorCode = static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                     (uint32_t{p[3]} << 24));
    payload.assign(body, 4, std::string::npos);
    return true;
}

// Tells a binary code from text by its first four bytes: one byte that is neither printable ASCII
// nor whitespace is enough. "<htm" is text; 0A 00 00 00, code 10, is an envelope because of its
// zeros.
bool isAnswerEnvelope(const std::string& body) {
    if (body.size() < 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        const auto c = static_cast<unsigned char>(body[i]);
        if (!((c >= 0x20 && c < 0x7F) || (c >= '\t' && c <= '\r'))) return true;
    }
    return false;
}

std::string encodeAnswerEnvelope(int32_t errorCode, const std::string& payload) {
    const auto v = static_cast<uint32_t>(errorCode);
    std::string out;
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>((v >> 16) & 0xFF);
    out += static_cast<char>((v >> 24) & 0xFF);
    return out + payload;
}

FrameReader::FrameReader(bool serverFrames, size_t capacity)
    : server_(serverFrames), capacity_(capacity), buf_(new uint8_t[capacity]) {}

FrameReader::~FrameReader() {
    delete[] buf_;
}

void FrameReader::reset() {
    read_ = write_ = 0;
    status_ = Status::Ok;
    bad_ = {};
}

// Errors stick: after one, the rest of the piece and later pieces are ignored until reset.
FrameReader::Status FrameReader::feed(const uint8_t* data, size_t length, const OnFrame& onFrame) {
    while (status_ == Status::Ok && length > 0) {
        // With capacity 100, read_ 60 and write_ 90, a piece of 30 would end at 120, so the 30
        // unread bytes move to the front and the piece fits behind them.
        if (write_ + length > capacity_ && read_ > 0) {
            // Move the unread bytes to the front before appending past the end.
            std::memmove(buf_, buf_ + read_, write_ - read_);
            write_ -= read_;
            read_ = 0;
        }
        const size_t take = std::min(length, capacity_ - write_);
        std::memcpy(buf_ + write_, data, take);
        write_ += take;
        data += take;
        length -= take;
        parse(onFrame);
        // A full buffer always completes a frame or is an oversized one (caught by parse), so a
        // piece is never left waiting for room.
    }
    return status_;
}

// The body pointer given to onFrame points into the buffer and is valid only during the call. The
// callback must not call feed or reset, because read_ advances after it returns.
FrameReader::Status FrameReader::parse(const OnFrame& onFrame) {
    const size_t headerSize = server_ ? kServerHeaderSize : kClientHeaderSize;
    const size_t trailer = server_ ? 0 : kChecksumSize;
    while (write_ - read_ >= headerSize) {
        const uint8_t* p = buf_ + read_;
        FrameHeader h;
        h.requestId = getU16(p);
        if (server_) {
            h.errorCode = getI32(p + 2);
            h.messageTypeId = getI32(p + 6);
            h.bodyLength = getI32(p + 10);
        } else {
            h.messageTypeId = getI32(p + 2);
            h.bodyLength = getI32(p + 6);
        }
        // Checked before the cast to size_t, which would turn -1 into a huge length.
        if (h.bodyLength < 0) {
            bad_ = h;
            return status_ = Status::NegativeLength;
        }
        const size_t total = headerSize + static_cast<size_t>(h.bodyLength) + trailer;
        // Judged from the header alone, before the body arrives; a frame larger than the buffer
        // could never complete. One of exactly the capacity still fits.
        if (total > capacity_) {
            bad_ = h;
            return status_ = Status::TooLarge;
        }
        if (write_ - read_ < total) break;
        onFrame(h, p + headerSize);
        read_ += total;
    }
    // With nothing unread, rewinding costs no copy and gives the next piece the whole buffer.
    if (read_ == write_) read_ = write_ = 0;
    return status_;
}

}  // namespace PVPSdk::PVP
