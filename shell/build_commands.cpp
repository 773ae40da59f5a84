/*
 * Runs a group-building command by its old submenu number; 5 and unknown numbers do nothing.
 */
#include "shell/build_commands.h"

#include "base/idle.h"
#include "commands/edit/selection_group.h"
#include "shell/next_event.h"

namespace drav {

void build_commands(int n) {
    switch (n) {
    case 1: build_group(3); break;
    case 2: build_group(4); break;
    case 3: build_group(5); break;
    case 4: build_group(2); break;
    case 6: build_group(1); break;
    default: break;
    }
}

void do_build_commands(int n) {
    // While a command runs, the request waits as pp_build with its number.
    if (getidle())
        build_commands(n);
    else
        postpone_event(pp_build, static_cast<std::int16_t>(n));
}

}  // namespace drav
