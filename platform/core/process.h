// Ending the process, and where the program's shipped data lives.
#pragma once

#include <filesystem>

namespace plat {

// Thrown instead of ending the process while exits are caught (tests).
struct ProgramExit {
    int status;
    // The program's own shut-down ran first; else it ended as a kill would.
    bool shut_down = false;
};

[[noreturn]] void exit_process(int status);
// The end of the program's own shut-down.
[[noreturn]] void exit_after_shutdown(int status);
// Tests make exit_process throw ProgramExit so the harness can check the status.
void set_exit_throws(bool on);
// Runs at exit_process, before the throw, while exits are caught: the
// unwinding that follows is no part of a kill, and the tests take the files
// as they are here.
void set_kill_hook(void (*hook)());

// $DRAVELIN_DATA; else share/dravelin beside the installed executable;
// else the build's data folder.
std::filesystem::path bundle_dir();

}  // namespace plat
