// The bot plays every hole of the starter courses through the real hole scene, on the virtual clock,
// through the touch dispatch: any playable card (hazards and club cards included), else the heap,
// else the end of the hole, with an undo now and then. Every hole must reach its result.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HoleBot.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Services.h"
#include "base/UserDefault.h"
#include "common/DataSourceCSV.h"
#include "common/DataTableCSV.h"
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

// The same bot on the hole model alone, over every hole of the map with undos and a full bag: every
// hole ends, and after every hole each card lies in exactly one place.
TEST(BotPlay, TheModelBotEndsEveryHoleAndLosesNoCard) {
    eng::Log::setEchoToStderr(false);
    DataSourceCSV source;
    DataTableCSV* levels = source.selectTable(std::string(GOLF_SOURCE_RESOURCES) + "/data/level.csv");
    DataTableCSV* cards = source.selectTable(std::string(GOLF_SOURCE_RESOURCES) + "/data/card.csv");
    ASSERT_NE(levels, nullptr);
    ASSERT_NE(cards, nullptr);
    srand48(9);
    const rules::Random random = rules::gameRandom();
    rules::ClubBag bag;
    bag.golden = 1;
    int holes = 0;
    for (uint64_t key : levels->getKeys()) {
        const rules::HoleLayout layout = rules::readHole(*levels, *cards, static_cast<int32_t>(key));
        rules::HoleModel m(rules::dealHole(layout, false, random), bag, random);
        int turns = 0;
        for (; turns < 2000 && !m.cleared(); ++turns) {
            if (turns % 7 == 6 && m.canUndo()) {
                m.undo();
                continue;
            }
            bool played = false;
            for (int i = 0; i < m.tableSize() && !played; ++i) played = m.canTap(i) && m.tap(i);
            if (!played && !m.draw() && !m.addCards()) break;
        }
        ASSERT_LT(turns, 2000) << "level " << key << " never ended";
        std::vector<int> seen(m.cards().size(), 0);
        for (int h : m.table()) ++seen[static_cast<size_t>(h)];
        for (int h : m.heap()) ++seen[static_cast<size_t>(h)];
        for (int h : m.collect()) ++seen[static_cast<size_t>(h)];
        for (int h : m.rewards()) ++seen[static_cast<size_t>(h)];
        if (m.open() >= 0) ++seen[static_cast<size_t>(m.open())];
        for (size_t h = 0; h < seen.size(); ++h) {
            ASSERT_LE(seen[h], 1) << "level " << key << " card " << h;
            // In no place only when taken for good: a wedge, a club card, a club back in the bag.
            if (seen[h] == 0) {
                ASSERT_FALSE(m.card(static_cast<int>(h)).shown) << "level " << key << " card " << h;
            }
        }
        ++holes;
    }
    EXPECT_GT(holes, 1000);
}
