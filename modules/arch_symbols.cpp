/*
 * Cuts an opening between two parallel wall lines and inserts a library symbol into it, and
 * replaces symbols in the drawing with a symbol from another library. ArchSymbMain finds the two
 * libraries and allocates a block at startup, routes the two menu items, and frees the block at
 * shutdown; g_arch holds that state between events. ArchAddSymbol lets the user pick a kind and
 * size from table 1575, turns them into a symbol number and calls breakWall, once or repeatedly.
 * breakWall places the symbol, takes two clicks on the wall lines, replaces them with cut pieces
 * and two jamb lines, runs an orientation dialog and writes an undo file whether the user accepts
 * or cancels. ArchSymbolReplace picks a library and number, checks that the symbol can be added,
 * then replaces the clicked symbol, matching symbols in the group, or all matching symbols in the
 * drawing.
 */
#include "modules/arch_symbols.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <utility>

#include "base/messages.h"
#include "base/paths.h"
#include "modules/lib/dialog_fields.h"
#include "modules/lib/line_foot.h"
#include "modules/lib/module_dialogs.h"
#include "modules/lib/module_event.h"
#include "modules/lib/module_menus.h"
#include "modules/lib/record_fields.h"
#include "modules/lib/symbol_placement.h"
#include "modules/lib/text_fields.h"
#include "modules/lib/undo_file.h"
#include "files/library_command.h"
#include "platform/core/memory.h"
#include "platform/ui/dialogs.h"

namespace drav {

namespace {

constexpr std::int16_t insert_item = 8, replace_item = 9;
constexpr std::int16_t alert_table = 5002;
// Message numbers within alert_table.
constexpr std::int16_t no_symbol = 1, not_parallel = 6, not_a_line = 7, same_line = 8, nothing_there = 9,
                       bad_number = 5, not_a_symbol = 11, no_room = 12;
constexpr std::int16_t kinds_table = 1575;
// Kind buttons 3..18 stand for kinds 1..16: the kind is the item number minus 2.
constexpr std::int16_t kinds_dialog = 5003, first_kind = 3, last_kind = 18, size_text = 20, previous_size = 21,
                       next_size = 22, repeat_box = 25, description = 29, current_box = 30;
// only_this, in_group and in_drawing are consecutive, so ArchSymbolReplace tests the scope radio
// buttons as one range.
constexpr std::int16_t replace_dialog = 5007, libname_item = 4, number_item = 5, only_this = 8, in_group = 9,
                       in_drawing = 10, choose_item = 11;
// The drawing's geometric tolerance.
constexpr double small_tol = 1e-7;
constexpr double pi = std::numbers::pi;

// The two library references are empty when a library is not found at startup; memory is allocated
// at startup and released at shutdown.
struct ArchModule {
    plat::FileRef archlib1FSRef;
    plat::FileRef archlib2FSRef;
    void* memory = nullptr;
};
ArchModule g_arch;

plat::FileRef library_in_data(const char* name) {
    // Returns an empty reference when the application support location is invalid or the named
    // file is absent there.
    if (!UserAppSupportFSRef.valid()) return {};
    const plat::FileRef lib{UserAppSupportFSRef.path / name};
    return plat::file_exists(lib) ? lib : plat::FileRef{};
}

void doOpen() {
    g_arch.archlib1FSRef = library_in_data("Archlib1");
    g_arch.archlib2FSRef = library_in_data("Archlib2");
    plat::raw_free(g_arch.memory);  // left by a start that never reached its quit
    g_arch.memory = plat::raw_alloc(sizeof(std::int32_t));
}

// Nulling the pointer keeps a later doOpen from freeing the same block a second time.
void doClose() {
    plat::raw_free(g_arch.memory);
    g_arch.memory = nullptr;
}

void doMenus(std::int16_t menu, std::int16_t item) {
    if (menu != arch_module_menu) return;
    if (item == insert_item) ArchAddSymbol();
    if (item == replace_item) ArchSymbolReplace();
}

// Inverting twice restores the item's look, so the user sees only a brief flash as feedback.
void flash(DialogPtr dialog, std::int16_t item) {
    api_invert_item(dialog, item);
    api_invert_item(dialog, item);
}

// ---- The kinds' descriptions ----

struct Kind {
    std::int16_t k = 0;       // 0: none chosen
    std::int16_t field = 1;   // the size's field
    std::int16_t fields = 0;  // N
    // Taken from item 2 of the kind's list; when nonzero and a flipped turn was chosen, breakWall
    // swaps the symbol for the same number in ArchLib2.
    std::int16_t mirror = 0;
};

// Items 1 to 3 of a kind's list are its header (first size offset, mirror flag, description), so
// only items 4..N can be sizes, and only a full number parse (result 1) counts.
bool size_field(std::int16_t k, std::int16_t s, double* feet) {
    char list[256], field[256];
    GetMyLocalCString(list, kinds_table, k);
    if (s < 4 || s > numItems(list)) return false;
    string_item(list, field, s);
    return api_str2real(field, feet, 0) == 1;
}

// From s one step at a time (+1 or -1, wrapping within 4..N) to the next
// field that is a number; s itself when none is.
std::int16_t step_size(const Kind& kind, std::int16_t s, int step) {
    // Example: with 6 fields, stepping +1 from 6 gives 7, which wraps to 4; stepping -1 from 4
    // gives 3, which wraps to 6. With 3 or fewer fields no candidate parses, so s comes back
    // unchanged.
    std::int16_t t = s;
    for (int i = 0; i < kind.fields; ++i) {
        t = static_cast<std::int16_t>(t + step);
        if (t <= 3) t = kind.fields;
        if (t > kind.fields) t = 4;
        double feet = 0;
        if (size_field(kind.k, t, &feet)) return t;
    }
    return s;
}

// Item 1 holds the default size's offset, so adding 3 gives its item index: "2" gives 5. A
// non-number reads as 0 and gives 3, which the check below rejects.
Kind choose_kind(DialogPtr dialog, std::int16_t k) {
    Kind kind;
    kind.k = k;
    char list[256], field[256];
    GetMyLocalCString(list, kinds_table, k);
    kind.fields = numItems(list);
    string_item(list, field, 1);
    kind.field = static_cast<std::int16_t>(std::atoi(field) + 3);
    string_item(list, field, 2);
    kind.mirror = static_cast<std::int16_t>(std::atoi(field));
    string_item(list, field, 3);
    api_set_item(dialog, description, field);
    double feet = 0;
    // A first size outside the list, or not a number, gives way to the next size that is one.
    if (kind.field < 4 || kind.field > kind.fields || !size_field(k, kind.field, &feet))
        kind.field = step_size(kind, 3, 1);
    return kind;
}

// ---- Cutting the wall ----

struct Wall {
    std::int16_t index = 0;
    double px = 0, py = 0, qx = 0, qy = 0;
};

// The parameter of the foot of (x, y) along P to Q; within treats 0 and 1 as the line's ends.
double param_on(const Wall& w, double x, double y) {
    double ox = 0, oy = 0, t = 0;
    calcIntersectXY(w.px, w.py, w.qx, w.qy, x, y, &ox, &oy, &t);
    return t;
}

// Whether the foot of (x, y) lies on the wall line between its ends.
bool within(const Wall& w, double x, double y) {
    // Turns the length tolerance into parameter units: on a 100-unit line it is 1e-9. Lines this
    // short are refused by wall_line_at, so the distance is never zero here.
    const double slack = small_tol / api_dist(w.px, w.py, w.qx, w.qy);
    const double t = param_on(w, x, y);
    return t >= -slack && t <= 1 + slack;
}

// The line at the click, searching on from the last object; 0 after the
// message that says why there is none.
std::int16_t wall_line_at(double x, double y, std::int16_t other, Wall* w) {
    std::int16_t index = 0;
    api_get_lastobj(&index);
    if (!api_findobj(x, y, &index)) {
        errorMsg(alert_table, nothing_there);
        return 0;
    }
    // other is the first wall's index; during the first pick it is 0 and the check is skipped.
    if (other && index == other) {
        errorMsg(alert_table, same_line);
        return 0;
    }
    std::int16_t type = 0;
    api_getobj_type(index, &type);
    Wall found;
    found.index = index;
    if (type == api_type_line) {
        api_getobj_initx(index, &found.px);
        api_getobj_inity(index, &found.py);
        api_getline_finx(index, &found.qx);
        api_getline_finy(index, &found.qy);
    }
    // A line of no length has no direction to cut along.
    if (type != api_type_line || api_dist(found.px, found.py, found.qx, found.qy) <= small_tol) {
        errorMsg(alert_table, not_a_line);
        return 0;
    }
    // Selects the line as feedback; *w is written only when the line is accepted.
    api_set_selobj(index);
    *w = found;
    return index;
}

// Prompt 5001,prompt, a click with snapping, and the line there; false
// after a quit or a refusal (said).
bool pick_wall_line(std::int16_t prompt, std::int16_t other, double* x, double* y, Wall* w) {
    api_clear_message();
    api_print_message(5001, prompt);
    // A nonzero result means the user quit; no message is shown in that case.
    if (api_trackmouse(x, y, 1, nullptr, 0)) return false;
    api_cursoroff();
    api_clear_message();
    return wall_line_at(*x, *y, other, w) != 0;
}

std::int16_t add_wall_line(double x1, double y1, double x2, double y2, const unsigned char* props) {
    const std::int16_t line = api_addline1(x1, y1, x2, y2);
    // A line that could not be added gets no properties and is not drawn; callers ignore the
    // result.
    if (!line) return 0;
    updateLineProps(line, props);
    api_show_object(1, line);
    return line;
}

// The two pieces of a wall line left beside the opening from a to b.
void rebuild(const Wall& w, double ax, double ay, double bx, double by, const unsigned char* props) {
    // The piece from P ends at whichever opening point lies nearer P: with a at t 0.4 and b at
    // 0.6, the pieces are P to a and Q to b, so neither covers the opening.
    if (param_on(w, ax, ay) < param_on(w, bx, by)) {
        add_wall_line(w.px, w.py, ax, ay, props);
        add_wall_line(w.qx, w.qy, bx, by, props);
    } else {
        add_wall_line(w.px, w.py, bx, by, props);
        add_wall_line(w.qx, w.qy, ax, ay, props);
    }
}

void swap_ends(JambRec* j) {
    std::swap(j->x1, j->x2);
    std::swap(j->y1, j->y2);
}

// Converts radians to degrees; exactly 45, 135, 225 and 315 count as not level, as do angles
// outside 0 to 360.
bool horizontal(double angle) {
    const double deg = angle * 180 / pi;
    return (deg >= 0 && deg < 45) || (deg > 135 && deg < 225) || (deg > 315 && deg <= 360);
}

// When level, j1 becomes the jamb with the smaller x1, then each jamb's ends run so that y1 is at
// least y2; otherwise j1 has the smaller y1 and ends run so that x1 is at most x2. Both jambs are
// flipped together, decided by j1 alone, so their ends stay matched.
void order_jambs(bool level, JambRec* j1, JambRec* j2) {
    if (level) {
        if (j1->x1 > j2->x1) std::swap(*j1, *j2);
        if (j1->y2 > j1->y1) {
            swap_ends(j1);
            swap_ends(j2);
        }
    } else {
        if (j1->y1 > j2->y1) std::swap(*j1, *j2);
        if (j1->x2 < j1->x1) {
            swap_ends(j1);
            swap_ends(j2);
        }
    }
}

// Each abandon in breakWall calls this before any wall line is changed.
void give_up(std::int16_t symbol) {
    api_show_object(2, symbol);
    api_delobj(symbol);
    api_clear_message();
}

// ---- The orientation dialog ----

struct Orientation {
    // jamb picks the jamb record updateSymbol anchors to; anchor 0 uses its x1 end, 1 its x2 end,
    // 2 its midpoint; turn_item and anchor_item are the currently highlighted items.
    std::int16_t jamb = 1;
    std::int16_t anchor = 0;
    bool mirror_mark = false;
    std::int16_t turn_item = 3;
    std::int16_t anchor_item = 8;
};

// Rotation and the signs of the symbol's scales and extents: x always
// positive, y negative when mirrored across the symbol's own x axis.
void orient(std::int16_t symbol, double angle, bool flip_y) {
    unsigned char r[module_record_bytes];
    if (!api_get_objrecord(symbol, r)) return;
    const double sy = std::fabs(get_f64(r, mrec::sym_scale_y)), h = std::fabs(get_f64(r, mrec::sym_height));
    const double sx = std::fabs(get_f64(r, mrec::sym_scale_x)), w = std::fabs(get_f64(r, mrec::sym_width));
    put_f64(r, mrec::sym_scale_x, sx);
    put_f64(r, mrec::sym_width, w);
    put_f64(r, mrec::sym_scale_y, flip_y ? -sy : sy);
    put_f64(r, mrec::sym_height, flip_y ? -h : h);
    put_f64(r, mrec::rotation, api_adjrot(angle));
    api_set_objrecord(symbol, r);
}

// Without centring, items 3 to 6 turn the symbol and 8 to 10 anchor it; with centring, 3 and 4
// turn and 6 to 8 anchor. Any other item is ignored by the dialog loop.
bool is_choice(std::int16_t item, bool centred) {
    return centred ? item == 3 || item == 4 || (item >= 6 && item <= 8) : (item >= 3 && item <= 6) || (item >= 8 && item <= 10);
}

// The choice's effect on the state, the marks and the symbol's record.
void choose(std::int16_t item, bool centred, std::int16_t mirror, double alpha, std::int16_t symbol,
            Orientation* o, DialogPtr dialog) {
    // Returns early when the mark is already there, since a double inversion would clear it.
    const auto move_mark = [dialog](std::int16_t* marked, std::int16_t to) {
        if (*marked == to) return;
        api_invert_item(dialog, *marked);
        api_invert_item(dialog, to);
        *marked = to;
    };
    if (!centred) {
        if (item >= 3 && item <= 6) {
            // Item 3 is the first jamb unflipped, 4 the second flipped, 5 the first flipped, 6 the
            // second unflipped; the second jamb adds a half turn.
            const bool second = item == 4 || item == 6, flipped = item == 4 || item == 5;
            o->jamb = second ? 2 : 1;
            o->mirror_mark = mirror && flipped;
            orient(symbol, second ? alpha + pi : alpha, flipped);
            move_mark(&o->turn_item, item);
            // Once the midpoint has been chosen, turns no longer move the anchor; otherwise items
            // 3 and 4 anchor at the x1 end (item 8) and 5 and 6 at the x2 end (item 10).
            if (o->anchor != 2) {
                o->anchor = item <= 4 ? 0 : 1;
                move_mark(&o->anchor_item, item <= 4 ? 8 : 10);
            }
            return;
        }
        // 8 gives the x1 end, 9 the midpoint, 10 the x2 end.
        o->anchor = item == 8 ? 0 : item == 9 ? 2 : 1;
        move_mark(&o->anchor_item, item);
        return;
    }
    if (item == 3 || item == 4) {
        o->jamb = item == 3 ? 1 : 2;
        orient(symbol, item == 3 ? alpha : alpha + pi, false);
        move_mark(&o->turn_item, item);
        return;
    }
    // 6 gives the x1 end, 7 the midpoint, 8 the x2 end.
    o->anchor = item == 6 ? 0 : item == 7 ? 2 : 1;
    move_mark(&o->anchor_item, item);
}

// Writes the symbol and the six indices after it, which this code treats as the lines breakWall
// added.
void write_added(std::int16_t symbol, std::int16_t action, std::int16_t ref) {
    for (int i = symbol; i <= symbol + 6; ++i)
        saveChanges(action, static_cast<std::int16_t>(i), 0, 0, 0, 0, 0, 0, nullptr, ref);
}

// ---- Replacement ----

std::int16_t pickLibrary(plat::FileRef* ref, char* name) {
    std::int16_t vref = 0;
    std::int32_t dir = 0;
    // A nonzero result counts as a choice in ArchSymbolReplace; the volume and directory are
    // discarded.
    return static_cast<std::int16_t>(openlib_dialog(ref, &vref, &dir, name, 0, nullptr));
}

struct Pattern {
    char library[256] = {};
    std::int16_t number = 0;
};

bool matches(std::int16_t index, const Pattern& p) {
    unsigned char r[module_record_bytes];
    if (!api_get_objrecord(index, r)) return false;
    // One byte more than the field, so the name is terminated even when it fills the field.
    char name[mrec::sym_library_size + 1] = {};
    std::memcpy(name, r + mrec::sym_library, mrec::sym_library_size);
    // Fifteen bits with the top bit of the high byte masked, plus one: high byte 0x80 with low
    // byte 0x04 gives 5.
    const int number = ((r[mrec::sym_number_hi] & 0x7F) << 8 | r[mrec::sym_number_lo]) + 1;
    return std::strcmp(name, p.library) == 0 && number == p.number;
}

bool is_symbol(std::int16_t index) {
    std::int16_t type = 0;
    return api_getobj_type(index, &type) && type == api_type_symbol;
}

void replace_one(std::int16_t index, const plat::FileRef& lib, const char* name, std::int16_t n) {
    api_show_object(2, index);
    api_replace_symbol(index, lib, name, n);
    api_show_object(1, index);
}

}  // namespace

double showSize(DialogPtr dialog, std::int16_t k, std::int16_t s) {
    double size = 0;
    // Returns 0 and leaves the shown text as it was when the field is not a number; otherwise the
    // returned width is the adjusted size.
    if (!size_field(k, s, &size)) return 0;
    adjustSize(&size);
    char text[256] = {};
    api_real2str(size, text, 1);
    api_set_item(dialog, size_text, text);
    return size;
}

// Scales by a factor chosen from the drawing's unit code: with code 1 a size of 3 becomes 36.
// Codes not listed leave the size unchanged.
void adjustSize(double* size) {
    std::int16_t units = 0;
    api_get_drawingunits(&units);
    switch (units) {
    case 1:
    case 2:
    case 3:
        *size *= 12;
        break;
    case 7:
        *size /= 5280;
        break;
    case 8:
        *size *= 304.79999999999995;
        break;
    case 9:
        *size *= 0.30479999999999996;
        break;
    case 10:
        *size *= 0.00030480000000000004;
        break;
    case 11:
        *size *= 30.48;
        break;
    default:
        break;
    }
}

// Takes the wall's whole record, then puts back the line's own geometry bytes, so the new line
// keeps its position but gets the wall's properties; nothing changes when the line's record cannot
// be read.
void updateLineProps(std::int16_t line, const unsigned char* wall) {
    unsigned char r[module_record_bytes];
    if (!api_get_objrecord(line, r)) return;
    unsigned char own[module_record_bytes];
    std::memcpy(own, r, sizeof own);
    std::memcpy(r, wall, module_record_bytes);
    // The line's own reference and handle points, its end offset and the word after it.
    std::memcpy(r + mrec::ref_x, own + mrec::ref_x, mrec::rotation - mrec::ref_x);
    std::memcpy(r + mrec::line_dx, own + mrec::line_dx, 18);
    api_set_objrecord(line, r);
}

void showWallLines(std::int16_t symbol) {
    for (int i = symbol + 1; i <= symbol + 6; ++i) api_show_object(1, static_cast<std::int16_t>(i));
}

// Moves the symbol so that its rotated handle lies on the chosen point; a symbol flipped by
// orient, with negative height, adds the rotated handle instead of subtracting it.
void updateSymbol(std::int16_t jamb, std::int16_t anchor, const JambRec& j1, const JambRec& j2, std::int16_t symbol) {
    const JambRec& j = jamb == 2 ? j2 : j1;
    double kx = j.x1, ky = j.y1;
    if (anchor == 1) {
        kx = j.x2;
        ky = j.y2;
    } else if (anchor == 2) {
        kx = (j.x1 + j.x2) / 2;
        ky = (j.y1 + j.y2) / 2;
    }
    unsigned char r[module_record_bytes];
    if (!api_get_objrecord(symbol, r)) return;
    double rx = 0, ry = 0;
    api_rotcoor(get_f64(r, mrec::handle_x), get_f64(r, mrec::handle_y), get_f64(r, mrec::rotation), &rx, &ry);
    if (get_f64(r, mrec::sym_height) > 0)
        api_translate_absolute(symbol, kx - rx, ky - ry);
    else
        api_translate_absolute(symbol, kx + rx, ky + ry);
}

std::int16_t breakWall(std::int16_t number, std::int16_t centred, double width, std::int16_t mirror,
                       std::int16_t current) {
    // Inserted at the origin so that its handle offsets can be read before it is placed.
    const std::int16_t S = FSRef_api_addsymbol1(0, 0, g_arch.archlib1FSRef, "ArchLib1", number, 1.0, 1.0, current);
    if (!S) {
        errorMsg(alert_table, no_symbol);
        return 0;
    }
    double hx = 0, hy = 0;
    api_getobj_handlex(S, &hx);
    api_getobj_handley(S, &hy);

    double c1x = 0, c1y = 0, c2x = 0, c2y = 0;
    Wall a;
    if (!pick_wall_line(2, 0, &c1x, &c1y, &a)) {
        give_up(S);
        return 0;
    }
    unsigned char props[module_record_bytes];
    // The first wall's record supplies the properties of every new line.
    api_get_objrecord(a.index, props);
    double f1x = 0, f1y = 0, t = 0;
    calcIntersectXY(a.px, a.py, a.qx, a.qy, c1x, c1y, &f1x, &f1y, &t);

    Wall b;
    if (!pick_wall_line(3, a.index, &c2x, &c2y, &b)) {
        give_up(S);
        return 0;
    }
    const double a_b = api_getangle(b.qx - b.px, b.qy - b.py);
    double ix = 0, iy = 0;
    // A nonzero result is taken to mean the lines meet, and it is refused as not parallel.
    if (api_intersection(2, a.px, a.py, a.qx, a.qy, b.px, b.py, b.qx, b.qy, &ix, &iy)) {
        errorMsg(alert_table, not_parallel);
        give_up(S);
        return 0;
    }

    // g1 is the first click's foot on b; comparing the second click's parameter with it sets the
    // direction of the opening along b: for a width of 3, +3 when the second click lies further
    // along b, else -3.
    double g1x = 0, g1y = 0, t_g1 = 0;
    calcIntersectXY(b.px, b.py, b.qx, b.qy, c1x, c1y, &g1x, &g1y, &t_g1);
    const double t_c2 = param_on(b, c2x, c2y);
    double vx = 0, vy = 0;
    api_rotcoor(t_c2 > t_g1 ? width : -width, 0, a_b, &vx, &vy);
    const double f2x = f1x + vx, f2y = f1y + vy;
    double g2x = 0, g2y = 0;
    calcIntersectXY(b.px, b.py, b.qx, b.qy, f2x, f2y, &g2x, &g2y, &t);
    // An opening past a wall line's end would cut beyond it and leave the
    // corner in pieces: the symbol must fit between both lines' ends.
    if (!within(a, f1x, f1y) || !within(a, f2x, f2y) || !within(b, g1x, g1y) || !within(b, g2x, g2y)) {
        errorMsg(alert_table, no_room);
        give_up(S);
        return 0;
    }
    // The two jamb lines cross the wall between the lines.
    add_wall_line(f1x, f1y, g1x, g1y, props);
    add_wall_line(f2x, f2y, g2x, g2y, props);
    // The originals are erased and deleted, but their indices are kept for the undo record and for
    // undeleting on cancel.
    for (const Wall* w : {&a, &b}) {
        api_show_object(2, w->index);
        api_delobj(w->index);
    }
    rebuild(a, f1x, f1y, f2x, f2y, props);
    rebuild(b, g1x, g1y, g2x, g2y, props);

    JambRec j1{f1x, f1y, g1x, g1y}, j2{f2x, f2y, g2x, g2y};
    const bool level = horizontal(a_b);
    order_jambs(level, &j1, &j2);
    // alpha runs along the wall from j1 to j2 and becomes the symbol's rotation.
    const double alpha = api_getangle(j2.x1 - j1.x1, j2.y1 - j1.y1);
    double rx = 0, ry = 0;
    api_rotcoor(hx, hy, alpha, &rx, &ry);
    // Centred kinds anchor at j1's midpoint and others at its first end; subtracting the rotated
    // handle puts the handle there.
    const double kx = centred ? (j1.x1 + j1.x2) / 2 : j1.x1, ky = centred ? (j1.y1 + j1.y2) / 2 : j1.y1;
    api_translate_absolute(S, kx - rx, ky - ry);
    unsigned char r[module_record_bytes];
    if (api_get_objrecord(S, r)) {
        put_f64(r, mrec::rotation, alpha);
        api_set_objrecord(S, r);
    }
    api_show_object(1, S);
    api_set_selobj(S);
    showWallLines(S);

    // Drawn, not as an XOR image: an update of the window under the dialog
    // would wipe that.
    api_cursoroff();
    const int dialog_id = centred ? (level ? 792 : 793) : (level ? 5001 : 5002);
    DialogPtr dialog = open_module_dialog(dialog_id);
    Orientation o;
    o.anchor = centred ? 2 : 0;
    o.anchor_item = centred ? 7 : 8;
    // Without a dialog, item 2 skips the loop and the insertion is undone as if cancelled.
    std::int16_t item = dialog ? 0 : 2;
    if (dialog) {
        api_invert_item(dialog, o.turn_item);
        api_invert_item(dialog, o.anchor_item);
    }
    // Each choice erases the symbol, applies the choice, moves it and redraws the walls before the
    // symbol.
    while (item != 1 && item != 2) {
        item = next_item(dialog);
        if (!is_choice(item, centred)) continue;
        api_show_object(2, S);
        choose(item, centred, mirror, alpha, S, &o, dialog);
        updateSymbol(o.jamb, o.anchor, j1, j2, S);
        showWallLines(S);
        api_show_object(1, S);
    }
    // The dialog may already have gone, so it is disposed only while it is still alive.
    if (dialog && plat::dialog_alive(dialog)) ourdisposdialog1(dialog);

    std::int16_t ref = -1;
    if (item == 1) {
        if (mirror && o.mirror_mark) {
            api_show_object(2, S);
            api_replace_symbol(S, g_arch.archlib2FSRef, "ArchLib2", number);
        }
        // An accepted opening records seven added objects and the two deleted walls.
        createUndoFile(&ref);
        write_added(S, undo_added, ref);
        for (int i = S; i <= S + 6; ++i) api_show_object(1, static_cast<std::int16_t>(i));
        saveChanges(undo_deleted, a.index, 0, 0, 0, 0, 0, 0, nullptr, ref);
        saveChanges(undo_deleted, b.index, 0, 0, 0, 0, 0, 0, nullptr, ref);
        closeUndoFile(&ref);
        offer_undo(arch_module_menu, 5000, 5);
        api_set_selobj(S);
        return 1;
    }
    // Cancelling deletes the symbol and its six lines, undeletes the walls and records that
    // reversal as its own undo; returning 0 stops any repeat loop.
    createUndoFile(&ref);
    saveChanges(undo_added, a.index, 0, 0, 0, 0, 0, 0, nullptr, ref);
    saveChanges(undo_added, b.index, 0, 0, 0, 0, 0, 0, nullptr, ref);
    for (int i = S; i <= S + 6; ++i) {
        api_show_object(2, static_cast<std::int16_t>(i));
        api_delobj(static_cast<std::int16_t>(i));
    }
    write_added(S, undo_deleted, ref);
    for (const Wall* w : {&a, &b}) {
        api_undelobj(w->index);
        api_show_object(1, w->index);
    }
    api_set_selobj(a.index);
    closeUndoFile(&ref);
    offer_undo(arch_module_menu, 5000, 6);
    return 0;
}

void ArchAddSymbol() {
    DialogPtr dialog = open_module_dialog(kinds_dialog);
    if (!dialog) return;
    api_set_control(dialog, current_box, 1);
    Kind kind;
    double width = 0;
    std::int16_t repeat = 0, current = 1, item = 0;
    while (item != 1 && item != 2) {
        item = next_item(dialog);
        if (item >= first_kind && item <= last_kind) {
            // The previous kind's button is item k + 2.
            if (kind.k) api_invert_item(dialog, static_cast<std::int16_t>(kind.k + 2));
            api_invert_item(dialog, item);
            kind = choose_kind(dialog, static_cast<std::int16_t>(item - 2));
            width = showSize(dialog, kind.k, kind.field);
        } else if ((item == previous_size || item == next_size) && kind.k) {
            // Before a kind is chosen there are no sizes to step through.
            flash(dialog, item);
            kind.field = step_size(kind, kind.field, item == next_size ? 1 : -1);
            width = showSize(dialog, kind.k, kind.field);
        } else if (item == repeat_box) {
            api_invert_checkbox(dialog, repeat_box);
            repeat = api_get_control(dialog, repeat_box);
        } else if (item == current_box) {
            api_invert_checkbox(dialog, current_box);
            current = api_get_control(dialog, current_box);
        }
    }
    if (plat::dialog_alive(dialog)) ourdisposdialog1(dialog);
    // A kind without a single size that is a number has nothing to insert.
    if (item != 1 || !kind.k || kind.field < 4) return;
    // Up to 15 sizes per kind: kind 2 with field 5 gives 15 + 2 = 17.
    const auto number = static_cast<std::int16_t>((kind.k - 1) * 15 + (kind.field - 3));
    // Kinds 9 to 16 are centred.
    const std::int16_t centred = kind.k >= 9;
    // Repeats only while repeat is checked and each opening is accepted; a refusal or cancel ends
    // it.
    while (breakWall(number, centred, width, kind.mirror, current) && repeat) {
    }
}

void ArchSymbolReplace() {
    api_cursoroff();
    DialogPtr dialog = open_module_dialog(replace_dialog);
    if (!dialog) return;
    api_set_control(dialog, only_this, 1);
    plat::FileRef lib;
    bool chosen = false;
    std::int16_t scope = only_this, n = 0, item = 0;
    while (true) {
        item = next_item(dialog);
        if (item == 1) {
            // OK ends the dialog only when the number field holds an integer; otherwise the alert
            // shows and the text is selected for correction.
            if (api_check_integer(dialog, &n, number_item)) break;
            errorMsg(alert_table, bad_number);
            select_text(dialog, number_item);
        } else if (item == 2) {
            break;
        } else if (item >= only_this && item <= in_drawing) {
            api_set_control(dialog, scope, 0);
            api_set_control(dialog, item, 1);
            scope = item;
        } else if (item == choose_item) {
            char name[256] = {};
            plat::FileRef picked;
            if (pickLibrary(&picked, name)) {
                lib = picked;
                chosen = true;
                api_set_item(dialog, libname_item, name);
            }
        }
        // A dialog that closed some other way counts as a cancel.
        if (!plat::dialog_alive(dialog)) {
            item = 2;
            break;
        }
    }
    char name[256] = {};
    if (plat::dialog_alive(dialog)) {
        // The library name shown in the dialog is what the replacement uses.
        api_get_item(dialog, libname_item, name);
        ourdisposdialog1(dialog);
    }
    if (item != 1) return;

    std::int16_t start = 0;
    api_get_selobj(&start);
    double px = 0, py = 0;
    provisional_point(&px, &py);
    // Adding the chosen symbol and deleting it at once tests that the library and number exist;
    // with no library chosen the test fails at once.
    const std::int16_t probe = chosen ? FSRef_api_addsymbol1(px, py, lib, name, n, 1.0, 1.0, 1) : 0;
    if (!probe) {
        errorMsg(alert_table, no_symbol);
        return;
    }
    api_delobj(probe);

    api_clear_message();
    api_print_message(5001, 4);
    double x = 0, y = 0;
    if (api_trackmouse(&x, &y, 1, nullptr, 0)) return;
    api_clear_message();
    // The search starts from the current selection.
    std::int16_t picked = start;
    if (!api_findobj(x, y, &picked)) {
        errorMsg(alert_table, nothing_there);
        return;
    }
    if (!is_symbol(picked)) {
        errorMsg(alert_table, not_a_symbol);
        return;
    }
    Pattern pattern;
    api_getsymbol_libname(picked, pattern.library);
    api_getsymbol_libnumber(picked, &pattern.number);

    if (scope == only_this) {
        replace_one(picked, lib, name, n);
    } else if (scope == in_group) {
        std::int16_t* list = nullptr;
        // list[0] holds the count and entries 1..count the objects; the list is freed after the
        // pass.
        api_get_group(&list);
        if (!list) return;
        api_set_groupmode(1);
        api_set_watch(1);
        for (int i = 1; i <= list[0]; ++i)
            if (is_symbol(list[i]) && matches(list[i], pattern)) replace_one(list[i], lib, name, n);
        api_set_watch(0);
        api_free_memory(list);
    } else {
        replace_all_like(pattern.library, pattern.number, lib, name, n);
    }
}

void replace_all_like(const char* library, std::int16_t number, const plat::FileRef& lib, const char* name,
                      std::int16_t n) {
    Pattern pattern;
    // Copying at most size minus one leaves the zeroed last byte, so the name is always
    // terminated.
    std::strncpy(pattern.library, library, sizeof pattern.library - 1);
    pattern.number = number;
    api_set_watch(1);
    std::int16_t i = 0;
    for (bool more = api_get_firstobj(&i); more; more = api_get_nextobj(&i)) {
        // Deleted references are no longer in the drawing: drawing one would show it again.
        std::int16_t alive = 0;
        if (api_getobj_valid(i, &alive) && alive && is_symbol(i) && matches(i, pattern)) replace_one(i, lib, name, n);
    }
    api_set_watch(0);
}

// Startup, menu and shutdown codes are handled; any other code is ignored.
void ArchSymbMain(CustomEventRec* event) {
    const ModuleEvent e = read_module_event(event);
    if (e.code == ev_startup) doOpen();
    if (e.code == ev_menu) doMenus(e.a, e.b);
    if (e.code == ev_shutdown) doClose();
}

}  // namespace drav
