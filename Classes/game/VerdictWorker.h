#pragma once
// The hole's verdicts, thought out on a thread of its own.
//
// ask() hands the worker a copy of the hole as it stands and the hole's par; the worker judges it
// (rules::judgeHole) within its budget of positions and time, and the answer comes back on the
// main thread through the engine's main-thread queue, at the start of a frame. A new ask() or a
// cancel() raises the cancel flag the search polls, so the question in progress stops within a
// few hundred positions, and its answer, if one is already on its way, is dropped: only the
// answer to the latest question is ever delivered. Nothing here waits on the worker except the
// destructor, which cancels first.
//
// A fork() of the process (pthread_atfork) first stops every worker's search at a point where it
// holds no lock of its own, of the queue or of the allocator, and takes it up again in the parent;
// in the child the worker's thread does not exist: questions are taken and never answered there,
// and the worker is left to the child's exit.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "rules/HoleModel.h"
#include "rules/HoleSearch.h"

class VerdictWorker {
public:
    struct Budget {
        long nodes = 300000;
        std::chrono::milliseconds time{120};
    };
    // Runs on the main thread with the answer to the latest question.
    using Answer = std::function<void(const rules::Verdict&)>;

    VerdictWorker(Answer answer, Budget budget);
    explicit VerdictWorker(Answer answer) : VerdictWorker(std::move(answer), Budget{}) {}
    ~VerdictWorker();
    VerdictWorker(const VerdictWorker&) = delete;
    VerdictWorker& operator=(const VerdictWorker&) = delete;

    // Main thread: drops the question in progress (if any) and asks this one.
    void ask(const rules::HoleModel& now, int par);
    // Main thread: drops the question in progress and any answer on its way.
    void cancel();

    // What the worker has done so far (any thread).
    struct Counts {
        int begun = 0;      // questions the worker started on
        int cancelled = 0;  // searches stopped by the cancel flag
        int answered = 0;   // answers handed to the main thread
    };
    Counts counts() const;

private:
    struct Question {
        rules::HoleModel model;
        int par = 0;
        uint64_t generation = 0;
    };
    // What the main thread's queued answers still reach once the worker is gone.
    struct Shared {
        Answer answer;
        uint64_t generation = 0;  // main thread only: the latest question
        bool alive = true;        // main thread only
    };

    void run();
    static void beforeFork();
    static void afterForkInParent();
    static void afterForkInChild();

    Budget budget_;
    std::shared_ptr<Shared> shared_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Question> next_;
    bool quit_ = false;
    std::atomic<bool> cancel_{false};
    uint64_t working_ = 0;  // under mutex_: the question last taken up
    uint64_t again_ = 0;    // under mutex_: the question a fork stopped, to be taken up again
    std::mutex busy_;       // held by the thread while it searches and posts
    std::atomic<int> begun_{0}, cancelled_{0}, answered_{0};
    std::unique_ptr<std::thread> thread_;  // last: starts once everything above is made
};
