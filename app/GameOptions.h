#pragma once
// Command-line options of the game. One table (kGameOptions) holds every option with its value
// and its description: the parser accepts only what it lists, and `golf --help` and the manual
// page are both written from it, so the three cannot drift apart. This file and GameOptions.cpp
// use the standard library alone: the small `golf` launcher answers --help and --version with
// them before the game itself (and its libraries) is loaded.
#include <optional>
#include <string>

struct GameOptionInfo {
    const char* name;     // "--seed"
    const char* alias;    // "-h", or nullptr
    const char* value;    // "N", or nullptr for a switch
    const char* example;  // a valid value (tests parse every option with it), or nullptr
    const char* help;     // one sentence, no trailing newline
    bool informational;   // answered by the launcher without starting the game
};

inline constexpr GameOptionInfo kGameOptions[] = {
    {"--headless", nullptr, nullptr, nullptr, "Run the game without a window, on a virtual clock.", false},
    {"--script", nullptr, "FILE|-", "-",
     "With --headless: run the driver commands in FILE, or read them from standard input (-) and answer "
     "each one.",
     false},
    {"--seed", nullptr, "N", "7", "Seed the game's random source with N instead of the launch time.", false},
    {"--data-dir", nullptr, "DIR", "/tmp", "Keep the store, the log and the writable files in DIR.", false},
    {"--resources", nullptr, "DIR", "/tmp", "Search DIR before the game's own resources.", false},
    {"--screenshot", nullptr, "FILE", "/tmp/frame",
     "Save the window's frame to FILE (see --after and --quit).", false},
    {"--after", nullptr, "SECONDS", "2", "Take the screenshot after SECONDS (default 1).", false},
    {"--quit", nullptr, nullptr, nullptr, "Quit once the screenshot is saved.", false},
    {"--window", nullptr, "WIDTHxHEIGHT", "1280x720", "Size of the window (default 1280x720).", false},
    {"--fullscreen", nullptr, nullptr, nullptr, "Start in full screen.", false},
    {"--course", nullptr, "N", "1", "Open course N (its first hole) instead of the start screen.", false},
    {"--level", nullptr, "ID", "104", "Open the single hole of level ID instead of the start screen.", false},
    {"--platform", nullptr, "desktop|jvm", "desktop",
     "The platform side: the desktop stand-in (default) or the Java stand-ins in a JVM.", false},
    {"--version", nullptr, nullptr, nullptr, "Print the game's version and exit.", true},
    {"--help", "-h", nullptr, nullptr, "Print this help and exit.", true},
};

// The table entry for ARG (a name or an alias), or nullptr.
const GameOptionInfo* findGameOption(const std::string& arg);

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
// The short synopsis (on an error) and the whole help (--help), both from kGameOptions.
std::string gameUsage();
std::string gameHelp();
// "golf 1.2.3\n"
std::string gameVersionLine();
// Hands the options that choose what to play to the game (after services are up).
void applyGameOptions(const GameOptions& opt);
