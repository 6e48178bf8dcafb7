#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "TempDir.h"
#include "base/Paths.h"

using eng::Paths;
namespace fs = std::filesystem;

namespace {
// Sets or unsets an environment variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvVar() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct FolderCase {
    const char* name;
    std::optional<std::string> xdgData;    // relative to the temp folder, or unset
    std::optional<std::string> xdgConfig;  // likewise
    std::string dataOverride;              // "" for none
    std::string expectData;                // relative to the temp folder
    std::string expectConfig;
};
}  // namespace

TEST(PathsTest, FoldersFollowOverrideThenXdgThenHome) {
    const FolderCase cases[] = {
        {"xdg", "xdgdata", "xdgconf", "", "xdgdata/golf", "xdgconf/golf"},
        {"home", std::nullopt, std::nullopt, "", "home/.local/share/golf", "home/.config/golf"},
        {"relative xdg is ignored", "!relative", "!relative", "", "home/.local/share/golf",
         "home/.config/golf"},
        {"--data-dir wins", "xdgdata", std::nullopt, "custom/data/", "custom/data", "home/.config/golf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        auto under = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
            if (!v) return std::nullopt;
            if ((*v)[0] == '!') return v->substr(1);
            return tmp.file(*v);
        };
        EnvVar home("HOME", tmp.file("home"));
        EnvVar data("XDG_DATA_HOME", under(c.xdgData));
        EnvVar config("XDG_CONFIG_HOME", under(c.xdgConfig));
        Paths::setDataDir(c.dataOverride.empty() ? "" : tmp.file(c.dataOverride));
        EXPECT_EQ(Paths::dataDir(), tmp.file(c.expectData));
        EXPECT_EQ(Paths::configDir(), tmp.file(c.expectConfig));
        EXPECT_TRUE(fs::is_directory(tmp.file(c.expectData)));
        EXPECT_TRUE(fs::is_directory(tmp.file(c.expectConfig)));
        Paths::setDataDir("");
    }
}
