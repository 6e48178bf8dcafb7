#pragma once
// The user's folders.
//
// Data folder: the --data-dir option (setDataDir) when given, else $XDG_DATA_HOME/golf, else
// ~/.local/share/golf. Config folder: $XDG_CONFIG_HOME/golf, else ~/.config/golf (setConfigDir
// overrides). Both are created when asked for; the returned paths carry no trailing '/'.
#include <string>

namespace eng {

class Paths {
public:
    static std::string dataDir();
    static std::string configDir();
    // An empty text returns to the default.
    static void setDataDir(const std::string& dir);
    static void setConfigDir(const std::string& dir);
};

}  // namespace eng
