// Levels, the selection group, the current object, walking the object slots,
// picking and fence tests. Nothing here redraws: level changes show at the
// next redraw.
#include <cstring>

#include "base/command_loop.h"
#include "display/graphics_unit.h"
#include "display/object_find.h"
#include "display/object_renderer.h"
#include "display/selection_display.h"
#include "display/view_commands.h"
#include "api/api_calls.h"
#include "api/call_frame.h"
#include "store/files.h"
#include "store/levels.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"
#include "store/workfile.h"

namespace drav {

namespace {

// User levels run 1..250; every level call here returns 0 for level 0 or anything above 250.
bool user_level(std::int16_t level) { return level >= 1 && level <= 250; }
// True for indexes from first_object_slot up to, not including, number_of_objects: the slots that
// hold objects.
bool object_slot(std::int16_t index) { return index >= first_object_slot && index < number_of_objects; }

}  // namespace

// ---- Levels ----

std::int16_t api_getlevel(std::int16_t level, std::int16_t* visible) {
    if (!user_level(level)) return 0;
    if (visible) *visible = get_LevelVisible(level) ? 1 : 0;
    return 1;
}

// The level new objects go to stays shown and unlocked.
std::int16_t api_setlevel(std::int16_t level, std::int16_t visible) {
    if (!user_level(level)) return 0;
    // The level new objects go to cannot be hidden; only the low byte of props_defs.level is
    // compared, so with default level 5, hiding level 5 returns 0.
    if (!visible && level == static_cast<std::int16_t>(props_defs.level & 0xFF)) return 0;
    set_LevelVisible(level, visible ? 1 : 0);
    return 1;
}

std::int16_t api_getlevellock(std::int16_t level, std::int16_t* locked) {
    if (!user_level(level)) return 0;
    if (locked) *locked = get_LevelLocked(level) ? 1 : 0;
    return 1;
}

std::int16_t api_setlevellock(std::int16_t level, std::int16_t locked) {
    if (!user_level(level)) return 0;
    // Likewise the default level cannot be locked; unlocking it is always allowed.
    if (locked && level == static_cast<std::int16_t>(props_defs.level & 0xFF)) return 0;
    set_LevelLocked(level, locked ? 1 : 0);
    return 1;
}

std::int16_t api_getlevelname(std::int16_t level, unsigned char* out) {
    if (!user_level(level) || !out) return 0;
    char name[level_name_bytes] = {};
    get_LevelName(level, name);
    c_to_pstr(name, level_name_bytes - 1, out);
    return 1;
}

std::int16_t api_setlevelname(std::int16_t level, const unsigned char* in) {
    if (!user_level(level) || !in) return 0;
    char name[level_name_bytes] = {};
    pstr_to_c(in, name, level_name_bytes);
    set_LevelName(level, name);
    keep_level_names();
    return 1;
}

// Always reports 0, and api_setalllevel does nothing.
void api_getalllevel(std::int16_t* out) {
    if (out) *out = 0;
}

void api_setalllevel() {}

// ---- The selection group ----

std::int16_t api_addto_group(std::int16_t index) {
    if (!object_slot(index)) return 0;
    put_in_group(index, 1);
    // Group limits are recomputed after each single change so objs_in_grp stays current.
    set_group_limits();
    return 1;
}

std::int16_t api_removefrom_group(std::int16_t index) {
    if (!object_slot(index)) return 0;
    put_in_group(index, 0);
    set_group_limits();
    return 1;
}

std::int16_t api_objin_group(std::int16_t index) {
    if (!object_slot(index)) return 0;
    return get_in_group(index) ? 1 : 0;
}

// The bit set has one bit per record: an index outside the object slots
// would mark the header, a settings record or memory past the set.
std::int16_t api_set_group(const std::int16_t* list) {
    // The group is cleared first so the list replaces it: list[0] is the count and list[1..count]
    // the indexes; invalid ones are skipped, and a null or empty list leaves the group empty yet
    // returns 1.
    clear_group();
    if (list && list[0] >= 1)
        for (int i = 1; i <= list[0]; ++i)
            if (object_slot(list[i])) put_in_group(list[i], 1);
    set_group_limits();
    return 1;
}

std::int16_t api_get_group(std::int16_t** list) {
    if (!list) return 0;
    // Limits are refreshed first so objs_in_grp counts the group as it is now.
    set_group_limits();
    *list = nullptr;
    // An empty group or a failed allocation returns 1 with *list null, so the caller must test the
    // pointer.
    if (objs_in_grp <= 0) return 1;
    // One count word plus one word per member, e.g. three members take 8 bytes; the caller hands
    // the block back through api_free_memory.
    auto* block = static_cast<std::int16_t*>(getmemory((objs_in_grp + 1) * 2));
    if (!block) return 1;
    int n = 0;
    // The walk stops once objs_in_grp members are found, so the block is never overrun; block[0]
    // gets the number actually found.
    for (std::int16_t i = first_object_slot; i < number_of_objects && n < objs_in_grp; ++i)
        if (get_in_group(i)) block[++n] = i;
    block[0] = static_cast<std::int16_t>(n);
    *list = block;
    return 1;
}

void api_free_memory(void* block) { xfree_raw(&block); }

void api_get_groupmode(std::int16_t* on) {
    if (on) *on = macgroup ? 1 : 0;
}

void api_set_groupmode(std::int16_t on) {
    // Toggles only when the wanted state differs from macgroup, so asking twice for the same state
    // changes nothing.
    if ((on != 0) != (macgroup != 0)) run_group_toggle();
}

// ---- The current object and the walk ----

std::int16_t api_get_selobj(std::int16_t* index) {
    if (!index) return 0;
    *index = indx;
    return 1;
}

std::int16_t api_set_selobj(std::int16_t index) {
    indx = index;
    makecurrent(index);
    return 1;
}

std::int16_t api_get_lastobj(std::int16_t* index) {
    // Fails when no slot holds an object; otherwise reports the last slot.
    if (!index || number_of_objects <= first_object_slot) return 0;
    *index = static_cast<std::int16_t>(number_of_objects - 1);
    return 1;
}

std::int16_t api_get_prevobj(std::int16_t* index) {
    // Steps *index back by one; at the first object slot, or for an index past the last object, it
    // returns 0 and leaves *index as it was.
    if (!index || *index <= first_object_slot || *index > number_of_objects - 1) return 0;
    --*index;
    return 1;
}

// ---- Picking and fences ----

std::int16_t api_findobj(double x, double y, std::int16_t* index) {
    if (!index) return 0;
    // The save and restore bracket the search on every path, whether or not an object is found.
    xsaveinfo(header_slot);
    std::int16_t result = 0;
    if (there_are_objects()) {
        set_valid_objects();
        std::int16_t start = *index;
        // A start index outside the object slots, or one o_k rejects, falls back to
        // last_valid_indx.
        if (!object_slot(start) || !o_k(start)) start = static_cast<std::int16_t>(last_valid_indx());
        // On success find_object has moved start onto the hit, which is written back; otherwise
        // *index keeps the caller's value.
        if (find_object(&start, x, y, 0)) {
            *index = start;
            result = 1;
        }
    }
    xrestoreinfo(header_slot);
    return result;
}

namespace {

// The view and its transforms, put back exactly as they were.
struct SavedView {
    // Captures at construction the window, both transform sets and the last point, so put_back
    // restores all of them.
    WindowRec win = cur_win;
    double m[10] = {wvxm, wvxa, wvym, wvya, wvxar, wvyar, vwxm, vwxa, vwym, vwya};
    double lx = last_x, ly = last_y;
    void put_back() const {
        // change_window gets the saved window and its aspect, height over width; the fields are
        // then copied back over whatever it worked out.
        change_window(win.xl, win.xr, win.yb, (win.yt - win.yb) / (win.xr - win.xl), 0);
        cur_win = win;
        wvxm = m[0], wvxa = m[1], wvym = m[2], wvya = m[3], wvxar = m[4], wvyar = m[5];
        vwxm = m[6], vwxa = m[7], vwym = m[8], vwya = m[9];
        last_x = lx, last_y = ly;
    }
};

}  // namespace

// A window the view could not take, or one without height, is refused
// before the view is touched.
std::int16_t api_fenceobj(std::int16_t index, double xl, double xr, double yb, double yt) {
    const WindowRec fence{xl, xr, yb, yt};
    // Checked before anything is saved: e.g. yb equal to yt returns 0 with the view, snapping and
    // info untouched.
    if (!valid_window(&fence) || !(yt > yb)) return 0;
    xsaveinfo(index);
    // Snapping and the cursor stay off while the object is drawn into the fence window; both come
    // back after the view does.
    cur_stop();
    snap_on = 0;
    const SavedView view;
    change_window(xl, xr, yb, (yt - yb) / (xr - xl), 0);
    // The result is whatever clipped holds after show; it stays 0 when objok rejects the object.
    clipped = 0;
    if (objok(index, 1)) show(0, &info);
    const std::int16_t result = clipped ? 1 : 0;
    // Teardown runs in reverse order of setup: view, snapping, cursor, then the saved record.
    view.put_back();
    snap_on = 1;
    cur_go();
    xrestoreinfo(index);
    return result;
}

}  // namespace drav
