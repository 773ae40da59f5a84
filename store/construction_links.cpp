/*
 * Holds the single table of construction hooks and forwards each call to its pointer when one is
 * installed. set_construction_links copies the whole table, so a later call replaces every
 * pointer, null ones included. A missing worker makes the int calls return 0 and the void calls do
 * nothing.
 */
#include "store/construction_links.h"

namespace drav {

namespace {
ConstructionLinks g_links;
}

void set_construction_links(const ConstructionLinks& links) { g_links = links; }
// Only fence_cut and object_break have installed-tests; the other pointers are checked at each
// call.
bool fence_cut_installed() { return g_links.fence_cut != nullptr; }
bool object_break_installed() { return g_links.object_break != nullptr; }

int links_fence_cut(double x, double y, double width, double height, int exclude_last, int remove) {
    return g_links.fence_cut ? g_links.fence_cut(x, y, width, height, exclude_last, remove) : 0;
}

int links_object_break(double x1, double y1, double x2, double y2) {
    return g_links.object_break ? g_links.object_break(x1, y1, x2, y2) : 0;
}

int links_fence_over(double x, double y, double width, double height, double rotation) {
    return g_links.fence_over ? g_links.fence_over(x, y, width, height, rotation) : 0;
}

void links_undo() {
    if (g_links.link_undo) g_links.link_undo();
}

void links_release() {
    if (g_links.cut_release) g_links.cut_release();
}

int links_init() { return g_links.link_init ? g_links.link_init() : 0; }

int links_open_group() { return g_links.cut_grp_link ? g_links.cut_grp_link() : 0; }

}  // namespace drav
