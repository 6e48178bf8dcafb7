/*
 * Checks an address, starts the configured program with it as a child process and follows that
 * child for a limited time without blocking a frame. A failure to start is reported inside open,
 * while a bad exit is reported later from a scheduled poll; both go through noHandler. The program
 * name and the callback are process-wide, so they should be set before the first open that depends
 * on them.
 */
#include "platform/DesktopOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "base/Log.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"

// posix_spawnp takes the environment as an argument; passing this one gives the child the same
// variables as the game.
extern char** environ;

namespace platform {

namespace {
constexpr const char* kTag = "opener";
constexpr float kPollSeconds = 0.1f;

// A static inside a function is built on first use, so setting it does not depend on the
// initialisation order of other source files.
std::string& program() {
    static std::string name;
    return name;
}
std::function<void(const std::string&)>& handler() {
    static std::function<void(const std::string&)> h;
    return h;
}

// Only the characters of s are lowered, so the prefix must be given in lower case. "MailTo:" then
// matches "mailto:".
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// The child's end, polled on the frame clock so that the game never waits for it.
struct Watch {
    pid_t pid;
    std::string address;
    float left = DesktopOpener::kWatchSeconds;
    std::string key;
};
int nextWatch = 0;
}  // namespace

bool DesktopOpener::isOpenableAddress(std::string_view address) {
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would otherwise
    // be negative and be refused as control characters.
    for (char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;  // spaces, controls
    std::string_view rest;
    bool mail = false;
    if (startsWithNoCase(address, "mailto:")) {
        rest = address.substr(7);
        mail = true;
    } else if (startsWithNoCase(address, "https://")) {
        rest = address.substr(8);
    } else if (startsWithNoCase(address, "http://")) {
        rest = address.substr(7);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '-' || rest.front() == '/') return false;
    if (mail) {
        // There must be text on both sides of the first '@'. For "a@b" at is 1 and 2 < 3 passes;
        // "@b" fails with at 0, and "a@" fails because 2 < 2 is false.
        const size_t at = rest.find('@');
        return at != std::string_view::npos && at > 0 && at + 1 < rest.size();
    }
    return true;
}

void DesktopOpener::setNoHandler(std::function<void(const std::string&)> h) {
    handler() = std::move(h);
}

void DesktopOpener::setProgram(std::string p) {
    program() = std::move(p);
}

void DesktopOpener::noHandler(const std::string& address) {
    ENG_LOGW(kTag, "no program opened %s", address.c_str());
    if (handler()) handler()(address);
}

OpenResult DesktopOpener::open(const std::string& address) {
    // Checked before the program name, so a bad address yields Refused even in a run where nothing
    // is opened.
    if (!isOpenableAddress(address)) {
        ENG_LOGW(kTag, "refused to open \"%s\": only mailto: and http(s) addresses are opened",
                 address.c_str());
        return OpenResult::Refused;
    }
    if (program().empty()) {
        ENG_LOGI(kTag, "%s is not opened: no desktop program is set in this run", address.c_str());
        return OpenResult::Off;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The handler's own chatter stays out of the game's output.
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // argv needs writable char pointers, so it points into these local copies, which must live
    // until the spawn call returns.
    std::string prog = program();
    std::string arg = address;
    std::vector<char*> argv = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // The error number is the return value, not errno, which is why rc goes to strerror below.
    const int rc = posix_spawnp(&pid, prog.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) {
        ENG_LOGW(kTag, "%s cannot be started: %s", prog.c_str(), std::strerror(rc));
        noHandler(address);
        return OpenResult::NoHandler;
    }
    ENG_LOGI(kTag, "%s %s started (pid %d)", prog.c_str(), address.c_str(), static_cast<int>(pid));
    // The counter gives each opening its own key, so several children can be watched side by side.
    auto watch = std::make_shared<Watch>(
        Watch{pid, address, kWatchSeconds, "desktop_opener_" + std::to_string(nextWatch++)});
    auto* scheduler = eng::Director::getInstance()->getScheduler();
    // The captured pointer keeps the Watch alive while the job exists, and its raw address serves
    // as the job's target.
    scheduler->schedule(
        [held = watch](float dt) {
            // A copy: unscheduling below may destroy this callback while it runs.
            const std::shared_ptr<Watch> watch = held;
            int status = 0;
            // WNOHANG makes this return at once: 0 while the child runs, its pid once it has
            // ended, -1 on an error.
            const pid_t done = waitpid(watch->pid, &status, WNOHANG);
            // Frame time is counted down from 10 seconds at a poll interval of 0.1, so a child
            // that keeps running is polled about a hundred times.
            watch->left -= dt;
            auto stop = [&] {
                eng::Director::getInstance()->getScheduler()->unschedule(watch->key, watch.get());
            };
            if (done == watch->pid) {
                // Death by a signal is not a normal exit, so it counts as a failure just like a
                // nonzero exit code.
                const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
                if (ok)
                    ENG_LOGI(kTag, "%s opened", watch->address.c_str());
                else
                    noHandler(watch->address);
                stop();
            } else if (done < 0 || watch->left <= 0) {
                // Still running after the watch time: a handler is showing it.
                stop();
            }
        },
        watch.get(), kPollSeconds, eng::REPEAT_FOREVER, 0.f, false, watch->key);
    return OpenResult::Started;
}

}  // namespace platform
