// Files that are not what they should be, for every reader of outside files: a folder, a named
// pipe, an unreadable file, an empty file and a cut-off one. Each gives exactly one log line that
// names the file, and nothing throws or aborts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "audio/Audio.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "common/DataTableCSV.h"
#include "particle/ParticleSystem.h"
#include "render/Texture.h"
#include "ui/CSLoader.h"

namespace fs = std::filesystem;

namespace {

// Plants each kind of bad file under each reader's file name and counts the log lines that name
// it. The fixture points FileUtils and Paths at a temporary folder, make puts the bad thing there,
// the reader's function loads it, and linesNaming looks through the recent log. Before each read
// the file lookups must be purged and the log cleared, or the count would rest on an earlier
// round. A second pass reads good files and expects silence, and a last test does the same count
// for tables full of garbage.
enum class Bad { Folder, Pipe, Unreadable, Empty, CutOff };

const char* name(Bad b) {
    switch (b) {
        case Bad::Folder:
            return "a folder";
        case Bad::Pipe:
            return "a named pipe";
        case Bad::Unreadable:
            return "an unreadable file";
        case Bad::Empty:
            return "an empty file";
        case Bad::CutOff:
            return "a cut-off file";
    }
    // Only a value outside the enum gets here.
    return "?";
}

// One kind of file and the function that loads it. A new reader needs just a new entry in the
// test's table, as the loops there treat each entry alike.
struct Reader {
    const char* what;
    std::string file;   // under the resource folder
    std::string whole;  // a good file's contents, cut off for Bad::CutOff
    // The cut should fall inside something the reader needs: 12 bytes of the course table leave
    // "id,name" and "int,", so the type row is broken off.
    size_t cutAt;       // bytes kept of `whole`
    std::function<void(const std::string& file)> read;
};

// A small valid JPEG: 1x1 grey (baseline, no restart markers).
std::string tinyJpeg() {
    const unsigned char bytes[] = {
        0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00,
        0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x08, 0x06, 0x06, 0x07, 0x06, 0x05, 0x08, 0x07, 0x07,
        0x07, 0x09, 0x09, 0x08, 0x0A, 0x0C, 0x14, 0x0D, 0x0C, 0x0B, 0x0B, 0x0C, 0x19, 0x12, 0x13, 0x0F, 0x14,
        0x1D, 0x1A, 0x1F, 0x1E, 0x1D, 0x1A, 0x1C, 0x1C, 0x20, 0x24, 0x2E, 0x27, 0x20, 0x22, 0x2C, 0x23, 0x1C,
        0x1C, 0x28, 0x37, 0x29, 0x2C, 0x30, 0x31, 0x34, 0x34, 0x34, 0x1F, 0x27, 0x39, 0x3D, 0x38, 0x32, 0x3C,
        0x2E, 0x33, 0x34, 0x32, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x01, 0x00, 0x01, 0x01, 0x01, 0x11, 0x00,
        0xFF, 0xC4, 0x00, 0x1F, 0x00, 0x00, 0x01, 0x05, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0xFF,
        0xC4, 0x00, 0xB5, 0x10, 0x00, 0x02, 0x01, 0x03, 0x03, 0x02, 0x04, 0x03, 0x05, 0x05, 0x04, 0x04, 0x00,
        0x00, 0x01, 0x7D, 0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51,
        0x61, 0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1,
        0xF0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28,
        0x29, 0x2A, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A,
        0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73,
        0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93,
        0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2,
        0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA,
        0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8,
        0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFF, 0xDA, 0x00, 0x08, 0x01,
        0x01, 0x00, 0x00, 0x3F, 0x00, 0xFB, 0xD3, 0xFF, 0xD9};
    // The length is given because the picture contains zero bytes, at which a plain C string would
    // end.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

class BadFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        auto* fu = eng::FileUtils::getInstance();
        // FileUtils is shared by the whole process, so its roots and search paths are kept here
        // and put back in TearDown.
        savedRoots_ = fu->getResourceRoots();
        savedPaths_ = fu->getSearchPaths();
        fu->setResourceRoots({tmp.path()});
        // The single empty search path makes a name such as "data/chapter.csv" resolve straight
        // under the temporary folder.
        fu->setSearchPaths({""});
        fu->purgeCachedEntries();
        // The player's settings are read from here, which is why that reader's file is
        // "config/settings.json".
        eng::Paths::setConfigDir(tmp.file("config"));
    }
    void TearDown() override {
        auto* fu = eng::FileUtils::getInstance();
        fs::permissions(tmp.path(), fs::perms::owner_all);
        fu->setResourceRoots(savedRoots_);
        fu->setSearchPaths(savedPaths_);
        fu->purgeCachedEntries();
        eng::Paths::setConfigDir("");
        // Drops what was loaded from the temporary folder, so that later tests don't meet it in
        // the shared cache.
        eng::TextureCache::getInstance()->shutdown();
    }

    // Puts the bad thing at `file`; false when this kind cannot be made here.
    bool make(Bad bad, const Reader& r) {
        const std::string path = tmp.file(r.file);
        // Clears whatever stands at this path, even a folder with contents, as a pipe can't be
        // made over an existing name.
        fs::remove_all(path);
        fs::create_directories(fs::path(path).parent_path());
        switch (bad) {
            case Bad::Folder:
                // Creates the folder under the file's own name as well, and leaves it not empty.
                fs::create_directories(path + "/inside");
                return true;
            case Bad::Pipe:
                // Nobody writes to this pipe, so a reader that simply opened it would wait forever
                // and hang the test instead of failing it.
                return mkfifo(path.c_str(), 0644) == 0;
            case Bad::Unreadable:
                if (geteuid() == 0) return false;  // root reads it anyway
                std::ofstream(path) << r.whole;
                // The rights go last, since the contents could not be written after that.
                fs::permissions(path, fs::perms::none);
                return true;
            case Bad::Empty:
                // Opening the stream already creates the file, with no bytes in it.
                std::ofstream(path).flush();
                return true;
            case Bad::CutOff:
                std::ofstream(path, std::ios::binary) << r.whole.substr(0, r.cutAt);
                return true;
        }
        return false;
    }

    // Warnings and errors that name the file.
    static int linesNaming(const std::string& file) {
        // Looks at recent lines only and can't tell which read caused them, so the caller clears
        // the log right before the read.
        const std::string log = eng::Log::recent(1000);
        int n = 0;
        size_t from = 0;
        while (from < log.size()) {
            size_t end = log.find('\n', from);
            if (end == std::string::npos) end = log.size();
            const std::string line = log.substr(from, end - from);
            // The comparison adds 0 or 1. A line starting with "[W" that holds the name counts, an
            // information line with the same name doesn't. The name may be part of a longer path.
            n += (line.rfind("[W", 0) == 0 || line.rfind("[E", 0) == 0) &&
                 line.find(file) != std::string::npos;
            // Steps over the line break; after a last line without one, this passes the end and
            // stops the loop.
            from = end + 1;
        }
        return n;
    }

    TempDir tmp;

private:
    std::vector<std::string> savedRoots_;
    std::vector<std::string> savedPaths_;
};

TEST_F(BadFilesTest, EveryReaderNamesABadFileOnceAndGoesOn) {
    const std::string table = "id,name\nint,string\nnotes\n1,one\n2,two\n";
    const std::string layout = R"({"root": {"type": "Node", "name": "n", "children": []}})";
    const std::string particle = R"({"maxParticles": 10, "duration": -1, "lifespan": 1.0})";
    const std::string settings = R"({"statistics_url": {"value": "http://127.0.0.1:1"}})";
    const Reader readers[] = {
        {"course table", "data/chapter.csv", table, 12,
         [](const std::string& f) {
             DataTableCSV t;
             t.load(f, nullptr);
         }},
        {"layout", "Csb/Thing.csb", layout, 20, [](const std::string& f) { eng::CSLoader::createNode(f); }},
        {"picture", "Pic/photo.jpg", tinyJpeg(), 200,
         [](const std::string& f) {
             eng::TextureCache::getInstance()->removeAll();  // pictures are reported once per name
             eng::TextureCache::getInstance()->addImage(f);
         }},
        {"particle file", "Particle/burst.plist", particle, 10,
         [](const std::string& f) { eng::ParticleSystem::create(f); }},
        {"settings", "settings.json", settings, 15,
         [](const std::string& f) { eng::Settings::getInstance()->load(f); }},
        {"settings of the player", "config/settings.json", settings, 15,
         [this, settings](const std::string&) {
             // With the defaults whole, the one line expected can come only from the player's
             // file.
             std::ofstream(tmp.file("settings.json")) << settings;  // the defaults, whole
             // The defaults were written after the test's own purge, so the lookups are purged
             // again before they are loaded.
             eng::FileUtils::getInstance()->purgeCachedEntries();
             eng::Settings::getInstance()->load("settings.json");
         }},
        {"font", "Fonts/odd.ttf", "not a font at all", 5,
         [](const std::string& f) {
             eng::TextureCache::getInstance()->shutdown();  // fonts are reported once per run of the cache
             eng::TextureCache::getInstance()->renderText("hi", f, 20, 0, eng::TextHAlignment::Left, false);
         }},
        {"sound", "Sound/click.wav", std::string("RIFF\x24\x08\x00\x00WAVEfmt ", 16), 8,
         [](const std::string& f) {
             eng::Audio::getInstance()->shutdown();  // sounds are reported once per name
             // TearDown doesn't shut the audio down, so each round closes the engine of the one
             // before and starts anew.
             eng::Audio::getInstance()->init(false);
             eng::Audio::getInstance()->preloadEffect(f);
         }},
    };
    // Eight readers and five kinds make 40 rounds, less those that can't be made, such as the
    // unreadable file when run as root.
    for (const Reader& r : readers) {
        for (Bad bad : {Bad::Folder, Bad::Pipe, Bad::Unreadable, Bad::Empty, Bad::CutOff}) {
            SCOPED_TRACE(std::string(r.what) + " as " + name(bad));
            if (!make(bad, r)) continue;
            // The same name stood for something else a round ago, and FileUtils remembers its
            // lookups.
            eng::FileUtils::getInstance()->purgeCachedEntries();
            eng::Log::clearRecent();
            EXPECT_NO_THROW(r.read(r.file));
            EXPECT_EQ(linesNaming(r.file), 1) << eng::Log::recent(20);
            // Works on the unreadable file too, as removing a file needs rights on its folder, not
            // on the file.
            fs::remove_all(tmp.file(r.file));
        }
    }
    // The whole files read without a word, so the lines above come from the faults.
    for (const Reader& r : readers) {
        // The contents of these two entries are no real font and only the start of a sound, so
        // they are no good files even when whole.
        if (r.file.rfind("Fonts/", 0) == 0 || r.file.rfind("Sound/", 0) == 0) continue;
        SCOPED_TRACE(r.what);
        // The parent folders are still there from the first loop, which removed only the files.
        std::ofstream(tmp.file(r.file), std::ios::binary) << r.whole;
        eng::FileUtils::getInstance()->purgeCachedEntries();
        eng::Log::clearRecent();
        r.read(r.file);
        EXPECT_EQ(linesNaming(r.file), 0) << eng::Log::recent(20);
    }
}

}  // namespace

namespace {
// Garbage where a table should be: one line naming the file, whatever the garbage.
TEST_F(BadFilesTest, AGarbageTableIsNamedOnce) {
    // The first text gives its length, 16, because of the zero byte in it. Its literal is split
    // before "binary" because the b would otherwise be read as part of the hex escape.
    const std::string garbage[] = {
        std::string("\x89PNG\r\n\x1a\n\x00\x01"
                    "binary",
                    16),
        "just some words\nand more words\nand more\nrow a\nrow b\n",
        "id,level\nint,int\nnotes\nx,y\nz,w\n",  // rows whose keys are not numbers
    };
    // make isn't used here, and opening a stream for writing doesn't create missing folders.
    eng::FileUtils::createDirectories(tmp.file("data"));
    for (const std::string& text : garbage) {
        SCOPED_TRACE(text);
        std::ofstream(tmp.file("data/card.csv"), std::ios::binary) << text;
        eng::FileUtils::getInstance()->purgeCachedEntries();
        eng::Log::clearRecent();
        DataTableCSV t;
        // Garbage still counts as loaded, so the return value doesn't show the trouble; the log
        // line does.
        EXPECT_TRUE(t.load("data/card.csv", nullptr));
        EXPECT_EQ(linesNaming("data/card.csv"), 1) << eng::Log::recent(20);
    }
}
}  // namespace
