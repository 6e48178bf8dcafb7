// artgen: draws every picture, sound and particle file the game names into one resource folder.
//
//   artgen <output folder> [--stamp <file>] [--jobs <n>] [--only <label prefix>]
//
// Every file is the same from run to run: no clock, no random seed from the machine.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Art.h"

namespace {

// The return value 2 lets main write "return usage(...)", so a bad command line exits with 2 while
// a failed run exits with 1.
int usage(const char* msg) {
    std::fprintf(
        stderr, "artgen: %s\nusage: artgen <output folder> [--stamp <file>] [--jobs <n>] [--only <prefix>]\n",
        msg);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, stamp, only;
    // hardware_concurrency may return 0 when the count is unknown, so at least one thread is
    // forced.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the current option and moves i onto it, so the loop does not
        // read that value as an option or folder. At the end of the list it returns null and
        // leaves i alone.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)what;
            return argv[++i];
        };
        if (a == "--stamp") {
            const char* v = value("stamp");
            if (!v) return usage("--stamp needs a file name");
            stamp = v;
        } else if (a == "--jobs") {
            const char* v = value("jobs");
            char* end = nullptr;
            long n = v ? std::strtol(v, &end, 10) : 0;
            // The null test must come first, because end is set only when strtol ran. "12x" fails
            // as end stops at the x, and an empty argument fails as n is 0.
            if (!v || *end != '\0' || n < 1 || n > 256) return usage("--jobs needs a number from 1 to 256");
            threads = static_cast<unsigned>(n);
        } else if (a == "--only") {
            const char* v = value("only");
            if (!v) return usage("--only needs a label prefix");
            only = v;
        } else if (!a.empty() && a[0] == '-') {
            return usage(("unknown option " + a).c_str());
        } else if (out.empty()) {
            out = a;
        } else {
            return usage("only one output folder may be given");
        }
    }
    if (out.empty()) return usage("no output folder given");
    // Paths are built by plain joining, as with contact_sheet.png below, so the folder needs its
    // slash.
    if (out.back() != '/') out += '/';

    if ((IMG_Init(IMG_INIT_JPG) & IMG_INIT_JPG) == 0) {
        std::fprintf(stderr, "artgen: JPEG support is missing: %s\n", IMG_GetError());
        return 1;
    }

    std::vector<artgen::Job> jobs;
    artgen::addCardJobs(jobs);
    artgen::addBackJobs(jobs);
    artgen::addTableJobs(jobs);
    artgen::addUiJobs(jobs);
    artgen::addScreenJobs(jobs);
    artgen::addSoundJobs(jobs);
    artgen::addParticleJobs(jobs);
    artgen::addIconJobs(jobs);
    if (!only.empty()) {
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        std::erase_if(jobs, [&](const artgen::Job& j) { return j.label.rfind(only, 0) != 0; });
        if (jobs.empty()) return usage(("no job label starts with " + only).c_str());
    }

    auto start = std::chrono::steady_clock::now();
    std::atomic<size_t> nextJob{0};
    std::mutex errorMutex;
    std::vector<std::string> errors;
    auto worker = [&] {
        // The atomic counter gives each index to one worker. The job list itself must not change
        // while the pool runs.
        for (size_t i = nextJob++; i < jobs.size(); i = nextJob++) {
            // An exception that left a thread function would end the whole program, so it becomes
            // an error line and the worker goes on.
            try {
                jobs[i].run(out);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(errorMutex);
                errors.push_back(jobs[i].label + ": " + e.what());
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::min<size_t>(threads, jobs.size()); ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();

    // The sheet waits for a full run without errors; --only leaves it untouched.
    if (errors.empty() && only.empty()) {
        try {
            artgen::writeContactSheet(out, out + "contact_sheet.png");
        } catch (const std::exception& e) {
            errors.push_back(std::string("contact_sheet.png: ") + e.what());
        }
    }
    IMG_Quit();
    if (!errors.empty()) {
        // Workers fail in any order, so sorting keeps the report steady.
        std::sort(errors.begin(), errors.end());
        for (const auto& e : errors) std::fprintf(stderr, "artgen: %s\n", e.c_str());
        return 1;
    }
    // Reached only when nothing failed, so a failed run never writes the stamp.
    if (!stamp.empty()) {
        std::ofstream s(stamp, std::ios::trunc);
        s << "artgen " << jobs.size() << " jobs\n";
        if (!s) {
            std::fprintf(stderr, "artgen: cannot write the stamp %s\n", stamp.c_str());
            return 1;
        }
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("artgen: %zu jobs on %u threads in %.2f s into %s\n", jobs.size(), threads, secs,
                out.c_str());
    return 0;
}
