// Eased moves: the curve at points whose values are known in closed form, exact ends, and the
// curves the game uses on its flights.
#include "action/Ease.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ActionsFixture.h"
#include "action/Actions.h"

using namespace eng;

namespace {

struct Point {
    float t, value;
};

struct EaseCase {
    std::string name;
    std::function<ActionInterval*(ActionInterval*)> wrap;
    std::vector<Point> points;
};

// Values worked out by hand: sin(pi/6) = cos(pi/3) = 1/2, and the elastic sines land on pi/6,
// pi/2 or pi at the chosen points.
std::vector<EaseCase> easeCases() {
    return {
        {"EaseIn 2",
         [](ActionInterval* a) { return EaseIn::create(a, 2.f); },
         {{0.5f, 0.25f}, {0.1f, 0.01f}}},
        {"EaseIn 3", [](ActionInterval* a) { return EaseIn::create(a, 3.f); }, {{0.5f, 0.125f}}},
        {"EaseOut 2",
         [](ActionInterval* a) { return EaseOut::create(a, 2.f); },
         {{0.25f, 0.5f}, {0.81f, 0.9f}}},
        {"EaseInOut 2",
         [](ActionInterval* a) { return EaseInOut::create(a, 2.f); },
         {{0.25f, 0.125f}, {0.5f, 0.5f}, {0.75f, 0.875f}}},
        {"EaseSineIn",
         [](ActionInterval* a) { return EaseSineIn::create(a); },
         {{2.f / 3, 0.5f}, {0.5f, 0.29289f}}},
        {"EaseSineOut",
         [](ActionInterval* a) { return EaseSineOut::create(a); },
         {{1.f / 3, 0.5f}, {0.5f, 0.70711f}}},
        {"EaseSineInOut",
         [](ActionInterval* a) { return EaseSineInOut::create(a); },
         {{1.f / 3, 0.25f}, {0.5f, 0.5f}, {2.f / 3, 0.75f}}},
        // 1 + 2^-5 sin(5 pi / 6); 1 + 2^-4 sin(pi / 2); 1 + 2^-6 sin(pi)
        {"EaseElasticOut 0.3",
         [](ActionInterval* a) { return EaseElasticOut::create(a); },
         {{0.5f, 1.015625f}}},
        {"EaseElasticOut 0.8",
         [](ActionInterval* a) { return EaseElasticOut::create(a, 0.8f); },
         {{0.4f, 1.0625f}, {0.6f, 1.f}, {0.2f, 1.f}}},
        {"EaseElasticIn 0.3",
         [](ActionInterval* a) { return EaseElasticIn::create(a); },
         {{0.5f, -0.015625f}}},
        {"EaseElasticInOut 0.3",
         [](ActionInterval* a) { return EaseElasticInOut::create(a); },
         {{0.5f, 0.5f}, {0.3f, -0.015625f}}},
        // s = 1.70158: t^2 ((s + 1) t - s) at 1/2
        {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, {{0.5f, -0.0876975f}}},
        {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, {{0.5f, 1.0876975f}}},
        {"EaseBackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }, {{0.5f, 0.5f}}},
        // 7.5625 (t - 1.5 / 2.75)^2 + 0.75 at 1/2
        {"EaseBounceOut",
         [](ActionInterval* a) { return EaseBounceOut::create(a); },
         {{0.5f, 0.765625f}, {1.f / 2.75f, 1.f}}},
        {"EaseBounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }, {{0.5f, 0.234375f}}},
        {"EaseBounceInOut",
         [](ActionInterval* a) { return EaseBounceInOut::create(a); },
         {{0.25f, 0.1171875f}, {0.75f, 0.8828125f}}},
    };
}

}  // namespace

TEST_F(ActionsFixture, EaseCurvesMatchTheirClosedForms) {
    for (const EaseCase& c : easeCases()) {
        SCOPED_TRACE(c.name);
        for (const Point& p : c.points) {
            SCOPED_TRACE(p.t);
            node->setPosition(0, 0);
            ActionInterval* eased = c.wrap(MoveTo::create(1.f, {1000, 0}));
            eased->startWithTarget(node);
            eased->update(p.t);
            EXPECT_NEAR(node->getPositionX(), 1000.f * p.value, 0.01f);
        }
    }
}

// Whatever the curve does on the way, the eased action ends in the same frame and on the same
// value as the plain one.
TEST_F(ActionsFixture, EasedActionsEndExactlyWhenAndWhereThePlainOneDoes) {
    for (const EaseCase& c : easeCases()) {
        SCOPED_TRACE(c.name);
        node->setPosition(3.3f, 0);
        node->runAction(c.wrap(MoveTo::create(0.3f, {1000.7f, -0.1f})));
        frames(17);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        frames(1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(node->getPosition(), Vec2(1000.7f, -0.1f));
    }
}

// The open card's flight: out to a midpoint easing out (sine), then home easing in (sine), while
// turning; the callback sees the card landed.
TEST_F(ActionsFixture, EasedSequenceLandsBeforeItsCallback) {
    node->setPosition(100, 100);
    Vec2 landed;
    node->runAction(Sequence::create(EaseSineOut::create(MoveTo::create(0.2f, {300, 300})),
                                     EaseSineIn::create(MoveTo::create(0.1f, {640, 200})),
                                     CallFunc::create([&] { landed = node->getPosition(); })));
    node->runAction(RotateTo::create(0.2f, 1440.f));
    frames(4);
    // A third of the first leg eased out: sin(pi / 6) = 1/2 of the way.
    EXPECT_NEAR(node->getPositionX(), 200.f, 0.01f);
    EXPECT_EQ(landed, Vec2::ZERO);
    frames(14);
    EXPECT_EQ(landed, Vec2(640, 200));
    EXPECT_EQ(node->getRotation(), 1440.f);
}

// The elastic ease may overshoot 1 on the way: a scale eased so goes past its end and comes back.
TEST_F(ActionsFixture, ElasticScaleOvershootsAndSettles) {
    node->setScale(0.15f);
    node->runAction(EaseElasticOut::create(ScaleTo::create(1.f, 1.f), 0.8f));
    float highest = 0.f;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        highest = std::max(highest, node->getScale());
    }
    EXPECT_GT(highest, 1.04f);
    EXPECT_EQ(node->getScale(), 1.f);
}

TEST_F(ActionsFixture, EasesRefuseAMissingAction) {
    EXPECT_EQ(EaseSineOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2.f), nullptr);
    EXPECT_EQ(EaseElasticOut::create(nullptr), nullptr);
}
