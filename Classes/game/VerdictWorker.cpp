#include "game/VerdictWorker.h"

#include <utility>

#include "base/MainThreadQueue.h"

VerdictWorker::VerdictWorker(Answer answer, Budget budget)
    : budget_(budget), shared_(std::make_shared<Shared>()), thread_() {
    shared_->answer = std::move(answer);
    thread_ = std::thread([this] { run(); });
}

VerdictWorker::~VerdictWorker() {
    shared_->alive = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        next_.reset();
        cancel_.store(true);
    }
    wake_.notify_one();
    thread_.join();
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
        }
        ++begun_;
        rules::SearchLimits limits;
        limits.nodeBudget = budget_.nodes;
        limits.deadline = std::chrono::steady_clock::now() + budget_.time;
        limits.cancel = &cancel_;
        const rules::Verdict verdict = rules::judgeHole(q.model, q.par, limits);
        if (verdict.cancelled) {
            ++cancelled_;
            continue;
        }
        ++answered_;
        eng::MainThreadQueue::instance().post([shared = shared_, generation = q.generation, verdict] {
            if (shared->alive && shared->generation == generation && shared->answer) shared->answer(verdict);
        });
    }
}
