// The construction commands' cutting and their undo lists live above the
// store; the executor reaches them through these, installed at start-up.
// Until then the fence cut and the break by two points are not operations
// and the calls do nothing.
#pragma once

namespace drav {

struct ConstructionLinks {
    // Operation 23's worker; the fence's rotation is the one last handed over.
    int (*fence_cut)(double x, double y, double width, double height, int exclude_last, int remove) = nullptr;
    // Operation 24's worker.
    int (*object_break)(double x1, double y1, double x2, double y2) = nullptr;
    // A remove cut over a rectangle turned by rotation, run at once, never as
    // an operation of its own (the placed symbol's redo); the last record is spared.
    int (*fence_over)(double x, double y, double width, double height, double rotation) = nullptr;
    void (*link_undo)() = nullptr;
    void (*cut_release)() = nullptr;
    int (*link_init)() = nullptr;
    int (*cut_grp_link)() = nullptr;
};
void set_construction_links(const ConstructionLinks& links);
bool fence_cut_installed();
bool object_break_installed();

int links_fence_cut(double x, double y, double width, double height, int exclude_last, int remove);
int links_object_break(double x1, double y1, double x2, double y2);
int links_fence_over(double x, double y, double width, double height, double rotation);
void links_undo();
void links_release();
// 0 when not installed.
int links_init();
int links_open_group();

}  // namespace drav
