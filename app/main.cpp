// The desktop game: a window played with the mouse, or headless on a virtual clock.
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "GameDriver.h"
#include "GameOptions.h"
#include "audio/Audio.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "base/UserDefault.h"
#include "common/GameApp.h"
#include "driver/ScriptDriver.h"
#include "event/NotificationCenter.h"
#include "net/HttpClient.h"
#include "platform/jni/JniPlatform.h"
#include "render/GLView.h"
#include "render/OffscreenView.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Director.h"

namespace {

void setUpServices(const GameOptions& opt) {
    if (!opt.dataDir.empty()) eng::Paths::setDataDir(opt.dataDir);
    std::string data = eng::Paths::dataDir();
    eng::Log::setFile(data + "/golf.log");
    eng::FileUtils::getInstance()->setWritablePath(data + "/files");
    std::vector<std::string> roots;
    if (!opt.resources.empty()) roots.push_back(opt.resources);
    roots.push_back(GOLF_GENERATED_RESOURCES);
    roots.push_back(GOLF_SOURCE_RESOURCES);
    eng::FileUtils::getInstance()->setResourceRoots(roots);
    eng::Settings::getInstance()->load("settings.json");
    eng::UserDefault::getInstance()->open(data + "/store.sqlite");
    eng::Audio::getInstance()->init(opt.headless);
}

void tearDown() {
    eng::HttpClient::getInstance()->shutdown();
    eng::Director::getInstance()->purge();
    eng::Director::getInstance()->setGLView(nullptr);
    eng::TextureCache::getInstance()->shutdown();
    eng::Audio::getInstance()->shutdown();
    eng::UserDefault::getInstance()->close();
    eng::AutoreleasePool::instance().drain();
}

void connectPlatformKeys(eng::GLView* view, GameApp& app) {
    view->onBackKey = [] {
        eng::NotificationCenter::getInstance()->postNotification("msgClickAndroidReturnButton");
    };
    view->onMinimized = [&app] { app.applicationDidEnterBackground(); };
    view->onRestored = [&app] { app.applicationWillEnterForeground(); };
    view->onCloseRequest = [] { eng::Director::getInstance()->end(); };
}

int runHeadless(const GameOptions& opt, GameApp& app) {
    auto* director = eng::Director::getInstance();
    director->setGLView(eng::OffscreenView::create(1280, 720));
    if (!app.applicationDidFinishLaunching()) return 1;
    connectPlatformKeys(director->getGLView(), app);
    eng::ScriptDriver driver;
    registerGameDriverExtensions(driver);
    eng::ScriptDriver::advanceFrames(1);  // the first scene enters and draws once
    int rc = 0;
    if (opt.script == "-") {
        rc = driver.runInteractive(std::cin, std::cout);
    } else if (!opt.script.empty()) {
        rc = driver.runFile(opt.script);
    }
    return rc;
}

int runWindowed(const GameOptions& opt, GameApp& app) {
    if (!app.applicationDidFinishLaunching()) return 1;
    auto* director = eng::Director::getInstance();
    eng::GLView* view = director->getGLView();
    connectPlatformKeys(view, app);
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    auto started = last;
    bool shot = false;
    while (!director->isEnding()) {
        if (!view->pollEvents()) break;
        auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (dt > 0.25f) dt = 0.25f;  // after a stall, do not jump the game ahead
        director->mainLoop(dt);
        if (!director->isAnimating()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!opt.screenshot.empty() && !shot &&
            std::chrono::duration<double>(now - started).count() >= opt.screenshotAfter) {
            eng::Renderer* r = view->getRenderer();
            if (r && r->savePNG(opt.screenshot)) {
                ENG_LOGI("app", "screenshot written to %s", opt.screenshot.c_str());
            } else {
                ENG_LOGE("app", "cannot write screenshot %s", opt.screenshot.c_str());
            }
            shot = true;
            if (opt.quitAfterScreenshot) director->end();
        }
    }
    return 0;
}

// The desktop stand-in of the platform side, or (--platform jvm, or the setting "platform") the
// Java one in a JVM through the JNI bridge.
bool startPlatformSide(const GameOptions& opt) {
    const std::string which =
        opt.platform.empty() ? eng::Settings::getInstance()->getString("platform", "desktop") : opt.platform;
    if (which != "jvm") return true;
    std::string error;
    if (!platform::jni::installJvmPlatform("", error)) {
        ENG_LOGE("app", "the Java platform side cannot start: %s", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    GameOptions opt;
    std::string error;
    if (!parseGameOptions(argc, argv, opt, error)) {
        std::cerr << error << "\n" << gameUsage();
        return 2;
    }
    if (opt.help) {
        std::cout << gameUsage();
        return 0;
    }
    if (opt.headless) {
        // No display is needed: the software renderer draws off-screen.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    setUpServices(opt);
    if (!startPlatformSide(opt)) return 1;
    applyGameOptions(opt);
    GameApp app(opt.seed);
    app.initGLContextAttrs();
    int rc = opt.headless ? runHeadless(opt, app) : runWindowed(opt, app);
    tearDown();
    return rc;
}
