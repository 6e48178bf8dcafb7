#pragma once
// The store fixture with the game's own layouts and pictures behind the test's folder, the desktop
// platform at its default answers and hole scenes counted instead of dealt. A fixture built on it
// writes its tables and then starts the running scene on no view (startViewlessScene); TearDown
// ends it.
#include <cstdlib>
#include <string>

#include "StoreFixture.h"
#include "ViewlessScene.h"
#include "driver/ScriptDriver.h"
#include "platform/DesktopPlatform.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/SceneFlow.h"

class SceneFixture : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        files()->setResourceRoots({tmp.path(), env("GOLF_GENERATED_RESOURCES"), env("GOLF_TEST_RESOURCES")});
        files()->purgeCachedEntries();
        desktop()->reset();
        holeScenes = 0;
        setHoleSceneFactory([this] {
            ++holeScenes;
            return eng::Scene::create();
        });
    }
    void TearDown() override {
        setHoleSceneFactory(nullptr);
        setHomeSceneFactory(nullptr);
        desktop()->reset();
        stopViewlessScene();
        StoreFixture::TearDown();
    }

    static std::string env(const char* name) {
        const char* v = std::getenv(name);
        return v ? v : "";
    }
    static platform::DesktopPlatform* desktop() { return platform::DesktopPlatform::active(); }
    static void frames(int n) { eng::ScriptDriver::advanceFrames(n); }
    static void seconds(double s) { eng::ScriptDriver::advanceSeconds(s); }
    static eng::Scene* running() { return eng::Director::getInstance()->getRunningScene(); }

    int holeScenes = 0;
};
