/*
 * Places a radius or diameter dimension: the user picks a round, non-polygon ellipse, then drags a
 * leader with a shoulder and a text about its centre until a click places it. dim_rad repeats pick
 * (enter_pt1), placement (enter_pt2) and storing (save_rad_dim) until Q or Esc. U takes back the
 * last stored dimension, and Esc erases every dimension made since the command began. The four
 * line records live in the rd buffer held for the command's run and the number text in info. In
 * tolerance modes the suffix lives in modeinfo, drawn and stored while mode_string is lent to
 * textline. The diameter setting is turned off whenever the picked shape is an arc.
 */
#include "annotation/radial_dimension.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "annotation/dimension_chains.h"
#include "annotation/dimension_text.h"
#include "base/command_loop.h"
#include "base/dimension_flags.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "display/object_find.h"
#include "display/object_renderer.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

namespace {

// Esc aborts the command, Q ends it and U takes back the last dimension; key_options maps them to
// the shared flags.
constexpr int key_esc = 27, key_quit = 'Q', key_undo = 'U';
constexpr int prompt_pick = 41;
constexpr int err_not_round = 114, err_nothing = 115, err_arc_diameter = 116, err_radial_memory = 117;
constexpr int kind_radial = 2;
// An elbow closer than this to the centre gives no direction, so the leader then ends at the
// centre itself.
constexpr double centre_tol = 1e-7;

// The four lines of one dimension: radius, the diameter's other half,
// leader and shoulder.
enum { rd_radius, rd_other_half, rd_leader, rd_shoulder, rd_count };
// Allocated in dim_rad for the command's whole run and freed at its end; indexed by the enum
// above.
ObjectRec* rd = nullptr;

double radius = 0;
// True when the picked ellipse's begin and end angles are equal, that is a full circle; an arc can
// only carry a radius.
bool is_circle = true;
double cur_rot = 0;
// dindx is the last picked object, kept between picks; save_number is the object count when the
// command began, the point back to which Esc erases.
std::int16_t dindx = 0, textrec = 0, save_number = 0;
// Set by 'U'; it ends the pick or placement loop and makes dim_rad take back a dimension.
std::uint16_t erased = 0;
ObjectRec modeinfo{};  // the suffix as a record of its own in the tolerance modes
char mode_string[8] = "";

bool diameter() { return rdim_diameter(users_defs) != 0; }
bool leader_arrow() { return rdim_leader_arrow(users_defs) != 0; }
int tol_mode() { return dim_tol_mode(kind_radial); }
const char* suffix() { return diameter() ? " DIA" : " R"; }
// The value written: a radius of 5 gives 10 with the diameter setting on.
double measured() { return diameter() ? 2 * radius : radius; }

void key_options(int key) {
    switch (key) {
    case key_quit: quit = 1; break;
    case key_esc: aborted = 1; break;
    case key_undo: erased = 1; break;
    default: break;
    }
}

// Clears a record and makes it a dimension line from (x, y) by (dx, dy), with the arrow mark only
// when asked.
void line_arrow(ObjectRec& r, double x, double y, double dx, double dy, bool arrow) {
    zero_info(r);
    stamp_dimension_part(r, ok_line);
    set_obj_density_marks(r, 0, arrow ? 1 : 0, 0);
    set_rec_f64(r, obj::ref_x, x);
    set_rec_f64(r, obj::ref_y, y);
    set_rec_f64(r, line::dx, dx);
    set_rec_f64(r, line::dy, dy);
}

// Moves a line already made by line_arrow, leaving its kind and marks as they are.
void set_line(ObjectRec& r, double x, double y, double dx, double dy) {
    set_rec_f64(r, obj::ref_x, x);
    set_rec_f64(r, obj::ref_y, y);
    set_rec_f64(r, line::dx, dx);
    set_rec_f64(r, line::dy, dy);
}

// In a tolerance mode the suffix becomes the string of modeinfo, drawn after the tolerance texts;
// otherwise it is appended to the number's own text.
void radial_sym() {
    tol_text(modeinfo, 1.0);
    if (tol_mode() != 0) {
        std::snprintf(mode_string, sizeof mode_string, "%s", suffix());
        set_dim_string(modeinfo, mode_string);
    } else {
        append_dim_text(suffix());
    }
}

// Rebuilds the texts and line looks from the current settings; enter_pt2 calls it at the start and
// whenever a followed setting changes.
void set_text() {
    for (int i = 0; i < rd_count; ++i) set_obj_kind_colour(rd[i], ok_line, props_defs.colour);
    dim_text_look(info);
    // cur_rot is the direction a locked leader follows: 0 for lock 1, a right angle for lock 2,
    // the rotation step for lock 3; free lock 0 does not use it.
    switch (objopts->lock_mode) {
    case 0:
    case 1: cur_rot = 0; break;
    case 2: cur_rot = half_pie; break;
    case 3: cur_rot = units_defs.rotation_step; break;
    default: break;
    }
    // The leader arrow setting may change during the drag, so the leader's mark is reset on each
    // rebuild.
    set_obj_density_marks(rd[rd_leader], 0, leader_arrow() ? 1 : 0, 0);
    // An arc has no diameter: the setting goes before the value is written.
    if (diameter() && !is_circle) {
        set_rdim_diameter(users_defs, 0);
        show_error(err_arc_diameter, 0);
        mess_clear();
    }
    // With the setting reset above, an arc's value is always its radius.
    dimlen = measured();
    // The text stays horizontal whatever the leader direction.
    set_rotation(0, info);
    set_tol_rot(0);
    tol_textrot = 0;
    select_dimension(kind_radial);
    dim_tol_texts(kind_radial);
    radial_sym();
}

// The suffix stands after the number and its tolerance texts.
void calc_mode_text(double x, double y, double rot) {
    // The suffix starts w·(1.5n − 0.5) along rot from the text origin: with character width 2 and
    // n = 4, 11 units.
    double n = 0;
    tol_textchars(&n, kind_radial);
    const double w = rec_f32(info, text::char_width);
    double dx = 0, dy = 0;
    rotate_cr(w * (1.5 * n - 0.5), 0, &dx, &dy, rot);
    set_rec_f64(modeinfo, obj::ref_x, x + dx);
    set_rec_f64(modeinfo, obj::ref_y, y + dy);
}

// Leader, shoulder and text for the cursor (px, py) about the centre (mx, my).
void move_rad_dim(double px, double py, double mx, double my) {
    // g is both the gap between shoulder and text and the width per character; with text width 2,
    // g = 3 and the shoulder is 6.
    const double w = props_defs.text_width, h = props_defs.text_height;
    const double g = 1.5 * w, shoulder = 2 * g;
    double n = 0;
    tol_textchars(&n, kind_radial);
    // Without a tolerance mode the suffix is in the text n counts already.
    const double k = tol_mode() == 0 ? n : n + (diameter() ? 3 : 1);
    double ex = 0, ey = 0, tx = 0, ty = 0, sx = 0;
    const int lock = objopts->lock_mode;
    // Free mode: the text sits at the cursor, half a text height below the elbow, which lies on
    // the centre's side. With g = 3 and the cursor right of the centre at x = 10, the elbow is at
    // 1 and the shoulder runs to 7, leaving a gap of 3.
    if (lock == 0) {
        tx = px, ty = py;
        ey = py + h / 2;
        if (px >= mx) {
            ex = px - shoulder - g;
            sx = shoulder;
        } else {
            ex = px + shoulder + g * k + g;
            sx = -shoulder;
        }
    } else {
        // Locked modes: the elbow is the cursor's offset from the centre projected on the locked
        // direction, and the text goes past the shoulder on the elbow's side. Under lock 3 a
        // rotation step of about zero leaves the offset unprojected.
        double dx = px - mx, dy = py - my;
        if (lock == 1 || lock == 2)
            project_on(cur_rot, &dx, &dy);
        else if (lock == 3 && cur_rot > small_tol)
            project_on(stepped_direction(dx, dy, cur_rot), &dx, &dy);
        ex = mx + dx, ey = my + dy;
        ty = ey - h / 2;
        if (ex >= mx) {
            tx = ex + shoulder + g;
            sx = shoulder;
        } else {
            tx = ex - shoulder - g * k - g;
            sx = -shoulder;
        }
    }
    set_rec_f64(info, obj::ref_x, tx);
    set_rec_f64(info, obj::ref_y, ty);
    double ux = ex - mx, uy = ey - my;
    const double d = distance(ux, uy);
    // The leader meets the circle where the line from the centre toward the elbow crosses it.
    double cx = mx, cy = my;
    if (d > centre_tol) {
        cx = mx + radius * ux / d;
        cy = my + radius * uy / d;
    }
    set_line(rd[rd_leader], ex, ey, cx - ex, cy - ey);
    set_line(rd[rd_shoulder], ex, ey, sx, 0);
    set_line(rd[rd_radius], mx, my, cx - mx, cy - my);
    // The other half runs from the centre the opposite way, so the two halves make the diameter.
    set_line(rd[rd_other_half], mx, my, mx - cx, my - cy);
}

// Lends mode_string to textline for one call, so f sees the suffix there, then puts the number's
// text back.
void with_mode_string(void (*f)()) {
    char saved[textline_size];
    std::memcpy(saved, textline, sizeof saved);
    std::snprintf(textline, textline_size, "%s", mode_string);
    f();
    std::memcpy(textline, saved, sizeof saved);
}

// The blink callback; with the leader arrow setting on, the radius lines are neither shown here
// nor stored in save_rad_dim.
int blinkradial() {
    if (!leader_arrow()) {
        show(3, &rd[rd_radius]);
        if (diameter()) show(3, &rd[rd_other_half]);
    }
    show(3, &rd[rd_leader]);
    show(3, &rd[rd_shoulder]);
    const int tm = tol_mode();
    blink_dim_texts(tm);
    if (tm == 1 || tm == 2) with_mode_string([] { show(3, &modeinfo); });
    return 1;
}

// Everything the placement follows between two polls.
struct Seen {
    // Compared with seen_now on each poll; any difference makes enter_pt2 rebuild with set_text.
    int lock;
    double step;
    int diameter, style, tolmode;
    double lower, upper;
    int places, arrow;
    double width, height;
    int font, colour;
    bool operator==(const Seen&) const = default;
};
Seen seen_now() {
    return Seen{objopts->lock_mode,           units_defs.rotation_step,        rdim_diameter(users_defs),
                dim_number_style(kind_radial), tol_mode(),                      dim_tol_lower(kind_radial),
                dim_tol_upper(kind_radial),   dim_decimal_places(kind_radial), rdim_leader_arrow(users_defs),
                props_defs.text_width,        props_defs.text_height,          props_defs.font & 0xFF,
                props_defs.colour};
}

// The picked circle or arc into *picked; 0 after a key or a wrong pick.
int enter_pt1(ObjectRec* picked) {
    set_valid_objects();
    erased = 0;
    // The first free slot; info is reloaded from it so a fresh record, not a picked one, is
    // current.
    const std::int16_t free_slot = number_of_objects;
    // Keeps dindx on an existing valid object, falling back to the last valid one, before it is
    // handed to find_object.
    if (there_are_objects() && (dindx < first_object_slot || dindx >= number_of_objects || !o_k(dindx)))
        dindx = static_cast<std::int16_t>(last_valid_indx());
    get_info(free_slot);
    pr_addmsg(prompt_pick);
    accepted = 0;
    double x = 0, y = 0;
    for (;;) {
        const int key = loop_get_point(&x, &y, 0);
        if (key) key_options(key);
        if (accepted || aborted || quit || erased) break;
    }
    if (!accepted || aborted || quit || erased) return 0;
    const int hit = there_are_objects() && find_object(&dindx, x, y, 0);
    // The hit object is read from info, copied out, and info is set back to the free slot.
    const ObjectRec r = info;
    get_info(free_slot);
    if (!hit) {
        show_error(err_nothing, 0);
        return 0;
    }
    // Only an ellipse with equal radii that is not a polygon is accepted; arcs pass, since begin
    // and end are not checked here.
    if (obj_kind(r) != ok_ellipse || rec_f64(r, ell::radius1) != rec_f64(r, ell::radius2) ||
        (rec_u16(r, ell::flags) & ell::polygon)) {
        show_error(err_not_round, 0);
        return 0;
    }
    *picked = r;
    return 1;
}

// The leader and text dragged about the centre; 1 when a click placed them.
int enter_pt2(double mx, double my) {
    cur_rot = 0;
    const int start_lock = objopts->lock_mode;
    Seen seen = seen_now();
    // Values no setting takes, so the first poll always differs and set_text runs again once the
    // lines exist.
    seen.lock = -1;
    seen.step = 0;
    seen.diameter = -1;
    line_arrow(rd[rd_radius], mx, my, 0, 0, true);
    line_arrow(rd[rd_other_half], mx, my, 0, 0, true);
    line_arrow(rd[rd_leader], 0, 0, 0, 0, leader_arrow());
    line_arrow(rd[rd_shoulder], 0, 0, 0, 0, false);
    // The text record takes the first free slot's index.
    textrec = number_of_objects;
    new_dim_text(textrec);
    set_text();
    loop_start_blink(blinkradial);
    accepted = 0;
    double px = 0, py = 0;
    for (;;) {
        const int key = loop_get_point(&px, &py, 1);
        if (key) {
            loop_blink_off();
            key_options(key);
        }
        if (!(seen == seen_now())) {
            loop_blink_off();
            set_text();
            seen = seen_now();
        }
        // Unless a key ended the drag, each poll redraws: tolerance texts updated, lines and text
        // moved to the cursor, then tolerance and suffix placed from the text origin.
        if (!aborted && !quit && !erased) {
            loop_blink_off();
            const int tm = tol_mode();
            if (tm != 0) update_toltext(kind_radial);
            move_rad_dim(px, py, mx, my);
            const double tx = rec_f64(info, obj::ref_x), ty = rec_f64(info, obj::ref_y);
            if (tm != 0) calc_tol_text(tx, ty, tol_textrot, kind_radial);
            calc_mode_text(tx, ty, tol_textrot);
            // Once a click has accepted, the blink stays off so the final position is not drawn
            // again.
            if (!accepted) loop_blink_on();
        }
        if (accepted || aborted || quit || erased) break;
    }
    loop_stop_blink();
    // A lock chosen during the placement holds for this dimension only.
    if (objopts->lock_mode != start_lock) set_dim_lock(start_lock);
    // Only a click with no ending key counts as placed.
    return accepted && !aborted && !quit && !erased;
}

// Stores the dimension, counted as one; false when a record was refused for
// want of room or the count could not be kept, which ends the command.
bool save_rad_dim() {
    // The count before storing, so the records added can be linked as one dimension.
    const std::int16_t noted = number_of_objects;
    do_operation(op_add, 0, 0, 0, 0, 0, 0);
    const int tm = tol_mode();
    store_dim_texts(tm);
    if (!quit && (tm == 1 || tm == 2)) with_mode_string([] { save_segs(modeinfo); });
    // Each store is skipped once a refusal has set quit, so nothing follows the first refused
    // record.
    const auto store = [](int i) {
        if (!quit) save_segs(rd[i]);
    };
    if (!leader_arrow()) {
        store(rd_radius);
        if (diameter()) store(rd_other_half);
    }
    store(rd_leader);
    store(rd_shoulder);
    const bool refused = quit != 0;
    const int count = number_of_objects - noted;
    // The records already stored are linked even after a refusal; a failed link also returns
    // false.
    if (count > 0 && !mo_dim_link(static_cast<std::int16_t>(count))) return false;
    return !refused;
}

}  // namespace

void dim_rad() {
    if (!objopts) return;
    // Room for the four lines, kept for the command's whole run.
    rd = static_cast<ObjectRec*>(getmemory(rd_count * static_cast<int>(sizeof(ObjectRec))));
    if (!rd) {
        show_error(err_radial_memory, 0);
        return;
    }
    indimrad = 1;
    save_number = number_of_objects;
    update_info = 1;
    erased = 0;
    mo_dim_release();
    quit = aborted = 0;
    for (;;) {
        ObjectRec picked{};
        if (enter_pt1(&picked)) {
            radius = rec_f64(picked, ell::radius1);
            is_circle = rec_f64(picked, ell::begin) == rec_f64(picked, ell::end);
            erased = 0;
            // Turned off before placement so set_text starts with the radius for an arc.
            if (diameter() && !is_circle) set_rdim_diameter(users_defs, 0);
            if (enter_pt2(rec_f64(picked, obj::ref_x), rec_f64(picked, obj::ref_y)) && !save_rad_dim()) quit = 1;
        } else if (erased && !aborted && !quit) {
            // 'U' with no dimension of this command left acts as Esc.
            if (mo_dim_count() == 0)
                aborted = 1;
            else
                mo_erase_dimension(save_number);
        }
        // Esc erases every dimension made since the command began, back to save_number.
        if (aborted) {
            mo_many_dim_erase(save_number);
            break;
        }
        if (quit) break;
    }
    mo_dim_release();
    mess_clear();
    update_info = 0;
    xfree(&rd);
    indimrad = 0;
}

}  // namespace drav
