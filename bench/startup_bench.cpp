// Start-up cost: the program (startup_probe) and a minimal Qt window
// (minimal_window), each started as its own process on the headless platform
// with a 1920 x 1080 screen, or on the X server DRAV_BENCH_DISPLAY names
// (e.g. Xvfb :140 -screen 0 1920x1080x24 -noreset: without -noreset the
// server resets each time a run ends, as a desktop's never does, and the next
// run's connection may be refused meanwhile), until its window is painted and
// its event loop first about to sleep: ten runs each or DRAV_BENCH_RUNS if
// more, the median time from the start to then and the peak resident size.
// Then the program started with the drawing reader_bench opens (30,000
// objects) until that drawing is drawn, against the program started empty.
// One run of each before timing fills the data folder and the caches, as a
// second start on a desktop finds them.
#include "bench/bench_support.h"
#include "bench/reader_drawing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Scratch {
    fs::path root;
    Scratch() {
        root = fs::temp_directory_path() / ("dravelin-startup-bench-" + std::to_string(::getpid()));
        for (const char* d : {"home", "data", "config", "cache", "runtime"}) fs::create_directories(root / d);
        fs::permissions(root / "runtime", fs::perms::owner_all);
        std::ofstream(root / "screen.json")
            << R"({"screens":[{"name":"bench","x":0,"y":0,"width":1920,"height":1080}]})";
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

const Scratch& scratch() {
    static const Scratch s;
    return s;
}

struct Run {
    double seconds = 0;
    double peak_mib = 0;
    bool ok = false;
};

// Starts `program` beside this executable (with the file `drawing` when one
// is named) and waits for its byte and its end.
Run run_once(const char* program, const fs::path& drawing = {}) {
    const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path() / program;
    const Scratch& s = scratch();
    // A server that resets when a run ends (no -noreset) refuses the next
    // connection while it does.
    if (std::getenv("DRAV_BENCH_DISPLAY")) ::usleep(300000);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 3);
        if (const char* display = std::getenv("DRAV_BENCH_DISPLAY")) {
            ::setenv("DISPLAY", display, 1);
            ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        } else {
            const std::string platform = "offscreen:configfile=" + (s.root / "screen.json").string();
            ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
        }
        ::setenv("DRAV_BENCH_READY_FD", "3", 1);
        ::setenv("HOME", (s.root / "home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (s.root / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (s.root / "config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (s.root / "cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (s.root / "runtime").c_str(), 1);
        ::unsetenv("DRAVELIN_SCREEN");
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (drawing.empty())
            ::execl(exe.c_str(), program, static_cast<char*>(nullptr));
        else
            ::execl(exe.c_str(), program, drawing.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    char byte = 0;
    const bool ready = ::read(fds[0], &byte, 1) == 1;
    const auto idle = std::chrono::steady_clock::now();
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return {};
    Run r;
    r.seconds = std::chrono::duration<double>(idle - start).count();
    r.peak_mib = usage.ru_maxrss / 1024.0;
    r.ok = ready && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Start {
    const char* program;
    fs::path drawing;
    const char* name;  // of its counters
};

// The two start alternately, so a machine busy with other work slows both
// alike. Counters: the median time of each in ms, their ratio, and the
// highest peak resident size of each in MiB.
void compare_starts(benchmark::State& state, const Start (&starts)[2]) {
    const char* asked = std::getenv("DRAV_BENCH_RUNS");
    const int runs = std::max(10, asked ? std::atoi(asked) : 0);
    for (const Start& s : starts)
        if (!run_once(s.program, s.drawing).ok) {
            state.SkipWithError("a program did not show its window");
            return;
        }
    std::vector<double> seconds[2];
    double peak[2] = {0, 0};
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i)
            for (int k = 0; k < 2; ++k) {
                Run r = run_once(starts[k].program, starts[k].drawing);
                // A busy X server refuses a connection now and then: once more.
                if (!r.ok && std::getenv("DRAV_BENCH_DISPLAY")) r = run_once(starts[k].program, starts[k].drawing);
                if (!r.ok) {
                    state.SkipWithError("a program did not show its window");
                    return;
                }
                seconds[k].push_back(r.seconds);
                peak[k] = std::max(peak[k], r.peak_mib);
            }
        state.SetIterationTime(median(seconds[0]));
    }
    const double ms[2] = {median(seconds[0]) * 1e3, median(seconds[1]) * 1e3};
    for (int k = 0; k < 2; ++k) {
        state.counters[std::string(starts[k].name) + "_ms"] = ms[k];
        state.counters[std::string(starts[k].name) + "_MiB"] = peak[k];
    }
    state.counters["time_ratio"] = ms[0] / ms[1];
}

void start_up(benchmark::State& state) {
    compare_starts(state, {{"startup_probe", {}, "dravelin"}, {"minimal_window", {}, "minimal"}});
}
BENCHMARK(start_up)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

drav::bench::CountingAnswerer quiet;

void start_up_with_drawing(benchmark::State& state) {
    const fs::path drawing = drav::bench::reader::set_up("startup", &quiet) / "bench.drw";
    // A workfile big enough for it, both ways, as reader_bench's is.
    const fs::path prefs = scratch().root / "config" / "Dravelin" / "Dravelin.conf";
    fs::create_directories(prefs.parent_path());
    std::ofstream(prefs) << "[General]\nObjectSize=" << drav::bench::reader::object_count + 6 << "\n";
    compare_starts(state, {{"startup_probe", drawing, "drawing"}, {"startup_probe", {}, "empty"}});
}
BENCHMARK(start_up_with_drawing)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return drav::bench::run_benchmarks(argc, argv, "startup"); }
