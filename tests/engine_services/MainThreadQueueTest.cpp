#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/MainThreadQueue.h"

using eng::MainThreadQueue;

namespace {
class MainThreadQueueTest : public ::testing::Test {
protected:
    void SetUp() override { queue.clear(); }
    void TearDown() override { queue.clear(); }
    MainThreadQueue& queue = MainThreadQueue::instance();
};
}  // namespace

TEST_F(MainThreadQueueTest, RunsPostedFunctionsInOrderOnlyWhenDrained) {
    std::vector<int> ran;
    for (int i = 0; i < 3; ++i) queue.post([&ran, i] { ran.push_back(i); });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(queue.pending(), 3u);
    EXPECT_EQ(queue.drain(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(queue.drain(), 0u);
}

TEST_F(MainThreadQueueTest, FunctionsPostedWhileDrainingRunInTheNextDrain) {
    int outer = 0, inner = 0;
    queue.post([&] {
        ++outer;
        queue.post([&] { ++inner; });
    });
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(inner, 1);
}

TEST_F(MainThreadQueueTest, PostsFromManyThreadsAllRunOnTheDrainingThread) {
    constexpr int kThreads = 4, kPosts = 500;
    const auto mainId = std::this_thread::get_id();
    int count = 0;  // touched only by drained functions, so only on this thread
    std::atomic<int> offThread{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&] {
            for (int i = 0; i < kPosts; ++i) {
                queue.post([&] {
                    if (std::this_thread::get_id() != mainId) ++offThread;
                    ++count;
                });
            }
        });
    }
    while (count < kThreads * kPosts) {  // drain while the posters are still posting
        queue.drain();
        std::this_thread::yield();
    }
    for (auto& p : posters) p.join();
    queue.drain();
    EXPECT_EQ(count, kThreads * kPosts);
    EXPECT_EQ(offThread.load(), 0);
}

TEST_F(MainThreadQueueTest, ClearDropsWithoutRunning) {
    bool ran = false;
    queue.post([&] { ran = true; });
    queue.post(nullptr);  // an empty function is ignored
    EXPECT_EQ(queue.pending(), 1u);
    queue.clear();
    EXPECT_EQ(queue.drain(), 0u);
    EXPECT_FALSE(ran);
}
