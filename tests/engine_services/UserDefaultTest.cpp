#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "TempDir.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/UserDefault.h"

using eng::UserDefault;
namespace fs = std::filesystem;

namespace {
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a value straight from the file with a connection of its own (nullopt when absent).
std::optional<std::string> valueOnDisk(const std::string& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::string> out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

std::vector<std::string> movedAside(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().rfind("store.sqlite.broken-", 0) == 0)
            out.push_back(e.path().string());
    }
    return out;
}

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        eng::Log::clearRecent();
        file = tmp.file("store.sqlite");
        ASSERT_TRUE(store->open(file));
    }
    void TearDown() override {
        store->close();
        eng::Paths::setDataDir("");
    }
    TempDir tmp;
    std::string file;
    UserDefault* store = UserDefault::getInstance();
};
}  // namespace

TEST_F(UserDefaultTest, EachTypeRoundTripsAndMissingKeysGiveTheDefault) {
    EXPECT_TRUE(store->getBoolForKey("b", true));
    EXPECT_EQ(store->getIntegerForKey("i", 100), 100);
    EXPECT_FLOAT_EQ(store->getFloatForKey("f", 0.5f), 0.5f);
    EXPECT_DOUBLE_EQ(store->getDoubleForKey("d", 2.5), 2.5);
    EXPECT_EQ(store->getStringForKey("s", "0"), "0");
    EXPECT_FALSE(store->hasKey("s"));

    EXPECT_TRUE(store->setBoolForKey("b", false));
    EXPECT_TRUE(store->setIntegerForKey("i", -2147483647 - 1));
    EXPECT_TRUE(store->setFloatForKey("f", 0.1f));
    EXPECT_TRUE(store->setDoubleForKey("d", 0.1 + 0.2));
    EXPECT_TRUE(store->setStringForKey("s", std::string("gold\0=MjAwMDA=", 14)));
    EXPECT_FALSE(store->getBoolForKey("b", true));
    EXPECT_EQ(store->getIntegerForKey("i"), -2147483647 - 1);
    EXPECT_EQ(store->getFloatForKey("f"), 0.1f);
    EXPECT_EQ(store->getDoubleForKey("d"), 0.1 + 0.2);  // exact, not merely close
    EXPECT_EQ(store->getStringForKey("s"), std::string("gold\0=MjAwMDA=", 14));

    EXPECT_TRUE(store->deleteValueForKey("s"));
    EXPECT_FALSE(store->hasKey("s"));
    EXPECT_EQ(store->getStringForKey("s", "gone"), "gone");
}

TEST_F(UserDefaultTest, TextThatDoesNotReadAsTheTypeGivesTheDefault) {
    struct Case {
        const char* text;
        int asInt;        // default 7
        bool asBool;      // default true
        double asDouble;  // default 9
    } cases[] = {
        {"3.000000", 3, true, 3.0}, {"12", 12, true, 12.0}, {"abc", 7, true, 9.0},
        {"", 7, true, 9.0},         {"0", 0, false, 0.0},   {"99999999999", 7, true, 99999999999.0},
        {"false", 7, false, 9.0},   {"4x", 7, true, 9.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(store->setStringForKey("k", c.text));
        EXPECT_EQ(store->getIntegerForKey("k", 7), c.asInt);
        EXPECT_EQ(store->getBoolForKey("k", true), c.asBool);
        EXPECT_EQ(store->getDoubleForKey("k", 9.0), c.asDouble);
    }
}

TEST_F(UserDefaultTest, ValuesAreOnDiskWhenTheSetterReturnsAndSurviveARestart) {
    ASSERT_TRUE(store->setStringForKey("localSaveNum", "3.000000"));
    ASSERT_TRUE(store->setIntegerForKey("strgVolume", 40));
    EXPECT_EQ(valueOnDisk(file, "localSaveNum"), "3.000000");  // a second connection already sees it
    ASSERT_TRUE(store->setIntegerForKey("strgVolume", 55));
    ASSERT_TRUE(store->deleteValueForKey("localSaveNum"));
    EXPECT_TRUE(store->flush());

    store->close();
    ASSERT_TRUE(store->open(file));
    EXPECT_EQ(store->getIntegerForKey("strgVolume"), 55);
    EXPECT_FALSE(store->hasKey("localSaveNum"));
    EXPECT_TRUE(movedAside(tmp.path()).empty());
}

TEST_F(UserDefaultTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    // Enough rows for the table to span several pages, so that one damaged page is a real fault.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(store->setStringForKey("key" + std::to_string(i), std::string(60, 'v')));
    store->close();
    const std::string healthy = readFile(file);

    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"not a database", "this is the old text store, not SQLite\n"},
        {"a damaged page", healthy.substr(0, 4096) + std::string(4096, '\x5a') + healthy.substr(8192)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& old : movedAside(tmp.path())) fs::remove(old);
        { std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content; }
        eng::Log::clearRecent();

        EXPECT_TRUE(store->open(file));
        auto aside = movedAside(tmp.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), c.content);  // kept byte for byte, not overwritten
        EXPECT_NE(eng::Log::recent().find("moved to " + aside[0]), std::string::npos) << eng::Log::recent();
        EXPECT_FALSE(store->hasKey("key1"));
        EXPECT_TRUE(store->setIntegerForKey("fresh", 1));
        store->close();
        ASSERT_TRUE(store->open(file));
        EXPECT_EQ(store->getIntegerForKey("fresh"), 1);
        store->close();
    }
}

TEST_F(UserDefaultTest, AWriteThatDoesNotFitLosesNothing) {
    ASSERT_TRUE(store->setStringForKey("strgGoldNum", "MjAwMDA="));
    store->setPageLimit(1);  // no room to grow: stands in for a full disk
    const std::string big(size_t{64} * 1024, 'x');
    eng::Log::clearRecent();

    EXPECT_FALSE(store->setStringForKey("strgGoldNum", big));
    EXPECT_FALSE(store->setStringForKey("newKey", big));
    EXPECT_NE(eng::Log::recent().find("cannot store key \"strgGoldNum\""), std::string::npos);
    EXPECT_EQ(valueOnDisk(file, "strgGoldNum"), "MjAwMDA=");  // the file keeps the old value
    EXPECT_TRUE(store->getStringForKey("newKey") == big);     // reads see what waits
    // A later change waits with them: written alone it would land before what came first.
    EXPECT_FALSE(store->setStringForKey("strgGoldNum", "NTAw"));
    EXPECT_EQ(store->getStringForKey("strgGoldNum"), "NTAw");
    EXPECT_EQ(valueOnDisk(file, "strgGoldNum"), "MjAwMDA=");

    store->setPageLimit(0);  // room again: the next change writes everything
    EXPECT_TRUE(store->setIntegerForKey("volume", 3));
    store->close();
    ASSERT_TRUE(store->open(file));
    EXPECT_EQ(store->getStringForKey("strgGoldNum"), "NTAw");
    EXPECT_TRUE(store->getStringForKey("newKey") == big);
}

TEST_F(UserDefaultTest, UseBeforeOpenOpensTheStoreInTheDataFolder) {
    store->close();
    eng::Paths::setDataDir(tmp.file("data"));
    EXPECT_TRUE(store->setIntegerForKey("strgVolume", 30));
    EXPECT_EQ(store->filePath(), tmp.file("data/store.sqlite"));
    EXPECT_EQ(valueOnDisk(tmp.file("data/store.sqlite"), "strgVolume"), "30");
    // A change begun before any use opens the store too, and commits.
    store->close();
    {
        UserDefault::Transaction tx("first use");
        EXPECT_TRUE(store->setIntegerForKey("strgVolume", 40));
        EXPECT_TRUE(tx.commit());
    }
    EXPECT_EQ(valueOnDisk(tmp.file("data/store.sqlite"), "strgVolume"), "40");
}

TEST_F(UserDefaultTest, AnUnusableLocationKeepsValuesInMemoryForTheRun) {
    store->close();
    { std::ofstream(tmp.file("plainfile")) << "x"; }
    const std::string impossible = tmp.file("plainfile/store.sqlite");  // its folder is a file
    eng::Log::clearRecent();
    EXPECT_FALSE(store->open(impossible));
    EXPECT_NE(eng::Log::recent().find("cannot use store " + impossible), std::string::npos);
    EXPECT_FALSE(store->setIntegerForKey("strgVolume", 20));  // not durable, and says so
    EXPECT_EQ(store->getIntegerForKey("strgVolume"), 20);
    EXPECT_FALSE(store->flush());
}

namespace {
TEST_F(UserDefaultTest, ATransactionCommitsItsWritesTogether) {
    ASSERT_TRUE(store->setIntegerForKey("gold", 1000));
    {
        UserDefault::Transaction tx("buy");
        EXPECT_TRUE(store->setIntegerForKey("gold", 500));
        EXPECT_TRUE(store->setBoolForKey("iron4", true));
        EXPECT_EQ(store->getIntegerForKey("gold"), 500);  // reads inside see the change
        EXPECT_EQ(valueOnDisk(file, "gold"), "1000");     // others do not, until it commits
        {
            UserDefault::Transaction inner("inner");  // nested: only the outer one commits
            EXPECT_TRUE(store->setIntegerForKey("undo", 3));
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_FALSE(valueOnDisk(file, "undo"));
        EXPECT_TRUE(tx.commit());
    }
    EXPECT_EQ(valueOnDisk(file, "gold"), "500");
    EXPECT_EQ(valueOnDisk(file, "iron4"), "true");
    EXPECT_EQ(valueOnDisk(file, "undo"), "3");
    EXPECT_FALSE(store->inTransaction());
}

TEST_F(UserDefaultTest, AFailedOrAbandonedTransactionLeavesEveryValueAsBefore) {
    ASSERT_TRUE(store->setIntegerForKey("gold", 1000));
    ASSERT_TRUE(store->setStringForKey("note", "kept"));
    {
        UserDefault::Transaction tx("abandoned");  // out of scope without commit
        store->setIntegerForKey("gold", 1);
        store->setIntegerForKey("fresh", 1);
        store->deleteValueForKey("note");
    }
    EXPECT_EQ(store->getIntegerForKey("gold"), 1000);
    EXPECT_FALSE(store->hasKey("fresh"));
    EXPECT_EQ(store->getStringForKey("note"), "kept");

    // A write that does not fit dooms the whole change: the later writes are refused.
    store->setPageLimit(1);
    eng::Log::clearRecent();
    UserDefault::Transaction tx("too big");
    EXPECT_TRUE(store->setIntegerForKey("gold", 2));
    EXPECT_FALSE(store->setStringForKey("big", std::string(size_t{64} * 1024, 'x')));
    EXPECT_FALSE(store->setIntegerForKey("after", 3));
    EXPECT_FALSE(tx.commit());
    EXPECT_NE(eng::Log::recent().find("the change \"too big\" is not stored"), std::string::npos);
    EXPECT_EQ(valueOnDisk(file, "gold"), "1000");
    EXPECT_FALSE(valueOnDisk(file, "big"));
    EXPECT_FALSE(valueOnDisk(file, "after"));
    EXPECT_EQ(store->getIntegerForKey("gold"), 2);      // the change waits aside, whole
    EXPECT_FALSE(store->setIntegerForKey("after", 4));  // and no part of it lands alone
    EXPECT_FALSE(valueOnDisk(file, "after"));
    store->close();  // the disk never had room: the change waiting aside is lost with the run
    ASSERT_TRUE(store->open(file));
    EXPECT_EQ(store->values(), (std::map<std::string, std::string>{{"gold", "1000"}, {"note", "kept"}}));
}

TEST_F(UserDefaultTest, AStoreHeldByAnotherProcessIsWaitedForThenRefused) {
    ASSERT_TRUE(store->setIntegerForKey("gold", 1000));
    store->close();
    sqlite3* other = nullptr;  // another connection holds the file exclusively
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->setBusyWaitMs(300);
    eng::Log::clearRecent();
    EXPECT_FALSE(store->open(file));
    EXPECT_TRUE(store->openWasBusy());
    EXPECT_NE(store->openError().find("in use by another process"), std::string::npos);
    EXPECT_NE(eng::Log::recent().find("waiting up to 1 s"), std::string::npos);
    EXPECT_FALSE(store->isOpen()) << "no session in memory";
    EXPECT_FALSE(store->setIntegerForKey("gold", 5));
    EXPECT_TRUE(fs::exists(file)) << "nothing moved aside";
    EXPECT_TRUE(movedAside(tmp.path()).empty());

    // Released within the wait: opened as usual.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    store->setBusyWaitMs(5000);
    EXPECT_TRUE(store->open(file));
    release.join();
    sqlite3_close(other);
    EXPECT_EQ(store->getIntegerForKey("gold"), 1000);
    store->setBusyWaitMs(10000);
}
}  // namespace

namespace {
// A store the process may not write is refused when it is opened, not found out at the first
// save: the write probe runs in a transaction that is rolled back, so it leaves nothing behind.
TEST_F(UserDefaultTest, AStoreThatCannotBeWrittenIsRefusedAtOpen) {
    ASSERT_TRUE(store->setIntegerForKey("gold", 1000));
    store->close();
    const std::string before = readFile(file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    UserDefault::simulateDiskFault(eng::WriteProblem::ReadOnly);  // chmod 444 does not bind root
    eng::Log::clearRecent();
    EXPECT_FALSE(store->open(file));
    UserDefault::simulateDiskFault(eng::WriteProblem::None);
    EXPECT_FALSE(store->openWasBusy());
    EXPECT_NE(store->openError().find("cannot use store " + file), std::string::npos) << store->openError();
    EXPECT_NE(store->openError().find("read"), std::string::npos) << store->openError();
    // The game stops on such a store: the log must not claim that play goes on in memory.
    EXPECT_EQ(eng::Log::recent().find("in memory"), std::string::npos) << eng::Log::recent();
    EXPECT_TRUE(movedAside(tmp.path()).empty());  // not damaged: left as it is
    EXPECT_EQ(readFile(file), before);

    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(store->open(file));
    EXPECT_EQ(store->values(), (std::map<std::string, std::string>{{"gold", "1000"}}));
}

// A disk that fails during play: the failed writes keep the old values, wait aside and are written
// at the next change once the disk works; the listener hears the failure once and the recovery
// once.
TEST_F(UserDefaultTest, WritesFailedByTheDiskAreWrittenAtTheNextChange) {
    store->close();
    UserDefault::simulateDiskFault(eng::WriteProblem::None);
    ASSERT_TRUE(store->open(file));
    std::vector<eng::WriteProblem> heard;
    store->setWriteHealthListener([&](eng::WriteProblem p) { heard.push_back(p); });
    ASSERT_TRUE(store->setIntegerForKey("gold", 1000));
    ASSERT_TRUE(store->setStringForKey("note", "kept"));

    for (auto problem : {eng::WriteProblem::IoError, eng::WriteProblem::DiskFull}) {
        SCOPED_TRACE(static_cast<int>(problem));
        heard.clear();
        UserDefault::simulateDiskFault(problem);
        EXPECT_FALSE(store->setIntegerForKey("gold", 1500));
        EXPECT_FALSE(store->deleteValueForKey("note"));
        {
            UserDefault::Transaction tx("course end");
            store->setIntegerForKey("stars", 3);
            store->setBoolForKey("trophy", true);
            EXPECT_FALSE(tx.commit());
        }
        EXPECT_FALSE(store->setIntegerForKey("undo", 4));
        // Reads see what waits aside, deletion included; the file has none of it yet.
        EXPECT_EQ(store->getIntegerForKey("gold"), 1500);
        EXPECT_FALSE(store->hasKey("note"));
        EXPECT_EQ(store->getIntegerForKey("stars"), 3);
        EXPECT_TRUE(store->getBoolForKey("trophy"));
        EXPECT_EQ(store->getIntegerForKey("undo"), 4);
        EXPECT_EQ(valueOnDisk(file, "gold"), "1000");
        EXPECT_EQ(valueOnDisk(file, "note"), "kept");
        EXPECT_FALSE(valueOnDisk(file, "stars"));
        EXPECT_EQ(heard, std::vector<eng::WriteProblem>{problem});  // one notice for the failing disk
        EXPECT_EQ(store->writeProblem(), problem);
        EXPECT_EQ(store->unsavedCount(), 5u);

        UserDefault::simulateDiskFault(eng::WriteProblem::None);
        EXPECT_TRUE(store->setIntegerForKey("volume", 30));  // the next change
        EXPECT_EQ(heard, (std::vector<eng::WriteProblem>{problem, eng::WriteProblem::None}));
        EXPECT_EQ(store->unsavedCount(), 0u);
        EXPECT_TRUE(store->setIntegerForKey("volume", 31));
        EXPECT_EQ(heard.size(), 2u);
        store->close();
        ASSERT_TRUE(store->open(file));
        store->setWriteHealthListener([&](eng::WriteProblem p) { heard.push_back(p); });
        EXPECT_EQ(valueOnDisk(file, "gold"), "1500");
        EXPECT_EQ(valueOnDisk(file, "stars"), "3");
        EXPECT_EQ(valueOnDisk(file, "trophy"), "true");
        EXPECT_EQ(valueOnDisk(file, "undo"), "4");
        EXPECT_FALSE(store->hasKey("note"));
        ASSERT_TRUE(store->setIntegerForKey("gold", 1000));
        ASSERT_TRUE(store->setStringForKey("note", "kept"));
        ASSERT_TRUE(store->deleteValueForKey("stars"));
    }
    store->setWriteHealthListener(nullptr);
}
}  // namespace
