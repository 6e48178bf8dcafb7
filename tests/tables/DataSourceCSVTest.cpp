#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "common/DataSourceCSV.h"

namespace fs = std::filesystem;

namespace {

// A resource root in a fresh temporary folder with two search paths, "override" before "base".
class DataSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("golf-tables-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "base" / "data");
        fs::create_directories(root_ / "override" / "data");
        files_->setResourceRoots({root_.string()});
        files_->setSearchPaths({"override", "base"});
    }
    void TearDown() override {
        files_->setResourceRoots({});
        files_->setSearchPaths({});
        fs::remove_all(root_);
    }
    void write(const std::string& rel, const std::string& text) {
        ASSERT_TRUE(eng::FileUtils::writeStringToFile(text, (root_ / rel).string()));
    }
    // Each test uses its own table names: the process data source keeps every table it loads.
    std::string name(const std::string& base) const {
        return "data/" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               base;
    }

    fs::path root_;
    eng::FileUtils* files_ = eng::FileUtils::getInstance();
    DataSourceCSV* source_ = DataSourceCSV::getInstance();
};

TEST_F(DataSourceTest, SelectLoadsThroughTheSearchPathsAndCaches) {
    const std::string level = name("level.csv");
    write("base/" + level, "id,name,par\nint,string,int\nId,Name,Par\n12,Hole 12,3\n13,Hole 13,-1\n");
    DataTableCSV* t = source_->selectTable(level);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->getIsSimple());
    ASSERT_EQ(t->getRowCount(), 2u);
    EXPECT_EQ(t->getDataRow(12).at(1).asString(), "Hole 12");
    EXPECT_EQ(t->getDataRow(13).at(2).asInt(), -1);
    // The cache is keyed by name only.
    EXPECT_EQ(source_->selectTable(level, true), t);
    EXPECT_FALSE(t->getIsSimple());

    const std::string pairs = name("pairs.csv");
    write("base/" + pairs, "title,Golf\n");
    DataTableCSV* simple = source_->selectTable(pairs, true);
    EXPECT_TRUE(simple->getIsSimple());
    EXPECT_EQ(simple->getStringForForKey("title"), "Golf");
}

TEST_F(DataSourceTest, MissingFileGivesAnEmptyCachedTable) {
    const std::string missing = name("missing.csv");
    eng::Log::clearRecent();
    DataTableCSV* t = source_->selectTable(missing);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getRowCount(), 0u);
    EXPECT_TRUE(t->getDataRow(1).empty());
    EXPECT_NE(eng::Log::recent().find(missing), std::string::npos);
    // Cached all the same: a file that appears later is only seen after a reload.
    write("base/" + missing, "id\nint\n\n1\n");
    EXPECT_EQ(source_->selectTable(missing), t);
    EXPECT_EQ(t->getRowCount(), 0u);
    EXPECT_EQ(source_->reloadTable(missing), t);
    EXPECT_EQ(t->getRowCount(), 1u);
}

TEST_F(DataSourceTest, ReloadLooksTheFileUpAgain) {
    const std::string a = name("a.csv");
    const std::string b = name("b.csv");
    write("base/" + a, "id,v\nint,string\n,\n1,base\n");
    write("base/" + b, "id,v\nint,string\n,\n1,b-base\n");
    DataTableCSV* ta = source_->selectTable(a);
    DataTableCSV* tb = source_->selectTable(b);
    EXPECT_EQ(ta->getDataRow(1).at(1).asString(), "base");

    // A copy in the earlier search path is found once the resolved path is forgotten.
    write("override/" + a, "id,v\nint,string\n,\n1,override\n2,new\n");
    write("override/" + b, "id,v\nint,string\n,\n1,b-override\n");
    EXPECT_EQ(source_->selectTable(a)->getDataRow(1).at(1).asString(), "base");
    source_->reloadTables({a, b});
    EXPECT_EQ(source_->selectTable(a), ta) << "a reload keeps the table object";
    EXPECT_EQ(ta->getDataRow(1).at(1).asString(), "override");
    EXPECT_EQ(ta->getRowCount(), 2u);
    EXPECT_EQ(tb->getDataRow(1).at(1).asString(), "b-override");

    // loadTable on a cached name also loads in place.
    write("override/" + a, "id\nint\n\n5\n");
    files_->purgeCachedEntry(a);
    EXPECT_EQ(source_->loadTable(a), ta);
    EXPECT_EQ(ta->getKeys(), std::vector<uint64_t>{5});
}

TEST_F(DataSourceTest, ReloadFromMemory) {
    const std::string mem = name("memory.csv");
    DataTableCSV* t = source_->reloadTableFromMemory(mem, "id,v\nint,string\n,\n4,four\n");
    EXPECT_EQ(source_->selectTable(mem), t) << "created and cached without a file";
    EXPECT_EQ(t->getDataRow(4).at(1).asString(), "four");
    EXPECT_EQ(source_->reloadTableFromMemory(mem, "id\nint\n\n8\n"), t);
    EXPECT_TRUE(t->getDataRow(4).empty());
    EXPECT_EQ(t->getDataRow(8).size(), 1u);
}

TEST(DataSourceCSV, CacheStringInternsSpans) {
    DataSourceCSV source;
    const std::string first = "covers";
    const std::string second = "covers";
    const char* a = source.cacheString(first.data(), first.size());
    EXPECT_EQ(a, source.cacheString(second.data(), second.size()));
    EXPECT_NE(a, first.data());
    EXPECT_STREQ(a, "covers");
    // A span need not end in a NUL, and a shorter span is another text.
    const char* c = source.cacheString("coverslip", 5);
    EXPECT_STREQ(c, "cover");
    EXPECT_NE(c, a);
    // The empty text is one shared text, also across data sources.
    const char* e = source.cacheString("xyz", 0);
    EXPECT_STREQ(e, "");
    EXPECT_EQ(e, source.cacheString(nullptr, 0));
    EXPECT_EQ(e, DataSourceCSV::getInstance()->cacheString("", 0));
    EXPECT_EQ(source.getStringPoolSize(), 2u);
    EXPECT_EQ(DataSourceCSV::getInstance(), DataSourceCSV::getInstance());
}

}  // namespace
