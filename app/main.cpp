// The desktop game: a window played with the mouse, or headless on a virtual clock.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "DesktopKeys.h"
#include "GameDriver.h"
#include "GameOptions.h"
#include "audio/Audio.h"
#include "base/FileUtils.h"
#include "base/InstanceLock.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "base/UserDefault.h"
#include "driver/ScriptDriver.h"
#include "event/NotificationCenter.h"
#include "launch/GameApp.h"
#include "net/HttpClient.h"
#include "platform/DesktopOpener.h"
#include "platform/FrameLoop.h"
#include "platform/jni/JniPlatform.h"
#include "render/GLView.h"
#include "render/OffscreenView.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "render/WindowView.h"
#include "scene/Director.h"
#include "scene/Redraw.h"
#include "ui/SaveNotice.h"

namespace {

constexpr const char* kWindowTitle = "Golf Solitaire";

// The resources of an installed game: <prefix>/share/golf, the game itself being
// <prefix>/libexec/golf/golf-game. Empty when the game runs from its build folder (the build's own
// resource folders are used then).
std::string installedResources() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    std::filesystem::path prefix = exe.parent_path();
    for (const auto& part : std::filesystem::path(GOLF_INSTALLED_GAME_DIR)) {
        (void)part;
        prefix = prefix.parent_path();
    }
    const std::filesystem::path data = prefix / GOLF_INSTALLED_DATA;
    return std::filesystem::exists(data / "settings.json", ec) ? data.string() : std::string();
}

// Test hook of debug builds, for looking at the save-failure boards in the real window:
// GOLF_TEST_STORE_FAULT="disk-full|read-only|io-error FROM TO" makes every write of the store fail
// so from FROM seconds after the window opens until TO seconds. Release builds ignore it.
struct StoreFault {
    eng::WriteProblem problem = eng::WriteProblem::None;
    double from = 0, to = 0;
};
std::optional<StoreFault> storeFaultForTests() {
#ifdef NDEBUG
    return std::nullopt;
#else
    const char* asked = std::getenv("GOLF_TEST_STORE_FAULT");
    if (!asked) return std::nullopt;
    char kind[16] = {};
    StoreFault f;
    if (std::sscanf(asked, "%15s %lf %lf", kind, &f.from, &f.to) != 3 || f.to < f.from) return std::nullopt;
    const std::string k = kind;
    f.problem = k == "disk-full"   ? eng::WriteProblem::DiskFull
                : k == "read-only" ? eng::WriteProblem::ReadOnly
                : k == "io-error"  ? eng::WriteProblem::IoError
                                   : eng::WriteProblem::None;
    if (f.problem == eng::WriteProblem::None) return std::nullopt;
    return f;
#endif
}

// Exit code of a game that cannot have its data folder (another copy, a busy or unusable store).
constexpr int kDataFolderRefused = 3;

// False (with one log line saying why) when the game must not start on this data folder.
bool setUpServices(const GameOptions& opt, eng::InstanceLock& lock) {
    if (!opt.dataDir.empty()) eng::Paths::setDataDir(opt.dataDir);
    std::string data = eng::Paths::dataDir();
    eng::Log::setFile(data + "/golf.log");
    // One game per data folder: two copies would overwrite each other's progress.
    if (std::string why; !lock.acquire(data, &why)) {
        ENG_LOGE("app", "cannot start: %s; close it first", why.c_str());
        return false;
    }
    eng::FileUtils::getInstance()->setWritablePath(data + "/files");
    std::vector<std::string> roots;
    if (!opt.resources.empty()) {
        std::error_code ec;
        if (std::filesystem::is_directory(opt.resources, ec))
            roots.push_back(opt.resources);
        else
            ENG_LOGW("app", "--resources %s is not a folder; only the game's own resources are used",
                     opt.resources.c_str());
    }
    const std::string installed = installedResources();
    if (!installed.empty()) {
        roots.push_back(installed);
    } else {
        roots.push_back(GOLF_GENERATED_RESOURCES);
        roots.push_back(GOLF_SOURCE_RESOURCES);
    }
    eng::FileUtils::getInstance()->setResourceRoots(roots);
    eng::Settings::getInstance()->load("settings.json");
    if (storeFaultForTests()) eng::UserDefault::simulateDiskFault(eng::WriteProblem::None);  // its disk
    if (!eng::UserDefault::getInstance()->open(data + "/store.sqlite")) {
        // Playing on in memory would lose everything the player does.
        ENG_LOGE("app", "cannot start: %s; nothing would be saved",
                 eng::UserDefault::getInstance()->openError().c_str());
        return false;
    }
    SaveNotice::install();
    eng::Audio::getInstance()->init(opt.headless);
    return true;
}

void tearDown() {
    eng::HttpClient::getInstance()->shutdown();
    eng::Log::flushRepeats();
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

// The screens are laid out for a 16:9 design area: a window of any other shape shows it whole,
// centred, with bands of the table's green around it.
void useDesktopScreen(eng::Director& director) {
    director.setDesignAspectRange(16.f / 9.f, 16.f / 9.f);
    director.setClearColor(eng::Color4B(34, 84, 38, 255));
}

int runHeadless(const GameOptions& opt, GameApp& app) {
    auto* director = eng::Director::getInstance();
    director->setGLView(eng::OffscreenView::create(1280, 720));
    useDesktopScreen(*director);
    // Nobody looks at a headless frame: screenshots draw their own picture. While a network reply
    // is due the driver keeps the frames to the wall clock, so replies arrive in game time.
    director->setDrawingFrames(false);
    if (!app.applicationDidFinishLaunching()) return 1;
    connectPlatformKeys(director->getGLView(), app);
    connectDesktopKeys(*director->getGLView());
    eng::ScriptDriver driver;
    registerGameDriverExtensions(driver);
    eng::ScriptDriver::advanceFrames(1);  // the first scene enters
    int rc = 0;
    if (opt.script == "-") {
        rc = driver.runInteractive(std::cin, std::cout);
    } else if (!opt.script.empty()) {
        rc = driver.runFile(opt.script);
    }
    return rc;
}

// Exec to first drawn pixels, for the benchmark script: with GOLF_REPORT_FIRST_FRAME set, the
// wall clock (nanoseconds since the epoch) of the first frame shown goes to standard error.
void reportFirstFrame() {
    static bool done = false;
    if (done || !std::getenv("GOLF_REPORT_FIRST_FRAME")) return;
    done = true;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::fprintf(stderr, "first-frame-ns %lld\n",
                 static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
}

// For the benchmark script: with GOLF_FRAME_LOG=FILE, one line per frame shown: seconds since
// the loop started, the process's processor seconds (all threads) so far, and the frames run and
// the frames that came late so far (a frame runs on the interval's beat while something is due,
// whether or not it changes the picture).
class FrameLog {
public:
    FrameLog() {
        if (const char* path = std::getenv("GOLF_FRAME_LOG")) file_ = std::fopen(path, "w");
        start_ = std::chrono::steady_clock::now();
    }
    ~FrameLog() {
        if (file_) std::fclose(file_);
    }
    void frame(unsigned long late) {
        if (!file_) return;
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        std::fprintf(file_, "%.6f %.6f %lu %lu\n", wall, static_cast<double>(cpu.tv_sec) + cpu.tv_nsec / 1e9,
                     eng::Director::getInstance()->getTotalFrames(), late);
        std::fflush(file_);  // the benchmark reads it while the game runs
    }

private:
    std::FILE* file_ = nullptr;
    std::chrono::steady_clock::time_point start_;
};

int runWindowed(const GameOptions& opt, GameApp& app) {
    // The game's own window, made once with its renderer, before the launch sequence (which then
    // keeps it). The smallest size still shows the whole design area legibly.
    auto* window = eng::WindowView::create(kWindowTitle, opt.windowWidth, opt.windowHeight);
    if (!window) {
        ENG_LOGE("app", "no window could be created");
        return 1;
    }
    window->setMinimumSize(640, 360);
    window->setIcon(eng::FileUtils::getInstance()->fullPathForFilename("icon/golf.png"));
    if (opt.fullscreen) window->toggleFullscreen();
    auto* director = eng::Director::getInstance();
    director->setGLView(window);
    useDesktopScreen(*director);
    if (!app.applicationDidFinishLaunching()) return 1;
    connectPlatformKeys(window, app);
    connectDesktopKeys(*window);
    // In a window the support mail and the store page open with the desktop's own handler.
    platform::DesktopOpener::setProgram(platform::DesktopOpener::kDesktopProgram);

    eng::FrameLoop loop(window);
    if (const auto fault = storeFaultForTests()) {
        ENG_LOGW("app", "GOLF_TEST_STORE_FAULT: store writes fail from %.1f s to %.1f s", fault->from,
                 fault->to);
        const auto start = eng::FrameLoop::Clock::now();
        auto after = [start](double s) {
            return start + std::chrono::duration_cast<eng::FrameLoop::Clock::duration>(
                               std::chrono::duration<double>(s));
        };
        loop.at(after(fault->from), [p = fault->problem] { eng::UserDefault::simulateDiskFault(p); });
        loop.at(after(fault->to), [] { eng::UserDefault::simulateDiskFault(eng::WriteProblem::None); });
    }
    bool shotDue = false;
    director->setAfterDrawHook([&](eng::Renderer& r) {
        if (!shotDue) return;
        shotDue = false;  // read before the frame is shown: a shown frame's pixels are gone
        if (r.savePNG(opt.screenshot)) {
            ENG_LOGI("app", "screenshot written to %s", opt.screenshot.c_str());
        } else {
            ENG_LOGE("app", "cannot write screenshot %s", opt.screenshot.c_str());
        }
        if (opt.quitAfterScreenshot) director->end();
    });
    FrameLog frameLog;
    loop.onFrameShown = [&frameLog, &loop] {
        reportFirstFrame();
        frameLog.frame(loop.lateFrames());
    };
    if (!opt.screenshot.empty()) {
        const auto when =
            eng::FrameLoop::Clock::now() + std::chrono::duration_cast<eng::FrameLoop::Clock::duration>(
                                               std::chrono::duration<double>(opt.screenshotAfter));
        loop.at(when, [&shotDue] {
            shotDue = true;
            eng::redraw::request();
        });
    }
    loop.run();
    director->setAfterDrawHook(nullptr);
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
    // The launcher answers these first; golf-game run by hand answers them the same way.
    if (opt.help) {
        std::cout << gameHelp();
        return 0;
    }
    if (opt.version) {
        std::cout << gameVersionLine();
        return 0;
    }
    if (opt.headless) {
        // No display is needed: the software renderer draws off-screen.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    eng::InstanceLock lock;
    if (!setUpServices(opt, lock)) {
        eng::UserDefault::getInstance()->close();
        return kDataFolderRefused;
    }
    if (!startPlatformSide(opt)) return 1;
    applyGameOptions(opt);
    GameApp app(opt.seed);
    app.initGLContextAttrs();
    int rc = opt.headless ? runHeadless(opt, app) : runWindowed(opt, app);
    tearDown();
    return rc;
}
