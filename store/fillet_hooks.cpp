/*
 * Keeps one copy of the installed fillet callbacks; each call forwards to its worker when one is
 * set, and the grind always with undo 0.
 */
#include "store/fillet_hooks.h"

namespace drav {

namespace {
FilletWorkers g_workers;
}

void set_fillet_workers(const FilletWorkers& workers) { g_workers = workers; }

// Installed only when both callbacks are set.
bool fillet_installed() { return g_workers.grind != nullptr && g_workers.erase_one != nullptr; }

void links_grind_out_fillet(double x1, double y1, double x2, double y2) {
    if (g_workers.grind) g_workers.grind(x1, y1, x2, y2, 0);
}

int links_one_fillet_erase() { return g_workers.erase_one ? g_workers.erase_one() : 0; }

}  // namespace drav
