#pragma once
// A fresh key-value store and resource folder per test, and a restart: the store closed and opened
// again and every singleton made to read it anew.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Services.h"
#include "base/UserDefault.h"
#include "common/DataSourceCSV.h"
#include "event/NotificationCenter.h"
#include "manager/GameManager.h"
#include "manager/LevelManager.h"
#include "manager/ProfileManager.h"
#include "manager/ThemeManager.h"
#include "platform/GameAnalytics.h"
#include "platform/NetTime.h"
#include "platform/PlatformValues.h"

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        eng::Log::clearRecent();
        savedRoots_ = files()->getResourceRoots();
        savedPaths_ = files()->getSearchPaths();
        files()->setResourceRoots({tmp.path()});
        files()->setSearchPaths({""});
        files()->purgeCachedEntries();
        ASSERT_TRUE(store()->open(tmp.file("store.sqlite")));
        FaceBookID.clear();
        IS_FACEBOOK_HAS_DATA = false;
        CHOOSE_LEVEL_ID = 0;
        NetTime::resetCloudSaveCounts();
        // No tables unless a test writes them.
        writeTables("", "");
        eng::Services::resetAll();
    }
    void TearDown() override {
        store()->close();
        files()->setResourceRoots(savedRoots_);
        files()->setSearchPaths(savedPaths_);
        files()->purgeCachedEntries();
    }

    static eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
    static eng::FileUtils* files() { return eng::FileUtils::getInstance(); }
    static ProfileManager* profile() { return ProfileManager::share(); }
    static LevelManager* levels() { return LevelManager::share(); }
    static GameManager* game() { return GameManager::share(); }

    // The app closed and started again on the same store file.
    void restart() {
        store()->close();
        ASSERT_TRUE(store()->open(tmp.file("store.sqlite")));
        eng::Services::resetAll(eng::Services::Stage::Service);
    }

    // Writes "data/chapter.csv" and "data/level.csv" with the given data rows (one per line) under
    // the resource folder and makes the data source read them again.
    void writeTables(const std::string& chapterRows, const std::string& levelRows) {
        eng::FileUtils::createDirectories(tmp.file("data"));
        writeFile("data/chapter.csv",
                  "id,name,note,present,base,star2,star3,unused,holes\n"
                  "int,string,string,int,int,int,int,int,string\n"
                  "course rows\n" +
                      chapterRows);
        writeFile("data/level.csv",
                  "id,stat,par,rank,tutorial\n"
                  "int,int,int,int,int\n"
                  "hole rows\n" +
                      levelRows);
        files()->purgeCachedEntries();
        DataSourceCSV::getInstance()->reloadTables({LevelManager::kChapterTable, LevelManager::kLevelTable});
    }

    void writeFile(const std::string& name, const std::string& text) {
        std::ofstream out(tmp.file(name), std::ios::binary | std::ios::trunc);
        out << text;
    }

    static bool logHas(const std::string& text) { return eng::Log::recent().find(text) != std::string::npos; }

    TempDir tmp;

private:
    std::vector<std::string> savedRoots_;
    std::vector<std::string> savedPaths_;
};
