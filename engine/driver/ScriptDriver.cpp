/*
 * Runs text commands against the running game, one per line, from a script file or an interactive
 * stream. Both paths go through runLine, which looks the first word up in commands_ and passes the
 * remainder on both as split words and as raw text. A command answers with an empty string for
 * success or with an error text, which stops a file but not an interactive session. Here the
 * game's main loop is stepped by the two wait commands, so whatever a touch or key leaves for a
 * later frame shows up after a following wait. dump joins the node tree with the registered
 * sections, and dumpOut_ decides where printed output goes.
 */
#include "driver/ScriptDriver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "event/EventDispatcher.h"
#include "net/HttpClient.h"
#include "render/Capture.h"
#include "render/GLView.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace eng {

namespace {
// Longer waits are refused: a typo such as "wait 1e9" would otherwise hang the run for hours.
constexpr float kMaxWaitSeconds = 3600.f;

// Splits on runs of whitespace and gives quotes no meaning, so commands whose argument may contain
// spaces read the raw text instead.
std::vector<std::string> splitWords(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    // An all-blank string has to leave here: substr with npos as its start would throw.
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::string unquote(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

// The whole string must be a number: "1.5x" leaves end at the x and is refused, and isfinite
// refuses "inf", "nan" and values too large for a float. out is overwritten even when the result
// is false.
bool parseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end && *end == '\0' && !s.empty() && std::isfinite(out);
}

// Depth-first search in child order; a child is tested before its own subtree, and that subtree
// before the next sibling, so the first of several equal names wins. A hidden node cuts off
// everything below it, even children that are themselves flagged visible. The starting node's own
// name is not compared.
Node* findVisibleIn(Node* node, const std::string& name) {
    if (!node->isVisible()) return nullptr;
    for (Node* c : node->getChildren()) {
        if (c->isVisible() && c->getName() == name) return c;
        if (Node* hit = findVisibleIn(c, name)) return hit;
    }
    return nullptr;
}

float round3(float v) {
    return std::round(v * 1000.f) / 1000.f;
}
}  // namespace

// Registers the built-in commands. Some of the lambdas capture this, so they stay tied to this
// very driver object and must not outlive it.
ScriptDriver::ScriptDriver() {
    registerCommand("wait", [](const std::vector<std::string>& a, const std::string&) -> std::string {
        float s = 0;
        // The size test comes first because it guards a[0]; the range test relies on parseFloat
        // having filled s.
        if (a.size() != 1 || !parseFloat(a[0], s) || s < 0 || s > kMaxWaitSeconds)
            return "wait needs a number of seconds from 0 to " +
                   std::to_string(static_cast<int>(kMaxWaitSeconds));
        advanceSeconds(s);
        return {};
    });
    registerCommand("wait-real", [](const std::vector<std::string>& a, const std::string&) -> std::string {
        float s = 0;
        if (a.size() != 1 || !parseFloat(a[0], s) || s < 0 || s > kMaxWaitSeconds)
            return "wait-real needs a number of seconds from 0 to " +
                   std::to_string(static_cast<int>(kMaxWaitSeconds));
        advanceSecondsInRealTime(s);
        return {};
    });
    // Takes the raw text rather than the words, so a node name may contain spaces.
    registerCommand("tap", [](const std::vector<std::string>& a, const std::string& rest) -> std::string {
        std::string name = trim(rest);
        if (name.empty()) return "tap needs a node name";
        Node* n = findVisible(name);
        if (!n) return "no visible node named " + name;
        Rect box = n->getWorldBoundingBox();
        // A player can only touch what lies on the screen.
        const Size win = Director::getInstance()->getWinSize();
        // The edges count as on the screen: a centre at exactly 0 or at the full width is still
        // tapped.
        if (box.getMidX() < 0 || box.getMidY() < 0 || box.getMidX() > win.width ||
            box.getMidY() > win.height) {
            char where[64];
            std::snprintf(where, sizeof where, " (%.0f, %.0f)", box.getMidX(), box.getMidY());
            return name + " is off the screen at its centre" + where;
        }
        tapAt(box.getMidX(), box.getMidY());
        return {};
    });
    // Builds one handler per phase. The phase is captured by value because the parameter is gone
    // by the time the command runs. Unlike tap, the coordinates are not checked against the
    // window.
    auto touch = [](EventTouch::Phase phase) {
        return [phase](const std::vector<std::string>& a, const std::string&) -> std::string {
            float x = 0, y = 0;
            if (a.size() != 2 || !parseFloat(a[0], x) || !parseFloat(a[1], y)) return "touch needs X Y";
            auto* d = Director::getInstance();
            d->getEventDispatcher()->dispatchTouch(d->getRunningScene(), phase, 0, Vec2(x, y));
            return {};
        };
    };
    registerCommand("touch-down", touch(EventTouch::Phase::Began));
    registerCommand("touch-move", touch(EventTouch::Phase::Moved));
    registerCommand("touch-up", touch(EventTouch::Phase::Ended));
    registerCommand("key", [this](const std::vector<std::string>& a, const std::string&) -> std::string {
        KeyPress press;
        if (a.size() != 1 || !parseKeyName(a[0], press))
            return "key needs a key name (back, escape, space, ctrl+z, f11, ...)";
        // The name has already passed parseKeyName here, also for back. With no backKey_ set, back
        // goes to the view like the other keys.
        if (a[0] == "back" && backKey_) {
            backKey_();
        } else if (auto* v = Director::getInstance()->getGLView()) {
            v->pressKey(press);
        }
        return {};
    });
    registerCommand("screenshot", [](const std::vector<std::string>& a, const std::string&) -> std::string {
        if (a.size() != 1) return "screenshot needs a file name";
        Size win = Director::getInstance()->getWinSize();
        bool ok = saveSceneScreenshot(a[0], static_cast<int>(win.width), static_cast<int>(win.height));
        return ok ? std::string() : "cannot write " + a[0];
    });
    registerCommand("dump", [this](const std::vector<std::string>& a, const std::string&) -> std::string {
        if (a.size() != 1) return "dump needs a file name or -";
        // An indent of -1 makes the JSON a single line, so someone reading the stream gets the
        // whole dump with one line read; files are indented by 2.
        std::string text = dump().dump(a[0] == "-" ? -1 : 2);
        if (a[0] == "-") {
            (dumpOut_ ? *dumpOut_ : std::cout) << text << "\n";
            return {};
        }
        std::ofstream out(a[0]);
        if (!out) return "cannot write " + a[0];
        out << text << "\n";
        return out ? std::string() : "cannot write " + a[0];
    });
    // help: the driver's own list of its commands and dump sections (the game's included), so
    // the documentation can be checked against it.
    registerCommand("help", [this](const std::vector<std::string>& a, const std::string&) -> std::string {
        if (!a.empty()) return "help takes no arguments";
        std::ostream& out = dumpOut_ ? *dumpOut_ : std::cout;
        out << "commands:";
        for (const auto& [name, cmd] : commands_) out << ' ' << name;
        // scene is spelled out because dump() adds it itself; it is not an entry of sections_.
        out << "\ndump sections: scene";
        for (const auto& [name, fn] : sections_) out << ' ' << name;
        out << "\n";
        return {};
    });
    registerCommand("expect-visible",
                    [](const std::vector<std::string>&, const std::string& rest) -> std::string {
                        std::string name = trim(rest);
                        return findVisible(name) ? std::string() : "expected a visible node named " + name;
                    });
    // Also passes when no node of that name exists at all, not just when one is hidden.
    registerCommand("expect-hidden",
                    [](const std::vector<std::string>&, const std::string& rest) -> std::string {
                        std::string name = trim(rest);
                        return findVisible(name) ? "expected no visible node named " + name : std::string();
                    });
    registerCommand("expect-text",
                    [](const std::vector<std::string>& a, const std::string& rest) -> std::string {
                        std::string r = trim(rest);
                        // The name ends at the first blank, so here it cannot contain spaces. For
                        // title "Level 1" the name is title and the wanted text is Level 1; the
                        // quotes make it possible to expect an empty text or one with blanks at
                        // its ends.
                        size_t sp = r.find_first_of(" \t");
                        if (sp == std::string::npos) return "expect-text needs a name and a text";
                        std::string name = r.substr(0, sp);
                        std::string want = unquote(trim(r.substr(sp)));
                        Node* n = findVisible(name);
                        if (!n) return "no visible node named " + name;
                        std::string got = n->getDescriptionText();
                        if (got != want)
                            return "text of " + name + " is \"" + got + "\", expected \"" + want + "\"";
                        return {};
                    });
}

// A name registered again replaces the earlier command, built-in ones included.
void ScriptDriver::registerCommand(const std::string& name, Command cmd) {
    commands_[name] = std::move(cmd);
}

// A known name keeps its place in the list and only gets the new function; new names are appended,
// so help lists sections in the order of their first registration.
void ScriptDriver::registerDumpSection(const std::string& name, std::function<nlohmann::json()> section) {
    for (auto& s : sections_) {
        if (s.first == name) {
            s.second = std::move(section);
            return;
        }
    }
    sections_.emplace_back(name, std::move(section));
}

std::string ScriptDriver::runLine(const std::string& raw) {
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') return {};
    size_t sp = line.find_first_of(" \t");
    std::string name = line.substr(0, sp);
    // Only the one blank after the name is dropped. Further blanks stay in rest, which is why
    // commands using it trim it themselves.
    std::string rest = sp == std::string::npos ? std::string() : line.substr(sp + 1);
    auto it = commands_.find(name);
    if (it == commands_.end()) return "unknown command '" + name + "'";
    return it->second(splitWords(rest), rest);
}

int ScriptDriver::runFile(const std::string& path) {
    std::error_code ec;
    // Some platforms let a folder be opened as a stream that yields no lines, which would look
    // like a script that passed. With ec the check does not throw, and a missing path falls
    // through to the open below.
    if (std::filesystem::is_directory(path, ec)) {
        std::cerr << "cannot read script " << path << ": it is a folder, not a file\n";
        return 1;
    }
    std::ifstream in(path);
    if (!in) {
        std::cerr << "cannot read script " << path << "\n";
        return 1;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in an error matches the one in an
        // editor.
        ++number;
        std::string err = runLine(line);
        if (!err.empty()) {
            std::cerr << path << ":" << number << ": " << err << "\n";
            return 1;
        }
        // A command that ends the game ends the script as a success; the remaining lines are not
        // run.
        if (Director::getInstance()->isEnding()) break;
    }
    return 0;
}

int ScriptDriver::runInteractive(std::istream& in, std::ostream& out) {
    dumpOut_ = &out;
    std::string line;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        // Skipped lines get no reply, so a caller must not wait for one after a blank or comment
        // line.
        if (t.empty() || t[0] == '#') continue;
        std::string err = runLine(t);
        // endl flushes, so a program waiting at the other end of a pipe gets the reply at once.
        out << (err.empty() ? "ok" : "error: " + err) << std::endl;
        if (Director::getInstance()->isEnding()) break;
    }
    // The stream belongs to the caller and may be gone after the return, so the pointer must not
    // be kept.
    dumpOut_ = nullptr;
    return 0;
}

void ScriptDriver::advanceFrames(int frames) {
    auto* d = Director::getInstance();
    // The virtual clock runs as fast as the frames can be made, but while an HTTP exchange is on
    // its way a frame lasts its 1/60 s of wall clock: a reply takes the same part of the game's
    // time as it would in a window, instead of arriving after every wait has run out.
    constexpr auto kFrame = std::chrono::microseconds(16667);
    auto frameEnd = std::chrono::steady_clock::now() + kFrame;
    for (int i = 0; i < frames && !d->isEnding(); ++i) {
        d->mainLoop(1.0f / 60);
        if (HttpClient::getInstance()->outstanding() > 0) {
            std::this_thread::sleep_until(frameEnd);
            // A frame that overran is not made up for by a burst: 50 ms past its deadline, the
            // next deadline becomes now instead of a moment about 33 ms ago.
            frameEnd = std::max(frameEnd + kFrame, std::chrono::steady_clock::now());
        } else {
            // Restarted after each frame without an exchange, so time saved by fast frames does
            // not pile up into a long sleep once a request starts.
            frameEnd = std::chrono::steady_clock::now() + kFrame;
        }
    }
}

// Deadlines are spaced from the start and never reset, unlike in advanceFrames: after a slow frame
// the following ones skip their sleep until the schedule is met again, which keeps the total close
// to the asked seconds.
void ScriptDriver::advanceSecondsInRealTime(double seconds) {
    auto* d = Director::getInstance();
    constexpr auto kFrame = std::chrono::microseconds(16667);
    auto frameEnd = std::chrono::steady_clock::now();
    const int frames = static_cast<int>(std::lround(seconds * 60.0));
    for (int i = 0; i < frames && !d->isEnding(); ++i) {
        frameEnd += kFrame;
        d->mainLoop(1.0f / 60);
        std::this_thread::sleep_until(frameEnd);
    }
}

void ScriptDriver::advanceSeconds(double seconds) {
    // Rounds to the nearest frame: 0.5 s gives 30 frames, 0.01 s gives 1, and 0.005 s (0.3 of a
    // frame) gives none.
    advanceFrames(static_cast<int>(std::lround(seconds * 60.0)));
}

// Writes the node and, recursively, its whole subtree. Hidden nodes are included with visible set
// to false, so a dump can show names that findVisible does not find. Tag -1, empty texts, empty
// pictures and empty child lists are left out.
nlohmann::json ScriptDriver::dumpNode(const Node* n) {
    nlohmann::json j;
    j["name"] = n->getName();
    j["type"] = n->getTypeName();
    j["visible"] = n->isVisible();
    j["position"] = {round3(n->getPositionX()), round3(n->getPositionY())};
    j["scale"] = {round3(n->getScaleX()), round3(n->getScaleY())};
    j["rotation"] = round3(n->getRotation());
    j["opacity"] = n->getOpacity();
    j["z"] = n->getLocalZOrder();
    if (n->getTag() != -1) j["tag"] = n->getTag();
    std::string text = n->getDescriptionText();
    if (!text.empty()) j["text"] = text;
    std::string pic = n->getDescriptionPicture();
    if (!pic.empty()) j["picture"] = pic;
    nlohmann::json kids = nlohmann::json::array();
    for (const Node* c : n->getChildren()) kids.push_back(dumpNode(c));
    if (!kids.empty()) j["children"] = kids;
    return j;
}

nlohmann::json ScriptDriver::dump() const {
    nlohmann::json j;
    auto* d = Director::getInstance();
    j["time"] = d->getTotalTime();
    j["frames"] = d->getTotalFrames();
    if (Scene* s = d->getRunningScene()) j["scene"] = dumpNode(s);
    // Sections are written last, so one named time, frames or scene would replace the built-in
    // value.
    for (const auto& [name, fn] : sections_) j[name] = fn();
    return j;
}

Node* ScriptDriver::findVisible(const std::string& name) {
    Scene* s = Director::getInstance()->getRunningScene();
    return s ? findVisibleIn(s, name) : nullptr;
}

// Both phases are sent within one call, with no frame between them. The running scene is asked for
// anew for the second, so if the first changes it, the release goes to the new scene.
void ScriptDriver::tapAt(float x, float y) {
    auto* d = Director::getInstance();
    d->getEventDispatcher()->dispatchTouch(d->getRunningScene(), EventTouch::Phase::Began, 0, Vec2(x, y));
    d->getEventDispatcher()->dispatchTouch(d->getRunningScene(), EventTouch::Phase::Ended, 0, Vec2(x, y));
}

}  // namespace eng
