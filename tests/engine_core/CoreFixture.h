/*
 * Sets up a 1280x720 director with a running scene before each test, lets the test advance it by
 * hand in fixed steps of 1/60 s, and purges the director when the test ends.
 */
#pragma once
#include <gtest/gtest.h>

#include "scene/Director.h"
#include "scene/Scene.h"

// Runs a fresh scene on the director and tears everything down afterwards.
class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto* d = eng::Director::getInstance();
        d->setDesignResolutionSize(1280, 720, eng::ResolutionPolicy::FixedWidth);
        d->setFrameSize(1280, 720);
        scene = eng::Scene::create();
        d->runWithScene(scene);
    }
    void TearDown() override { eng::Director::getInstance()->purge(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(1.0f / 60);
    }
    eng::Scene* scene = nullptr;
};
