// The text of a linear dimension placed with the pointer: in a gap of the
// dimension line, beside it or free, turned with 'E' and 'R', then stored
// after the dimension object with its tolerance texts.
#include <cmath>

#include "annotation/dimension_chains.h"
#include "annotation/dimension_command.h"
#include "annotation/dimension_text.h"
#include "annotation/linear_dimension.h"
#include "base/command_loop.h"
#include "base/dimension_texts.h"
#include "base/loop_services.h"
#include "base/menu_items.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "display/graphics_unit.h"
#include "display/grid.h"
#include "display/line_styles.h"
#include "display/object_renderer.h"
#include "display/pan_canvas.h"
#include "display/screen.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"

namespace drav {

namespace {

// dir_aligned has no case in the switches below; it falls to their default branch.
constexpr int dir_aligned = 0, dir_horizontal = 1, dir_vertical = 2, dir_rotated = 3;

// State shared by dim_text and its poll callbacks. (brkx, brky) is the pointer, (rx, ry) the
// dimension's reference, (rfx, rfy) the measured vector, rrot the text turn, and boffset the
// text's distance along the line.
double brkx = 0, brky = 0, boffset = 0, rx = 0, ry = 0, rfx = 0, rfy = 0, rrot = 0, freerot = 0;
std::int16_t textrec = 0;
// Set wherever the dimension object must be drawn again; calculate_break consumes it.
bool turn_dim_off = false;
ObjectRec dinfo{};
std::uint16_t erased = 0;

int direction() { return lindim_direction(users_defs); }
int tol_mode() { return dim_tol_mode(0); }

// Zero counts as positive.
double sgn(double v) { return v >= 0 ? 1.0 : -1.0; }

// Everything the text depends on, to notice a change between two polls.
struct Seen {
    int fraction, style, tolmode;
    double lower, upper, width, height, step;
    int font;
    // Compared member by member; only the low byte of the font is kept.
    bool operator==(const Seen&) const = default;
};
Seen seen_now() {
    return Seen{fraction_code(users_defs), users_defs.lindim_format, tol_mode(), users_defs.lindim_tol_lower,
                users_defs.lindim_tol_upper, props_defs.text_width, props_defs.text_height, units_defs.rotation_step,
                props_defs.font & 0xFF};
}

int blinkdimtext() {
    blink_dim_texts(tol_mode());
    return 1;
}

void set_text() {
    dim_text_look(info);
    select_dimension(0);
    set_rotation(rrot, info);
    set_tol_rot(rrot);
    tol_textrot = rrot;
    dim_tol_texts(0);
}

// a is the start coordinate, d the signed length, c the pointer coordinate. Example a=0, d=10,
// tol=1, g=2: c=5 gives |5+2|=7; c=8 hits the high end, |10-1-2|=7; c=0.5 hits the low end,
// |0+1+2|=3.
void lock_break(double a, double d, double c, double tol, double g, bool centred) {
    if (centred) {
        boffset = std::fabs(d / 2);
        return;
    }
    const double m = std::min(d, 0.0), M = std::max(d, 0.0);
    if (c < a + m + tol)
        boffset = std::fabs(m + tol + g);
    else if (c + 2 * g + tol > a + M)
        boffset = std::fabs(M - tol - g);
    else
        boffset = std::fabs(c - a + g);
}

void turn(double x, double y, double a, double* ox, double* oy) { rotate_cr(x, y, ox, oy, a); }

// For the aligned direction. D is the depth turned by dimrot, T the tolerance along the line and G
// twice the gap. low and high bound the text from the start S. The pointer is projected onto the
// line through L along G.
void true_break(double tol, double g, bool centred) {
    if (centred) {
        // Half the length itself, as the modules centre it: `dimlen` is
        // pushed for the number's rounding.
        boffset = dim_lngth(dinfo) / 2;
        return;
    }
    const double dx = rfx, dy = rfy;
    const double sx = sgn(dx), sy = sgn(dy);
    const double depth = rec_f64(dinfo, ldim::offset);
    double Dx, Dy, Tx, Ty, Gx, Gy;
    turn(0, depth, dimrot, &Dx, &Dy);
    turn(sx * tol, 0, dimrot, &Tx, &Ty);
    turn(2 * sx * g, 0, dimrot, &Gx, &Gy);
    double lowx, lowy, highx, highy;
    if (dx >= 0) {
        lowx = std::fabs(Tx);
        lowy = std::fabs(Ty);
        highx = std::fabs(dx - Gx - Tx);
        highy = std::fabs(dy - Gy - Ty);
    } else {
        lowx = std::fabs(dx + Tx);
        lowy = std::fabs(dy + Ty);
        highx = std::fabs(Tx + Gx);
        highy = std::fabs(Ty + Gy);
    }
    const double Sx = rx + Dx, Sy = ry + Dy;
    double Lx = Sx + sx * lowx, Ly = Sy + sy * lowy;
    // The cursor's foot on the line through L along G.
    double Xx = brkx, Xy = brky;
    double nx = 0, ny = 0;
    turn(Gx, Gy, half_pie, &nx, &ny);
    intersect(Lx, Ly, Gx, Gy, brkx, brky, nx, ny, &Xx, &Xy, 0, 0);
    // A line that isn't vertical is clamped by x. A near-vertical one (|dx| ≤ small_tol) is
    // clamped by y, with its ends swapped when it points down.
    if (std::fabs(dx) > small_tol) {
        if (Xx <= Lx)
            boffset = distance(lowx, lowy) + sx * g;
        else if (Xx >= Lx + std::fabs(highx - lowx))
            boffset = distance(highx, highy) + sx * g;
        else
            boffset = distance(Xx - Sx, Xy - Sy) + sx * g;
        return;
    }
    if (dy < 0) {
        std::swap(lowx, highx);
        std::swap(lowy, highy);
        Ly -= dimlen - 2 * tol;
    }
    if (Xy <= Ly)
        boffset = lowy + g;
    else if (Xy >= Ly + std::fabs(highy - lowy))
        boffset = highy + g;
    else
        boffset = std::fabs(Xy - Sy) + sy * g;
}

void do_dim(double along, double across, bool breaks) {
    double n = 0;
    // Places the text block centred on (rx+along, ry+across). The offset is half the block width
    // w(1.5n−0.5) and half its height h, turned by the text angle. Example: n=2, w=1 gives 1.25
    // along.
    tol_textchars(&n, 0);
    const DimToleranceKind& row = dim_tolerance_written(tol_mode(), equaltol != 0);
    const double h = rec_f32(info, text::char_height) * row.rows;
    const double w = rec_f32(info, text::char_width);
    const double a = rec_f64(info, obj::rotation);
    const int dir = direction();
    if (dir == dir_aligned) turn(along, across, dimrot, &along, &across);
    auto place = [&] {
        double kx = 0, ky = 0;
        turn(w * (1.5 * n - 0.5) / 2, h / 2, a, &kx, &ky);
        set_rec_f64(info, obj::ref_x, rx + along - kx);
        set_rec_f64(info, obj::ref_y, ry + across - ky);
    };
    place();
    // For a broken line, or a written form with no off_line, the centred place stands. Otherwise
    // the text moves off_line·h toward the pointer's side and is placed again.
    if (breaks || row.off_line == 0) return;
    const double h2 = row.off_line * h;
    const double refx = rec_f64(info, obj::ref_x), refy = rec_f64(info, obj::ref_y);
    const double rot = rec_f64(dinfo, obj::rotation);
    switch (dir) {
    case dir_horizontal: across += brky < refy ? -h2 : h2; break;
    case dir_vertical: along += brkx < refx ? -h2 : h2; break;
    case dir_rotated: {
        double u = 0, v = 0;
        turn(brkx - rx, brky - ry, -rot, &u, &v);
        // The pointer's coordinate along the rotated frame's first axis, compared with the depth,
        // picks the side.
        const double k = u <= rec_f64(dinfo, ldim::offset) ? -h2 : h2;
        along += k * std::cos(rot);
        across += k * std::sin(rot);
        break;
    }
    default: {
        double u = 0, v = 0;
        turn(brkx - refx, brky - refy, -dimrot, &u, &v);
        double ua = 0, va = 0;
        turn(along, across, -dimrot, &ua, &va);
        // The side is the sign of the pointer's v in the frame turned by dimrot.
        va += v > 0 ? h2 : -h2;
        turn(ua, va, dimrot, &along, &across);
        break;
    }
    }
    place();
}

void set_dim(double offset, bool breaks, bool on_line) {
    // sx and sy, the signs of the second point, set which way the offset runs along the line.
    const double sx = sgn(rec_f64(dinfo, ldim::second_x)), sy = sgn(rec_f64(dinfo, ldim::second_y));
    const double depth = rec_f64(dinfo, ldim::offset);
    const double rot = rec_f64(dinfo, obj::rotation);
    double along = 0, across = 0;
    switch (direction()) {
    case dir_horizontal:
        along = sx * offset;
        across = on_line ? depth : brky - ry;
        break;
    case dir_vertical:
        along = on_line ? depth : brkx - rx;
        across = sy * offset;
        break;
    case dir_rotated: {
        double u = depth;
        if (!on_line) {
            double v = 0;
            turn(brkx - rx, brky - ry, -rot, &u, &v);
        }
        turn(u, sy * offset, rot, &along, &across);
        break;
    }
    default:
        along = offset;
        // The across value is the pointer's component across the line in the frame turned by
        // dimrot, unless the text stays on the line.
        across = on_line ? depth : (brky - ry) * std::cos(dimrot) - (brkx - rx) * std::sin(dimrot);
        break;
    }
    do_dim(along, across, breaks);
}

void calculate_break() {
    bool on_line = lindim_on_line(users_defs) != 0, centred = lindim_centred(users_defs) != 0;
    bool breaks = lindim_breaks(users_defs) != 0;
    const std::uint16_t saved_dts = drawtoscreen;
    // Drawing to the screen is forced on for the calculation and restored at the end.
    drawtoscreen = 1;
    double cells = 0;
    tol_textchars(&cells, 0);
    const ObjectRec text = info;
    // The text in hand goes back to its own free slot, never to another record.
    if (prev_index != textrec) modified = 0;
    get_info(dimrec);
    bool dim_erased = false;
    // The dimension is erased while a gap follows the pointer (broken and not centred) or a redraw
    // is asked for. dim_erased tells back_to_text to draw it again.
    if ((breaks && !centred) || turn_dim_off) {
        stop_show_go(2, &info);
        turn_dim_off = false;
        dim_erased = true;
    }
    // Six pixels' width in drawing units, plus small_tol: a window 600 units wide shown on 600
    // pixels gives 6.
    const double tol = (pancur_win.xr - pancur_win.xl) / (qdviewport.width / 6.0) + small_tol;
    std::uint16_t m = rec_u16(info, ldim::mode);
    m = static_cast<std::uint16_t>(lindim_outside(users_defs) ? m | ldim::arrows_outside : m & ~ldim::arrows_outside);
    m = static_cast<std::uint16_t>(breaks ? m | ldim::broken : m & ~ldim::broken);
    // Before the fit check, the gap is 0 and the text sits at half the length.
    set_rec_f64(info, ldim::half_gap, 0);
    boffset = dimlen / 2;
    set_rec_f64(info, ldim::text_pos, boffset);
    const int dir = direction();
    const double rot = rec_f64(info, obj::rotation);
    // The measured line runs along (rfx, rfy) in the dimension's own frame.
    const double text_turn = rec_f64(text, obj::rotation) - (dir == dir_rotated ? rot : 0) - std::atan2(rfy, rfx);
    const double w = rec_f32(text, text::char_width), h = rec_f32(text, text::char_height);
    const double g =
        dim_gap_half(dim_block_length(w, cells), dim_block_height(tol_mode(), equaltol != 0, h), text_turn);
    // When the block doesn't fit, the text falls back to free placement: no break, not centred,
    // not on the line. The outside-arrows bit is kept.
    if (dim_block_fits(g, dimlen, tol)) {
        set_rec_f64(info, ldim::half_gap, g);
    } else {
        breaks = centred = on_line = false;
        m = static_cast<std::uint16_t>(m & ~ldim::broken);
    }
    set_rec_u16(info, ldim::mode, m);
    switch (dir) {
    case dir_horizontal: lock_break(rx, rfx, brkx, tol, g, centred); break;
    case dir_vertical: lock_break(ry, rfy, brky, tol, g, centred); break;
    case dir_rotated: {
        double u = 0, v = 0;
        turn(brkx - rx, brky - ry, -rot, &u, &v);
        // The pointer's v in the dimension frame becomes a y coordinate against ry and rfy.
        lock_break(ry, rfy, ry + v, tol, g, centred);
        break;
    }
    default: true_break(tol, g, centred); break;
    }
    // The text position is stored only for a broken line; otherwise it stays at half the length.
    if (breaks) set_rec_f64(info, ldim::text_pos, boffset);
    back_to_text(dinfo, dim_erased, dimrec, textrec, text);
    // Centred uses half the length; broken or on the line uses the clamped offset; otherwise the
    // text reference sits exactly at the pointer.
    if (centred)
        set_dim(dimlen / 2, breaks, on_line);
    else if (breaks || on_line)
        set_dim(boffset, breaks, on_line);
    else {
        set_rec_f64(info, obj::ref_x, brkx);
        set_rec_f64(info, obj::ref_y, brky);
    }
    // The tolerance texts follow the text reference with their own turn.
    if (tol_mode() != 0) calc_tol_text(rec_f64(info, obj::ref_x), rec_f64(info, obj::ref_y), tol_textrot, 0);
    drawtoscreen = saved_dts;
}

// The texts follow the dimension object; tolerance texts with their own strings.
void store_lindim() { store_dim_texts(tol_mode()); }

// The text turn a lock gives.
double rotation_for_lock(int lock) {
    // Lock 1 gives 0, 2 a quarter turn, 3 the rotation step. Otherwise dimrot is normalised and
    // flipped by pie between half_pie and three_half_pie, so dimrot=pie gives 0.
    switch (lock) {
    case 1: return 0;
    case 2: return half_pie;
    case 3: return units_defs.rotation_step;
    default: {
        double r = adjust_rotation(dimrot);
        if (r > half_pie && r < three_half_pie) r = adjust_rotation(r - pie);
        return r;
    }
    }
}

Seen seen{};

// changed_since also records the new values for the next poll.
bool settings_changed() { return changed_since(seen, seen_now()); }

int lock_now() { return objopts->lock_mode; }
void turn_for_lock(int lock) { rrot = rotation_for_lock(lock); }

int breaks_now() { return lindim_breaks(users_defs); }
int outside_now() { return lindim_outside(users_defs); }

void follow_pointer() {
    // Tolerance texts are updated before the break is recalculated.
    if (tol_mode() != 0) update_toltext(0);
    calculate_break();
}

}  // namespace

int dim_text() {
    if (!objopts) return 0;
    // The menu item is enabled only for the text phase.
    MyEnableMenuItem(kMyEditMenu, four_cc("OBrt"));
    const int start_lock = objopts->lock_mode;
    get_info(dimrec);
    dinfo = info;
    // dimlen is pushed 5e-6 above the real length; true_break's comment gives the reason.
    dimlen = dim_lngth(dinfo) + 5e-6;
    freerot = rec_f64(dinfo, obj::rotation) - half_pie;
    const int dir = direction();
    const double start_step = units_defs.rotation_step;
    rrot = units_defs.rotation_step;
    // In the rotated direction, the step becomes freerot for this phase. It is restored only if
    // still freerot, so a step set in a palette meanwhile stays.
    if (dir == dir_rotated) units_defs.rotation_step = freerot;
    rx = rec_f64(dinfo, obj::ref_x);
    ry = rec_f64(dinfo, obj::ref_y);
    const std::uint16_t m = rec_u16(dinfo, ldim::mode);
    // A vertical dimension keeps no x part of the measured vector; a horizontal one keeps no y
    // part.
    rfx = (m & ldim::vertical) ? 0 : rec_f64(dinfo, ldim::second_x);
    rfy = (m & ldim::horizontal) ? 0 : rec_f64(dinfo, ldim::second_y);
    // The text goes to the free slot after the last, behind the dimension object.
    textrec = number_of_objects;
    seen = seen_now();
    new_dim_text(textrec);
    set_text();
    turn_dim_off = true;
    erased = 0;
    const DimTextSteps steps{blinkdimtext, &rrot,       nullptr,        settings_changed, lock_now,    turn_for_lock,
                             set_text,     breaks_now,  outside_now,    follow_pointer,   store_lindim};
    dim_text_polls(steps, &brkx, &brky, erased, turn_dim_off);
    if (dir == dir_rotated && units_defs.rotation_step == freerot) units_defs.rotation_step = start_step;
    // A lock changed during the phase is set back to the starting lock.
    if (objopts->lock_mode != start_lock) set_dim_lock(start_lock);
    MyDisableMenuItem(kMyEditMenu, four_cc("OBrt"));
    // Answers 1 only when U ended the phase.
    return erased && !aborted && !quit ? 1 : 0;
}

}  // namespace drav
