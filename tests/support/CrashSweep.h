#pragma once
// Kills a change at every file write of the store. The change runs in a child process again and
// again; the child ends (as a crash would, nothing flushed) just before its 1st, 2nd, 3rd ... write,
// truncation, sync or deletion of the store file or its journal, until one run completes. After
// every run the store is opened again as at a restart, and what it holds must be exactly the values
// from before the change or those after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/UserDefault.h"
#include "render/Texture.h"

struct CrashSweepResult {
    int crashPoints = 0;  // runs that ended at a write
    int foundBefore = 0;  // restarts that found the values from before the change
    int foundAfter = 0;   // ... and after it
    std::vector<std::string> faults;
};

namespace crash_sweep {
using Values = std::map<std::string, std::string>;

inline Values readAfterRestart(const std::string& path, std::vector<std::string>* faults, int run) {
    auto* store = eng::UserDefault::getInstance();
    if (!store->open(path))
        faults->push_back("run " + std::to_string(run) + ": the restart could not open the store");
    Values v = store->values();
    store->close();
    return v;
}

// The keys whose values differ, as "key: a -> b".
inline std::string difference(const Values& a, const Values& b) {
    std::string out;
    auto add = [&](const std::string& key) {
        auto x = a.find(key), y = b.find(key);
        out += key + ": " + (x == a.end() ? "(none)" : x->second) + " -> " +
               (y == b.end() ? "(none)" : y->second) + "; ";
    };
    for (const auto& [k, v] : a)
        if (!b.count(k) || b.at(k) != v) add(k);
    for (const auto& [k, v] : b)
        if (!a.count(k)) add(k);
    return out;
}

// Waits for the child for at most 20 s; its exit code, or -1 (killed, then reported).
inline int waitChild(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace crash_sweep

// `change` runs in the child with the store at `path` open; the store is closed in this process
// while the sweep runs and left closed, holding the values after the change.
inline CrashSweepResult sweepCrashes(const std::string& path, const std::function<void()>& change) {
    namespace fs = std::filesystem;
    using namespace crash_sweep;
    CrashSweepResult result;
    auto* store = eng::UserDefault::getInstance();
    store->close();
    const std::string saved = path + ".before";
    fs::copy_file(path, saved, fs::copy_options::overwrite_existing);
    const Values before = readAfterRestart(path, &result.faults, 0);
    std::vector<Values> crashed;
    Values after;
    bool completed = false;
    // A child forked while the picture decoder works may inherit a lock it holds, and hang.
    eng::TextureCache::getInstance()->waitForPreloads();
    for (int n = 1; n <= 2000 && !completed; ++n) {
        fs::copy_file(saved, path, fs::copy_options::overwrite_existing);
        fs::remove(path + "-journal");
        const pid_t pid = fork();
        if (pid == 0) {
            eng::UserDefault::crashAtWrite(n);
            if (!store->open(path)) _exit(3);
            change();
            store->close();
            _exit(0);
        }
        const int code = waitChild(pid);
        const Values found = readAfterRestart(path, &result.faults, n);
        if (code == 0) {
            completed = true;
            after = found;
        } else if (code == eng::UserDefault::kCrashExitCode) {
            ++result.crashPoints;
            crashed.push_back(found);
        } else {
            result.faults.push_back("run " + std::to_string(n) + ": the child ended with " +
                                    std::to_string(code));
            break;
        }
    }
    fs::remove(saved);
    if (!completed) result.faults.push_back("the change never completed");
    if (after == before) result.faults.push_back("the change stored nothing");
    for (size_t i = 0; i < crashed.size(); ++i) {
        if (crashed[i] == before)
            ++result.foundBefore;
        else if (crashed[i] == after)
            ++result.foundAfter;
        else
            result.faults.push_back("killed at write " + std::to_string(i + 1) +
                                    ": half the change is stored: " + difference(before, crashed[i]));
    }
    return result;
}
