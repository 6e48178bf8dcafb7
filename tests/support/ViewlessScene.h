#pragma once
// A running game scene with no view, at the design size: frames are not drawn (the tests look at
// the scene itself, and a screenshot draws its own). stopViewlessScene ends it and frees every
// picture.
#include "common/ScreenHelpers.h"
#include "driver/ScriptDriver.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"

inline void startViewlessScene() {
    auto* director = eng::Director::getInstance();
    director->setGLView(nullptr);
    director->setFrameSize(1280, 720);
    SET_WIN_SIZE();
    director->runWithScene(eng::Scene::create());
    eng::ScriptDriver::advanceFrames(1);
}

inline void stopViewlessScene() {
    auto* director = eng::Director::getInstance();
    director->purge();
    director->setGLView(nullptr);
    eng::TextureCache::getInstance()->shutdown();
}
