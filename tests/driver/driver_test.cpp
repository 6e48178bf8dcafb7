// Runs the real game binary headless and drives it with scripts, as a player's test would.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameOptions.h"
#include "GameProcess.h"

namespace fs = std::filesystem;

namespace {
// Starts the game with the arguments, feeds `input` to its standard input, collects its output.
GameRun runGame(const std::vector<std::string>& args, const std::string& input = "") {
    // GOLF_BINARY is a macro set outside this source and holds the path of the game to run. The
    // tests read three things from the returned GameRun: `exitCode`, `out` and `err`.
    return runProcess(GOLF_BINARY, args, input);
}

// Gives each test a folder of its own under the system's temporary folder, named after the process
// id and the test, so test processes running side by side do not share a store. Scripts, layouts
// and the game's data folder live below it.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("golf-driver-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by a killed run could carry the same name. Its
        // old store would change what the game shows at start.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Writes a file below the test's folder and returns its full path, ready to be an argument.
    // `name` may hold subfolders, as "res/Csb/Land/Phone/StartLayer.csb" does; they are created
    // first. An existing file is replaced, which the tests that write the same name twice rely on.
    std::string write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
        return p.string();
    }
    // The arguments shared by most runs here. The seed is fixed so that deals repeat. The data
    // folder is the same for each call within one test, so a second run finds the store that the
    // first one left.
    std::vector<std::string> base() {
        return {"--headless", "--data-dir", (dir / "data").string(), "--seed", "7"};
    }
    fs::path dir;
};
}  // namespace

// The script checks the button before and after the tap, so a tap that reached nothing would fail
// at `expect-hidden`. The test itself then looks only at the exit code and the picture.
TEST_F(DriverTest, ScriptTapsAButtonThroughTheRealDispatchAndTakesAScreenshot) {
    std::string shot = (dir / "shot.png").string();
    std::string script = write("play.txt",
                               "# the first scene\n"
                               "wait 0.5\n"
                               "wait-hidden wait_blocker\n"
                               "expect-visible Button_play_0\n"
                               "expect-text Text_build \"Build 1.12.3122\"\n"
                               "tap Button_play_0\n"
                               "wait 0.1\n"
                               "expect-hidden Button_play_0\n"
                               "expect-visible Button_item_center\n"
                               "screenshot " +
                                   shot + "\n");
    auto args = base();
    args.insert(args.end(), {"--script", script});
    GameRun r = runGame(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Decoding the file proves that it is a complete image, which a mere check for its existence
    // would not. The size expected is that of the full 1280 by 720 screen, headless or not.
    SDL_Surface* s = IMG_Load(shot.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 1280);
    EXPECT_EQ(s->h, 720);
    SDL_FreeSurface(s);
}

// A button waiting above the screen (End Hole before the heap is empty) cannot be tapped by a
// player, so a script cannot tap it either.
TEST_F(DriverTest, TapRefusesANodeOffTheScreen) {
    auto args = base();
    args.insert(args.end(),
                {"--level", "104", "--script",
                 write("off.txt", "wait 2\nexpect-visible Button_end_hole\ntap Button_end_hole\n")});
    GameRun r = runGame(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("off.txt:3: Button_end_hole is off the screen at its centre"), std::string::npos)
        << r.err;
}

TEST_F(DriverTest, FirstFailedLineEndsTheRunWithItsNumber) {
    struct Case {
        const char* script;
        const char* message;
    };
    // "soon" is no number at all, while 1e9 is read as a number and refused for its range, hence
    // two different messages. The `expect-text` case shows that the expected text may hold spaces
    // and that the message quotes the text actually found.
    const Case cases[] = {
        {"wait 0.1\n\nexpect-hidden Button_play_0\n",
         "fail.txt:3: expected no visible node named Button_play_0"},
        {"tap Nowhere\n", "fail.txt:1: no visible node named Nowhere"},
        {"# fine\nwait soon\n", "fail.txt:2: wait needs a number of seconds"},
        {"wait 1e9\n", "fail.txt:1: wait needs a number of seconds from 0 to 3600"},
        {"expect-text Text_title Putting Green\n", "fail.txt:1: text of Text_title is \"Golf Solitaire\""},
        {"jump\n", "fail.txt:1: unknown command 'jump'"},
    };
    // Each case overwrites the same fail.txt and starts a new game on the same data folder.
    for (const auto& c : cases) {
        auto args = base();
        args.insert(args.end(), {"--script", write("fail.txt", c.script)});
        GameRun r = runGame(args);
        // The message is looked for anywhere in the error output, since the log may write there
        // too.
        EXPECT_EQ(r.exitCode, 1) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// With `--script -` the commands come from standard input and a failed one does not end the run:
// the third command here fails, the two after it are still answered, and the exit code stays 0.
TEST_F(DriverTest, InteractiveModeAnswersEveryCommandAndDumpsOneLineOfJson) {
    auto args = base();
    args.insert(args.end(), {"--script", "-"});
    GameRun r = runGame(args, "wait 0.2\ndump -\nexpect-visible Nowhere\ntap Button_play_0\nkey back\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines;
    std::string line;
    for (char ch : r.out) {
        if (ch == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += ch;
        }
    }
    // Five commands give six lines, because `dump -` prints its JSON line and then its own "ok".
    ASSERT_EQ(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[0], "ok");
    // The last argument turns exceptions off: bad JSON gives a discarded value, which the next
    // line reports as a plain test failure.
    auto dump = nlohmann::json::parse(lines[1], nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_EQ(dump["scene"]["type"], "Scene");
    EXPECT_EQ(dump["frames"], 13);  // the first frame, then 12 of 1/60 s
    EXPECT_TRUE(dump["analytics"].is_array());
    EXPECT_EQ(lines[2], "ok");
    // rfind with position 0 can match only at the start of the line, so this is a test for a
    // prefix.
    EXPECT_EQ(lines[3].rfind("error: expected a visible node named Nowhere", 0), 0u);
    EXPECT_EQ(lines[4], "ok");
    EXPECT_EQ(lines[5], "ok");
}

// The test's own start layout has another title and no play button. Finding "Test Course" and no
// Button_play_0 therefore shows that the given folder won over the game's own layout.
TEST_F(DriverTest, ResourcesFolderComesFirstAndBrokenLayoutsDoNotStopTheGame) {
    std::string res = (dir / "res").string();
    // The unknown type "Teapot" must cost no more than its own node: the title beside it still has
    // to appear.
    write("res/Csb/Land/Phone/StartLayer.csb",
          R"({"root": {"type": "Node", "children": [
                {"type": "Text", "name": "Text_title", "text": "Test Course", "position": [640, 360]},
                {"type": "Teapot", "name": "Odd"}]}})");
    auto args = base();
    args.insert(args.end(),
                {"--resources", res, "--script",
                 write("own.txt", "expect-text Text_title Test Course\nexpect-hidden Button_play_0\n")});
    GameRun r = runGame(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Teapot"), std::string::npos) << r.err;  // named in the log

    // The same path now holds text that is no JSON. The run must still end with 0, and the missing
    // play button shows that the game does not fall back to its own start layout when the folder's
    // file is broken.
    write("res/Csb/Land/Phone/StartLayer.csb", "{ not json");
    args = base();
    args.insert(args.end(), {"--resources", res, "--script",
                             write("broken.txt", "wait 0.1\nexpect-hidden Button_play_0\n")});
    r = runGame(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("StartLayer.csb"), std::string::npos) << r.err;
}

// The three cases are a value that is no number, an unknown option, and a script given without
// `--headless`. Exit code 2 stands for wrong usage, apart from 1 for a failed script and 3 for a
// data folder that cannot be used.
TEST_F(DriverTest, BadOptionsAreRefusedWithUsage) {
    // The first element names its type because a range of nested braces has none to deduce from;
    // the other two are then converted to it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--seed", "x"}, {"--frobnicate"}, {"--script", "a.txt"}}) {
        GameRun r = runGame(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("usage: golf"), std::string::npos) << r.err;
    }
}

// --help and --version answer before anything starts: no data folder, no store, no log.
TEST_F(DriverTest, InformationalOptionsAnswerWithoutStartingTheGame) {
    // The fixture creates `dir` but not this subfolder, so its absence at the end of the test
    // shows that neither run opened a store there.
    const fs::path data = dir / "data";
    GameRun v = runGame({"--data-dir", data.string(), "--version", "--headless"});
    EXPECT_EQ(v.exitCode, 0);
    // The whole output is compared, so a single log line on standard output would fail the test.
    EXPECT_EQ(v.out, gameVersionLine());
    GameRun h = runGame({"-h", "--data-dir", data.string()});
    EXPECT_EQ(h.exitCode, 0);
    EXPECT_EQ(h.out, gameHelp());
    EXPECT_FALSE(fs::exists(data)) << "the store or the log was opened";
}

// The option table drives the parser: every listed option parses with its example value, and
// nothing else is an option.
TEST(GameOptionsTable, EveryListedOptionParsesAndNothingElse) {
    for (const auto& o : kGameOptions) {
        // An option without a short form has a null alias, which is skipped below.
        for (const char* spelling : {o.name, o.alias}) {
            if (!spelling) continue;
            std::vector<std::string> words = {"golf", spelling};
            if (o.value) words.emplace_back(o.example);
            // A script is accepted only together with `--headless`, so that goes in front of it.
            // The words become: golf, --headless, --script, example value.
            if (std::string(o.name) == "--script") words.insert(words.begin() + 1, "--headless");
            // The pointers are taken once `words` is complete. Adding a word later could move the
            // strings and leave these pointers dangling.
            std::vector<char*> argv;
            for (auto& w : words) argv.push_back(w.data());
            GameOptions opt;
            std::string error;
            EXPECT_TRUE(parseGameOptions(static_cast<int>(argv.size()), argv.data(), opt, error))
                << spelling << ": " << error;
        }
    }
    // These pin down the spelling: case matters, `--version` has no `-v`, a value is a word of its
    // own and not joined with '=', and a bare word is no option. `bad` is a copy because argv
    // needs writable characters.
    for (std::string bad : {"--Help", "-v", "--seed=7", "headless"}) {
        char* argv[] = {const_cast<char*>("golf"), bad.data()};
        GameOptions opt;
        std::string error;
        EXPECT_FALSE(parseGameOptions(2, argv, opt, error)) << bad;
        EXPECT_EQ(error, "unknown option " + bad);
    }
}

namespace {
// The rows of the first table after the line that starts with `heading` in the README: each row's
// cells, in order.
std::vector<std::vector<std::string>> readmeTable(const std::string& heading) {
    std::ifstream in(std::string(GOLF_SOURCE_DIR) + "/README.md");
    std::string line;
    bool seen = false;
    std::vector<std::vector<std::string>> rows;
    while (std::getline(in, line)) {
        // Lines up to and including the heading are passed over. After it, text before the table
        // is skipped too, and the first line without a leading '|' once rows were found ends the
        // table.
        if (!seen) {
            seen = line.rfind(heading, 0) == 0;
            continue;
        }
        if (line.rfind("|", 0) != 0) {
            if (!rows.empty()) break;
            continue;
        }
        std::vector<std::string> cells;
        std::string cell;
        // Starts behind the leading '|'. A cell is stored when its closing '|' comes, so text
        // after the last one is dropped. An escaped \| stays in the cell as a plain '|': from
        // "|a\|b|c|" come the cells "a|b" and "c".
        for (size_t i = 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
                cell += '|';
                ++i;
            } else if (line[i] == '|') {
                cells.push_back(cell);
                cell.clear();
            } else {
                cell += line[i];
            }
        }
        // Drops the dashed line under the header. The header row itself stays in the result; it
        // adds nothing to the comparisons as long as it holds no backticks.
        if (cells.size() >= 2 && cells[0].find("---") == std::string::npos) rows.push_back(cells);
    }
    return rows;
}
// The texts between backticks.
std::vector<std::string> spans(const std::string& text) {
    std::vector<std::string> out;
    // After a pair is stored, `a` moves to its closing backtick, so the next search starts behind
    // it and the text between two spans is not taken for one. "`x` or `y`" gives x and y. A
    // backtick without a partner ends the search.
    for (size_t a = text.find('`'); a != std::string::npos; a = text.find('`', a + 1)) {
        const size_t b = text.find('`', a + 1);
        if (b == std::string::npos) break;
        out.push_back(text.substr(a + 1, b - a - 1));
        a = b;
    }
    return out;
}
// Collects the words between the first `label` and the end of its line: "commands: tap wait" with
// the label "commands:" gives tap and wait. A label that is not found gives an empty set.
std::set<std::string> wordsAfter(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    std::set<std::string> out;
    if (at == std::string::npos) return out;
    // If no line end follows, find returns npos and the length stays far beyond the text, so
    // substr takes the rest of it.
    std::istringstream words(text.substr(at + label.size(), text.find('\n', at) - at - label.size()));
    for (std::string w; words >> w;) out.insert(w);
    return out;
}
}  // namespace

// The README's tables say what the driver and the options are: the driver's own `help` and the
// option table must list the same names, and the dump row every section the driver dumps.
TEST_F(DriverTest, ReadmeTablesListWhatTheDriverAndTheOptionsAre) {
    std::vector<std::string> args = base();
    args.insert(args.end(), {"--script", "-"});
    // The second command is wrong on purpose: its error message lists the known answers. In
    // interactive mode such an error leaves the exit code at 0.
    GameRun r = runGame(args, "help\nplatform-answer ? ?\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::set<std::string> commands = wordsAfter(r.out, "commands:");
    const std::set<std::string> sections = wordsAfter(r.out, "dump sections:");
    // Makes sure that the help output was really read, so that a changed label shows up here and
    // not as a puzzling difference further down.
    ASSERT_TRUE(commands.count("wait") && commands.count("tap-card") && commands.count("help")) << r.out;

    std::set<std::string> documented;
    std::string dumpRow, platformRow;
    for (const auto& row : readmeTable("A script is one command a line")) {
        // Only the first word of a span is the command; its arguments are left out. A span without
        // a space is taken whole.
        for (const auto& span : spans(row[0])) documented.insert(span.substr(0, span.find(' ')));
        if (row[0].find("`dump ") != std::string::npos) dumpRow = row[1];
        if (row[0].find("`platform-answer ") != std::string::npos) platformRow = row[1];
    }
    // Comparing the sets checks both directions: a command the README lacks and one that the
    // driver no longer has.
    EXPECT_EQ(documented, commands) << "the README's driver table and `help` differ";
    // platform-answer names every answer it knows when asked for an unknown one.
    const size_t known = r.out.find("(answers: ");
    ASSERT_NE(known, std::string::npos) << r.out;
    // 10 is the length of "(answers: ", so the words between it and the closing bracket are read.
    std::istringstream answers(r.out.substr(known + 10, r.out.find(')', known) - known - 10));
    for (std::string what; answers >> what;)
        EXPECT_NE(platformRow.find("`" + what + "`"), std::string::npos)
            << "the README's platform-answer row lacks " << what;
    for (const auto& section : sections) {
        if (section == "scene") continue;
        EXPECT_NE(dumpRow.find("`" + section + "`"), std::string::npos)
            << "the README's dump row lacks the section " << section;
    }

    std::set<std::string> listedOptions, options;
    for (const auto& row : readmeTable("Options:"))
        for (const auto& span : spans(row[0])) {
            std::istringstream words(span);
            for (std::string w; words >> w;) {
                // Optional parts are written in square brackets in the README; without them
                // "[--name" would not be recognised as an option.
                w.erase(std::remove_if(w.begin(), w.end(), [](char c) { return c == '[' || c == ']'; }),
                        w.end());
                // Short forms such as -h are left out here, and aliases are left out of `options`
                // below, so the two sets hold long names alone.
                if (w.rfind("--", 0) == 0) listedOptions.insert(w);
            }
        }
    for (const auto& o : kGameOptions) options.insert(o.name);
    EXPECT_EQ(listedOptions, options) << "the README's options table and the option table differ";
}

// The purchase answer is set to fail before the board opens, as the tap on Button_yes uses it. The
// calls are then compared as a whole list, so their order and any additional call matter.
TEST_F(DriverTest, ScriptOpensMessageBoardsAndDumpsThePlatformCalls) {
    std::string dump = (dir / "dump.json").string();
    std::string script = write("boards.txt",
                               "wait 0.2\n"
                               "platform-answer purchase fail\n"
                               "tip-board 8\n"
                               "expect-visible Button_no_gray\n"
                               "expect-hidden Button_no\n"
                               "tap Button_yes\n"
                               "wait 0.5\n"
                               "tip-board 7\n"
                               "expect-text Text_1 Exit Game?\n"
                               "tap Button_yes\n"
                               "wait 0.1\n"
                               "expect-hidden Button_yes\n"
                               "dump " +
                                   dump + "\n");
    auto args = base();
    args.insert(args.end(), {"--script", script});
    GameRun r = runGame(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(std::ifstream(dump));
    EXPECT_EQ(
        j["platform"]["calls"],
        nlohmann::json({"UMeng.getUMengOnlineConfig(in_app_opts)", "UMeng.onEvent(Buy_Retry, )",
                        "AppActivity.buyProduct()", "UMeng.failLevel(level_0)", "UMeng.onEvent(Game_end)"}));
    // A braced list of two strings becomes a JSON array here, not a key with its value, since its
    // elements are not pairs themselves.
    EXPECT_EQ(j["platform"]["umengEvents"], nlohmann::json({"Buy_Retry=", "Game_end"}));
    EXPECT_NE(r.err.find("platform report buyFail()"), std::string::npos);  // the failure answered the retry
}

// Compares the hole before and after one draw, with no fixed card values, so the test does not
// depend on what the seed deals.
TEST_F(DriverTest, HoleDumpFollowsAHeapDraw) {
    auto args = base();
    args.insert(args.end(), {"--course", "4", "--script", "-"});
    GameRun r = runGame(args, "wait 1.5\ndump -\ntap btn_heap_area\nwait 0.6\ndump -\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> dumps;
    size_t start = 0;
    while (start < r.out.size()) {
        size_t end = r.out.find('\n', start);
        std::string line = r.out.substr(start, end - start);
        // The output mixes "ok" answers with dumps; a dump is the line that starts with a brace.
        if (!line.empty() && line[0] == '{') dumps.push_back(nlohmann::json::parse(line));
        start = end == std::string::npos ? r.out.size() : end + 1;
    }
    ASSERT_EQ(dumps.size(), 2u) << r.out;
    const auto& before = dumps[0]["hole"];
    const auto& after = dumps[1]["hole"];
    ASSERT_TRUE(before.is_object());
    EXPECT_TRUE(before["canTouch"].get<bool>());
    EXPECT_EQ(before["undoSteps"], 0);
    EXPECT_EQ(after["lastAction"], 1);
    EXPECT_EQ(after["undoSteps"], 1);
    EXPECT_EQ(after["shootCount"], 0);
    EXPECT_EQ(after["shootStage"], 1);
    EXPECT_EQ(after["heap"].size() + 1, before["heap"].size());
    EXPECT_EQ(after["texts"]["card_num"], std::to_string(after["heap"].size()));
    // The heap is listed from bottom to top: its last card is the one drawn and becomes the open
    // card.
    EXPECT_EQ(after["openCard"]["code"], before["heap"].back());
}

// A second copy on the same data folder says so and exits before touching the store; the first
// plays on. A store held by another program at start is refused after the wait, never played in
// memory.
TEST_F(DriverTest, OneGamePerDataFolder) {
    // `runGame` returns only when the game has ended, but here the first copy must stay alive
    // while the second starts. So it is forked by hand, with one pipe for its commands and one for
    // its answers.
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    const pid_t first = fork();
    if (first == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // The ends now stand as descriptors 0 and 1. If the child kept in[1], it would hold its
        // own input open and never see the end of it.
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        std::string bin = GOLF_BINARY;
        std::vector<std::string> args = base();
        args.insert(args.end(), {"--script", "-"});
        std::vector<char*> argv{bin.data()};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        // Reached only if execv fails. _exit leaves at once, without running the test program's
        // own exit steps a second time in the child.
        _exit(127);
    }
    // With the parent's copy of out[1] closed, a first game that dies makes the read below return
    // 0 and fail the test instead of blocking it.
    close(in[0]);
    close(out[1]);
    // The first copy answers a command once it is up (and holds the folder).
    ASSERT_GT(::write(in[1], "wait 0.1\n", 9), 0);
    char reply[8] = {};
    ASSERT_GT(::read(out[0], reply, 3), 0);
    EXPECT_EQ(std::string(reply, 2), "ok");

    // `base()` names the same data folder, so this copy must be refused, and its message must
    // carry the process id of the first.
    GameRun second = runGame(base());
    EXPECT_EQ(second.exitCode, 3);
    EXPECT_NE(
        second.err.find("is in use by another copy of the game (process " + std::to_string(first) + ")"),
        std::string::npos)
        << second.err;

    ASSERT_GT(::write(in[1], "wait 0.1\n", 9), 0);  // the first one plays on
    ASSERT_GT(::read(out[0], reply, 3), 0);
    EXPECT_EQ(std::string(reply, 2), "ok");
    // The end of its input ends the first game normally. This has to come before waitpid, which
    // would otherwise wait for a game that is still waiting for commands.
    close(in[1]);
    close(out[0]);
    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Closed (or killed): the folder is free again.
    EXPECT_EQ(runGame(base()).exitCode, 0);
}

// A missing folder is only reported and the game's own layouts serve, as the visible play button
// shows. An unreadable script ends the run instead.
TEST_F(DriverTest, AResourcesFolderThatDoesNotExistIsNamedAndTheGameStarts) {
    auto args = base();
    args.insert(args.end(), {"--resources", (dir / "nowhere").string(), "--script",
                             write("s.txt", "wait 0.1\nexpect-visible Button_play_0\n")});
    GameRun r = runGame(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("--resources " + (dir / "nowhere").string() + " is not a folder"), std::string::npos)
        << r.err;

    // A script that is a folder is refused with its name, not run as an empty script.
    fs::create_directories(dir / "folder.txt");
    args = base();
    args.insert(args.end(), {"--script", (dir / "folder.txt").string()});
    r = runGame(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot read script " + (dir / "folder.txt").string() + ": it is a folder"),
              std::string::npos)
        << r.err;
}

TEST_F(DriverTest, DesktopKeysPressTheButtonsAndKeepTheirRules) {
    // Space draws from the heap and Ctrl+Z undoes it, as their buttons do; with a board over the
    // table neither reaches the hole.
    auto args = base();
    args.insert(args.end(), {"--course", "4", "--script", "-"});
    // The four dumps are the hole at the start, after the draw, after the undo, and after both
    // keys were pressed with a board open. The waits let each move's animation end before the next
    // step.
    GameRun r = runGame(args,
                        "wait 1.5\ndump -\n"
                        "key space\nwait 0.6\ndump -\n"
                        "key ctrl+z\nwait 1\ndump -\n"
                        "tip-board 7\nwait 0.5\nkey space\nkey ctrl+z\nwait 0.6\ndump -\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> holes;
    size_t start = 0;
    while (start < r.out.size()) {
        size_t end = r.out.find('\n', start);
        std::string line = r.out.substr(start, end - start);
        if (!line.empty() && line[0] == '{') holes.push_back(nlohmann::json::parse(line)["hole"]);
        // An interactive run ends with 0 even after a failed command, so each answer is checked
        // for an error here.
        EXPECT_NE(line.rfind("error", 0), 0u) << line;
        start = end == std::string::npos ? r.out.size() : end + 1;
    }
    ASSERT_EQ(holes.size(), 4u) << r.err;
    EXPECT_EQ(holes[1]["heap"].size() + 1, holes[0]["heap"].size());
    EXPECT_EQ(holes[1]["undoSteps"], 1);
    // The undo must restore both the heap and the open card in full, not just their counts.
    EXPECT_EQ(holes[2]["heap"], holes[0]["heap"]);
    EXPECT_EQ(holes[2]["openCard"], holes[0]["openCard"]);
    EXPECT_EQ(holes[2]["undoSteps"], 0);
    EXPECT_EQ(holes[3]["heap"], holes[2]["heap"]);
    EXPECT_EQ(holes[3]["undoSteps"], 0);
}

// The first purchase fails, the retry from the tip board succeeds, and a second product follows.
// The answer set by `platform-answer` stays until it is changed, so the clubs succeed without
// another command.
TEST_F(DriverTest, AGuestBuysGoldAndGoldenClubsThroughThePlatformAnswersWithAFailedPurchaseRetried) {
    std::string dump = (dir / "shop.json").string();
    // Rows of the shop board are 71 points apart; the buy buttons stand at x 940.
    std::string script = write("shop.txt",
                               "wait-hidden wait_blocker\n"
                               "tap Button_play_0\n"
                               "wait 0.5\n"
                               "expect-text gold_num 10000\n"
                               "tap Button_shop\n"
                               "expect-visible ShopLayer\n"
                               "platform-answer purchase fail\n"
                               "touch-down 940 424\n"
                               "touch-up 940 424\n"
                               "wait 0.5\n"
                               "expect-visible TipBoard\n"
                               "platform-answer purchase succeed\n"
                               "tap Button_yes\n"
                               "wait 2.5\n"
                               "expect-text gold_num 15000\n"
                               "tap btn_golf_clubs\n"
                               "touch-down 940 282\n"
                               "touch-up 940 282\n"
                               "wait 1.5\n"
                               "tap Button_close\n"
                               "expect-hidden ShopLayer\n"
                               "dump " +
                                   dump + "\n");
    auto args = base();
    args.insert(args.end(), {"--script", script});
    GameRun r = runGame(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(std::ifstream(dump));
    // 10000 at the start plus one payment of 5000: the failed attempt added nothing, and the clubs
    // cost no gold.
    EXPECT_EQ(j["profile"]["gold"], 15000);
    EXPECT_EQ(j["profile"]["goldenClubs"], 10 + 12);  // a new player starts with 10
    const auto events = j["platform"]["umengEvents"];
    // Checks that each event was sent; other events may stand between them, and their order is not
    // tested.
    for (const char* e : {"Buy_Attempt=gold.5000", "Buy_Failed=gold.5000", "Buy_Retry=gold.5000",
                          "Buy_Suc=gold.5000", "Buy_Attempt=club.12", "Buy_Suc=club.12"})
        EXPECT_NE(std::find(events.begin(), events.end(), e), events.end()) << e;
}

// A data folder the game cannot use stops the start with one line, instead of a session whose
// progress would be lost.
TEST_F(DriverTest, AnUnusableDataFolderStopsTheStart) {
    // An ordinary file stands where the data folder should be, so no folder can be made at that
    // path.
    write("plain", "not a folder");
    GameRun r = runGame({"--headless", "--data-dir", (dir / "plain").string()});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("cannot start: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find((dir / "plain").string()), std::string::npos) << r.err;
}

// A bad card layout is named once by each reader that meets it, with a count, not once per card:
// a hole of 55 cards once wrote 110 lines.
TEST_F(DriverTest, ABadCardLayoutIsLoggedOnceWithACount) {
    // This layout is used by the cards of a hole, so one broken file is met many times over in a
    // single deal.
    write("res/Csb/Pub/Card/BaseCard.csb", "{\"broken");
    std::vector<std::string> args = base();
    for (const char* a : {"--level", "101", "--resources"}) args.emplace_back(a);
    args.push_back((dir / "res").string());
    const GameRun run = runGame(args, "wait 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The log file in the data folder is read here, not the error output.
    std::ifstream log(dir / "data" / "golf.log");
    int naming = 0, counts = 0;
    for (std::string line; std::getline(log, line);) {
        if (line.find("BaseCard.csb") == std::string::npos) continue;
        ++naming;
        // The comparison counts as 1 or 0. The limits below follow from two readers with at most
        // two lines each, the first report and its count, which makes 4.
        counts += line.find("(repeated ") != std::string::npos;
    }
    EXPECT_GE(naming, 1);
    EXPECT_LE(naming, 4) << "two readers, each a line and its count";
    EXPECT_GE(counts, 1);
}
