#pragma once
// An engine-only fixture: a scratch resource folder named after the running test (the only
// resource root while it runs, no search paths) and a running scene at the design size. TearDown
// ends the scene, drops any view and renderer a test set, frees the pictures and puts the folders
// back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"

class ScratchScene : public ::testing::Test {
protected:
    explicit ScratchScene(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              (prefix_ + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        auto* files = eng::FileUtils::getInstance();
        oldRoots_ = files->getResourceRoots();
        oldPaths_ = files->getSearchPaths();
        files->setResourceRoots({dir.string()});
        files->setSearchPaths({});
        files->purgeCachedEntries();
        eng::Log::clearRecent();
        auto* d = eng::Director::getInstance();
        d->setDesignResolutionSize(1280, 720, eng::ResolutionPolicy::FixedWidth);
        d->setFrameSize(1280, 720);
        scene = eng::Scene::create();
        d->runWithScene(scene);
    }
    void TearDown() override {
        auto* d = eng::Director::getInstance();
        d->purge();
        d->setGLView(nullptr);
        d->setRenderer(nullptr);
        eng::TextureCache::getInstance()->shutdown();
        auto* files = eng::FileUtils::getInstance();
        files->setResourceRoots(oldRoots_);
        files->setSearchPaths(oldPaths_);
        files->purgeCachedEntries();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::filesystem::path dir;
    eng::Scene* scene = nullptr;

private:
    std::string prefix_;
    std::vector<std::string> oldRoots_, oldPaths_;
};
