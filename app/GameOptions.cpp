/*
 * Turns the command line into a GameOptions and builds the usage, help and version texts.
 * parseGameOptions checks an argument with findGameOption before a chain of branches stores it.
 * Nothing here prints or exits: a failed parse returns false with its message in error, and the
 * caller picks the stream and exit code.
 */
#include "GameOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {
// True only if strtol consumes the whole text, so "12x" and "" fail. errno is cleared first
// because strtol sets it on overflow but doesn't reset it on success.
bool toLong(const std::string& s, long& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtol(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}
}  // namespace

// Pass error in empty: some branches keep text already there. Options read before a bad one stay
// stored in o, and a repeated option overwrites the earlier value.
bool parseGameOptions(int argc, char** argv, GameOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i past the value so the loop doesn't read it as an option. A leading dash is
        // accepted, which `--script -` and `--seed -5` rely on.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // An option missing from the table stops here even if it has a branch; the final else
        // catches a table entry without one.
        if (!findGameOption(a)) {
            error = "unknown option " + a;
            return false;
        }
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--window") {
            long w = 0, h = 0;
            // 1280x720 splits at the first x; 1280x720x2 fails because toLong rejects "720x2". A
            // missing value gives npos, and value()'s own message is kept.
            const size_t x = value(v) ? v.find('x') : std::string::npos;
            if (x == std::string::npos || !toLong(v.substr(0, x), w) || !toLong(v.substr(x + 1), h) ||
                w < 1 || h < 1 || w > 16384 || h > 16384)
                return error = error.empty() ? "--window needs WIDTHxHEIGHT" : error, false;
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--seed") {
            long n;
            if (!value(v) || !toLong(v, n))
                return error = error.empty() ? "--seed needs a number" : error, false;
            o.seed = n;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--resources") {
            if (!value(o.resources)) return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--after") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.screenshotAfter = std::strtod(v.c_str(), &end);
            if (!end || *end || o.screenshotAfter < 0) return error = "--after needs seconds", false;
        } else if (a == "--quit") {
            o.quitAfterScreenshot = true;
        } else if (a == "--platform") {
            if (!value(o.platform)) return false;
            if (o.platform != "desktop" && o.platform != "jvm")
                return error = "--platform is desktop or jvm", false;
        } else if (a == "--course" || a == "--level") {
            long n;
            // The range is checked before the cast, since long can be wider than int.
            if (!value(v) || !toLong(v, n) || n < 0 || n > INT_MAX)
                // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once, on an error
                return error = error.empty() ? a + " needs a number" : error, false;
            (a == "--course" ? o.course : o.level) = static_cast<int>(n);
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // Checked after the loop, so the two options may come in either order.
    if (!o.script.empty() && !o.headless) {
        error = "--script needs --headless";
        return false;
    }
    return true;
}

const GameOptionInfo* findGameOption(const std::string& arg) {
    for (const auto& o : kGameOptions)
        if (arg == o.name || (o.alias && arg == o.alias)) return &o;
    return nullptr;
}

std::string gameUsage() {
    std::string out = "usage: golf";
    size_t column = out.size();
    for (const auto& o : kGameOptions) {
        std::string item = std::string(" [") + o.name + (o.value ? std::string(" ") + o.value : "") + "]";
        // With column at 95, " [--quit]" (9 characters) would reach 104, so it moves to a new
        // line, indented 11 to match "usage: golf".
        if (column + item.size() > 100) {
            out += "\n           ";
            column = 11;
        }
        out += item;
        column += item.size();
    }
    return out + "\n";
}

std::string gameHelp() {
    std::string out = gameUsage() + "\nA golf-themed solitaire card game.\n\nOptions:\n";
    for (const auto& o : kGameOptions) {
        std::string head = std::string("  ") + (o.alias ? std::string(o.alias) + ", " : "") + o.name;
        if (o.value) head += std::string(" ") + o.value;
        out += head;
        // "  --seed N" is 10 characters and gets 18 spaces; a head of 28 or more puts its
        // description on the next line.
        out += head.size() < 28 ? std::string(28 - head.size(), ' ') : "\n" + std::string(28, ' ');
        // The description, wrapped at 100 columns under its own column.
        size_t column = 28;
        std::string word;
        // A word is written out only at a space, so the added one releases the last word.
        const std::string help = std::string(o.help) + " ";
        for (char c : help) {
            if (c != ' ') {
                word += c;
                continue;
            }
            // Column 28 means the line is still empty: its first word gets neither a break nor a
            // space.
            if (column > 28 && column + 1 + word.size() > 100) {
                out += "\n" + std::string(28, ' ');
                column = 28;
            } else if (column > 28) {
                out += ' ';
                ++column;
            }
            out += word;
            column += word.size();
            word.clear();
        }
        out += "\n";
    }
    return out;
}

std::string gameVersionLine() {
    return std::string("golf ") + GOLF_VERSION + "\n";
}
