/*
 * Holds the single table of corner-edit hooks and forwards each call when its pointer is
 * installed. Each installed-test requires the pointers that its feature's worker and undo step
 * call through: three for extend, two for chamfer and one for the crossing break. Missing workers
 * do nothing, and most missing int calls return 0.
 */
#include "store/corner_links.h"

namespace drav {

namespace {
CornerLinks g_corner;
}

void set_corner_links(const CornerLinks& links) { g_corner = links; }
bool extend_installed() { return g_corner.extendit && g_corner.erase_extend && g_corner.init_extend; }
bool intersection_break_installed() { return g_corner.intr_breakit != nullptr; }
bool chamfer_installed() { return g_corner.grind_out_chamfer && g_corner.one_chamfer_erase; }

void links_extendit(double x1, double y1, double x2, double y2) {
    // From here, the worker's flag is always 0; the same holds for the chamfer worker.
    if (g_corner.extendit) g_corner.extendit(x1, y1, x2, y2, 0);
}

// When not installed, this returns 1 rather than 0, the value that by CornerLinks' rule means
// nothing is left to undo.
int links_erase_extend() { return g_corner.erase_extend ? g_corner.erase_extend() : 1; }

void links_extend_release() {
    if (g_corner.extend_release) g_corner.extend_release();
}

int links_init_extend() { return g_corner.init_extend ? g_corner.init_extend() : 0; }

int links_intr_breakit(double x1, double y1, double x2, double y2) {
    return g_corner.intr_breakit ? g_corner.intr_breakit(x1, y1, x2, y2) : 0;
}

void links_grind_out_chamfer(double x1, double y1, double x2, double y2) {
    if (g_corner.grind_out_chamfer) g_corner.grind_out_chamfer(x1, y1, x2, y2, 0);
}

int links_one_chamfer_erase() { return g_corner.one_chamfer_erase ? g_corner.one_chamfer_erase() : 0; }

}  // namespace drav
