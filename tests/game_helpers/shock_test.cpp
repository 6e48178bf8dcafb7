// The card shake: ten moves of a tenth of its time each, ending where the card stood.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/STShock.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

using namespace eng;

class ShockTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        card = Node::create();
        scene->addChild(card);
    }
    void TearDown() override { Director::getInstance()->purge(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }
    Scene* scene = nullptr;
    Node* card = nullptr;
};

// Made while the card stood elsewhere, started after it moved: the shake is about the place the
// card had when the shake began. 0.5 s gives moves of three frames; the first frame reads the
// place and hands the moves to the card, which start in the next frame.
TEST_F(ShockTest, ShakesAboutWhereTheCardStoodWhenItBeganAndEndsThere) {
    card->setPosition(100, 100);
    auto* shock = STShock::create(0.5f);
    card->setPosition(200.5f, 50.25f);
    card->runAction(shock);
    frames(1);
    EXPECT_EQ(card->getPosition(), Vec2(200.5f, 50.25f));

    const std::vector<float> offsets = {3, -3, 3, -3, 3, -3, 3, -3, 3};
    for (size_t k = 0; k < offsets.size(); ++k) {
        frames(3);
        SCOPED_TRACE(k);
        EXPECT_NEAR(card->getPositionX(), 200.5f + offsets[k], 1e-3);
        EXPECT_EQ(card->getPositionY(), 50.25f);
    }
    frames(3);
    EXPECT_EQ(card->getPosition(), Vec2(200.5f, 50.25f));
    EXPECT_EQ(card->getNumberOfRunningActions(), 0u);
}

// The hole scene's shake of 0.3 s: the card is back in place within 0.3 s and a frame.
TEST_F(ShockTest, GameShakeOfAThirdOfASecond) {
    card->setPosition(640, 360);
    card->runAction(STShock::create(0.3f));
    float lowest = 640, highest = 640;
    for (int i = 0; i < 19; ++i) {
        frames(1);
        lowest = std::min(lowest, card->getPositionX());
        highest = std::max(highest, card->getPositionX());
    }
    EXPECT_EQ(card->getPosition(), Vec2(640, 360));
    EXPECT_EQ(card->getNumberOfRunningActions(), 0u);
    EXPECT_GT(highest, 641.f);
    EXPECT_LT(lowest, 639.f);
    EXPECT_LE(highest, 643.f);
    EXPECT_GE(lowest, 637.f);
}

// A clone shakes another card about that card's own place.
TEST_F(ShockTest, CloneShakesItsOwnCard) {
    auto* shock = STShock::create(0.2f);
    shock->retain();
    Node* other = Node::create();
    scene->addChild(other);
    card->setPosition(10, 10);
    other->setPosition(-40, 7);
    card->runAction(shock->clone());
    other->runAction(shock->clone());
    frames(14);
    EXPECT_EQ(card->getPosition(), Vec2(10, 10));
    EXPECT_EQ(other->getPosition(), Vec2(-40, 7));
    shock->release();
}
