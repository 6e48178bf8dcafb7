#pragma once
// Drives the running game from a script, on the virtual clock, with no window.
//
// Lines (blank lines and lines starting with '#' are skipped):
//   wait SECONDS            advance the clock in 1/60 s frames (0 to 3600 seconds)
//   tap NAME                touch down and up at the centre of the first visible node so named
//   touch-down X Y | touch-move X Y | touch-up X Y    (design coordinates)
//   key back                the platform back key; key NAME (escape, space, ctrl+z, f11, ...)
//                           presses that key as the desktop keyboard would
//   screenshot FILE.png     the running scene drawn by the software renderer
//   dump FILE.json | dump - the node tree (and every registered section) as JSON
//   expect-visible NAME | expect-hidden NAME | expect-text NAME TEXT
//   help                    the names of every command and dump section, the game's included
// Commands can be added by the game (registerCommand) and so can dump sections.
#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace eng {

class Node;

class ScriptDriver {
public:
    // Returns "" on success or an error message. args are the words after the command name;
    // rest is the raw text after the command name.
    using Command = std::function<std::string(const std::vector<std::string>& args, const std::string& rest)>;

    ScriptDriver();
    void registerCommand(const std::string& name, Command cmd);
    void registerDumpSection(const std::string& name, std::function<nlohmann::json()> section);
    void setBackKeyHandler(std::function<void()> handler) { backKey_ = std::move(handler); }

    // Runs one line; "" on success, else the error.
    std::string runLine(const std::string& line);
    // Runs a whole file; 0 when it ends, 1 at the first failed line (message on stderr).
    int runFile(const std::string& path);
    // Runs lines as they arrive; after each command writes "ok" or "error: ..." to out.
    int runInteractive(std::istream& in, std::ostream& out);

    // Advances the game by a number of frames of 1/60 s.
    static void advanceFrames(int frames);
    static void advanceSeconds(double seconds);
    // The same frames, each lasting its 1/60 s of wall clock (for answers from other threads or
    // processes that the virtual clock would otherwise outrun).
    static void advanceSecondsInRealTime(double seconds);
    // The whole dump: {"scene": tree, <section>: ...}.
    nlohmann::json dump() const;
    static nlohmann::json dumpNode(const Node* node);
    // The first visible node with that name, depth-first in the running scene.
    static Node* findVisible(const std::string& name);
    static void tapAt(float x, float y);

private:
    std::map<std::string, Command> commands_;
    std::vector<std::pair<std::string, std::function<nlohmann::json()>>> sections_;
    std::function<void()> backKey_;
    std::ostream* dumpOut_ = nullptr;
};

}  // namespace eng
