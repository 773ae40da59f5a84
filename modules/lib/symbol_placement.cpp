/*
 * Places a library symbol by adding it at a provisional point, then letting api_blink_obj call
 * actionProc for each cursor step until a click, Escape or quit. The tracking state lives in one
 * of ten fixed slots, reached through a 1-based handle that travels through the blink call as a
 * 32-bit value. open_symbol_module claims the module's slot, and placeSymbol and doTrack read it.
 * object_drag applies the outcome: a drop keeps the object, and anything else leads placeSymbol to
 * delete it.
 */
#include "modules/lib/symbol_placement.h"

#include <array>
#include <new>

#include "base/messages.h"
#include "base/paths.h"
#include "api/api_calls.h"
#include "modules/lib/module_dialogs.h"
#include "modules/lib/object_drag.h"
#include "platform/core/memory.h"
#include "platform/core/text.h"

namespace drav {

namespace {

constexpr unsigned char key_escape = 27;
constexpr std::int16_t cannot_place = 6;
constexpr std::int16_t placing_table = 5502, placing_index = 1;

// The blocks handed out: a handle is a slot number from 1.
std::array<SymbolTrackRec*, 10> g_blocks{};

}  // namespace

// The first empty slot i is handed out as handle i + 1, leaving 0 for none. An eleventh live block
// cannot be had. The record is built with placement new in raw platform memory, which
// dispose_track_block pairs with the destructor and raw_free.
std::int32_t new_track_block() {
    for (std::size_t i = 0; i < g_blocks.size(); ++i) {
        if (g_blocks[i]) continue;
        void* raw = plat::raw_alloc(sizeof(SymbolTrackRec));
        if (!raw) return 0;
        g_blocks[i] = new (raw) SymbolTrackRec{};
        return static_cast<std::int32_t>(i + 1);
    }
    return 0;
}

SymbolTrackRec* track_of(std::int32_t handle) {
    // Handle 0 and any handle past the ten slots give null.
    if (handle < 1 || handle > static_cast<std::int32_t>(g_blocks.size())) return nullptr;
    return g_blocks[static_cast<std::size_t>(handle - 1)];
}

void dispose_track_block(std::int32_t* handle) {
    // A handle of 0 or an empty slot only has the handle set to 0.
    if (SymbolTrackRec* t = track_of(*handle)) {
        t->~SymbolTrackRec();
        plat::raw_free(t);
        g_blocks[static_cast<std::size_t>(*handle - 1)] = nullptr;
    }
    *handle = 0;
}

void open_symbol_module(SymbolModule* m, std::int16_t alert_table) {
    GetMyLocalCString(m->myLibrary, 5500, 7);
    // A start before this one in the process that never reached its quit
    // still holds a block; the pool is small.
    dispose_track_block(&m->ourMemory);
    m->ourMemory = new_track_block();
    m->alert_table = alert_table;
    // The reference is cleared first, so it stays invalid unless the file is found.
    m->mechlibFSRef = {};
    if (UserAppSupportFSRef.valid()) {
        const plat::FileRef lib{UserAppSupportFSRef.path / plat::macroman_to_utf8(m->myLibrary)};
        if (plat::file_exists(lib)) m->mechlibFSRef = lib;
    }
}

// Codes 4-6 multiply by 12, code 8 divides by 25.4, and code 9 multiplies by 1000/25.4. For
// example, 50.8 under code 8 becomes 2. Any other code leaves the length as it is.
void adjustScale(double* length) {
    std::int16_t units = 0;
    api_get_drawingunits(&units);
    switch (units) {
    case 4:
    case 5:
    case 6:
        *length *= 12;
        break;
    case 8:
        *length /= 25.4;
        break;
    case 9:
        *length = *length / 25.4 * 1000;
        break;
    default:
        break;
    }
}

// With xl = -10 and xr = 30, api_dist gives 40 and x becomes 20. This is measured from the origin,
// not from the window's left side.
void provisional_point_of(double xl, double xr, double yb, double yt, double* x, double* y) {
    *x = api_dist(xl, 0, xr, 0) * 0.5;
    *y = api_dist(0, yb, 0, yt) * 0.5;
}

void provisional_point(double* x, double* y) {
    double xl = 0, xr = 0, yb = 0, yt = 0;
    api_get_hwindow(&xl, &xr, &yb, &yt);
    provisional_point_of(xl, xr, yb, yt, x, y);
}

int actionProc(double* x, double* y, unsigned char key, std::int32_t track) {
    // The 2 returned here is the result apply_drag treats as giving up.
    if (key == key_escape) return 2;
    SymbolTrackRec* t = track_of(track);
    if (!t) return 2;
    // The reference point is put at the cursor minus the handle offset, so the handle sits under
    // the cursor. With offset (1,2) and cursor (5,5), the reference becomes (4,3).
    api_setobj_initx(t->index, *x - t->offset_x);
    api_setobj_inity(t->index, *y - t->offset_y);
    t->last_x = *x;
    t->last_y = *y;
    return 0;
}

std::int16_t doTrack(std::int32_t track, double* x, double* y) {
    SymbolTrackRec* t = track_of(track);
    if (!t) return 0;
    std::int16_t index = 0;
    // The symbol just added is taken as the drawing's last object.
    if (!api_get_lastobj(&index)) return 0;
    t->index = index;
    const DragStart start = drag_start(index);
    t->offset_x = start.hx - start.ix;
    t->offset_y = start.hy - start.iy;
    api_show_object(2, index);
    api_showobj_pivotpoint(2);
    api_showobj_handlepoint(2);
    const std::int16_t r = api_blink_obj(index, 1, actionProc, track);
    // last_x, last_y hold the final cursor point, so a drop lands where the cursor last was.
    apply_drag(index, start, r, t->last_x, t->last_y, x, y);
    api_showobj_pivotpoint(1);
    api_showobj_handlepoint(1);
    api_show_object(1, index);
    api_set_selobj(index);
    // Only a drop (0) counts as placed.
    return r == 0 ? 1 : 0;
}

std::int16_t placeSymbol(const SymbolModule& m, std::int16_t number, const char* libname, double* x, double* y) {
    double s = 0;
    api_get_textheight(&s);
    adjustScale(&s);
    double px = 0, py = 0;
    provisional_point(&px, &py);
    SymbolTrackRec* t = track_of(m.ourMemory);
    // Without its tracking record the symbol could not follow the cursor.
    const std::int16_t added = t ? FSRef_api_addsymbol1(px, py, m.mechlibFSRef, libname, number, s, s, 1) : 0;
    if (!added) {
        errorMsg(m.alert_table, cannot_place);
        api_clear_message();
        return 0;
    }
    api_show_object(1, added);
    api_clear_message();
    api_print_message(placing_table, placing_index);
    std::int16_t group = 0;
    api_get_groupmode(&group);
    if (group)
        api_set_groupmode(0);
    else
        api_set_selobj(added);
    // A click before the cursor ever moved drops it where it appeared.
    t->last_x = px;
    // t is non-null here, because a missing record left added at 0 and returned above.
    t->last_y = py;
    *x = px;
    *y = py;
    const std::int16_t placed = doTrack(m.ourMemory, x, y);
    if (!placed) {
        // The symbol is hidden and deleted, so a given-up placement leaves nothing behind.
        api_show_object(2, added);
        api_delobj(added);
    }
    api_clear_message();
    return placed;
}

}  // namespace drav
