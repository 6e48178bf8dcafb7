// The verdict worker's thread: a new question stops the one in progress, only the latest answer
// comes back, on the main thread, and the worker goes away promptly while it is thinking.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "game/VerdictWorker.h"

using namespace rules;
using namespace std::chrono_literals;

namespace {

// `n` face-up 9s and Queens, none fitting another or the open 5, and a heap of `heap` cards: a
// search over every choice of which cards the heap plays, long for large n, and a hole that cannot
// be cleared.
HoleModel stuck(int n, int heap) {
    Deal d;
    for (int i = 0; i < n; ++i) {
        GameCard c(i % 2 == 0 ? 9 : 12, CardColor::Spades);
        c.setMyId(i + 1);
        c.setMyFaceUp(true);
        d.table.push_back(c);
    }
    d.open = GameCard(5, CardColor::Hearts);
    d.open.setMyCardArea(CardArea::CompareArea);
    d.open.setMyFaceUp(true);
    for (int i = 0; i < heap; ++i) {
        GameCard h(1, CardColor::Clubs);
        h.setMyCardArea(CardArea::HeapArea);
        d.heap.push_back(h);
    }
    return HoleModel(d, ClubBag{}, nullptr);
}

// Runs the main-thread queue until `done` or the time is up.
template <typename F>
bool drainUntil(F done, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        eng::MainThreadQueue::instance().drain();
        if (done()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

class VerdictWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        eng::MainThreadQueue::instance().clear();
    }
    void TearDown() override { eng::MainThreadQueue::instance().clear(); }
};

TEST_F(VerdictWorkerTest, TheNextQuestionCancelsTheOneInProgressAndOnlyItsAnswerArrives) {
    std::vector<Verdict> answers;
    // No limit that the first question could reach in the test's time: only the cancel stops it.
    VerdictWorker worker([&answers](const Verdict& v) { answers.push_back(v); },
                         {.nodes = 1L << 40, .time = 1h});
    worker.ask(stuck(40, 20), 0);
    ASSERT_TRUE(drainUntil([&] { return worker.counts().begun == 1; }));
    std::this_thread::sleep_for(20ms);  // well into the search
    EXPECT_EQ(worker.counts().answered, 0);

    worker.ask(stuck(6, 2), 4);  // the next move: a small table, answered at once
    ASSERT_TRUE(drainUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(worker.counts().cancelled, 1);
    EXPECT_EQ(worker.counts().begun, 2);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].settled);
    EXPECT_EQ(answers[0].clear, Outlook::Cannot);  // three of the six stay
    EXPECT_EQ(answers[0].par, Outlook::Likely);    // par 4

    // An answer already queued when another question comes is dropped.
    worker.ask(stuck(6, 2), 0);
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (worker.counts().answered < 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(worker.counts().answered, 2);  // on its way, not run: nothing drained meanwhile
    worker.ask(stuck(6, 2), 4);
    ASSERT_TRUE(drainUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[1].par, Outlook::Likely);  // the par-4 question's answer, not the par-0 one's
    drainUntil([] { return false; }, 50ms);
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(VerdictWorkerTest, CancelDropsTheQuestionAndTheWorkerLeavesPromptlyWhileThinking) {
    int answers = 0;
    auto worker = std::make_unique<VerdictWorker>([&answers](const Verdict&) { ++answers; },
                                                  VerdictWorker::Budget{.nodes = 1L << 40, .time = 1h});
    worker->ask(stuck(40, 20), 0);
    ASSERT_TRUE(drainUntil([&] { return worker->counts().begun == 1; }));
    worker->cancel();
    ASSERT_TRUE(drainUntil([&] { return worker->counts().cancelled == 1; }));

    worker->ask(stuck(40, 20), 0);
    ASSERT_TRUE(drainUntil([&] { return worker->counts().begun == 2; }));
    const auto before = std::chrono::steady_clock::now();
    worker.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    drainUntil([] { return false; }, 20ms);
    EXPECT_EQ(answers, 0);
}

TEST_F(VerdictWorkerTest, AQuestionCutShortByItsTimeIsAnsweredWithoutAClaim) {
    std::vector<Verdict> answers;
    VerdictWorker worker([&answers](const Verdict& v) { answers.push_back(v); },
                         {.nodes = 1L << 40, .time = 30ms});
    worker.ask(stuck(40, 20), 0);
    ASSERT_TRUE(drainUntil([&] { return !answers.empty(); }));
    EXPECT_FALSE(answers[0].settled);
    EXPECT_EQ(answers[0].clear, Outlook::Likely);
    EXPECT_EQ(answers[0].par, Outlook::Likely);
}

// Waits for a child for at most 10 s; true when it exited with 0.
bool childEndsWell(pid_t pid) {
    int status = -1;
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(VerdictWorkerTest, ForksWhileThinkingLeaveChildrenThatWorkAndAParentThatStillAnswers) {
    std::vector<Verdict> answers;
    VerdictWorker worker([&answers](const Verdict& v) { answers.push_back(v); },
                         {.nodes = 200000, .time = 1h});
    worker.ask(stuck(24, 8), 0);
    ASSERT_TRUE(drainUntil([&] { return worker.counts().begun == 1; }));
    for (int round = 0; round < 60; ++round) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The child: the worker's thread is not here; asking and allocating must not hang.
            worker.ask(stuck(6, 2), 4);
            std::vector<HoleModel> many(100, stuck(20, 4));
            _exit(many.size() == 100 ? 0 : 1);
        }
        ASSERT_TRUE(childEndsWell(pid)) << "round " << round;
        std::this_thread::sleep_for(2ms);  // the search goes on meanwhile
    }
    // The question each fork stopped is taken up again and answered here.
    ASSERT_TRUE(drainUntil([&] { return !answers.empty(); }, 60s));
    EXPECT_EQ(worker.counts().cancelled, 0);
}

}  // namespace
