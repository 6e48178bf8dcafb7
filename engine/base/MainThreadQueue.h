#pragma once
// Work handed to the main thread from any other thread.
//
// Any thread may post(); the frame loop calls drain() once per frame, at frame start, on the main
// thread. drain() runs, in posting order, exactly the functions posted before it was called;
// functions posted while it runs (by those functions or by other threads) wait for the next drain.
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    void post(std::function<void()> fn);
    // Runs what was posted before this call; returns how many functions ran.
    size_t drain();
    // Number of functions waiting for the next drain.
    size_t pending() const;
    // Drops everything waiting without running it.
    void clear();
    // Called (on the posting thread) after each post, so that a frame loop sleeping until its
    // next event wakes up; null for none. The function must be safe to call from any thread.
    void setWakeUp(void (*wake)()) { wake_.store(wake); }

private:
    MainThreadQueue() = default;
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    std::atomic<void (*)()> wake_{nullptr};
};

}  // namespace eng
