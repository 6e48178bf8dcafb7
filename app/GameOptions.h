#pragma once
// Command-line options of the game.
#include <optional>
#include <string>

struct GameOptions {
    bool help = false;
    bool version = false;  // --version
    bool headless = false;
    std::string script;        // file, or "-" for standard input
    std::optional<long> seed;  // --seed N
    std::string dataDir;       // --data-dir DIR
    std::string resources;     // --resources DIR (searched first)
    std::string screenshot;    // --screenshot FILE (window build)
    double screenshotAfter = 1.0;
    bool quitAfterScreenshot = false;  // --quit after the screenshot
    std::optional<int> course;         // --course N
    std::optional<int> level;          // --level ID
    int windowWidth = 1280;            // --window WxH (screen units)
    int windowHeight = 720;
    bool fullscreen = false;  // --fullscreen
    std::string platform;     // --platform desktop|jvm (empty: the setting "platform")
};

bool parseGameOptions(int argc, char** argv, GameOptions& out, std::string& error);
std::string gameUsage();
// Hands the options that choose what to play to the game (after services are up).
void applyGameOptions(const GameOptions& opt);
