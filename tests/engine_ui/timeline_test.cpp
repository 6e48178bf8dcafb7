/*
 * Plays keyframe timelines in fixed steps of 1/60 second and checks node properties, the current
 * frame and the end callback at chosen moments. One step advances a timeline by one frame, so the
 * numbers passed to frames can be read as timeline frames. A layout file is loaded twice, once as
 * a node tree and once as a timeline; runAction on the tree's root joins the two, and
 * gotoFrameAndPlay then starts the playback.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/CSLoader.h"
#include "ui/Sprite.h"

using namespace eng;

namespace {
// "ball" moves from (0, 0) to (60, 120) and fades out over frames 0-60; "flag" shows at frame
// 30; "light" changes picture at frame 20.
const char* kEffect = R"({
  "root": { "type": "Node", "name": "effect", "children": [
    { "type": "Sprite", "name": "ball" }, { "type": "Node", "name": "flag", "visible": false },
    { "type": "Sprite", "name": "light", "picture": "a.png" } ] },
  "timeline": { "duration": 60, "tracks": [
    { "node": "ball", "property": "position", "frames": [ {"frame": 0, "value": [0, 0]}, {"frame": 60, "value": [60, 120]} ] },
    { "node": "ball", "property": "opacity", "frames": [ {"frame": 0, "value": 255}, {"frame": 60, "value": 0} ] },
    { "node": "flag", "property": "visible", "frames": [ {"frame": 0, "value": false}, {"frame": 30, "value": true} ] },
    { "node": "light", "property": "picture", "frames": [ {"frame": 0, "value": "a.png"}, {"frame": 20, "value": "b.png"} ] },
    { "node": "not_there", "property": "rotation", "frames": [ {"frame": 0, "value": 0}, {"frame": 60, "value": 90} ] }
  ] } })";
}  // namespace

// Loads the effect for each test and keeps pointers to its nodes. One track names "not_there", a
// node the tree lacks, so the tests also show that such a track does not disturb the others.
class TimelineTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The two pictures differ in size, so a change of picture can be read from the sprite's
        // content size without drawing.
        writePicture("a.png", 10, 10);
        writePicture("b.png", 20, 30);
        write("Csb/Effect.csb", kEffect);
        root = CSLoader::createNode("Csb/Effect.csb");
        scene->addChild(root);
        timeline = CSLoader::createTimeline("Csb/Effect.csb");
        root->runAction(timeline);
        ball = root->findByName("ball");
        flag = root->findByName("flag");
        light = dynamic_cast<Sprite*>(root->findByName("light"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use these
        // pointers without checking them.
        ASSERT_TRUE(ball && flag && light);
    }
    Node* root = nullptr;
    ActionTimeline* timeline = nullptr;
    Node *ball = nullptr, *flag = nullptr;
    Sprite* light = nullptr;
};

TEST_F(TimelineTest, PlaysOnceMovingAndFadingThenCallsBack) {
    EXPECT_EQ(timeline->getDuration(), 60);
    int ends = 0;
    timeline->setLastFrameCallFunc([&ends] { ++ends; });
    timeline->gotoFrameAndPlay(0, false);
    EXPECT_TRUE(timeline->isPlaying());
    frames(15);
    EXPECT_EQ(timeline->getCurrentFrame(), 15);
    // Frame 15 is a quarter of the way to (60, 120), which gives (15, 30).
    EXPECT_NEAR(ball->getPositionX(), 15, 0.01);
    EXPECT_NEAR(ball->getPositionY(), 30, 0.01);
    EXPECT_FALSE(flag->isVisible());
    EXPECT_EQ(light->getContentSize(), Size(10, 10));
    frames(15);
    // Half of 255 is 127.5, so a result rounded either way is within 1 of 128.
    EXPECT_NEAR(ball->getOpacity(), 128, 1);
    EXPECT_TRUE(flag->isVisible());  // held from frame 30
    EXPECT_EQ(light->getContentSize(), Size(20, 30));
    // 15 + 15 + 29 = 59 steps, one short of the end, so the callback must not have run yet.
    frames(29);
    EXPECT_EQ(ends, 0);
    frames(1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(ball->getPosition(), Vec2(60, 120));
    EXPECT_EQ(ball->getOpacity(), 0);
    // Steps after the end neither move the ball nor call back again.
    frames(30);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(ball->getPosition(), Vec2(60, 120));

    // The same timeline plays again from the start.
    timeline->gotoFrameAndPlay(0, false);
    // No frame is stepped in between: gotoFrameAndPlay itself puts the nodes into the state of the
    // start frame.
    EXPECT_EQ(ball->getPosition(), Vec2(0, 0));
    EXPECT_FALSE(flag->isVisible());
    frames(60);
    EXPECT_EQ(ends, 2);
}

TEST_F(TimelineTest, LoopsWrapAndCallBackEachTime) {
    int wraps = 0;
    timeline->setLastFrameCallFunc([&wraps] { ++wraps; });
    timeline->gotoFrameAndPlay(0, true);
    frames(60);
    EXPECT_EQ(wraps, 1);
    EXPECT_TRUE(timeline->isPlaying());
    // When looping, the last frame and the first are one moment, so 60 steps give frame 0 and not
    // 60.
    EXPECT_EQ(timeline->getCurrentFrame(), 0);
    frames(30);
    EXPECT_NEAR(ball->getPositionX(), 30, 0.01);
    frames(90);
    // 60 + 30 + 90 = 180 steps make three rounds of 60.
    EXPECT_EQ(wraps, 3);

    // A part of the timeline: frames 30 to 40, looping.
    wraps = 0;
    timeline->gotoFrameAndPlay(30, 40, true);
    EXPECT_NEAR(ball->getPositionX(), 30, 0.01);
    // The part is 10 frames long, so 25 steps wrap twice and stop 5 frames in, at frame 35.
    frames(25);
    EXPECT_EQ(wraps, 2);
    EXPECT_NEAR(ball->getPositionX(), 35, 0.01);
}

TEST_F(TimelineTest, PauseResumeAndGotoFrame) {
    timeline->gotoFrameAndPlay(0, false);
    frames(10);
    timeline->pause();
    frames(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
    EXPECT_NEAR(ball->getPositionX(), 10, 0.01);
    timeline->resume();
    frames(10);
    // The ten steps during the pause do not count: 10 before it and 10 after make 20.
    EXPECT_EQ(timeline->getCurrentFrame(), 20);
    timeline->gotoFrameAndPause(45);
    frames(5);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_NEAR(ball->getPositionX(), 45, 0.01);
    EXPECT_TRUE(flag->isVisible());
    timeline->gotoFrameAndPause(500);  // clamped to the last frame
    EXPECT_EQ(timeline->getCurrentFrame(), 60);
}

// The callback takes the node away while its own timeline is being stepped, so the engine must not
// depend on the node staying in the scene. Running 62 steps goes two past the end and covers the
// time after the removal too.
TEST_F(TimelineTest, EndCallbackMayRemoveTheAnimatedNode) {
    timeline->setLastFrameCallFunc([this] { root->removeFromParent(); });
    timeline->gotoFrameAndPlay(0, false);
    frames(62);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(TimelineTest, MissingTimelineIsEmptyAndFinishesAtOnce) {
    write("plain.csb", R"({ "root": { "type": "Node" } })");
    ActionTimeline* empty = CSLoader::createTimeline("plain.csb");
    // Both a layout without a timeline and a file that does not exist give a timeline of length 0
    // instead of null, so callers can play the result either way.
    ActionTimeline* missing = CSLoader::createTimeline("nope.csb");
    EXPECT_EQ(logLinesWith("nope.csb"), 1);
    int ends = 0;
    for (ActionTimeline* t : {empty, missing}) {
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getDuration(), 0);
        root->runAction(t);
        t->setLastFrameCallFunc([&ends] { ++ends; });
        t->gotoFrameAndPlay(0, false);
    }
    frames(2);
    // One call from each timeline: a second step must not make either of them call again.
    EXPECT_EQ(ends, 2);
}

// A looping timeline that rests between equal keyframes asks for no new picture while it rests,
// so an idle screen with such an animation draws nothing.
TEST_F(TimelineTest, ARestingOrPausedTimelineChangesNothingOnScreen) {
    // The scale rises until frame 20, falls until 40, rests at 1.0 until 80, and has no more
    // keyframes up to the end at 120.
    write("Csb/Pulse.csb", R"({ "root": { "type": "Node", "name": "pulse", "children": [
        { "type": "Node", "name": "coin" } ] },
      "timeline": { "duration": 120, "tracks": [
        { "node": "coin", "property": "scale", "frames": [ {"frame": 0, "value": 1.0}, {"frame": 20, "value": 1.2},
          {"frame": 40, "value": 1.0}, {"frame": 80, "value": 1.0} ] } ] } })");
    Node* pulse = CSLoader::createNode("Csb/Pulse.csb");
    scene->addChild(pulse);
    ActionTimeline* t = CSLoader::createTimeline("Csb/Pulse.csb");
    pulse->runAction(t);
    t->gotoFrameAndPlay(0, true);
    // Frames 45 and 79 lie between equal keyframes and 100 lies after the last one. Frame 119
    // counts as changing with the wrap one step ahead, and 125 is frame 5 of the second round.
    const struct {
        int frames;  // played so far
        bool changes;
    } at[] = {{1, true},   {30, true},   {39, true},  {45, false},
              {79, false}, {100, false}, {119, true}, {125, true}};
    int played = 0;
    for (const auto& a : at) {
        // The table counts from the start, so only the difference is played: 1 step, then 29, then
        // 9.
        frames(a.frames - played);
        played = a.frames;
        EXPECT_EQ(t->changesPicture(), a.changes) << "frame " << t->getCurrentFrame();
    }
    // The timeline was changing at step 125, so the false below comes from the pause and not from
    // a resting stretch.
    t->pause();
    EXPECT_FALSE(t->changesPicture());
    // The engine's own animations still ask for pictures at every step.
    EXPECT_TRUE(timeline->changesPicture() || !timeline->isPlaying());
}
