/*
 * Recycles frame buffers so that most sizes need no fresh allocation. GetOne picks a size class
 * and takes from its pool, and the exponent stored in the buffer leads GiveBack to the same pool.
 * A buffer belongs to its taker until it is given back, exactly once.
 */
#include "RCBytesPoolManager.h"

#include <cstring>

namespace PVPSdk::PVP {

void RCBytes::Init(int off, int len, const void* source) {
    offset = off;
    length = len;
    // The caller ensures that off + len fits the capacity. With a null source the length is still
    // recorded and the bytes stay as they were.
    if (len > 0 && source) std::memcpy(data + off, source, static_cast<size_t>(len));
}

namespace {
RCBytes* makeBytes(int capacity, int exponent) {
    auto* b = new RCBytes;
    b->data = new uint8_t[static_cast<size_t>(capacity)];
    b->capacity = capacity;
    b->exponent = exponent;
    return b;
}
void freeBytes(RCBytes* b) {
    delete[] b->data;
    delete b;
}
}  // namespace

RCBytesPool::RCBytesPool(int exponent, int stock) : exponent_(exponent) {
    free_.reserve(static_cast<size_t>(stock));
    for (int i = 0; i < stock; ++i) free_.push_back(makeBytes(1 << exponent, exponent));
}

RCBytesPool::~RCBytesPool() {
    for (RCBytes* b : free_) freeBytes(b);
}

RCBytes* RCBytesPool::Take() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!free_.empty()) {
            RCBytes* b = free_.back();
            free_.pop_back();
            return b;
        }
    }
    // The pool is empty: allocate outside the lock. The new buffer joins the pool when it is given
    // back.
    return makeBytes(1 << exponent_, exponent_);
}

void RCBytesPool::Give(RCBytes* bytes) {
    bytes->offset = bytes->length = 0;
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(bytes);
}

size_t RCBytesPool::freeCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return free_.size();
}

RCBytesPoolManager* RCBytesPoolManager::GetInstance() {
    // Never destroyed, so buffers returned during static destruction still find their pool.
    static RCBytesPoolManager* instance = new RCBytesPoolManager();
    return instance;
}

RCBytesPoolManager::RCBytesPoolManager() {
    static const int stocks[] = {20, 20, 20, 20, 10, 5, 5, 5, 0};
    for (int e = kMinExponent; e <= kMaxExponent; ++e)
        pools_[e - kMinExponent] = new RCBytesPool(e, stocks[e - kMinExponent]);
}

RCBytes* RCBytesPoolManager::GetOne(size_t size) {
    for (int e = kMinExponent; e <= kMaxExponent; ++e)
        if (size <= (size_t{1} << e)) return pool(e).Take();
    return makeBytes(static_cast<int>(size), -1);
}

void RCBytesPoolManager::GiveBack(RCBytes* bytes) {
    if (!bytes) return;
    if (bytes->exponent < kMinExponent)
        freeBytes(bytes);
    else
        pool(bytes->exponent).Give(bytes);
}

}  // namespace PVPSdk::PVP
