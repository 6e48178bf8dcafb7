// The bot plays every hole of the starter courses through the real hole scene, on the virtual clock,
// through the touch dispatch: any playable card (hazards and club cards included), else the heap,
// else the end of the hole, with an undo now and then. Every hole must reach its result.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "HoleBot.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Services.h"
#include "base/UserDefault.h"
#include "common/DataSourceCSV.h"
#include "launch/GameApp.h"
#include "manager/ProfileManager.h"
#include "render/Texture.h"
#include "scene/Director.h"

namespace {
constexpr int kMaxFrames = 60 * 60 * 5;  // five virtual minutes per hole
}  // namespace

TEST(BotPlay, EveryStarterHoleReachesItsResult) {
    eng::Log::setEchoToStderr(false);
    auto dir = std::filesystem::temp_directory_path() / ("botplay-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto* fu = eng::FileUtils::getInstance();
    fu->setResourceRoots({GOLF_GENERATED_RESOURCES, GOLF_SOURCE_RESOURCES});
    fu->setSearchPaths(GameApp::launchSearchPaths());
    eng::UserDefault::getInstance()->open((dir / "store.sqlite").string());
    auto* director = eng::Director::getInstance();
    director->setDesignResolutionSize(1280, 720, eng::ResolutionPolicy::FixedWidth);
    eng::Services::resetAll();
    ProfileManager::share()->setGoldIron(2);
    srand48(5);

    DataTableCSV* levels = DataSourceCSV::getInstance()->loadTable("data/level.csv");
    ASSERT_NE(levels, nullptr);
    std::vector<int> ids;
    // Every hole of the first ten courses, and every hole of each 25th course after them: the
    // whole map is too long a game for a test under the sanitizers.
    for (auto key : levels->getKeys()) {
        const int course = static_cast<int>(key) / 100;
        if (course <= 10 || course % 25 == 0) ids.push_back(static_cast<int>(key));
    }
    ASSERT_GE(ids.size(), 24u);
    holebot::HoleBot bot({.undoEvery = 7});
    for (int level : ids) {
        SCOPED_TRACE("level " + std::to_string(level));
        const holebot::HoleRun run = holebot::playHole(level, bot, kMaxFrames);
        EXPECT_TRUE(run.ended) << "the hole never ended";
        EXPECT_GT(run.moves, 0);
    }
    director->purge();
    eng::TextureCache::getInstance()->shutdown();
    eng::UserDefault::getInstance()->close();
    std::filesystem::remove_all(dir);
}
