/*
 * Gives each test its own temporary folder, header-only level and card tables and a director
 * stepped by hand, and takes them down afterwards. A test describes cards as Row values,
 * cardTable() turns them into CSV text, setTables() loads that text under the names of the game's
 * tables, and build() makes the scene. Tables must therefore be set before build().
 */
#pragma once
// A hole scene on the real director, dealt from tables the test writes, with the game's layout
// files and generated pictures behind a temporary folder that a test may fill first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameRig.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Services.h"
#include "base/UserDefault.h"
#include "common/DataSourceCSV.h"
#include "event/NotificationCenter.h"
#include "game/GameLayer.h"
#include "launch/GameApp.h"
#include "manager/GameManager.h"
#include "manager/LevelManager.h"
#include "manager/ProfileManager.h"
#include "manager/ThemeManager.h"
#include "platform/GameAnalytics.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"

// One card row: the columns the hole reads.
struct Row {
    int id;
    int faceUp = 0;
    // Id of the card lying on this one, -1 for none; grid() turns up just the cards that have -1.
    std::string covers = "-1";
    int rank = 0;
    std::string x = "100", y = "100", depth = "0", rotation = "0";
    std::string type = "N";
    std::string glares = "0";
};

class HoleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        eng::Log::clearRecent();
        dir_ = std::filesystem::temp_directory_path() /
               ("hole_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder of the same name, if its process id
        // comes round again.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        openGameRig(dir_ / "store.sqlite", dir_.string());
        setTables({}, {});
        // A fixed seed makes the drand48() family give the same sequence in each test.
        srand48(1);
    }
    void TearDown() override {
        // The store file lies inside dir_, so it is closed before the folder is deleted.
        closeGameRig();
        std::filesystem::remove_all(dir_);
    }

    // level.csv rows "id,par,guide rank" and card.csv rows of one level.
    static std::string cardTable(int level, const std::vector<Row>& rows) {
        std::ostringstream s;
        // Three heading lines come before the data: column names, column types and short names.
        // The columns must stay in step with the order of the fields written below.
        s << "key,level,n,id,faceup,covers,rank,x,y,depth,rotation,type,glares\n"
             "int,int,int,int,int,string,int,float,float,float,float,string,string\n"
             "key,level,n,id,up,covers,rank,x,y,z,r,t,g\n";
        int n = 0;
        for (const Row& r : rows) {
            ++n;
            s << GameLayer::cardRowKey(level, n) << "," << level << "," << n << "," << r.id << "," << r.faceUp
              << "," << r.covers << "," << r.rank << "," << r.x << "," << r.y << "," << r.depth << ","
              << r.rotation << "," << r.type << "," << r.glares << "\n";
        }
        return s.str();
    }
    // Each level row has five columns and its own line end: "4,0,3,0,0\n" is level 4 with par 3.
    // Empty `cards` still loads a table, one with headings and no rows.
    static void setTables(const std::string& levelRows, const std::string& cards) {
        auto* ds = DataSourceCSV::getInstance();
        ds->reloadTableFromMemory("data/level.csv",
                                  "id,name,par,guide,tutorial\nint,int,int,int,int\nk,n,p,g,t\n" + levelRows);
        ds->reloadTableFromMemory("data/card.csv", cards.empty() ? cardTable(0, {}) : cards);
    }
    // A level of `n` cards in rows of seven, each covering the one above it; the last row face up.
    static std::vector<Row> grid(int n) {
        std::vector<Row> rows;
        for (int i = 0; i < n; ++i) {
            Row r{i + 1};
            int row = i / 7, col = i % 7;
            // With n = 10, cards 1 to 3 are covered by 8 to 10, while 4 to 7 have nothing on them
            // and lie face up like the short last row.
            r.covers = i + 7 < n ? std::to_string(i + 8) : "-1";
            r.faceUp = i + 7 < n ? 0 : 1;
            r.x = std::to_string(152 + col * 120);
            r.y = std::to_string(180 + row * 55);
            r.depth = std::to_string(row);
            rows.push_back(r);
        }
        return rows;
    }

    // Builds the hole of `level` and runs its first frame.
    GameLayer* build(int level) {
        // createScene() takes no argument, so the level has to be set here first.
        CHOOSE_LEVEL_ID = level;
        eng::Director::getInstance()->runWithScene(GameLayer::createScene());
        frames(1);
        return GameLayer::current();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(1.0f / 60);
    }
    void write(const std::string& name, const std::string& text) {
        auto path = dir_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
        // Drops remembered lookups, so that a file written after its name was first looked up is
        // found.
        eng::FileUtils::getInstance()->purgeCachedEntries();
    }
    static int logLinesWith(const std::string& text) {
        std::string log = eng::Log::recent(2000);
        int n = 0;
        // Moves on by one character, so each occurrence counts, even two within one line.
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
    // One number for suit and rank together: a colour value of 2 with number 5 gives 31.
    static int code(const GameCard& c) { return static_cast<int>(c.color) * 13 + c.number; }

    std::filesystem::path dir_;
};
