// Start-up time of the game binary to its first drawn frame, its memory at idle, and the
// processor time of `golf --version`.
//
// The game runs headless with commands on standard input: it answers the first command only
// after launching and drawing its first frame, so the time to that answer is the start-up time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {
struct Child {
    pid_t pid = -1;
    int toGame = -1;
    FILE* fromGame = nullptr;
};

Child start(const std::string& dataDir) {
    int in[2], out[2];
    if (pipe(in) || pipe(out)) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        close(in[1]);
        close(out[0]);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(GOLF_BINARY, GOLF_BINARY, "--headless", "--script", "-", "--data-dir", dataDir.c_str(),
              "--seed", "1", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    return {pid, in[1], fdopen(out[0], "r")};
}

bool command(Child& c, const char* line) {
    if (write(c.toGame, line, std::char_traits<char>::length(line)) < 0) return false;
    char buf[256];
    return fgets(buf, sizeof buf, c.fromGame) != nullptr;
}

void finish(Child& c) {
    close(c.toGame);
    fclose(c.fromGame);
    int status;
    waitpid(c.pid, &status, 0);
}

long residentKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = 0;
    while (in >> key) {
        if (key == "VmRSS:") {
            in >> value;
            return value;
        }
        in.ignore(1 << 16, '\n');
    }
    return -1;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    signal(SIGPIPE, SIG_IGN);
    std::string dir = "/tmp/golf-startup-bench-" + std::to_string(getpid());
    long rss = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Child c = start(dir);
        if (!command(c, "wait 0\n")) state.SkipWithError("the game did not answer");
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        command(c, "wait 1\n");  // one second at idle
        rss = residentKb(c.pid);
        finish(c);
    }
    state.counters["idle_rss_MB"] = static_cast<double>(rss) / 1024.0;
    std::string cleanup = "rm -rf " + dir;
    if (std::system(cleanup.c_str()) != 0) state.SkipWithError("cleanup failed");
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Processor time (user + system) of `golf --version`, which must not start the game: the time
// reported is the child's own, from wait4, so a loaded machine changes it little.
void BM_VersionCpu(benchmark::State& state) {
    for (auto _ : state) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            execl(GOLF_BINARY, GOLF_BINARY, "--version", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("golf --version failed");
        const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        state.SetIterationTime(cpu);
    }
}
BENCHMARK(BM_VersionCpu)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
}  // namespace

BENCHMARK_MAIN();
