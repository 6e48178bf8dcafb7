// `golf`: the small launcher of the game. It answers the informational options (--help,
// --version) and refuses bad options by itself, with nothing but the C++ runtime loaded; for
// anything else it becomes the game (exec of golf-game, the same process id, arguments,
// environment and standard streams). The game loads a hundred shared libraries at start; a
// question about the version should not.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "GameOptions.h"

namespace {
// The folder of this executable, from /proc/self/exe; empty when it cannot be read.
std::string ownFolder() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
}  // namespace

int main(int argc, char** argv) {
    GameOptions opt;
    std::string error;
    if (!parseGameOptions(argc, argv, opt, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), gameUsage().c_str());
        return 2;
    }
    if (opt.help) {
        std::fputs(gameHelp().c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        std::fputs(gameVersionLine().c_str(), stdout);
        return 0;
    }
    const std::string folder = ownFolder();
    // The build tree keeps the game next to the launcher; an installed game keeps it under
    // libexec (GOLF_GAME_FROM_BIN: the way from the launcher's folder there).
    for (const std::string& game : {folder + "/golf-game", folder + "/" GOLF_GAME_FROM_BIN "/golf-game"}) {
        if (::access(game.c_str(), X_OK) != 0) continue;
        ::execv(game.c_str(), argv);
        std::fprintf(stderr, "golf: cannot start %s: %s\n", game.c_str(), std::strerror(errno));
        return 127;
    }
    std::fprintf(stderr, "golf: the game (golf-game) is not installed next to %s\n", folder.c_str());
    return 127;
}
