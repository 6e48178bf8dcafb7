#pragma once
// Intrusive reference counting for engine objects (nodes, actions, listeners, textures).
//
// Ownership rules:
//  - `create()` functions return an object whose single reference belongs to the autorelease
//    pool; whoever keeps it (a parent node, an action manager, a RefPtr) retains it.
//  - When the last reference goes, the object is not destroyed at once: it is destroyed when
//    the pool is drained at the end of the frame. A node that removes itself (or its board, or
//    replaces the scene) from inside its own callback therefore stays valid until the frame ends.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    uint32_t getReferenceCount() const { return refCount_; }

private:
    friend class AutoreleasePool;
    uint32_t refCount_ = 1;
    bool pendingDelete_ = false;
};

class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void addObject(Ref* object);
    // Releases every autoreleased object, then destroys every object left without references.
    void drain();
    size_t pendingCount() const { return objects_.size() + doomed_.size(); }

private:
    friend class Ref;
    void scheduleDelete(Ref* object);
    std::vector<Ref*> objects_;
    std::vector<Ref*> doomed_;
    bool draining_ = false;
};

// Retaining smart pointer.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {  // NOLINT: implicit on purpose
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() { reset(); }
    // Copy and swap: a self-assignment retains before it releases.
    RefPtr& operator=(const RefPtr& o) {  // NOLINT(bugprone-unhandled-self-assignment)
        RefPtr tmp(o);
        std::swap(p_, tmp.p_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            reset();
            p_ = std::exchange(o.p_, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(T* p) { return *this = RefPtr(p); }
    void reset() {
        if (p_) std::exchange(p_, nullptr)->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const T* p) const { return p_ == p; }

private:
    T* p_ = nullptr;
};

// The usual two-phase construction: new, init(), autorelease; nullptr when init() fails.
template <typename T, typename... Args>
T* createRef(Args&&... args) {
    T* obj = new T();
    if (obj->init(std::forward<Args>(args)...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

}  // namespace eng
