#pragma once
// The real game in a test process: the game's own tables, layouts and pictures (behind `first`,
// when given) on the game's search paths, a fresh store, a director of the design size on no view
// and every service reset. closeGameRig() ends the scene, frees the pictures and closes the store.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/FileUtils.h"
#include "base/Services.h"
#include "base/UserDefault.h"
#include "launch/GameApp.h"
#include "render/Texture.h"
#include "scene/Director.h"

inline void openGameRig(const std::filesystem::path& store, const std::string& first = "") {
    auto* files = eng::FileUtils::getInstance();
    std::vector<std::string> roots;
    if (!first.empty()) roots.push_back(first);
    for (const char* env : {"GOLF_GENERATED_RESOURCES", "GOLF_TEST_RESOURCES"})
        if (const char* v = std::getenv(env)) roots.push_back(v);
    files->setResourceRoots(roots);
    files->setSearchPaths(GameApp::launchSearchPaths());
    files->purgeCachedEntries();
    eng::UserDefault::getInstance()->open(store.string());
    // Frames are not drawn: the tests look at the scene itself, and a screenshot draws its own.
    auto* director = eng::Director::getInstance();
    director->setGLView(nullptr);
    director->setFrameSize(1280, 720);
    director->setDesignResolutionSize(1280, 720, eng::ResolutionPolicy::FixedWidth);
    eng::Services::resetAll();
}

inline void closeGameRig() {
    auto* director = eng::Director::getInstance();
    director->purge();
    director->setGLView(nullptr);
    eng::TextureCache::getInstance()->shutdown();
    eng::UserDefault::getInstance()->close();
}
