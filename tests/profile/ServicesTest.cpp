// The registry of process-wide services: every singleton a test can leave changed is back at its
// first state after one resetAll(), the running scene is ended before the services it uses, and
// the registry's own order and once-only rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "ViewlessScene.h"
#include "base/Services.h"
#include "manager/DailyChallengeManage.h"
#include "manager/ShopManager.h"
#include "manager/StatisticsManager.h"

namespace {

struct ServiceCase {
    const char* name;
    std::function<void()> change;
    std::function<bool()> atFirstState;
};

}  // namespace

class ServicesTest : public StoreFixture {};

TEST_F(ServicesTest, ResetAllReturnsEveryChangedServiceToItsFirstState) {
    auto* daily = DailyChallengeManage::share();
    const std::vector<ServiceCase> cases = {
        {"Director", [] { startViewlessScene(); },
         [] { return eng::Director::getInstance()->getRunningScene() == nullptr; }},
        {"ProfileManager", [] { profile()->setAddGoldNum(40); },
         [] { return profile()->getAddGoldNum() == 0; }},
        {"LevelManager", [] { levels()->setChooseLevelId(7); },
         [] { return levels()->getChooseLevelId() == 0; }},
        {"GameManager", [] { game()->setLevelChooseTag(3); },
         [] { return game()->getLevelChooseTag() == 0; }},
        {"DailyChallengeManage", [daily] { daily->setChallengeYear(1999); },
         [daily] { return daily->getChallengeYear() != 1999; }},
        {"ShopManager", [] { ShopManager::share()->buyProduct("gold.1000"); },
         [] { return ShopManager::share()->purchaseInProgress().empty(); }},
        {"StatisticsManager", [] { StatisticsManager::share()->setClock([] { return 0L; }); },
         [] { return StatisticsManager::share()->today() != 0; }},
        {"NotificationCenter", [] { eng::NotificationCenter::getInstance()->postNotification("msgTest"); },
         [] { return eng::NotificationCenter::getInstance()->postedHistory().empty(); }},
        {"AnalyticsRecorder", [] { gameanalytics::AnalyticsRecorder::instance().record("test", {}); },
         [] { return gameanalytics::AnalyticsRecorder::instance().calls().empty(); }},
    };
    for (const ServiceCase& c : cases) c.change();
    const std::vector<std::string> names = eng::Services::names();
    for (const ServiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(std::find(names.begin(), names.end(), c.name), names.end());
        EXPECT_FALSE(c.atFirstState());
    }
    eng::Services::resetAll();
    for (const ServiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.atFirstState());
    }
    stopViewlessScene();
}

// The scene ends before any service is reset, whatever was made first, and only when asked; a name
// registers once; a service made by a reset is reset from the next call on.
TEST(ServiceRegistry, SceneFirstOnceEachAndLateRegistrationsNextTime) {
    // Shared with the registered resets, which outlive this test.
    auto ran = std::make_shared<std::vector<std::string>>();
    eng::Services::registerReset("test.service", [ran] { ran->push_back("service"); });
    eng::Services::registerReset("test.service", [ran] { ran->push_back("again"); });
    eng::Services::registerReset(
        "test.scene", [ran] { ran->push_back("scene"); }, eng::Services::Stage::Scene);
    eng::Services::registerReset("test.maker", [ran] {
        ran->push_back("maker");
        eng::Services::registerReset("test.made", [ran] { ran->push_back("made"); });
    });
    eng::Services::resetAll();
    EXPECT_EQ(*ran, (std::vector<std::string>{"scene", "service", "maker"}));
    ran->clear();
    eng::Services::resetAll();
    EXPECT_EQ(*ran, (std::vector<std::string>{"scene", "service", "maker", "made"}));
    ran->clear();
    eng::Services::resetAll(eng::Services::Stage::Service);
    EXPECT_EQ(*ran, (std::vector<std::string>{"service", "maker", "made"}));
}
