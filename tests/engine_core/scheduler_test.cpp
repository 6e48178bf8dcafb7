/*
 * Drives node timers frame by frame and counts their calls. The timers belong to nodes, so a node
 * must be on the running scene and not paused for its callbacks to run. The director's frame loop
 * can also be halted as a whole, which holds the timers without losing them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CoreFixture.h"
#include "scene/Node.h"

using namespace eng;

using SchedulerTest = CoreFixture;

TEST_F(SchedulerTest, IntervalsDelaysAndRepeatsFireOnTheRightFrames) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        int frames;
        int expectedCalls;
    };
    // Frames last 1/60 s, so a 0.3 s delay is due on frame 18. Rows 17 and 18 pin that edge from
    // both sides.
    const Case cases[] = {
        {0.f, REPEAT_FOREVER, 0.f, 10, 10},  // every frame
        {0.5f, REPEAT_FOREVER, 0.f, 60, 2},  // 1 s at 0.5 s
        {0.f, 0, 0.3f, 17, 0},               // once, not yet after 17 frames
        {0.f, 0, 0.3f, 18, 1},               // once, exactly after 0.3 s
        {0.f, 0, 0.3f, 100, 1},              // and only once
        {0.1f, 2, 0.f, 120, 3},              // repeat 2 = three calls in all
    };
    for (const auto& c : cases) {
        Node* n = Node::create();
        scene->addChild(n);
        int calls = 0;
        n->schedule([&](float) { ++calls; }, "t", c.interval, c.repeat, c.delay);
        frames(c.frames);
        EXPECT_EQ(calls, c.expectedCalls)
            << "interval " << c.interval << " delay " << c.delay << " frames " << c.frames;
        // The callback holds calls by reference, so the node must leave before that variable goes
        // out of scope.
        n->removeFromParent();
        frames(1);
    }
}

TEST_F(SchedulerTest, TimersPauseWithTheirNodeAndWhenOffTheScene) {
    RefPtr<Node> n = Node::create();  // kept alive while off the scene
    int calls = 0;
    n->schedule([&](float) { ++calls; }, "t");
    frames(3);
    EXPECT_EQ(calls, 0);  // not on the running scene yet
    scene->addChild(n.get());
    frames(3);
    EXPECT_EQ(calls, 3);
    n->pause();
    frames(3);
    EXPECT_EQ(calls, 3);
    n->resume();
    frames(2);
    // The paused frames are not made up: 3 + 2 = 5.
    EXPECT_EQ(calls, 5);
}

TEST_F(SchedulerTest, UnschedulingInsideCallbackAndStoppedFrameLoop) {
    Node* n = Node::create();
    scene->addChild(n);
    int a = 0, b = 0;
    n->schedule(
        [&](float) {
            ++a;
            n->unschedule("b");
        },
        "a");
    n->schedule([&](float) { ++b; }, "b");
    frames(3);
    EXPECT_EQ(a, 3);
    // "a" was scheduled first and runs first, so its unschedule takes effect within the same frame
    // and "b" gets no call.
    EXPECT_EQ(b, 0);
    Director::getInstance()->stopAnimation();
    frames(5);
    EXPECT_EQ(a, 3);
    Director::getInstance()->startAnimation();
    frames(1);
    EXPECT_EQ(a, 4);
}
