#include "base/MainThreadQueue.h"

#include <utility>

namespace eng {

MainThreadQueue& MainThreadQueue::instance() {
    static MainThreadQueue* queue = new MainThreadQueue();  // never destroyed: posts stay valid at exit
    return *queue;
}

void MainThreadQueue::post(std::function<void()> fn) {
    if (!fn) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(fn));
    }
    if (auto* wake = wake_.load()) wake();
}

size_t MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(queue_);
    }
    for (auto& fn : batch) fn();
    return batch.size();
}

size_t MainThreadQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void MainThreadQueue::clear() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(queue_);
    }
    // `dropped` is destroyed outside the lock: captured objects may post from their destructors.
}

}  // namespace eng
