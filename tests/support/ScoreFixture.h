#pragma once
// The scorecard against the real store (a temporary folder), small course and hole tables of the
// test's own, the real layout and pictures, a running scene on an off-screen view and the
// statistics endpoint pointed at a server the test starts (or at a port where nothing listens).
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "TestHttpServer.h"
#include "base/Settings.h"
#include "common/CSBHelper.h"
#include "common/ScreenHelpers.h"
#include "driver/ScriptDriver.h"
#include "manager/DailyChallengeManage.h"
#include "platform/DesktopPlatform.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/RateLayer.h"
#include "ui/SceneFlow.h"
#include "ui/ScoreLayer.h"
#include "ui/Text.h"

// Courses: 1 has a guided first run of its two tutorial holes; 4 (par 5 each, thresholds -3 and
// -6 after the base of 10), 6 (par 3 each) and 8 (pars 6 and 3) have none. Column 1 of a hole
// is its statistics value.
inline const char* const kScoreChapters =
    "10001,one,,1,0,-3,-6,0,101~102~103\n"
    "10004,four,,1,10,7,4,0,401~402~403\n"
    "10006,six,,1,0,-3,-6,0,601~602~603\n"
    "10008,eight,,1,0,-2,-4,0,801~802\n";
inline const char* const kScoreLevels =
    "101,11,3,6,1\n102,12,3,0,1\n103,13,3,0,0\n"
    "401,41,5,0,0\n402,42,5,0,0\n403,43,5,0,0\n"
    "601,61,3,0,0\n602,62,3,0,0\n603,63,3,0,0\n"
    "801,81,6,0,0\n802,82,3,0,0\n";

class ScoreFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        writeTables(kScoreChapters, kScoreLevels);
        server_ = std::make_unique<TestHttpServer>();
        pointStatisticsAt(server_->baseUrl());
        DailyChallengeManage::share()->reset();
        homeScenes = 0;
        setHomeSceneFactory([this] {
            ++homeScenes;
            return eng::Scene::create();
        });
        startViewlessScene();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        server_.reset();
        unsetenv("GOLF_SETTING_STATISTICS_URL");
    }

    static void pointStatisticsAt(const std::string& url) {
        setenv("GOLF_SETTING_STATISTICS_URL", url.c_str(), 1);
        ASSERT_TRUE(eng::Settings::getInstance()->load("settings.json"));
    }
    // Level tracking sent to the platform: "finishLevel(level_6)", "failLevel(...)".
    static std::vector<std::string> levelReports() {
        std::vector<std::string> out;
        for (const auto& c : desktop()->calls())
            if (c.method == "startLevel" || c.method == "finishLevel" || c.method == "failLevel")
                out.push_back(c.method + "(" + (c.args.empty() ? "" : c.args[0]) + ")");
        return out;
    }

    // Course `course` opened from the map with `cards` left on its first holes (the last of them
    // the hole just finished).
    void finishHoles(int course, const std::vector<int>& cards) {
        ASSERT_TRUE(levels()->startCourseFromMap(course));
        for (int c : cards) game()->pushLevelRemainCard(c);
        game()->setLevelWinNum(cards.empty() ? 0 : static_cast<int>(cards.size()) - 1);
        CHOOSE_LEVEL_ID = game()->getCurLevelId();
    }
    // The after-hole layer added to the running scene, as the result scene holds it.
    ScoreLayer* showResult() {
        ScoreLayer* layer = ScoreLayer::create(true);
        if (layer) running()->addChild(layer);
        return layer;
    }
    // The board over the hole in progress, with `onTable` cards still on the table.
    ScoreLayer* showBoard(int onTable) {
        game()->clearLevelTempRemainCard();
        game()->pushLevelTempRemainCard(onTable);
        ScoreLayer* layer = ScoreLayer::create(false);
        if (layer) running()->addChild(layer);
        return layer;
    }

    static eng::Node* widget(ScoreLayer* layer, const std::string& name) {
        return CSBHelper::seekNodeByName(layer->getRootNode(), name);
    }
    static eng::Text* text(eng::Node* root, const std::string& name) {
        return dynamic_cast<eng::Text*>(CSBHelper::seekNodeByName(root, name));
    }
    static eng::Node* row(ScoreLayer* layer, int hole) {
        return widget(layer, "hole_" + std::to_string(hole));
    }

    // A touch down and up on the centre of the OK button, through the real touch dispatch.
    static void tapOk(ScoreLayer* layer) {
        eng::Node* ok = widget(layer, "Button_ok");
        ASSERT_NE(ok, nullptr);
        const eng::Vec2 at = ok->convertToWorldSpace(ok->getAnchorPointInPoints());
        eng::ScriptDriver::tapAt(at.x, at.y);
    }

    static size_t postedCount(const std::string& name) {
        size_t n = 0;
        for (const auto& posted : eng::NotificationCenter::getInstance()->postedHistory())
            n += posted == name;
        return n;
    }
    static std::vector<std::string> analyticsNamed(const std::string& name) {
        std::vector<std::string> out;
        for (const auto& c : gameanalytics::AnalyticsRecorder::instance().callsNamed(name))
            out.push_back(c.text());
        return out;
    }

    std::unique_ptr<TestHttpServer> server_;
    int homeScenes = 0;
};
