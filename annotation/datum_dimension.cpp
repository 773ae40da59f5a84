#include "annotation/datum_dimension.h"

#include <algorithm>
#include <cmath>

#include "annotation/dimension_chains.h"
#include "annotation/dimension_text.h"
#include "base/command_loop.h"
#include "base/dimension_flags.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "display/object_renderer.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

namespace {

constexpr int key_esc = 27, key_quit = 'Q', key_undo = 'U';
constexpr int prompt_origin = 42, prompt_place = 43, prompt_point = 44;
constexpr int err_datum_memory = 118;
constexpr int kind_datum = 3;
constexpr int lock_horizontal = 1, lock_vertical = 2;

// The leader being built, the text as placed, and which way the leader runs.
struct DatumArea {
    ObjectRec leader;
    ObjectRec text;
    std::int16_t vertical;
};
DatumArea* dd = nullptr;

double textrot = 0;
std::int16_t textrec = 0, save_number = 0;
std::uint16_t erased = 0;

int tol_mode() { return dim_tol_mode(kind_datum); }
int lock() { return objopts->lock_mode; }

void set_textrot(double r) {
    textrot = r;
    set_tol_rot(r);
    tol_textrot = r;
}

void init_leader() {
    for (ObjectRec* r : {&dd->leader, &dd->text}) {
        zero_info(*r);
        stamp_dimension_part(*r, ok_line);
    }
    dd->vertical = 0;
}

double leader_length() {
    return dd->vertical ? rec_f64(dd->leader, line::dy) : rec_f64(dd->leader, line::dx);
}

// The text of the distance the lock shows: X on a vertical leader, Y on a
// horizontal one.
void set_text(double dx, double dy) {
    dim_text_look(info);
    switch (lock()) {
    case lock_vertical:
        dimlen = std::fabs(dx);
        set_dim_lock(lock_vertical);
        set_textrot(half_pie);
        break;
    case 0:
    case lock_horizontal:
    case 3:
        dimlen = std::fabs(dy);
        if (lock() != lock_horizontal) set_dim_lock(lock_horizontal);
        set_textrot(0);
        break;
    default: break;
    }
    set_rotation(textrot, info);
    select_dimension(kind_datum);
    dim_tol_texts(kind_datum);
}

// Along one axis, for text of n characters starting at t: the leader
// leaves the gap g beside p and stops one pitch s short of the text.
struct LeaderSpan {
    double start, d;
};

LeaderSpan leader_span(double p, double t, double g, double s, double n) {
    if (t >= p) {
        const double start = p + g;
        return {start, std::max(t - start - s, 0.0)};
    }
    const double start = p - g;
    return {start, std::min(s * n + (t - start) + s, 0.0)};
}

// The text on the horizontal through P starting at x, the leader from the
// gap beside P to one pitch s short of the text.
void horiz_datum(double px, double py, double x, double s) {
    const double g = output_defs.ext_line_gap, h = props_defs.text_height;
    double n = 0;
    tol_textchars(&n, kind_datum);
    dd->vertical = 0;
    set_textrot(0);
    set_rotation(0, info);
    set_obj_kind_colour(dd->leader, ok_line, props_defs.colour);
    set_rec_f64(info, obj::ref_x, x);
    set_rec_f64(info, obj::ref_y, py - h / 2);
    const auto [start, d] = leader_span(px, x, g, s, n);
    set_rec_f64(dd->leader, obj::ref_x, start);
    set_rec_f64(dd->leader, obj::ref_y, py);
    set_rec_f64(dd->leader, line::dx, d);
    set_rec_f64(dd->leader, line::dy, 0);
}

// The same turned a quarter: the text reads upward along the vertical
// through P.
void vertical_datum(double px, double py, double y, double s) {
    const double g = output_defs.ext_line_gap, h = props_defs.text_height;
    double n = 0;
    tol_textchars(&n, kind_datum);
    dd->vertical = 1;
    set_textrot(half_pie);
    set_rotation(half_pie, info);
    set_obj_kind_colour(dd->leader, ok_line, props_defs.colour);
    set_rec_f64(info, obj::ref_x, px + h / 2);
    set_rec_f64(info, obj::ref_y, y);
    const auto [start, d] = leader_span(py, y, g, s, n);
    set_rec_f64(dd->leader, obj::ref_x, px);
    set_rec_f64(dd->leader, obj::ref_y, start);
    set_rec_f64(dd->leader, line::dx, 0);
    set_rec_f64(dd->leader, line::dy, d);
}

int blinkdatum() {
    show(3, &dd->leader);
    blink_dim_texts(tol_mode());
    return 1;
}

// Everything the placement follows between two polls.
struct Seen {
    int style;
    double lower, upper;
    int places;
    double width, height;
    int font, tolmode;
    double step;
    int lock, colour;
    bool operator==(const Seen&) const = default;
};
Seen seen_now() {
    return Seen{dim_number_style(kind_datum), dim_tol_lower(kind_datum),  dim_tol_upper(kind_datum),
                dim_decimal_places(kind_datum), props_defs.text_width,    props_defs.text_height,
                props_defs.font & 0xFF,         tol_mode(),               units_defs.rotation_step,
                lock(),                         props_defs.colour};
}

void key_options(int key) {
    switch (key) {
    case key_quit:
        loop_blink_off();
        quit = 1;
        break;
    case key_undo:
        loop_blink_off();
        erased = 1;
        break;
    case key_esc: aborted = 1; break;
    default: break;
    }
}

// One text dragged along its leader from P, showing the part of d the lock
// chooses; 1 when a click placed it.
int calc_datum(double px, double py, double dx, double dy) {
    Seen seen = seen_now();
    seen.step = 0;
    seen.lock = -1;
    mess_clear();
    pr_addmsg(prompt_place);
    if (lock() != lock_horizontal && lock() != lock_vertical) set_dim_lock(lock_horizontal);
    textrec = number_of_objects;
    new_dim_text(textrec);
    set_text(dx, dy);
    seen = seen_now();
    loop_start_blink(blinkdatum);
    accepted = 0;
    double kx = 0, ky = 0;
    for (;;) {
        const int key = loop_get_point(&kx, &ky, 1);
        if (key) key_options(key);
        if (!(seen == seen_now())) {
            loop_blink_off();
            set_text(dx, dy);
            seen = seen_now();
        }
        if (!aborted && !quit && !erased) {
            loop_blink_off();
            const double s = 1.5 * props_defs.text_width;
            const int tm = tol_mode();
            if (tm != 0) update_toltext(kind_datum);
            if (lock() == lock_vertical)
                vertical_datum(px, py, ky, s);
            else
                horiz_datum(px, py, kx, s);
            if (tm != 0) calc_tol_text(rec_f64(info, obj::ref_x), rec_f64(info, obj::ref_y), tol_textrot, kind_datum);
            if (!accepted) loop_blink_on();
        }
        if (accepted || aborted || quit || erased) break;
    }
    loop_stop_blink();
    if (!accepted || aborted || quit || erased) return 0;
    dd->text = info;
    return 1;
}

// Stores the text, its tolerance texts and a leader of some length, counted
// as one dimension; false when a record was refused for want of room or the
// count could not be kept, which ends the command.
bool save_datum() {
    dd->text = info;
    const std::int16_t noted = number_of_objects;
    do_operation(op_add, 0, 0, 0, 0, 0, 0);
    store_dim_texts(tol_mode());
    if (!quit && std::fabs(leader_length()) > small_tol) save_segs(dd->leader);
    const bool refused = quit != 0;
    const int count = number_of_objects - noted;
    if (count > 0 && !mo_dim_link(static_cast<std::int16_t>(count))) {
        show_error(err_datum_memory, 0);
        return false;
    }
    return !refused;
}

// The dimensions of point P, d from the origin: both directions, vertical
// leader first, or the one the lock shows. 0 when a placement was left or
// the command must end.
int do_datum(double px, double py, double dx, double dy) {
    init_leader();
    if (!ddim_one_direction(users_defs)) {
        set_dim_lock(lock_vertical);
        set_textrot(half_pie);
        if (!calc_datum(px, py, dx, dy)) return 0;
        if (!save_datum()) {
            quit = 1;
            return 0;
        }
        set_dim_lock(lock() == lock_vertical ? lock_horizontal : lock_vertical);
        set_textrot(0);
    }
    if (!calc_datum(px, py, dx, dy)) return 0;
    if (!save_datum()) {
        quit = 1;
        return 0;
    }
    return 1;
}

// A click, or a key; (x, y) is the last cursor point either way.
int datum_pt_enter(double* x, double* y, bool first) {
    if (first) pr_addmsg(prompt_origin);
    accepted = 0;
    for (;;) {
        const int key = loop_get_point(x, y, 1);
        if (key) key_options(key);
        if (accepted || aborted || quit || erased) break;
    }
    return accepted && !aborted && !quit && !erased;
}

}  // namespace

void dim_datum() {
    if (!objopts) return;
    dd = static_cast<DatumArea*>(getmemory(static_cast<int>(sizeof(DatumArea))));
    if (!dd) {
        show_error(err_datum_memory, 0);
        return;
    }
    indimdatum = 1;
    get_info(number_of_objects);
    const int user_lock = lock();
    set_dim_lock(lock_horizontal);
    set_textrot(0);
    save_number = number_of_objects;
    update_info = 1;
    erased = 0;
    mo_dim_release();
    aborted = quit = 0;
    double ox = 0, oy = 0;
    if (datum_pt_enter(&ox, &oy, true)) do_datum(ox, oy, 0, 0);
    while (!aborted && !quit) {
        erased = 0;
        mess_clear();
        pr_addmsg(prompt_point);
        double px = 0, py = 0;
        if (datum_pt_enter(&px, &py, false)) {
            do_datum(px, py, px - ox, py - oy);
        } else if (erased && !aborted && !quit) {
            if (mo_dim_count() == 0)
                aborted = 1;
            else
                mo_erase_dimension(save_number);
        }
    }
    if (aborted) mo_many_dim_erase(save_number);
    mo_dim_release();
    update_info = 0;
    mess_clear();
    xfree(&dd);
    set_dim_lock(user_lock);
    indimdatum = 0;
}

}  // namespace drav
