// The frame reader on any byte stream cut at any places: every frame it hands over lies inside
// the bytes fed, in order, and a stream cut differently yields the same frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "PVPWire.h"

using namespace PVPSdk::PVP;

namespace {
// Reads one stream twice through FrameReader, cut into different chunks, and compares what comes
// out. The first input byte picks the direction and the cutting; the rest is the stream. Each
// frame's body is copied into a Frame, so both runs can be compared once their readers are gone.
struct Frame {
    FrameHeader h;
    std::string body;
};

std::vector<Frame> readAll(bool server, const uint8_t* data, size_t size, size_t chunkSeed,
                           FrameReader::Status& status) {
    FrameReader reader(server, 2048);
    std::vector<Frame> out;
    size_t at = 0;
    // Chunk sizes stay between 1 and 1500, so the loop always moves on. Seed 0 gives 1, 39, 1217,
    // 235.
    size_t chunk = chunkSeed % 97 + 1;
    while (at < size) {
        const size_t n = std::min(chunk, size - at);
        status = reader.feed(data + at, n, [&](const FrameHeader& h, const uint8_t* body) {
            if (h.bodyLength < 0) std::abort();
            out.push_back(
                {h, std::string(reinterpret_cast<const char*>(body), static_cast<size_t>(h.bodyLength))});
        });
        at += n;
        chunk = (chunk * 31 + 7) % 1500 + 1;
    }
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool server = data[0] & 1;
    const size_t seed = data[0] >> 1;
    FrameReader::Status a = FrameReader::Status::Ok, b = FrameReader::Status::Ok;
    const auto one = readAll(server, data + 1, size - 1, seed, a);
    // The seeds differ by 13, which is no multiple of 97, so the first chunk sizes always differ.
    const auto other = readAll(server, data + 1, size - 1, seed + 13, b);
    if (a != b || one.size() != other.size()) std::abort();
    size_t total = 0;
    const size_t header = server ? kServerHeaderSize : kClientHeaderSize + kChecksumSize;
    for (size_t i = 0; i < one.size(); ++i) {
        if (one[i].body != other[i].body || one[i].h.messageTypeId != other[i].h.messageTypeId) std::abort();
        total += header + one[i].body.size();
    }
    // Headers and bodies together must fit in the stream, so no byte is counted for two frames.
    if (total > size - 1) std::abort();
    return 0;
}
