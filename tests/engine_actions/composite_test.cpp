// Sequences, spawns and repeats: in which frame each part starts and ends, and how actions
// written outside the engine (derived from ActionInterval) take part in them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ActionsFixture.h"
#include "action/Actions.h"
#include "action/Ease.h"

using namespace eng;

namespace {

// An action of the game's own kind: records what the engine asks of it.
class Recorder : public ActionInterval {
public:
    static Recorder* create(float duration) {
        auto* r = new Recorder();
        r->initWithDuration(duration);
        r->autorelease();
        return r;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        ++starts;
    }
    void stop() override {
        ++stops;
        ActionInterval::stop();
    }
    void update(float t) override { progress.push_back(t); }
    Recorder* clone() const override { return create(duration_); }
    int starts = 0, stops = 0;
    std::vector<float> progress;
};

}  // namespace

class CompositeTest : public ActionsFixture {
protected:
    // A callback that notes the frame it was called in under `name`.
    CallFunc* mark(const std::string& name) {
        return CallFunc::create([this, name] { calls.push_back(name + "@" + std::to_string(frame)); });
    }
    std::vector<std::string> calls;
};

TEST_F(CompositeTest, CallbackAfterAMoveIsCalledInTheFrameTheMoveEnds) {
    node->setPosition(0, 0);
    Vec2 whenCalled;
    node->runAction(Sequence::create(MoveTo::create(0.2f, {80, 40}), CallFunc::create([&] {
                                         whenCalled = node->getPosition();
                                         calls.push_back("land@" + std::to_string(frame));
                                     })));
    frames(12);
    EXPECT_EQ(calls, std::vector<std::string>{"land@12"});
    EXPECT_EQ(whenCalled, Vec2(80, 40));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeTest, SequencesOfInstantsAndNestedSequencesEndInTheRightFrame) {
    node->setVisible(false);
    node->runAction(Sequence::create(
        {mark("a"), Sequence::create(mark("b"), Sequence::create({mark("c")})), Show::create()}));
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a@1", "b@1", "c@1"}));
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    calls.clear();
    node->runAction(Sequence::create(DelayTime::create(0.1f),
                                     Sequence::create(mark("a"), DelayTime::create(0.1f), mark("b")),
                                     mark("c"), DelayTime::create(0.3f), mark("d")));
    frames(40);
    EXPECT_EQ(calls, (std::vector<std::string>{"a@7", "b@13", "c@13", "d@31"}));
}

TEST_F(CompositeTest, EachPartOfASequenceStartsFromWhereTheLastOneLeftTheNode) {
    node->setPosition(0, 0);
    auto* seq = Sequence::create(MoveBy::create(0.1f, {10, 0}), nullptr, MoveTo::create(0.1f, {10, 30}),
                                 MoveBy::create(0.1f, {5, 0}));
    EXPECT_EQ(seq->getActions().size(), 3u);
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.3f);
    node->runAction(seq);
    frames(6);
    EXPECT_EQ(node->getPositionX(), 10.f);
    EXPECT_NEAR(node->getPositionY(), 0.f, 1e-3);  // the next move has just begun
    frames(3);
    EXPECT_NEAR(node->getPositionY(), 15.f, 1e-3);
    EXPECT_EQ(node->getPositionX(), 10.f);
    frames(9);
    EXPECT_EQ(node->getPosition(), Vec2(15, 30));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeTest, SpawnRunsAllTogetherForTheLongestDuration) {
    node->setPosition(0, 0);
    node->setScale(1.f);
    auto* spawn = Spawn::create(mark("start"), MoveTo::create(0.2f, {60, 0}), ScaleTo::create(0.5f, 3.f),
                                Sequence::create(DelayTime::create(0.3f), mark("mid")));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 0.5f);
    node->runAction(Sequence::create(spawn, mark("end")));
    frames(12);
    EXPECT_EQ(node->getPositionX(), 60.f);
    EXPECT_LT(node->getScale(), 3.f);
    frames(18);
    EXPECT_EQ(node->getScale(), 3.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"start@1", "mid@18", "end@30"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeTest, RepeatRestartsItsActionEachTime) {
    node->setPosition(0, 0);
    node->runAction(Repeat::create(Sequence::create(MoveBy::create(0.1f, {10, 0}), mark("lap")), 3));
    frames(17);
    EXPECT_EQ(calls, (std::vector<std::string>{"lap@6", "lap@12"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(calls.back(), "lap@18");
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Instant actions repeat within the one frame; zero times does nothing.
    calls.clear();
    node->runAction(Repeat::create(mark("x"), 4));
    node->runAction(Repeat::create(mark("never"), 0));
    frames(2);
    EXPECT_EQ(calls, (std::vector<std::string>(4, "x@19")));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeTest, RepeatForeverBlinksUntilStoppedWithoutDrifting) {
    node->runAction(RepeatForever::create(Sequence::create(FadeOut::create(0.3f), FadeIn::create(0.3f))));
    frames(18);
    EXPECT_EQ(node->getOpacity(), 0);
    frames(18);
    EXPECT_EQ(node->getOpacity(), 255);
    frames(18 * 19);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    // A period that is no whole number of frames: the time left over at the end of each run goes
    // into the next, so ten seconds hold 90 runs of 0.11 s (91 would be one too many, and starting
    // each run afresh would give only 85).
    node->stopAllActions();
    int runs = 0;
    node->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.11f), CallFunc::create([&] { ++runs; }))));
    frames(600);
    EXPECT_EQ(runs, 90);
    node->stopAllActions();
    frames(10);
    EXPECT_EQ(runs, 90);
}

TEST_F(CompositeTest, DerivedActionsAreStartedUpdatedAndStoppedByComposites) {
    RefPtr<Recorder> rec = Recorder::create(0.1f);  // kept past the end of its run
    node->runAction(Repeat::create(Sequence::create(rec.get(), DelayTime::create(0.05f)), 2));
    frames(18);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(rec->starts, 2);
    EXPECT_EQ(rec->stops, 2);
    // Each run goes forward from its start and ends on exactly 1.
    ASSERT_GE(rec->progress.size(), 12u);
    EXPECT_NEAR(rec->progress[0], 1.f / 6, 1e-5);
    EXPECT_EQ(std::count(rec->progress.begin(), rec->progress.end(), 1.f), 2);
    EXPECT_EQ(rec->progress.back(), 1.f);
    for (float p : rec->progress) {
        EXPECT_GE(p, 0.f);
        EXPECT_LE(p, 1.f);
    }

    // An eased one receives the bent progress and still ends on 1.
    RefPtr<Recorder> eased = Recorder::create(0.1f);
    node->runAction(EaseIn::create(eased.get(), 3.f));
    frames(6);
    ASSERT_EQ(eased->progress.size(), 6u);
    EXPECT_NEAR(eased->progress[2], 0.125f, 1e-5);
    EXPECT_EQ(eased->progress[5], 1.f);
    EXPECT_EQ(eased->stops, 1);

    // Stopping the composite stops the part that is running.
    RefPtr<Recorder> cut = Recorder::create(1.f);
    auto* seq = Sequence::create(DelayTime::create(0.05f), cut.get());
    node->runAction(seq);
    frames(10);
    node->stopAction(seq);
    EXPECT_EQ(cut->starts, 1);
    EXPECT_EQ(cut->stops, 1);
}

TEST_F(CompositeTest, RootEasesInASequenceNeverSeeTimeBeforeTheirStart) {
    // Frame ends that fall a rounding error short of a part's start must not hand the next part
    // a negative time: a root ease (EaseOut) would turn it into NaN.
    node->setScale(0.f);
    node->runAction(Sequence::create(
        {EaseOut::create(ScaleTo::create(0.3f, 1.4f), 2.f), EaseIn::create(ScaleTo::create(0.3f, 0.6f), 2.f),
         EaseOut::create(ScaleTo::create(0.3f, 1.2f), 2.f), EaseIn::create(ScaleTo::create(0.3f, 0.8f), 2.f),
         EaseOut::create(ScaleTo::create(0.3f, 1.f), 2.f)}));
    for (int i = 0; i < 32; ++i) {
        Director::getInstance()->mainLoop(0.05f);
        ASSERT_FALSE(std::isnan(node->getScaleX())) << "after " << i + 1 << " steps of 50 ms";
    }
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.f);
}
