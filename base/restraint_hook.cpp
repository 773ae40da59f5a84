/*
 * Holds the three restraint-palette callbacks the shell installs; each loop_ call forwards to its
 * callback, or does nothing while it is null.
 */
#include "base/restraint_hook.h"

namespace drav {

namespace {
void (*g_mark)() = nullptr;
void (*g_click)(int) = nullptr;
}  // namespace

void set_mark_restraints(void (*f)()) { g_mark = f; }

void loop_mark_restraints() {
    if (g_mark) g_mark();
}

void set_restraint_click(void (*f)(int item)) { g_click = f; }

// The item number is passed through unchanged.
void loop_restraint_click(int item) {
    if (g_click) g_click(item);
}

}  // namespace drav

namespace drav {

namespace {
void (*g_open)() = nullptr;
}  // namespace

void set_restraint_open(void (*f)()) { g_open = f; }

void loop_restraint_open() {
    if (g_open) g_open();
}

}  // namespace drav
