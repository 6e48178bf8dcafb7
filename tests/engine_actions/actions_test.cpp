// Single actions on a node in a running scene: where each kind ends, in which frame, Bézier
// paths, removal of the node by its own action, stopping, pausing, clones and reverses.
#include "action/Actions.h"

#include <functional>
#include <string>
#include <vector>

#include "ActionsFixture.h"
#include "action/Ease.h"

using namespace eng;

namespace {

// One row of the table below: how the node starts, the action to run, the frame in which it must
// end and the state it must leave. The action is held as a function, so it is created when its
// node is ready for it.
struct EndCase {
    std::string name;
    std::function<void(Node*)> setup;
    std::function<FiniteTimeAction*()> make;
    int frames;  // frame in which the action ends
    std::function<void(Node*)> check;
};

// Compares without tolerance on purpose: an action has to land on its end value, not on a sum of
// steps close to it.
void expectPos(Node* n, float x, float y) {
    EXPECT_EQ(n->getPositionX(), x);
    EXPECT_EQ(n->getPositionY(), y);
}

// Durations turn into frames at 60 a second: 0.1 s is 6, 0.3 s is 18, 0.8 s is 48. Kinds without a
// duration end in frame 1.
std::vector<EndCase> endCases() {
    auto none = [](Node*) {};
    return {
        {"MoveTo", [](Node* n) { n->setPosition(1.1f, 2.3f); },
         [] {
             // Start and end are values that binary floats cannot hold exactly, so adding the
             // distance to the start may miss the target by a rounding error, which the exact
             // check would catch.
             return MoveTo::create(0.3f, {10.7f, -20.3f});
         },
         18, [](Node* n) { expectPos(n, 10.7f, -20.3f); }},
        {"MoveBy", [](Node* n) { n->setPosition(4, 5); },
         [] {
             return MoveBy::create(0.3f, {-10, 20});
         },
         18, [](Node* n) { expectPos(n, -6, 25); }},
        {"ScaleToUniform", [](Node* n) { n->setScale(0.3f); }, [] { return ScaleTo::create(0.3f, 1.8f); }, 18,
         [](Node* n) {
             EXPECT_EQ(n->getScaleX(), 1.8f);
             EXPECT_EQ(n->getScaleY(), 1.8f);
         }},
        {"ScaleToXY (card narrowed for its turn)", [](Node* n) { n->setScale(1.2f); },
         [] { return ScaleTo::create(0.1f, 0.f, 1.2f); }, 6,
         [](Node* n) {
             EXPECT_EQ(n->getScaleX(), 0.f);
             EXPECT_EQ(n->getScaleY(), 1.2f);
         }},
        {"ScaleBy", [](Node* n) { n->setScale(0.5f, 2.f); }, [] { return ScaleBy::create(0.3f, 2.f, 0.25f); },
         18,
         [](Node* n) {
             // The factors multiply the starting scale on each axis: 0.5 * 2 = 1 and 2 * 0.25 =
             // 0.5.
             EXPECT_EQ(n->getScaleX(), 1.f);
             EXPECT_EQ(n->getScaleY(), 0.5f);
         }},
        {"RotateTo keeps whole turns", [](Node* n) { n->setRotation(30); },
         [] { return RotateTo::create(0.3f, -1440.f); }, 18,
         [](Node* n) { EXPECT_EQ(n->getRotation(), -1440.f); }},
        {"RotateBy", [](Node* n) { n->setRotation(30); }, [] { return RotateBy::create(0.3f, -90.f); }, 18,
         [](Node* n) { EXPECT_EQ(n->getRotation(), -60.f); }},
        {"Rotate3DTo", none,
         [] {
             // 2520 degrees are seven whole turns. They must remain in the end value and not be
             // reduced to 0.
             return Rotate3DTo::create(0.1f, {90.f, 2520.f, 0.f});
         },
         6, [](Node* n) { EXPECT_EQ(n->getRotation3D(), Vec3(90.f, 2520.f, 0.f)); }},
        {"Rotate3DBy",
         [](Node* n) {
             n->setRotation3D({0, 90, 5});
         },
         [] {
             // Added axis by axis to the start of (0, 90, 5), which gives (0, 270, 0).
             return Rotate3DBy::create(0.3f, {0.f, 180.f, -5.f});
         },
         18, [](Node* n) { EXPECT_EQ(n->getRotation3D(), Vec3(0.f, 270.f, 0.f)); }},
        {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(0.8f); }, 48,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"FadeOut", none, [] { return FadeOut::create(0.5f); }, 30,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeTo", [](Node* n) { n->setOpacity(10); }, [] { return FadeTo::create(0.3f, 135); }, 18,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 135); }},
        {"TintTo", none, [] { return TintTo::create(0.3f, 12, 200, 7); }, 18,
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(12, 200, 7)); }},
        {"TintBy clamps to the channel range",
         [](Node* n) {
             // Red would reach 300 and stops at 255, green would reach -50 and stops at 0, and
             // blue has room for its 3 and ends at 10.
             n->setColor({200, 50, 7});
         },
         [] { return TintBy::create(0.3f, 100, -100, 3); }, 18,
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(255, 0, 10)); }},
        {"DelayTime changes nothing", [](Node* n) { n->setPosition(3, 4); },
         [] { return DelayTime::create(0.3f); }, 18, [](Node* n) { expectPos(n, 3, 4); }},
        {"BezierTo", [](Node* n) { n->setPosition(100, 100); },
         [] {
             return BezierTo::create(1.f, {{200, 250}, {350, 175}, {500.3f, 300.7f}});
         },
         60, [](Node* n) { expectPos(n, 500.3f, 300.7f); }},
        {"BezierBy", [](Node* n) { n->setPosition(10, 20); },
         [] {
             // All three points are relative to the start, so the end is (10 + 400, 20 + 200).
             return BezierBy::create(0.5f, {{0, 150}, {100, 75}, {400, 200}});
         },
         30, [](Node* n) { expectPos(n, 410, 220); }},
        {"MoveTo of no length", none,
         [] {
             // A zero duration leaves nothing to divide the elapsed time by, so the action has to
             // go straight to its end value in its first frame.
             return MoveTo::create(0.f, {7, 8});
         },
         1, [](Node* n) { expectPos(n, 7, 8); }},
        {"Show", [](Node* n) { n->setVisible(false); }, [] { return Show::create(); }, 1,
         [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
        {"Hide", none, [] { return Hide::create(); }, 1, [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"ToggleVisibility", none, [] { return ToggleVisibility::create(); }, 1,
         [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"Place", none,
         [] {
             return Place::create({-5, 9});
         },
         1, [](Node* n) { expectPos(n, -5, 9); }},
    };
}

}  // namespace

// Each kind lands exactly on its end value, in the frame its duration says (0.3 s = 18 frames of
// 1/60 s summed in float), and is not done one frame earlier.
TEST_F(ActionsFixture, EachKindEndsExactlyOnItsValueInItsFrame) {
    for (const EndCase& c : endCases()) {
        SCOPED_TRACE(c.name);
        // A fresh node for each case, so no position, scale or colour is carried into the next.
        Node* n = Node::create();
        scene->addChild(n);
        c.setup(n);
        n->runAction(c.make());
        // For kinds that end in frame 1 this runs no frame at all, and the action must still count
        // as running: adding it does not carry it out.
        frames(c.frames - 1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "ended early";
        frames(1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << "not ended in frame " << c.frames;
        c.check(n);
        n->removeFromParent();
    }
}

TEST_F(ActionsFixture, ActionAddedDuringAFrameStartsInTheNext) {
    // Added from a callback in frame 1: its 18 frames are 2 to 19.
    node->runAction(CallFunc::create([this] { node->runAction(MoveTo::create(0.3f, {300, 0})); }));
    // The callback has finished in this frame, so the one action counted is the move it added.
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // Now at frame 18, the move has had 17 of its 18 steps and must still be short of 300.
    frames(17);
    EXPECT_LT(node->getPositionX(), 300.f);
    frames(1);
    EXPECT_EQ(node->getPositionX(), 300.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsFixture, MidwayValuesFollowTheProgress) {
    node->setPosition(0, 0);
    node->setOpacity(0);
    node->runAction(MoveTo::create(0.5f, {300, -60}));
    node->runAction(FadeIn::create(0.5f));
    node->runAction(RotateTo::create(0.5f, 2160.f));
    // 15 frames are 0.25 s of the 0.5 s.
    frames(15);  // halfway
    // The progress is a sum of float steps, so values on the way get a small tolerance while end
    // values are compared exactly.
    EXPECT_NEAR(node->getPositionX(), 150.f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), -30.f, 1e-3);
    // Half of 255 is 127.5, so the tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    // Three of the six turns are done: the angle runs through the whole 2160 degrees and does not
    // take the shortest way.
    EXPECT_NEAR(node->getRotation(), 1080.f, 1e-2);
}

TEST_F(ActionsFixture, MovesRunningTogetherAddUp) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(0.5f, {100, 0}));
    node->runAction(MoveBy::create(0.25f, {0, 40}));
    // This curve ends where it began, so it adds nothing in the end, but it changes y while the
    // other moves run. The sum of (100, 40) comes out only if each action adds its own share and
    // does not write a position worked out from its start.
    node->runAction(BezierBy::create(0.5f, {{0, 50}, {0, 50}, {0, 0}}));
    framesUntilIdle();
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 40.f);
}

// The reward card's curve: from F to E with control points a quarter of the way and 150 up, and
// half the way plus 50 and 75 up.
TEST_F(ActionsFixture, BezierPassesItsMidpointAndEndsOnTheEndPoint) {
    const Vec2 f(100, 100), e(500, 300);
    // With these numbers the control points are (200, 250) and (350, 175).
    const BezierConfig cfg{
        {f.x + (e.x - f.x) * 0.25f, f.y + 150}, {f.x + (e.x - f.x) * 0.5f + 50, f.y + 75}, e};
    node->setPosition(f);
    node->runAction(BezierTo::create(1.f, cfg));
    // Half of the 60 frames puts the curve at its middle, where the four points weigh 1, 3, 3 and
    // 1 eighths.
    frames(30);
    // (F + 3 C1 + 3 C2 + E) / 8
    EXPECT_NEAR(node->getPositionX(), (100 + 3 * 200 + 3 * 350 + 500) / 8.f, 1e-2);
    EXPECT_NEAR(node->getPositionY(), (100 + 3 * 250 + 3 * 175 + 300) / 8.f, 1e-2);
    frames(30);
    EXPECT_EQ(node->getPosition(), e);

    // The same curve given relative to its start.
    node->setPosition(f);
    // Subtracting the start from each point must give the same path, so the middle is again 2250 /
    // 8 = 281.25 across and 1675 / 8 = 209.375 up.
    node->runAction(BezierBy::create(1.f, {cfg.controlPoint1 - f, cfg.controlPoint2 - f, e - f}));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 281.25f, 1e-2);
    EXPECT_NEAR(node->getPositionY(), 209.375f, 1e-2);
    frames(30);
    EXPECT_EQ(node->getPosition(), e);
}

TEST_F(ActionsFixture, CallFuncNGetsTheNodeItRunsOn) {
    Node* seen = nullptr;
    node->runAction(CallFuncN::create([&](Node* n) { seen = n; }));
    frames(1);
    EXPECT_EQ(seen, node);
}

namespace {
// Reports its own destruction through a flag. The destructor writes through the pointer without a
// check, so it has to be set before the node can be freed, and the flag must outlive the node.
struct Probe : Node {
    bool* destroyed = nullptr;
    ~Probe() override { *destroyed = true; }
};
}  // namespace

// A card that removes itself at the end of its flight: it is gone from the table at once, stays
// usable until the frame ends (later code of the same frame may still look at it), then is freed.
TEST_F(ActionsFixture, RemoveSelfInASequenceKeepsTheNodeUntilTheFrameEnds) {
    bool destroyed = false;
    auto* card = new Probe();
    card->destroyed = &destroyed;
    // Gives up the reference from new, so that after addChild the scene is what keeps the card
    // alive.
    card->autorelease();
    scene->addChild(card);
    // 0.1 s are 6 frames, and the removal follows in the same frame in which the move ends.
    card->runAction(Sequence::create(MoveTo::create(0.1f, {50, 60}), RemoveSelf::create()));

    int checkedInFrame = 0;
    // The scheduled function runs later in the same frame than the actions, so in frame 6 it sees
    // the card already removed but not yet freed.
    scene->schedule(
        [&](float) {
            // The fixture raises the counter before it runs a frame, so this is the current one.
            // Returning early matters after frame 6, when the card pointer no longer refers to a
            // live node.
            if (frame != 6) return;
            checkedInFrame = frame;
            EXPECT_FALSE(destroyed);
            EXPECT_EQ(card->getParent(), nullptr);
            EXPECT_EQ(card->getPosition(), Vec2(50, 60));
            EXPECT_EQ(card->getNumberOfRunningActions(), 0u);
        },
        "probe");
    frames(5);
    EXPECT_EQ(card->getParent(), scene);
    frames(1);
    // Makes sure the checks inside the function really ran; had it not been called in frame 6,
    // they would have passed unseen.
    EXPECT_EQ(checkedInFrame, 6);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // the fixture's node
    frames(3);                                 // nothing refers to the freed card any more
}

TEST_F(ActionsFixture, RemoveSelfCleansUpSoTheRestOfTheSequenceIsSkipped) {
    Node* child = Node::create();
    scene->addChild(child);
    bool after = false;
    child->runAction(Sequence::create(RemoveSelf::create(), CallFunc::create([&] { after = true; })));
    // The second frame gives the callback another chance to run, should the sequence have been
    // carried on later.
    frames(2);
    EXPECT_FALSE(after);
}

TEST_F(ActionsFixture, StoppedActionsChangeNothingMore) {
    bool called = false;
    // The move takes 12 frames, so after the 6 below both it and the fade are halfway.
    auto* seq = Sequence::create(MoveTo::create(0.2f, {100, 0}), CallFunc::create([&] { called = true; }));
    node->runAction(seq);
    auto* fade = FadeOut::create(0.2f);
    fade->setTag(7);
    node->runAction(fade);
    frames(6);
    const Vec2 midway = node->getPosition();
    const uint8_t opacity = node->getOpacity();
    // One action is stopped by its pointer and the other by its tag, and neither may set its end
    // value on the way out.
    node->stopAction(seq);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // More than the 6 frames that were left, so an action still running would have ended and
    // called back by now.
    frames(20);
    EXPECT_EQ(node->getPosition(), midway);
    EXPECT_EQ(node->getOpacity(), opacity);
    EXPECT_FALSE(called);
}

// A callback that stops every action of its node (say, to start another flight) ends the
// composite it belongs to there and then.
TEST_F(ActionsFixture, StoppingFromInsideACallbackEndsTheComposite) {
    int after = 0;
    // Runs while the node's actions are being stepped, so it stops the very composite that is
    // calling it.
    auto stopAll = [](Node* n) { n->stopAllActions(); };
    node->setPosition(0, 0);
    node->runAction(Sequence::create(CallFuncN::create(stopAll), CallFunc::create([&] { ++after; }),
                                     MoveTo::create(0.1f, {9, 9})));
    frames(10);
    // The callback would have followed in the same frame as the stop, so the composite must check
    // for it between two steps and not just at the next frame.
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);

    // The parts of a spawn share a frame, so the stop must also hold back the parts listed after
    // the one that called it.
    node->runAction(Spawn::create(CallFuncN::create(stopAll), CallFunc::create([&] { ++after; }),
                                  MoveTo::create(0.1f, {9, 9})));
    frames(10);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
}

TEST_F(ActionsFixture, ActionsPauseAndResumeWithTheirNode) {
    node->setPosition(0, 0);
    bool called = false;
    node->runAction(
        Sequence::create(MoveTo::create(0.3f, {300, 0}), CallFunc::create([&] { called = true; })));
    frames(6);
    const float x = node->getPositionX();
    node->pause();
    // Far more than the 12 frames still to go; paused time must not count towards the action.
    frames(60);
    EXPECT_EQ(node->getPositionX(), x);
    node->resume();
    // 6 frames before the pause and 11 after it make 17, one short of the 18 the move needs.
    frames(11);
    EXPECT_FALSE(called);
    // The move ends and the callback runs in this same frame.
    frames(1);
    EXPECT_TRUE(called);
    EXPECT_EQ(node->getPositionX(), 300.f);

    // Off the running scene actions wait as well, and go on when the node is back.
    node->runAction(MoveBy::create(0.1f, {10, 0}));
    // Removal drops the scene's reference, so the test holds its own until the node is added
    // again.
    node->retain();
    // Passing false keeps the node's actions; a removal with cleanup would drop them and leave
    // nothing to go on.
    node->removeFromParentAndCleanup(false);
    frames(10);
    EXPECT_EQ(node->getPositionX(), 300.f);
    scene->addChild(node);
    node->release();
    // All 6 frames of the move are still needed, so none of the 10 spent off the scene was
    // counted.
    frames(6);
    EXPECT_EQ(node->getPositionX(), 310.f);
}

namespace {
// Needs no expected values: whatever the action does, its reverse has to lead back to the common
// starting state.
struct ReverseCase {
    std::string name;
    std::function<FiniteTimeAction*()> make;
};
}  // namespace

// Running an action and then its reverse brings the node back to where it began.
TEST_F(ActionsFixture, ReverseUndoesTheAction) {
    const std::vector<ReverseCase> cases = {
        {"MoveBy",
         [] {
             return MoveBy::create(0.2f, {30, -12});
         }},
        {"ScaleBy", [] { return ScaleBy::create(0.2f, 2.f, 4.f); }},
        {"RotateBy", [] { return RotateBy::create(0.2f, 720.f); }},
        {"Rotate3DBy",
         [] {
             return Rotate3DBy::create(0.2f, {10.f, 180.f, 0.f});
         }},
        {"TintBy", [] { return TintBy::create(0.2f, -40, 20, 0); }},
        {"BezierBy",
         [] {
             return BezierBy::create(0.2f, {{10, 150}, {60, 75}, {200, -50}});
         }},
        {"FadeOut", [] { return FadeOut::create(0.2f); }},
        {"Hide", [] { return Hide::create(); }},
        {"Sequence",
         [] {
             // The way back takes the parts in the opposite order, each one reversed.
             return Sequence::create(MoveBy::create(0.1f, {5, 0}), ScaleBy::create(0.1f, 2.f));
         }},
        {"Spawn",
         [] {
             // The parts differ in length on purpose: the whole lasts as long as the longer one,
             // 0.2 s, and its reverse must last as long.
             return Spawn::create(MoveBy::create(0.1f, {5, 0}), RotateBy::create(0.2f, 90.f));
         }},
        {"Repeat",
         [] {
             // Three rounds move the node 24 up, and the reverse has to repeat three times as
             // well.
             return Repeat::create(MoveBy::create(0.1f, {0, 8}), 3);
         }},
        {"Ease",
         [] {
             return EaseSineOut::create(MoveBy::create(0.2f, {40, 40}));
         }},
    };
    for (const ReverseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one node, so every property an action may touch is set again before each
        // of them.
        node->setPosition(100, 100);
        node->setScale(1.f);
        node->setRotation(0);
        node->setRotation3D({});
        // Middle values leave room for the tint of -40 and +20. Clamping at 0 or 255 would lose
        // part of the change and the reverse could not restore it.
        node->setColor({100, 100, 100});
        node->setOpacity(255);
        node->setVisible(true);
        FiniteTimeAction* a = c.make();
        // The cast yields null both for an action without a reverse and for one that is not of
        // finite length, and the assertion stops before either is used.
        auto* back = dynamic_cast<FiniteTimeAction*>(a->reverse());
        ASSERT_NE(back, nullptr);
        EXPECT_FLOAT_EQ(back->getDuration(), a->getDuration());
        // Run as one sequence, so the reverse starts from exactly the state the action left
        // behind.
        node->runAction(Sequence::create(a, back));
        framesUntilIdle();
        EXPECT_NEAR(node->getPositionX(), 100.f, 1e-3);
        EXPECT_NEAR(node->getPositionY(), 100.f, 1e-3);
        EXPECT_FLOAT_EQ(node->getScaleX(), 1.f);
        EXPECT_FLOAT_EQ(node->getScaleY(), 1.f);
        EXPECT_FLOAT_EQ(node->getRotation(), 0.f);
        EXPECT_EQ(node->getRotation3D(), Vec3());
        EXPECT_EQ(node->getColor(), Color3B(100, 100, 100));
        EXPECT_EQ(node->getOpacity(), 255);
        EXPECT_TRUE(node->isVisible());
    }
}

TEST_F(ActionsFixture, ActionsToAFixedValueHaveNoReverse) {
    // Such an action knows its end value but not where a node will start, so there is nothing to
    // lead back to and reverse() gives null.
    EXPECT_EQ(MoveTo::create(0.1f, {1, 1})->reverse(), nullptr);
    EXPECT_EQ(ScaleTo::create(0.1f, 2.f)->reverse(), nullptr);
    // One part without a reverse is enough to leave the whole sequence without one, even though
    // the MoveBy could be undone.
    EXPECT_EQ(Sequence::create(MoveBy::create(0.1f, {1, 0}), RotateTo::create(0.1f, 90.f))->reverse(),
              nullptr);
}

// One action object serves as a template: every clone runs on its own node from that node's state.
TEST_F(ActionsFixture, ClonesRunIndependently) {
    auto* original =
        Sequence::create(MoveBy::create(0.1f, {10, 0}), EaseOut::create(ScaleTo::create(0.1f, 2.f), 2.f));
    // The template is never run, so no node holds it; the reference keeps it alive over the frames
    // between the two clones and is given back at the end.
    original->retain();
    Node* other = Node::create();
    scene->addChild(other);
    node->setPosition(0, 0);
    other->setPosition(50, 50);
    node->runAction(original->clone());
    // The first clone is halfway through its move when the second starts, so progress or a start
    // position shared between them would show in the end positions.
    frames(3);
    other->runAction(original->clone());
    // Each clone needs 12 frames, so both are done well within these.
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
    // Moved by 10 from its own start at 50, not from that of the other node.
    EXPECT_EQ(other->getPosition(), Vec2(60, 50));
    EXPECT_EQ(node->getScale(), 2.f);
    EXPECT_EQ(other->getScale(), 2.f);
    // Cloned again after the runs: the template still has its full length of 0.1 + 0.1 s.
    EXPECT_FLOAT_EQ(original->clone()->getDuration(), 0.2f);
    original->release();
}
