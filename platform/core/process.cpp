/*
 * Ends the process either for real or, while tests have exits throwing, by flushing standard
 * output and throwing ProgramExit. Only the kill-like path runs the kill hook, and the flag on
 * ProgramExit tells the two apart. Also finds the shipped data folder: the environment variable
 * first, then the installed layout, then the build folder.
 */
#include "platform/core/process.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace plat {

namespace {
bool g_exit_throws = false;
void (*g_kill_hook)() = nullptr;
}

void exit_process(int status) {
    std::fflush(stdout);
    if (g_exit_throws) {
        if (g_kill_hook) g_kill_hook();
        throw ProgramExit{status};
    }
    std::exit(status);
}

void exit_after_shutdown(int status) {
    std::fflush(stdout);
    if (g_exit_throws) throw ProgramExit{status, true};
    std::exit(status);
}

void set_exit_throws(bool on) { g_exit_throws = on; }

void set_kill_hook(void (*hook)()) { g_kill_hook = hook; }

std::filesystem::path bundle_dir() {
    if (const char* d = std::getenv("DRAVELIN_DATA"); d && *d) return d;
    // Where the program lies does not change while it runs: looked up once
    // (start-up alone asks some fifty times).
    static const std::filesystem::path found = [] {
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            // The executable's folder sits one level below the install root, so
            // /usr/local/bin/prog gives /usr/local/share/dravelin.
            auto installed = exe.parent_path().parent_path() / "share" / "dravelin";
            if (std::filesystem::is_directory(installed, ec)) return installed;
        }
        return std::filesystem::path(DRAV_BUILD_DATA_DIR);
    }();
    return found;
}

}  // namespace plat
