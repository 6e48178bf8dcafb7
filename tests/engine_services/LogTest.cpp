// The log stays bounded: long bodies shortened, the file rotated, repeated lines counted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "base/Log.h"

namespace {

// Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        eng::Log::clearRecent();
    }
    // Runs before tmp is destroyed, so the log no longer writes to a file in that folder.
    void TearDown() override { eng::Log::setFile(""); }
    TempDir tmp;
};

TEST_F(LogTest, ABodyOver512BytesIsLoggedAsItsSizeAndFirstBytes) {
    EXPECT_EQ(eng::Log::bodyText(std::string(512, 'a')), std::string(512, 'a'));
    // 6 bytes of tag and 10 * 1048576 of filler make the 10485766 expected below. The excerpt is
    // 64 bytes: the tag and 58 of filler.
    const std::string reply = "<html>" + std::string(10u << 20, 'x');
    const std::string shown = eng::Log::bodyText(reply);
    EXPECT_EQ(shown, "(10485766 bytes, beginning \"<html>" + std::string(58, 'x') + "\")");
    // The two control bytes appear as dots but still count towards the 602.
    EXPECT_EQ(eng::Log::bodyText("\x01\x02" + std::string(600, 'z')).substr(0, 32),
              "(602 bytes, beginning \"..zzzzzzz");
}

TEST_F(LogTest, TheFileRotatesAt5MBKeepingTwoFiles) {
    const std::string path = tmp.file("golf.log");
    { std::ofstream(path + ".1") << "an old rotated file\n"; }
    eng::Log::setFile(path);
    const std::string chunk(size_t{100} * 1024, 'q');
    // About 51 of these lines fit in 5 MB, so 120 of them rotate the file twice and the old ".1"
    // is replaced.
    for (int i = 0; i < 120; ++i) ENG_LOGI("t", "line %d %s", i, chunk.c_str());  // 12 MB in all
    namespace fs = std::filesystem;
    EXPECT_LE(fs::file_size(path), eng::Log::kMaxFileBytes);
    EXPECT_LE(fs::file_size(path + ".1"), eng::Log::kMaxFileBytes);
    // Rotation may leave unused at most about one line: the chunk plus 200 bytes for the rest of
    // it.
    EXPECT_GT(fs::file_size(path + ".1"), eng::Log::kMaxFileBytes - chunk.size() - 200);
    EXPECT_FALSE(fs::exists(path + ".2"));
    EXPECT_NE(readFile(path).find("line 119 "), std::string::npos);  // the newest lines are kept
    EXPECT_EQ(readFile(path + ".1").find("an old rotated file"), std::string::npos);
    // Reopening appends and goes on counting the file's size.
    eng::Log::setFile(path);
    // These 60 lines exceed the limit by themselves, so the file must rotate again after
    // reopening.
    for (int i = 0; i < 60; ++i) ENG_LOGI("t", "more %d %s", i, chunk.c_str());
    EXPECT_LE(fs::file_size(path), eng::Log::kMaxFileBytes);
}

TEST_F(LogTest, ARepeatedLineIsWrittenOnceWithItsCount) {
    const std::string path = tmp.file("golf.log");
    eng::Log::setFile(path);
    // A bad card layout: two lines for each of 56 cards, taking turns.
    for (int i = 0; i < 56; ++i) {
        // Of the 56 copies of each line the first is written at once and 55 are only counted,
        // although the two alternate.
        ENG_LOGW("csb", "%s: layout file is not valid JSON", "Card.csb");
        ENG_LOGW("card", "%s has no picture \"%s\"", "Card.csb", "img_card");
    }
    ENG_LOGW("other", "%s: layout file is not valid JSON", "Card.csb");  // another place: its own line
    for (int i = 0; i < 20; ++i) ENG_LOGI("t", "distinct line %d", i);   // pushes the first ones out
    ENG_LOGW("csb", "%s: layout file is not valid JSON", "Card.csb");    // written again, after its count
    eng::Log::flushRepeats();
    std::string expected =
        "[W csb] Card.csb: layout file is not valid JSON\n"
        "[W card] Card.csb has no picture \"img_card\"\n"
        "[W other] Card.csb: layout file is not valid JSON\n";
    for (int i = 0; i < 20; ++i) {
        expected += "[I t] distinct line " + std::to_string(i) + "\n";
        if (i == 13) expected += "[W csb] (repeated 55 more times) Card.csb: layout file is not valid JSON\n";
        if (i == 14) expected += "[W card] (repeated 55 more times) Card.csb has no picture \"img_card\"\n";
    }
    expected += "[W csb] Card.csb: layout file is not valid JSON\n";
    EXPECT_EQ(eng::Log::recent(), expected);
    std::string file = readFile(path), stripped;
    std::istringstream lines(file);
    // Assumes a stamp of exactly 20 characters on each line of the file. substr throws on a
    // shorter line.
    for (std::string line; std::getline(lines, line);) stripped += line.substr(20) + "\n";  // the time stamp
    EXPECT_EQ(stripped, expected);
}

}  // namespace
