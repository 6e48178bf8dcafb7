#pragma once
#include <gtest/gtest.h>

#include "scene/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

// A running scene with one node on it, driven one 1/60 s frame at a time.
class ActionsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        node = eng::Node::create();
        scene->addChild(node);
    }
    void TearDown() override { eng::Director::getInstance()->purge(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            eng::Director::getInstance()->mainLoop(1.0f / 60);
        }
    }
    // Frames until the node runs no action (at most `limit`); the count run.
    int framesUntilIdle(int limit = 1000) {
        int n = 0;
        while (node->getNumberOfRunningActions() > 0 && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
    eng::Scene* scene = nullptr;
    eng::Node* node = nullptr;
    int frame = 0;  // frames run so far; the one running while callbacks are called
};
