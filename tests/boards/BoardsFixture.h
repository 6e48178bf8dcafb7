/*
 * Puts the process-wide singletons into a known state before each test and restores, resets or
 * closes them afterwards, so that one test's files, events and platform calls don't leak into the
 * next. SetUp points file lookup at the roots named in the environment, loads the settings, opens
 * a new store and only then starts the scene. The static helpers read back what the code under
 * test did: the events posted, the platform calls made and the analytics recorded.
 */
#pragma once
// A running game scene (the launch screen) on an off-screen view, a fresh key-value store, the
// real resources and settings, and a desktop platform with its default answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "TempDir.h"
#include "ViewlessScene.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Settings.h"
#include "base/UserDefault.h"
#include "common/ScreenHelpers.h"
#include "driver/ScriptDriver.h"
#include "event/NotificationCenter.h"
#include "platform/DesktopPlatform.h"
#include "platform/GameAnalytics.h"
#include "platform/PlatformValues.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"

class BoardsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        eng::Log::clearRecent();
        auto* files = eng::FileUtils::getInstance();
        // Roots and search paths belong to the shared FileUtils, so the values found here are kept
        // for TearDown to put back.
        savedRoots_ = files->getResourceRoots();
        savedPaths_ = files->getSearchPaths();
        files->setResourceRoots({env("GOLF_GENERATED_RESOURCES"), env("GOLF_TEST_RESOURCES")});
        files->setSearchPaths({""});
        // Lookups cached under the former roots could otherwise still be answered from there.
        files->purgeCachedEntries();
        // When an ASSERT fails in SetUp, the rest of SetUp and the test body are skipped, but
        // TearDown still runs.
        ASSERT_TRUE(eng::Settings::getInstance()->load("settings.json"));
        ASSERT_TRUE(eng::UserDefault::getInstance()->open(tmp.file("store.sqlite")));
        startViewlessScene();
        desktop()->reset();
        LEVEL_FILE_PATH.clear();
        gameanalytics::AnalyticsRecorder::instance().clear();
        // Comes last, so that nothing posted during the set-up counts in posted().
        eng::NotificationCenter::getInstance()->clearHistory();
    }
    void TearDown() override {
        desktop()->reset();
        stopViewlessScene();
        eng::UserDefault::getInstance()->close();
        auto* files = eng::FileUtils::getInstance();
        files->setResourceRoots(savedRoots_);
        files->setSearchPaths(savedPaths_);
        files->purgeCachedEntries();
    }

    static std::string env(const char* name) {
        const char* v = std::getenv(name);
        // An unset variable gives an empty string, because a std::string must not be built from
        // null.
        return v ? v : "";
    }
    // Null while a bridge of another kind is installed.
    static platform::DesktopPlatform* desktop() { return platform::DesktopPlatform::active(); }
    static eng::Scene* scene() { return eng::Director::getInstance()->getRunningScene(); }
    static const std::vector<std::string>& posted() {
        return eng::NotificationCenter::getInstance()->postedHistory();
    }
    static bool wasPosted(const std::string& name) {
        return std::find(posted().begin(), posted().end(), name) != posted().end();
    }
    // Platform calls as "Class.method(args)".
    static std::vector<std::string> callTexts() {
        std::vector<std::string> out;
        for (const auto& c : desktop()->calls()) out.push_back(c.text());
        return out;
    }
    static std::vector<std::string> analyticsTexts() {
        std::vector<std::string> out;
        for (const auto& c : gameanalytics::AnalyticsRecorder::instance().calls()) out.push_back(c.text());
        return out;
    }

    // Holds the store file. As a member it outlives TearDown, so the store is closed before this
    // object is destroyed.
    TempDir tmp;

private:
    std::vector<std::string> savedRoots_;
    std::vector<std::string> savedPaths_;
};
