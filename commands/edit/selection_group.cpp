/*
 * Builds the selection group. Dialogs reached through g_dialogs fill the criteria variables at the
 * top, and match_class and match_prop read them. build_group dispatches on a mode: empty the
 * group, invert it, or hand over to a dialog. The window dialog runs only after get_perm has let
 * the user drag a rectangle that blinkrect shows in XOR. set_objects and set_props walk every
 * object slot, load each slot should_test picks into `info`, and pass the match result to
 * adjust_group.
 */
#include "commands/edit/selection_group.h"

#include <cmath>
#include <cstring>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/window_areas.h"
#include "commands/draw/draw_frame.h"
#include "commands/interaction/blink.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "platform/core/raster.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/group_build.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/strings.h"

namespace drav {

std::uint16_t byline = 0, byrect = 0, bypoly = 0, bycircle = 0, byellipse = 0, byarc = 0, bysymbol = 0, bybezier = 0,
              bypoint = 0, bylindim = 0, byangdim = 0, bytext = 0;
// 4 is any line, 5 unhatched lines, 6 hatched lines, and 7 lines with hatch number hatchnum.
std::int16_t linetype = 4;
std::int16_t hatchnum = 1;
// 4 is any text, 5 font textfont, 6 width, 7 height, and 8 both width and height, each within
// texttol.
std::int16_t texttype = 4;
std::int16_t textfont = 1;
double textwidth = 0, textheight = 0, texttol = 0.0001;
// 4 is any symbol, 5 library libname, and 6 that library with number symbnum, counted from 1.
std::int16_t symbtype = 4;
char libname[libname_size] = {};
std::int16_t symbnum = 1;
std::uint16_t bylevel = 0, bypen = 0, bycolor = 0, bydensity = 0, bywidth = 0, bystyle = 0, byarrow = 0,
              bymarker = 0, bytemplate = 0, byzvalues = 0, bygroupname = 0;
// Each array is a bit set sized to its test in match_prop: 16 words of 16 bits hold 256 levels, 2
// hold 32 pens, 256 hold 4096 colours, 1 holds 16 densities, 2 hold 32 widths and 4 hold 64
// styles.
std::uint16_t levelarray[16] = {}, penarray[2] = {}, colorarray[256] = {}, densityarray[1] = {}, widtharray[2] = {},
              stylearray[4] = {};
// 4 is z top, 5 z bottom, and 6 both, each within small_tol of ztop and zbot.
std::int16_t ztype = 6;
double ztop = 0, zbot = 0;
char groupname[groupname_size] = {};

namespace {

constexpr int prompt_first_corner = 25, prompt_other_corner = 26;
constexpr unsigned char ellipsis = 0xC9;

// Installed by set_group_dialogs; build_group skips a callback that is empty.
GroupDialogs g_dialogs;

// The selection window, drawn by blinkrect; width and height signed while dragged.
struct {
    double x = 0, y = 0, width = 0, height = 0;
    std::int16_t style = 1, colour = 0;
} sel_rect;

// A bit of a set with `bits` values; value 0 has none.
bool chosen(const std::uint16_t* set, int bits, int value) { return value >= 1 && value <= bits && get_boolean(set, value - 1); }

// Names fold their letters a-z alone, the same in every locale: the
// desktop's would turn other bytes, the ellipsis among them.
bool name_matches() {
    // groupname itself is folded in place. The record's name is copied with its last byte forced
    // to a terminator.
    strtolc(groupname);
    char name[obj::name_size + 1] = {};
    std::memcpy(name, info.b + obj::name, obj::name_size);
    name[obj::name_size - 1] = '\0';
    strtolc(name);
    // With the ellipsis byte, only the part before it must match, so wall followed by the ellipsis
    // takes both wall and walls.
    if (const char* e = std::strchr(groupname, static_cast<char>(ellipsis)))
        return std::strncmp(name, groupname, static_cast<std::size_t>(e - groupname)) == 0;
    return std::strcmp(name, groupname) == 0;
}

int blinkrect() {
    if (!drawCWindow) return 1;
    plat::PortSaver saver(drawCWindow);
    const std::int16_t saved_mode = gdrawmode;
    setdrawmode(mode_xor);
    setlstyle(sel_rect.style);
    setscreencolor(sel_rect.colour);
    move_abs(sel_rect.x, sel_rect.y);
    line_rel(sel_rect.width, 0);
    line_rel(0, sel_rect.height);
    line_rel(-sel_rect.width, 0);
    line_rel(0, -sel_rect.height);
    setdrawmode(saved_mode);
    return 1;
}

// Polls for the first corner; 1 when a click accepted it.
int bld_pt_entered(double* x, int prompt, double* y) {
    // x and y take every polled point, so on acceptance they hold the clicked one.
    mac_pr_message(tbl_misc_prompts, prompt);
    do {
        const int key = loop_get_point(x, y, 1);
        if (key == key_esc) aborted = 1;
    } while (!quit && !accepted && !aborted);
    return accepted && !quit && !aborted;
}

void wind_key_options(int key, bool* move, bool* size) {
    if (end_key(key)) return;
    switch (key) {
    // P pins the rectangle, H moves its first corner with the cursor, and S drags the other
    // corner.
    case 'P':
        blink_off();
        *move = *size = false;
        break;
    case 'H':
        blink_off();
        *move = true;
        *size = false;
        break;
    case 'S':
        blink_off();
        *move = false;
        *size = true;
        break;
    default: break;
    }
}

void make_wind(double x, double y, bool move, bool size) {
    // The old rectangle comes off before it changes, because the XOR erase must redraw it where it
    // was.
    blink_off();
    if (move) {
        sel_rect.x = x;
        sel_rect.y = y;
    } else if (size) {
        sel_rect.width = x - sel_rect.x;
        sel_rect.height = y - sel_rect.y;
    }
}

// 1 when a selection window of some width and height was accepted.
int get_perm() {
    // The rectangle starts with the size of cur_win, and sizing is the starting mode.
    sel_rect.width = cur_win.xr - cur_win.xl;
    sel_rect.height = cur_win.yt - cur_win.yb;
    sel_rect.style = solidstyle;
    sel_rect.colour = whitecolor;
    int answer = 0;
    if (bld_pt_entered(&sel_rect.x, prompt_first_corner, &sel_rect.y)) {
        StartBlink(blinkrect, 0);
        mac_pr_message(tbl_misc_prompts, prompt_other_corner);
        bool move = false, size = true;
        accepted = 0;
        do {
            double x = 0, y = 0;
            const int key = loop_get_point(&x, &y, 1);
            if (key) wind_key_options(key, &move, &size);
            make_wind(x, y, move, size);
            blink_on();
        } while (!quit && !accepted && !aborted);
        StopBlink();
        if (accepted && !quit && !aborted) {
            // Only a rectangle with both sizes non-zero counts. A negative size is made positive
            // by moving the corner: x 10 with width -4 becomes x 6 with width 4.
            answer = sel_rect.width != 0 && sel_rect.height != 0;
            if (sel_rect.width < 0) {
                sel_rect.x += sel_rect.width;
                sel_rect.width = -sel_rect.width;
            }
            if (sel_rect.height < 0) {
                sel_rect.y += sel_rect.height;
                sel_rect.height = -sel_rect.height;
            }
        }
    }
    mess_clear();
    return answer;
}

}  // namespace

void set_group_dialogs(const GroupDialogs& dialogs) { g_dialogs = dialogs; }

void build_group(int mode) {
    const std::uint16_t was_idle = getidle();
    // Idle processing is off while the group is built and is set back to its old value afterwards.
    setidle(0);
    const int code = units_defs.units_code;
    // Unit codes 1, 2, 4 and 5 compare text sizes within 1/64, and all others within 0.0001.
    texttol = code == 1 || code == 2 || code == 4 || code == 5 ? 1.0 / 64 : 0.0001;
    aborted = grpchanged = quit = 0;
    switch (mode) {
    case 1:
        showgroup(0);
        new_group();
        break;
    case 2:
        nullghp();
        inverse_group();
        break;
    case 3:
        if (g_dialogs.by_properties) g_dialogs.by_properties();
        break;
    case 4:
        if (get_perm() && g_dialogs.by_window) g_dialogs.by_window(sel_rect.x, sel_rect.y, sel_rect.width, sel_rect.height);
        break;
    case 5:
        if (g_dialogs.by_kind) g_dialogs.by_kind();
        break;
    default: break;
    }
    set_group_limits();
    drawing_area_valid(0);
    if (objs_in_grp == 0) nullghp();
    checkpht();
    setidle(was_idle);
}

void new_group() { clear_group(); }

void inverse_group() {
    for (int i = first_object_slot; i < number_of_objects; ++i) {
        const auto n = static_cast<std::int16_t>(i);
        // Members leave the group and are shown off; other live objects on an allowed level join
        // and are shown on.
        if (get_in_group(n)) {
            put_in_group(n, 0);
            showonoff(n, 0);
            continue;
        }
        get_info(n);
        if (!is_live_object(info) || !levelok(info)) continue;
        const bool continued = obj_kind(info) == ok_text && text_continued(info);
        put_in_group(n, 1);
        showonoff(n, 1);
        // A continued text brings the next slot into the group too, and that slot is skipped so
        // the loop does not toggle it back out.
        if (continued) {
            put_in_group(n + 1, 1);
            ++i;
        }
    }
}

// When adding, only objects not yet in the group are tested; otherwise only its members are.
bool should_test(std::int16_t n) { return adding ? !get_in_group(n) : get_in_group(n) != 0; }

bool test_and_get(std::int16_t n) {
    if (!should_test(n)) return false;
    get_info(n);
    // The slot is loaded into `info` for the match functions, and only object records count.
    return rec_kind(info) == rk_object;
}

void set_objects() {
    for (int i = first_object_slot; i < number_of_objects; ++i) {
        const auto n = static_cast<std::int16_t>(i);
        if (test_and_get(n)) adjust_group(n, match_class() ? 1 : 0);
    }
}

void set_props() {
    for (int i = first_object_slot; i < number_of_objects; ++i) {
        const auto n = static_cast<std::int16_t>(i);
        if (test_and_get(n)) adjust_group(n, match_prop() ? 1 : 0);
    }
}

bool match_class() {
    switch (obj_kind(info)) {
    case ok_line: {
        if (!byline) return false;
        const std::int16_t h = rec_i16(info, line::hatch);
        return linetype == 4 || (linetype == 5 && h == 0) || (linetype == 6 && h >= 1) ||
               (linetype == 7 && h == hatchnum);
    }
    case ok_rect: return byrect;
    case ok_ellipse:
        // The polygon flag wins over the radii. Equal radii with equal begin and end values is a
        // circle, and otherwise an arc.
        if (rec_u16(info, ell::flags) & ell::polygon) return bypoly;
        if (rec_f64(info, ell::radius1) != rec_f64(info, ell::radius2)) return byellipse;
        if (rec_f64(info, ell::begin) == rec_f64(info, ell::end)) return bycircle;
        return byarc;
    case ok_text: {
        if (!bytext) return false;
        const int font = rec_u16(info, text::info) >> 8;
        const bool w = std::fabs(rec_f32(info, text::char_width) - textwidth) < texttol;
        const bool h = std::fabs(rec_f32(info, text::char_height) - textheight) < texttol;
        return texttype == 4 || (texttype == 5 && font == textfont) || (texttype == 6 && w) ||
               (texttype == 7 && h) || (texttype == 8 && w && h);
    }
    case ok_lindim: return bylindim;
    case ok_bezier: return bybezier;
    case ok_point: return bypoint;
    case ok_symbol: {
        if (!bysymbol) return false;
        if (symbtype == 4) return true;
        char lib[sym::library_size + 1] = {};
        std::memcpy(lib, info.b + sym::library, sym::library_size);
        lib[sym::library_size - 1] = '\0';
        strtolc(lib);
        // A placed symbol keeps its library's name cut as the name is stored
        // (Mac Roman bytes), so a longer name typed in full still matches.
        char typed[sym::library_size];
        strnncpy(typed, libname, sym::library_size - 1);
        const bool same_lib = std::strcmp(lib, typed) == 0;
        // The number's top bit is masked off and 1 is added, so it compares with symbnum, which is
        // counted from 1.
        const int number = ((info.b[sym::number_hi] & 0x7F) << 8 | info.b[sym::number_lo]) + 1;
        return (symbtype == 5 && same_lib) || (symbtype == 6 && same_lib && number == symbnum);
    }
    case ok_angdim: return byangdim;
    default: return false;
    }
}

bool match_prop() {
    // The low 2 bits hold the marker, bits 2 and 3 the arrow, and the high 4 bits the density; any
    // one chosen property that matches is enough.
    const std::uint8_t marks = info.b[obj::density_marks];
    if (byarrow && (marks >> 2 & 3)) return true;
    if (bymarker && (marks & 3)) return true;
    if (bytemplate && (rec_word0(info) & w0_template)) return true;
    if (bylevel && chosen(levelarray, 256, info.b[obj::level])) return true;
    if (bypen && chosen(penarray, 32, info.b[obj::pen])) return true;
    if (bycolor && chosen(colorarray, 4096, obj_colour(info))) return true;
    if (bydensity && chosen(densityarray, 16, marks >> 4)) return true;
    if (bywidth && chosen(widtharray, 32, info.b[obj::width])) return true;
    if (bystyle && chosen(stylearray, 64, info.b[obj::style])) return true;
    if (byzvalues) {
        const bool t = std::fabs(rec_f32(info, obj::ztop) - ztop) < small_tol;
        const bool b = std::fabs(rec_f32(info, obj::zbottom) - zbot) < small_tol;
        if ((ztype == 4 && t) || (ztype == 5 && b) || (ztype == 6 && t && b)) return true;
    }
    return bygroupname && name_matches();
}

}  // namespace drav
