#pragma once
// Pooled frame buffers: nine size classes of 2^5 to 2^13 bytes, each a last-in first-out stack
// under its own mutex. Pools only grow; buffers are never given back to the system. A request
// larger than the biggest class gets a buffer of its own (pool exponent -1) that is freed when
// returned.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace PVPSdk::PVP {

struct RCBytes {
    uint8_t* data = nullptr;
    int offset = 0;  // header size: 10 outgoing, 14 incoming, 0 transport events
    int length = 0;  // payload bytes after the header
    int capacity = 0;
    int exponent = -1;  // size class (5..13), -1 for an unpooled buffer

    // Copies `length` bytes of `source` to `offset` and records both numbers.
    void Init(int offset, int length, const void* source);
    const uint8_t* body() const { return data + offset; }
};

class RCBytesPool {
public:
    RCBytesPool(int exponent, int stock);
    ~RCBytesPool();
    RCBytes* Take();
    void Give(RCBytes* bytes);
    size_t freeCount();

private:
    int exponent_;
    std::mutex mutex_;
    std::vector<RCBytes*> free_;
};

class RCBytesPoolManager {
public:
    static constexpr int kMinExponent = 5;
    static constexpr int kMaxExponent = 13;
    static RCBytesPoolManager* GetInstance();

    // A buffer of at least `size` bytes from the smallest class that fits.
    RCBytes* GetOne(size_t size);
    void GiveBack(RCBytes* bytes);
    RCBytesPool& pool(int exponent) { return *pools_[exponent - kMinExponent]; }

private:
    RCBytesPoolManager();
    RCBytesPool* pools_[kMaxExponent - kMinExponent + 1];
};

}  // namespace PVPSdk::PVP
