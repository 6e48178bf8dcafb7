#include "game/VerdictWorker.h"

#include <pthread.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/MainThreadQueue.h"

namespace {
// The workers alive, for the fork handlers.
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::vector<VerdictWorker*>& registry() {
    static std::vector<VerdictWorker*> workers;
    return workers;
}
}  // namespace

VerdictWorker::VerdictWorker(Answer answer, Budget budget)
    : budget_(budget), shared_(std::make_shared<Shared>()) {
    shared_->answer = std::move(answer);
    static std::once_flag handlers;
    std::call_once(handlers, [] { pthread_atfork(&beforeFork, &afterForkInParent, &afterForkInChild); });
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        registry().push_back(this);
    }
    thread_ = std::make_unique<std::thread>([this] { run(); });
}

VerdictWorker::~VerdictWorker() {
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        std::erase(registry(), this);
    }
    shared_->alive = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        next_.reset();
        cancel_.store(true);
    }
    wake_.notify_one();
    if (thread_) thread_->join();
}

void VerdictWorker::beforeFork() {
    registryMutex().lock();
    for (VerdictWorker* w : registry()) {
        {
            std::lock_guard<std::mutex> lock(w->mutex_);
            w->again_ = w->working_;
            w->cancel_.store(true);
        }
        w->busy_.lock();  // the search has stopped; its question waits for afterwards
        w->mutex_.lock();
    }
}

void VerdictWorker::afterForkInParent() {
    for (VerdictWorker* w : registry()) {
        w->mutex_.unlock();
        w->busy_.unlock();
    }
    registryMutex().unlock();
}

void VerdictWorker::afterForkInChild() {
    for (VerdictWorker* w : registry()) {
        w->mutex_.unlock();
        w->busy_.unlock();
        // Its thread is not in this process: nothing to join, nothing to answer.
        static_cast<void>(w->thread_.release());
    }
    registryMutex().unlock();
}

void VerdictWorker::ask(const rules::HoleModel& now, int par) {
    const uint64_t generation = ++shared_->generation;
    // The copy is made here, on the main thread: the worker never reads the live hole.
    Question q{now.forSearch(true), par, generation};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        next_ = std::move(q);
        cancel_.store(true);
    }
    wake_.notify_one();
}

void VerdictWorker::cancel() {
    ++shared_->generation;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        next_.reset();
        cancel_.store(true);
    }
}

VerdictWorker::Counts VerdictWorker::counts() const {
    return {begun_.load(), cancelled_.load(), answered_.load()};
}

void VerdictWorker::run() {
    for (;;) {
        Question q;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || next_.has_value(); });
            if (quit_) return;
            q = std::move(*next_);
            next_.reset();
            cancel_.store(false);
            working_ = q.generation;
        }
        // Everything that allocates, frees or posts happens while busy_ is held, so that a fork
        // (which waits for busy_) never copies this thread's allocator or queue locks held.
        std::unique_lock<std::mutex> busy(busy_);
        ++begun_;
        rules::SearchLimits limits;
        limits.nodeBudget = budget_.nodes;
        limits.deadline = std::chrono::steady_clock::now() + budget_.time;
        limits.cancel = &cancel_;
        const rules::Verdict verdict = rules::judgeHole(q.model, q.par, limits);
        if (verdict.cancelled) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (again_ == q.generation) {
                // Stopped for a fork, not by a newer question: taken up again (unless one came).
                again_ = 0;
                --begun_;
                if (!next_) next_ = std::move(q);
            } else {
                ++cancelled_;
            }
        } else {
            ++answered_;
            eng::MainThreadQueue::instance().post([shared = shared_, generation = q.generation, verdict] {
                if (shared->alive && shared->generation == generation && shared->answer)
                    shared->answer(verdict);
            });
        }
        q = Question{};
        busy.unlock();
    }
}
