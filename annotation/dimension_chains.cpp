/*
 * Runs the dimension command picked on the palette with idle work off and a work area `td` of
 * three object records, then puts back the starting restraint lock and idle state. Two module
 * vectors act as stacks: g_dim holds picked objects' record indexes, and g_mo_dim holds record
 * counts of finished dimensions. A push that fails to allocate shows an error instead of throwing.
 * The erase functions take slots off the end of the drawing by lowering number_of_objects one at a
 * time, loading each into the shared `info` before deleting it, so `info` is not the caller's
 * record afterwards.
 */
#include "annotation/dimension_chains.h"

#include <new>
#include <vector>

#include "annotation/angular_dimension.h"
#include "annotation/datum_dimension.h"
#include "annotation/dimension_text.h"
#include "annotation/linear_dimension.h"
#include "annotation/radial_dimension.h"
#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/restraint_hook.h"
#include "base/tool_options.h"
#include "display/grid.h"
#include "store/files.h"
#include "store/object_snap.h"
#include "store/record_ops.h"
#include "store/record_store.h"

namespace drav {

namespace {

constexpr int err_no_chain_node = 27, err_no_count_node = 11187, err_no_work_area = 13115;
constexpr int work_area_bytes = 3 * static_cast<int>(sizeof(ObjectRec));

// The lists own their values; nothing outside keeps a reference to a node.
std::vector<std::int16_t> g_dim, g_mo_dim;

// Turns std::bad_alloc into false so each caller shows its own error code and the command goes on
// with the shorter list.
bool link(std::vector<std::int16_t>& list, std::int16_t value) {
    try {
        list.push_back(value);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Deletes record n (held in `info`) for good, off the screen first.
void delete_for_good(std::int16_t n) {
    // Only a text record goes through cumstgs, before it is erased from the screen and deleted;
    // other kinds skip that step.
    if (obj_kind(info) == ok_text) cumstgs(n);
    stop_show_go(2, &info);
    delete_object(n, 1);
}

}  // namespace

void dim_objects(int kind) {
    // The idle state is saved here and restored at the end on every path, including a failed
    // allocation of the work area.
    const std::uint16_t was_idle = getidle();
    setidle(0);
    // The lock is read before the command runs; with no objopts it counts as 0, so the end clicks
    // restraint item 2.
    const int lock = objopts ? objopts->lock_mode : 0;
    loop_setup();
    quit = aborted = 0;
    td = nullptr;
    td = static_cast<ObjectRec*>(getmemory(work_area_bytes));
    if (!td) {
        show_error(err_no_work_area, 0);
    } else {
        // dim_item holds the running kind only while the command runs; it is back to 0 before the
        // work area is freed.
        dim_item = static_cast<std::int16_t>(kind);
        switch (kind) {
        case 2:
            // Linear and angular need objopts; without it, these kinds only get the setup and the
            // cleanup.
            if (objopts) dim_lin(*objopts);
            break;
        case 3:
            if (objopts) dim_ang(*objopts);
            break;
        case 4: dim_rad(); break;
        case 5: dim_datum(); break;
        // Any other kind only allocates and frees the work area.
        default: break;
        }
        dim_item = 0;
        xfree(&td);
    }
    // Clicks item lock+2 whatever the command did, so a lock changed during it is replaced by the
    // starting one; lock 1 clicks item 3.
    loop_restraint_click(lock + 2);
    mess_clear();
    setidle(was_idle);
}

void set_dim_lock(int mode) {
    if (!objopts) return;
    // Uses the same offset as dim_objects: mode 0 clicks item 2. Without objopts, neither the lock
    // nor the palette changes.
    objopts->lock_mode = static_cast<std::int16_t>(mode);
    loop_restraint_click(mode + 2);
}

void dim_link(std::int16_t value) {
    // On failure the value is not added; only the error is shown.
    if (!link(g_dim, value)) show_error(err_no_chain_node, 0);
}
void dim_free() {
    // Popping an empty list does nothing, so extra take-backs are no-ops.
    if (!g_dim.empty()) g_dim.pop_back();
}
void dim_release() { g_dim.clear(); }
// 0 stands for empty, so a stored 0 looks the same as no node.
std::int16_t dim_current() { return g_dim.empty() ? 0 : g_dim.back(); }
int dim_count() { return static_cast<int>(g_dim.size()); }

// Unlike dim_link, answers 1 or 0 so the caller can stop.
int mo_dim_link(std::int16_t count) {
    if (link(g_mo_dim, count)) return 1;
    show_error(err_no_count_node, 0);
    return 0;
}
void mo_dim_free() {
    if (!g_mo_dim.empty()) g_mo_dim.pop_back();
}
void mo_dim_release() { g_mo_dim.clear(); }
int mo_dim_count() { return static_cast<int>(g_mo_dim.size()); }

int erase_dimension(std::int16_t stop) {
    // Walks down from the last slot. The count drops before the liveness check, so dead slots
    // leave the count without a deletion. Records after a dimension object go before it. Example
    // with stop 10: slot 12 is dead, 11 a text and 10 a linear dimension; 12 is dropped, 11 and 10
    // are deleted, and the call returns 1.
    while (number_of_objects > stop) {
        const std::int16_t n = static_cast<std::int16_t>(number_of_objects - 1);
        get_info(n);
        number_of_objects = n;
        if (!is_live_object(info)) continue;  // a text's continuation or an emptied slot
        const int kind = obj_kind(info);
        delete_for_good(n);
        if (kind == ok_lindim || kind == ok_angdim) return 1;
    }
    return 0;
}

int many_dim_erase(std::int16_t stop) {
    // Repeats until a pass finds no linear or angular dimension; that last pass deletes whatever
    // else was above stop. Always answers 0.
    while (erase_dimension(stop)) {
    }
    return 0;
}

int mo_erase_dimension(std::int16_t stop) {
    // With nothing above stop, an empty list or a top count that isn't positive, the top node (if
    // any) goes and 0 ends mo_many_dim_erase's loop.
    if (number_of_objects <= stop || g_mo_dim.empty() || g_mo_dim.back() <= 0) {
        mo_dim_free();
        return 0;
    }
    const int want = g_mo_dim.back();
    int count = 0;
    // Every slot counts toward `want`, dead or live. A count of 3 removes the last three slots,
    // whatever they hold.
    while (number_of_objects > stop && count < want) {
        const std::int16_t n = static_cast<std::int16_t>(number_of_objects - 1);
        get_info(n);
        number_of_objects = n;
        ++count;
        if (is_live_object(info)) delete_for_good(n);
    }
    mo_dim_free();
    return 1;
}

int mo_many_dim_erase(std::int16_t stop) {
    while (mo_erase_dimension(stop)) {
    }
    return 0;
}

void adjust_dimixy(double* x, double* y, std::int16_t index) {
    // Leaves record `index` in `info`; dim_pick puts its own record back afterwards.
    get_info(index);
    ObjectRec copy = info;
    SnapPointListRec list;
    info_setup_snap(copy, list, *x, *y);
    if (list.count > 1) --list.count;
    msnap_points(x, y, list);
}

int save_segs(const ObjectRec& record) {
    // Makes the free slot after the last the current one before `info` is overwritten, so
    // save_object appends the copy.
    get_info(number_of_objects);
    info = record;
    modified = 1;
    return save_object();
}

std::int16_t last_dimension_since(std::int16_t first, int kind) {
    // Searches downward, so the first match is the latest. `info` keeps the last record examined,
    // or stays unchanged when first is past the last slot.
    for (std::int16_t n = static_cast<std::int16_t>(number_of_objects - 1); n >= first; --n) {
        get_info(n);
        if (is_live_object(info) && obj_kind(info) == kind) return n;
    }
    return -1;
}

}  // namespace drav
