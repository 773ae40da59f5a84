// The corner edits (extend, break at a crossing, chamfer) keep their change
// lists above the store; the executor reaches their workers and undo steps
// through these, installed at start-up. Until then the codes are not
// operations.
#pragma once

namespace drav {

struct CornerLinks {
    // Operation 22's worker and its undo step: 1 when nothing was left to undo.
    void (*extendit)(double x1, double y1, double x2, double y2, int flag) = nullptr;
    int (*erase_extend)() = nullptr;
    // A fresh change list for a redo; 0 without memory.
    void (*extend_release)() = nullptr;
    int (*init_extend)() = nullptr;
    // Operation 25's worker (its undo is the cut links').
    int (*intr_breakit)(double x1, double y1, double x2, double y2) = nullptr;
    // Operation 27's worker and its undo step: 1 when a chamfer was undone.
    void (*grind_out_chamfer)(double x1, double y1, double x2, double y2, int flag) = nullptr;
    int (*one_chamfer_erase)() = nullptr;
};
void set_corner_links(const CornerLinks& links);
bool extend_installed();
bool intersection_break_installed();
bool chamfer_installed();

void links_extendit(double x1, double y1, double x2, double y2);
int links_erase_extend();
void links_extend_release();
// 0 when not installed or without memory.
int links_init_extend();
int links_intr_breakit(double x1, double y1, double x2, double y2);
void links_grind_out_chamfer(double x1, double y1, double x2, double y2);
int links_one_chamfer_erase();

}  // namespace drav
