#include "launch/GameApp.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Settings.h"
#include "common/ScreenHelpers.h"
#include "common/Version.h"
#include "game/BestLineView.h"
#include "game/GameLayer.h"
#include "platform/AnalyticsSender.h"
#include "platform/DesktopOpener.h"
#include "platform/DesktopPlatform.h"
#include "platform/GameAnalytics.h"
#include "pvp/PVPUtils.h"
#include "render/WindowView.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/AddressBoard.h"
#include "ui/ExitBoard.h"
#include "ui/HomeLayer.h"
#include "ui/SceneFlow.h"
#include "ui/StartLayer.h"

namespace {
std::function<eng::Scene*()>& firstSceneFactory() {
    static std::function<eng::Scene*()> f;
    return f;
}
}  // namespace

GameApp::GameApp(std::optional<long> seed) : seed_(seed) {}

void GameApp::initGLContextAttrs() {
    eng::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    setGLContextAttrs(attrs);
}

const std::vector<std::string>& GameApp::launchSearchPaths() {
    // "Resources", the asset root, its pictures, and the shared game pictures.
    static const std::vector<std::string> paths = {"Resources", "", "Pic", "Pic/UI/Temp/game"};
    return paths;
}

void GameApp::setFirstSceneFactory(std::function<eng::Scene*()> factory) {
    firstSceneFactory() = std::move(factory);
}

bool GameApp::applicationDidFinishLaunching() {
    auto* director = eng::Director::getInstance();
    // 1. A view to draw into (the headless driver installs its off-screen view beforehand).
    if (!director->getGLView()) {
        auto* view = eng::WindowView::create("My Game", 1280, 720);
        if (!view) {
            ENG_LOGE("app", "no window could be created");
            return false;
        }
        director->setGLView(view);
    }
    // 2. No statistics overlay; 60 frames a second.
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    // 3. Design resolution.
    SET_WIN_SIZE();
    // 4. Search paths, replacing any earlier list.
    eng::FileUtils::getInstance()->setSearchPaths(launchSearchPaths());
    // 5. The game's random source: it draws each hole's deal number (the hole then deals and plays
    // from a source of its own) and the game's other chance decisions.
    const long seedUsed = seed_ ? *seed_ : static_cast<long>(std::time(nullptr));
    srand48(seedUsed);
    ENG_LOGI("app", "random seed %ld", seedUsed);
    // 6. Analytics.
    using gameanalytics::GameAnalytics;
    auto* settings = eng::Settings::getInstance();
    // A desktop player sends nothing unless a collector is set.
    if (const std::string collector = settings->getString("analytics_collector_url"); !collector.empty())
        GameAnalytics::setSender(std::make_unique<gameanalytics::AnalyticsSender>(collector));
    GameAnalytics::setEnabledInfoLog(true);
    GameAnalytics::setEnabledVerboseLog(true);
    GameAnalytics::configureBuild(golf::buildVersion());
    GameAnalytics::configureAvailableResourceCurrencies({"Gold", "Club"});
    GameAnalytics::configureAvailableResourceItemTypes({"IAP", "Card", "Reward", "Club", "GamePlay"});
    GameAnalytics::initialize(settings->getString("analytics_game_key", ""),
                              settings->getString("analytics_secret_key", ""));
    // 7. The multiplayer client SDK (it connects only when the player signs in).
    PVPUtils::pvpInit();
    // 8. The first scene: the start screen.
    setHoleSceneFactory([] { return GameLayer::createScene(); });
    setHomeSceneFactory([] { return HomeLayer::createScene(); });
    setLineViewFactory(BestLineView::create);
    // On the desktop the platform's exit board is the game's own quit confirmation.
    platform::DesktopPlatform::setExitBoardHandler([] { ExitBoard::showOverRunningScene(); });
    // An address the desktop has no program for: the player is told where to write.
    platform::DesktopOpener::setNoHandler(
        [](const std::string& a) { AddressBoard::showOverRunningScene(a); });
    eng::Scene* first = firstSceneFactory() ? firstSceneFactory()() : StartLayer::createScene();
    if (!first) first = eng::Scene::create();
    director->runWithScene(first);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
}

void GameApp::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
}
