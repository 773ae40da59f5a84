/*
 * Places library symbols, one copy per click, for as long as the command runs. add_symbol finds
 * the symbol: direct_symbol takes a slot given directly, and locate_symbol finds it in the work
 * library or copies it in through copy_from_library. init_symbol_info then builds the record in
 * info with its handle, size, mirroring, properties and scale, and define_new_handle can first let
 * the user click a new handle on an enlarged view. The placement loop blinks the symbol at the
 * pointer with blink_hand and follows rotation keys, undo and option changes. Each click saves one
 * copy, counts it in symcount and cuts the lines beneath it. On leaving, the record still in hand
 * is removed, an abort erases the placed copies, and a work-library copy that no placement kept is
 * given back.
 */
#include "commands/draw/symbol.h"

#include <cmath>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/menu_items.h"
#include "base/messages.h"
#include "base/restraint_hook.h"
#include "commands/draw/draw_frame.h"
#include "commands/edit/cut_links.h"
#include "commands/edit/fence_cut.h"
#include "commands/interaction/blink.h"
#include "display/graphics_unit.h"
#include "display/grid.h"
#include "display/object_renderer.h"
#include "display/screen.h"
#include "api/custom_event.h"
#include "store/current_drawing.h"
#include "store/geometry.h"
#include "store/library_file.h"
#include "store/object_snap.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/strings.h"
#include "store/symbol_library.h"
#include "store/undo.h"

namespace drav {


// The count of symbols this run placed and still holds; erase_symbol takes them back one at a time
// and lowers it.
std::int16_t symcount = 0;

namespace {

constexpr int prompt_place = 30, prompt_new_handle = 32;
constexpr int err_worklib_full = 5, err_copy = 6;
constexpr std::uint8_t unprop_bit = 0x80;  // byte 89: the symbol may be scaled unproportionally

std::int16_t symbol_num = 0;  // the picked slot, 0-based
std::int16_t ctrl_ptr = 0;    // its control record in the work library
// The open_default_library result from the last direct pick.
std::uint16_t lib_found = 0;
// Set by undo during placement: the inner loops end and a fresh symbol is readied from the same
// slot.
std::uint16_t erased = 0;
std::uint16_t copied = 0;  // this run copied the symbol into the work library

// The symbol options as the command last saw them.
struct SymbolSeen {
    std::int16_t mirror, use_props, fixed;
    double sx, sy;
    std::uint16_t details;
    // The marked-pieces bit of swaper is part of the snapshot, so toggling it rebuilds the symbol
    // too.
    static SymbolSeen now(const ObjOptsRec& o) {
        return {o.sym_opt1, o.sym_opt4, o.sym_values_on, o.sym_value1, o.sym_value2,
                static_cast<std::uint16_t>(swaper & sw_marked_pieces)};
    }
    // The defaulted comparison checks every field, the scale values exactly.
    bool operator==(const SymbolSeen&) const = default;
};

// The symbol in hand is XOR-ed onto the window and the drawing then laid
// back over it from the offscreen copy, so that it never wipes what it
// crosses, a copy just dropped under it either; it goes by copying the
// drawing back.
bool hand_shown = false;

int blink_hand() {
    // Without the offscreen port or the window the plain info blink is used instead.
    if (!myCGrafPtr || !drawCWindow) return blinkinfo();
    // The offscreen copy is taken to match drawRect in size, starting at its own origin.
    const plat::Rect source{0, 0, static_cast<std::int16_t>(drawRect.bottom - drawRect.top),
                            static_cast<std::int16_t>(drawRect.right - drawRect.left)};
    cur_stop();
    // On the showing half the symbol is XOR-drawn and the drawing ORed back over it; on the hiding
    // half srcCopy puts the drawing back unchanged.
    if (!hand_shown) show(mode_xor, &info);
    plat::copy_bits(*myCGrafPtr, *drawCWindow, source, drawRect, hand_shown ? plat::srcCopy : plat::srcOr);
    hand_shown = !hand_shown;
    cur_go();
    return 1;
}

// Starting at 0, it returns whatever turn restraint_angle leaves for the lock, or 0 if none is
// set.
double lock_rotation(int lock) {
    double turn = 0;
    restraint_angle(lock, &turn);
    return turn;
}

}  // namespace

// ---- Preparation ----

void direct_symbol(int* found) {
    // A direct pick is used once: the flag is cleared before the library is opened.
    if (!dirsymbol) return;
    dirsymbol = 0;
    makelibactive(dirFSRef, dirlibname);
    lib_found = static_cast<std::uint16_t>(open_default_library(0));
    LibHeader head;
    // dirsymnum counts from 1 and must lie within the header's maxctrls; dirsymnum 1 gives slot 0.
    if (lib_found && read_lib_header(currentlibRefNum, &head) && dirsymnum > 0 && dirsymnum <= head.maxctrls) {
        *found = 1;
        symbol_num = static_cast<std::int16_t>(dirsymnum - 1);
    } else {
        *found = 0;
    }
}

int locate_symbol() {
    if (!open_default_library(0)) return 0;
    // A symbol already in the work library is used where it is, with find_symb_indx filling
    // ctrl_ptr; only otherwise is it copied, and copied records that.
    if (find_symb_indx(current_lib.name, symbol_num, &ctrl_ptr)) return 1;
    copied = static_cast<std::uint16_t>(copy_from_library());
    return copied;
}

int copy_from_library() {
    if (!valid_symbol(symbol_num)) return 0;
    LibHeader head;
    ObjectRec ctrl;
    std::int64_t got = 0;
    // A control record whose pieces lie outside the library is refused.
    if (!read_lib_header(currentlibRefNum, &head) ||
        plat::read_at(currentlibRefNum, (std::int64_t{symbol_num} + first_ctrl_record) * 128, ctrl.b, 128, &got) !=
            plat::noErr ||
        got != 128 || !lib_ctrl_sound(ctrl, head)) {
        // The control record is 128 bytes at index symbol_num + first_ctrl_record, so slot 0 is
        // read from byte first_ctrl_record × 128.
        show_error(err_copy, 0);
        return 0;
    }
    // room_for_symbol gets the same record index that copy_symbol is given.
    if (!room_for_symbol(static_cast<std::int16_t>(symbol_num + first_ctrl_record))) {
        show_error(err_worklib_full, 0);
        return 0;
    }
    // The flag copy_symbol gets is set for library versions 52 and 54 only.
    const int old = current_lib_version == 52 || current_lib_version == 54;
    if (copy_symbol(currentlibRefNum, static_cast<std::int16_t>(symbol_num + first_ctrl_record), &ctrl_ptr,
                    current_lib.name, old))
        return 1;
    show_error(err_copy, 0);
    return 0;
}

void init_symbol_info(double* hx, double* hy, int use_lock) {
    // The rotation is read before info is zeroed, so a rebuild keeps the turn in hand unless the
    // lock is asked for.
    double rotation = rec_f64(info, obj::rotation);
    get_info(number_of_objects);
    zero_info(info);
    set_obj_kind_colour(info, ok_symbol, 0);
    if (use_lock) rotation = lock_rotation(objopts->lock_mode);
    set_rec_f64(info, obj::rotation, rotation);
    set_sym_number(info, symbol_num);
    set_rec_i16(info, sym::ctrl, ctrl_ptr);
    set_rec_f64(info, sym::scale_x, 1);
    set_rec_f64(info, sym::scale_y, 1);
    char name[sym::library_size];
    strnncpy(name, current_lib.name, sym::library_size - 1);
    set_rec_str(info, sym::library, sym::library_size, name);
    ObjectRec ctrl;
    get_ctrlrec(ctrl_ptr, ctrl);
    set_handle(*hx, *hy, info);
    set_rec_f64(info, sym::width, rec_f64(ctrl, sctl::width));
    set_rec_f64(info, sym::height, rec_f64(ctrl, sctl::height));
    // Bit 0 of the control record's scaling word marks the symbol as scalable unproportionally,
    // and p_factor reads that mark.
    if (rec_u16(ctrl, sctl::scaling) & 1) info.b[sym::number_hi] |= unprop_bit;
    // A mirror flips the x scale to -1 before any factor is applied.
    if (objopts->sym_opt1) change_object(-1, 1, 0, 0, 0, info);
    setsymprops(1);
    if (objopts->sym_values_on) p_factor(objopts->sym_value1, objopts->sym_value2);
    // hx and hy are passed through, so a handle picked here is kept by the caller for later
    // rebuilds.
    if (objopts->sym_opt2) define_new_handle(hx, hy);
}

void setsymprops(int clear) {
    // With sym_opt4 the current properties are stamped on each copy; otherwise the symbol's own
    // properties are set only when clear is asked, as on a rebuild.
    if (objopts->sym_opt4) stamp_new_object(info, ok_symbol);
    else if (clear) stamp_new_object(info, ok_symbol, Maker::own_props);
}

void p_factor(double sx, double sy) {
    // A factor that is not positive, NaN included, leaves the scale alone.
    if (quit || aborted || !(sx > 0)) return;
    // sy counts only for a symbol marked unproportional and when it is nonzero; otherwise sx
    // scales both axes, so 2 and 3 give 2 and 2.
    const double fy = (info.b[sym::number_hi] & unprop_bit) && sy != 0 ? sy : sx;
    change_object(sx, fy, 0, 0, 0, info);
}

void inset_win(const WindowRec& w, WindowRec* r) {
    // At least one pixel, so an empty drawRect cannot divide by zero.
    const double width = std::max(1, drawRect.right - drawRect.left);
    const double height = std::max(1, drawRect.bottom - drawRect.top);
    // Two pixels are taken off each side: a window 100 units across on 200 pixels loses 1 unit per
    // side.
    r->xl = w.xl + 2 * (w.xr - w.xl) / width;
    r->xr = w.xr - 2 * (w.xr - w.xl) / width;
    r->yb = w.yb + 2 * (w.yt - w.yb) / height;
    r->yt = w.yt - 2 * (w.yt - w.yb) / height;
}

void fit_in_window(double w, double h, double* s, double* x, double* y) {
    WindowRec r;
    inset_win(cur_win, &r);
    const double ww = r.xr - r.xl, wh = r.yt - r.yb;
    w = std::fabs(w);
    h = std::fabs(h);
    *s = 1;
    *x = r.xl;
    *y = r.yb;
    // The scale fills whichever axis limits the fit and centres the other: with aspectratio 1, a
    // 100 by 50 window and a 10 by 2 symbol give scale 10 and a y offset of 15.
    if (h <= w * aspectratio) {
        // Extents of no size keep their own size: there is nothing to enlarge.
        if (w > 0) *s = ww / w;
        *y += (wh - h * *s) / 2;
    } else {
        *s = wh / h;
        *x += (ww - w * *s) / 2;
    }
    // A zero, NaN or infinite scale falls back to 1 at the bottom-left corner.
    if (!(*s > 0) || !std::isfinite(*s)) {
        *s = 1;
        *x = r.xl;
        *y = r.yb;
    }
}

void end_handle_snap() {
    // Only snap modes 3 and 4 are undone; prevsnapmode and its matching snapnum come back.
    if (misc_defs.snap_mode != 3 && misc_defs.snap_mode != 4) return;
    misc_defs.snap_mode = prevsnapmode;
    if (prevsnapmode >= 0 && prevsnapmode <= 2)
        snapnum = static_cast<std::int16_t>(prevsnapmode == 0 ? 6 : prevsnapmode == 1 ? 8 : 9);
    loop_mark_restraints();
}

void define_new_handle(double* x, double* y) {
    const double sw = rec_f64(info, sym::width), sh = rec_f64(info, sym::height);
    // A symbol of no size has nothing to enlarge: its handle stays.
    if (!(std::fabs(sw) > small_tol) || !(std::fabs(sh) > small_tol)) return;
    // movehandle stays set until the handle is picked, and drawing goes to the screen meanwhile;
    // both are restored at the end.
    movehandle = 1;
    const std::uint16_t was_drawing = drawtoscreen;
    drawtoscreen = 1;
    const double keep_x = *x, keep_y = *y;
    const std::int16_t keep_option = objopts->sym_opt2;

    double s = 1, left = 0, bottom = 0;
    fit_in_window(sw, sh, &s, &left, &bottom);
    // The view shows the symbol unturned, so a click reads in its own frame.
    const double rotation = rec_f64(info, obj::rotation);
    const double scx = rec_f64(info, sym::scale_x), scy = rec_f64(info, sym::scale_y);
    // The turn and the scale are kept first, because the clicked point is divided by them
    // afterwards.
    set_rec_f64(info, obj::rotation, 0);
    change_object(s, s, 0, 0, 0, info);
    set_init(left, bottom, info);
    stop_show_go(1, &info);
    pr_addmsg(prompt_new_handle);
    const std::int16_t n = number_of_objects;
    // The enlarged symbol stays in the drawing while the handle is clicked,
    // so that object snaps find its points; only when there is room for it.
    const ObjectRec enlarged = info;
    // obj_save and get_info both reset info, so the enlarged record is put back after the copy is
    // appended.
    const bool appended = obj_save() != 0;
    if (appended) put_on_screen(n, 1);
    info = enlarged;

    double px = 0, py = 0;
    accepted = 0;
    // The wait also ends if the new-handle option is switched during it; Esc aborts.
    while (!accepted && !quit && !aborted && objopts->sym_opt2 == keep_option) {
        const int key = loop_get_point(&px, &py, 1);
        if (key == key_esc) aborted = 1;
    }
    // The click, taken back from the enlarged frame, is in unscaled symbol units: left 0, s 10,
    // scx 1 and a click at 25 give 2.5. A zero scale keeps the old handle.
    if (accepted && scx != 0 && scy != 0) {
        *x = (px - left) / (s * scx);
        *y = (py - bottom) / (s * scy);
    } else {
        *x = keep_x;
        *y = keep_y;
    }
    stop_show_go(2, &info);
    change_object(1 / s, 1 / s, 0, 0, 0, info);
    set_rec_f64(info, obj::rotation, rotation);
    // The handle is stored scaled again, to match the record in hand.
    set_handle(*x * scx, *y * scy, info);
    const ObjectRec in_hand = info;
    if (appended) {
        // The appended copy is the last object, so the count is lowered back and that slot
        // deleted.
        number_of_objects = n;
        get_info(n);
        delete_object(n, 1);
        put_on_screen(n, 0);
    }
    get_info(number_of_objects);
    info = in_hand;
    end_handle_snap();
    accepted = 0;
    pr_addmsg(prompt_place);
    movehandle = 0;
    drawtoscreen = was_drawing;
}

// ---- Placement ----

void get_key_options(int key) {
    const double step = units_defs.rotation_step;
    switch (key) {
    case 'E':
    case 'R': {
        loop_blink_off();
        // E turns on by one rotation step and R back; fmod and the fix for negatives keep the
        // result in [0, 2π), so 0.1 − 0.5 gives about 5.88.
        double r = rec_f64(info, obj::rotation) + (key == 'E' ? step : -step);
        r = std::fmod(r, two_pie);
        if (r < 0) r += two_pie;
        set_rec_f64(info, obj::rotation, r);
        break;
    }
    case key_undo:
        // Undo works only when this run has stored something after save_indx.
        if (number_of_objects > save_indx) {
            loop_blink_off();
            erase_symbol();
            erased = 1;
        }
        break;
    default:
        end_key(key);
        break;
    }
}

void erase_symbol() {
    // With nothing placed it does nothing, so erase_all_symbols ends as soon as symcount reaches
    // 0.
    if (symcount <= 0) return;
    // The lines the symbol broke come back before the symbol goes.
    link_undo();
    erase_one_object(save_indx, save_indx, 0);
    --symcount;
}

void erase_all_symbols() {
    while (symcount > 0) erase_symbol();
}

void del_last_sym() {
    // Only a symbol in hand is handled; it is saved and at once deleted again with custom events
    // held off, and info and indx are restored after.
    if (obj_kind(info) != ok_symbol) return;
    disable_custom_events();
    const ObjectRec in_hand = info;
    const std::int16_t current = indx;
    if (obj_save()) {
        number_of_objects = static_cast<std::int16_t>(number_of_objects - 1);
        get_info(number_of_objects);
        delete_object(number_of_objects, 1);
    }
    get_info(number_of_objects);
    info = in_hand;
    indx = current;
    enable_custom_events();
}

void add_symbol(ObjOptsRec& opts) {
    reset_undo();
    enable_undoredo(1);
    // symcount starts at 0 so that undo and the end-of-run tests count this run only.
    symcount = 0;
    accepted = aborted = quit = 0;
    bool placed = false;
    SymbolSeen seen = SymbolSeen::now(opts);
    MyEnableMenuItem(kMyEditMenu, four_cc("OBrt"));
    cut_release();
    if (!link_init()) return;
    stop_symbolscan();
    start_symbolscan();
    copied = 0;
    int found = 0;
    direct_symbol(&found);
    // Placement happens only when a direct pick was given and the symbol could be found or copied.
    if (found && locate_symbol()) placed = true;
    while (placed && !aborted && !quit) {
        erased = 0;
        ObjectRec ctrl;
        get_ctrlrec(ctrl_ptr, ctrl);
        double hx = rec_f64(ctrl, sctl::handle_x), hy = rec_f64(ctrl, sctl::handle_y);
        init_symbol_info(&hx, &hy, 1);
        // The new-handle request is held back while the record is built and given back after the
        // inner loop; a set value inside the loop means the user asked again.
        const std::int16_t new_handle_at_start = opts.sym_opt2;
        opts.sym_opt2 = 0;
        RestraintSeen restraint;
        // The first changed() call only records the restraint, so the rotation set by
        // init_symbol_info is not replaced at once.
        restraint.changed(opts);
        while (!quit) {
            hand_shown = false;
            StartBlink(blink_hand, 0);
            pr_addmsg(prompt_place);
            accepted = 0;
            double x = 0, y = 0;
            do {
                const int key = loop_get_point(&x, &y, 1);
                if (key) get_key_options(key);
                if (restraint.changed(opts)) {
                    loop_blink_off();
                    set_rec_f64(info, obj::rotation, lock_rotation(opts.lock_mode));
                }
                // Any option change, or a new handle request, rebuilds the record while keeping
                // its current turn.
                if (!(SymbolSeen::now(opts) == seen) || opts.sym_opt2) {
                    loop_blink_off();
                    init_symbol_info(&hx, &hy, 0);
                    opts.sym_opt2 = 0;
                    seen = SymbolSeen::now(opts);
                }
                if (aborted || quit || erased) break;
                double u = 0, v = 0;
                // The handle, turned with the symbol, is subtracted so that the handle sits on the
                // pointer.
                rotate_cr(rec_f64(info, obj::handle_x), rec_f64(info, obj::handle_y), &u, &v,
                          rec_f64(info, obj::rotation));
                set_init(x - u, y - v, info);
                clipped = 1;
                if (!accepted) loop_blink_on();
            } while (!accepted);
            loop_stop_blink();
            // Leaving without a click, or on abort, ends placement.
            if (!accepted || aborted) break;
            do_operation(op_symbol, 0, 0, 0, 0, 0, 0);
            // A failed save ends the whole command.
            if (!save_object()) {
                placed = false;
                break;
            }
            ++symcount;
            const ObjectRec saved = info;
            // With sym_opt3 the lines are cut by a fence over the symbol's turned box; otherwise
            // by the group links. A failure ends the command.
            if (opts.sym_opt3)
                placed = link_fence(rec_f64(saved, obj::ref_x), rec_f64(saved, obj::ref_y),
                                    rec_f64(saved, sym::width), rec_f64(saved, sym::height),
                                    rec_f64(saved, obj::rotation), 1, 1) != 0;
            else
                placed = cut_grp_link() != 0;
            if (!placed) break;
            // The breaks may have erased parts of it.
            if (!aborted) stop_show_go(1, &saved);
            get_info(number_of_objects);
            info = saved;
            setsymprops(0);
            accepted = 0;
        }
        opts.sym_opt2 = new_handle_at_start;
        // After an undo the outer loop readies the same symbol again; every other way out ends the
        // command.
        if (erased && !aborted && !quit) continue;
        break;
    }
    loop_stop_blink();
    del_last_sym();
    if (aborted) erase_all_symbols();
    // If nothing was placed, the undo record is cleared.
    if (symcount < 1) reset_undo();
    // A copy made for a run that left nothing placed is given back, or the
    // slot would count as used and stay closed to editing; with no undo
    // left, nothing can refer to it any more.
    if (copied && symcount < 1) drop_symbol_copy(ctrl_ptr);
    copied = 0;
    stop_symbolscan();
    // The cuts under the symbols are done: degenerate objects drawn next are
    // refused with their message again.
    fremove = 0;
}

}  // namespace drav
