/*
 * Picks the user's data and config folders and creates them on each request. An override set by
 * the caller comes first, then the environment, then a folder under the home folder. The mutex
 * covers only the copying of the override, so folder creation runs outside it.
 */
#include "base/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "base/FileUtils.h"

namespace eng {
namespace {
// This and the two overrides below are built on first use, so they work even when called while
// other globals are being initialised.
std::mutex& pathsMutex() {
    static std::mutex m;
    return m;
}
std::string& dataOverride() {
    static std::string s;
    return s;
}
std::string& configOverride() {
    static std::string s;
    return s;
}

// "/data//" becomes "/data", but a lone "/" is kept, since cutting it would leave an empty path.
std::string stripSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::string homeDir() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset, and the password database is asked next.
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

// $VAR/golf when VAR holds an absolute path (relative ones are invalid by the XDG rules), else
// ~/fallback/golf.
std::string xdgDir(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    if (v && v[0] == '/') return stripSlash(v) + "/golf";
    return homeDir() + "/" + fallback + "/golf";
}

std::string ensure(const std::string& dir) {
    // The path is returned even when creation fails, so the caller meets the error when it uses
    // the folder.
    FileUtils::createDirectories(dir);  // logs when it cannot
    return dir;
}
}  // namespace

std::string Paths::dataDir() {
    std::string dir;
    {
        std::lock_guard<std::mutex> lock(pathsMutex());
        dir = dataOverride();
    }
    return ensure(dir.empty() ? xdgDir("XDG_DATA_HOME", ".local/share") : dir);
}

std::string Paths::configDir() {
    std::string dir;
    {
        std::lock_guard<std::mutex> lock(pathsMutex());
        dir = configOverride();
    }
    return ensure(dir.empty() ? xdgDir("XDG_CONFIG_HOME", ".config") : dir);
}

void Paths::setDataDir(const std::string& dir) {
    std::lock_guard<std::mutex> lock(pathsMutex());
    dataOverride() = dir.empty() ? std::string() : stripSlash(dir);
}

void Paths::setConfigDir(const std::string& dir) {
    std::lock_guard<std::mutex> lock(pathsMutex());
    configOverride() = dir.empty() ? std::string() : stripSlash(dir);
}

}  // namespace eng
