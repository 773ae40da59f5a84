// The calls through which the tool modules read and change the drawing. A
// module includes this header and nothing of the store, the display or the
// toolkit. Calls answer 1 when done and 0 when refused (an add call the new
// record index or 0); a refused call writes no out-value. Coordinates are
// drawing units as stored, angles radians; strings are Mac Roman bytes.
// Nothing here is drawn or recorded for Edit > Undo.
#pragma once

#include <cstdint>

#include "platform/core/files.h"

namespace plat {
class Dialog;
}

namespace drav {

// The broadcast record a module entry receives; its first three 16-bit
// words are the event code and two arguments.
struct CustomEventRec;

// ---- The current client's events and memory word ----
std::int16_t api_enable_event(std::int16_t code);
std::int16_t api_disable_event(std::int16_t code);
void api_enable_allevents();
void api_disable_allevents();
std::int16_t api_get_event(std::int16_t code, std::int16_t* on);
void api_get_ourMemory(std::uint32_t* memory);
void api_set_ourMemory(std::uint32_t memory);
void api_set_allourMemory(std::uint32_t memory);

// ---- Object types and validity ----
// The interface's object type codes.
constexpr std::int16_t api_type_none = 0, api_type_point = 1, api_type_line = 10, api_type_rect = 20,
                       api_type_text = 30, api_type_circle = 40, api_type_ellipse = 50, api_type_arc = 60,
                       api_type_polygon = 80, api_type_bezier = 100, api_type_lindim = 110,
                       api_type_angdim = 120, api_type_symbol = 130;
std::int16_t api_getobj_valid(std::int16_t index, std::int16_t* live);
std::int16_t api_getobj_type(std::int16_t index, std::int16_t* type);

// ---- Walking the object slots, deleted objects included ----
std::int16_t api_get_firstobj(std::int16_t* index);
std::int16_t api_get_nextobj(std::int16_t* index);

// ---- Adding objects: the new record index, 0 when refused ----
std::int16_t api_addpoint1(double x, double y);
std::int16_t api_addline1(double x1, double y1, double x2, double y2);
std::int16_t api_addrect1(double x1, double y1, double x2, double y2);
std::int16_t api_addrect2(double x1, double y1, double x2, double y2, double x3, double y3);
// text: at most 72 characters.
std::int16_t api_addtext1(double x, double y, double width, double height, std::int16_t font, const char* text);
std::int16_t api_addcircle1(double cx, double cy, double r);
std::int16_t api_addellipse1(const double* cx, const double* cy, const double* r1, const double* r2);
std::int16_t api_addarc1(double cx, double cy, double r, double begin, double end, std::int16_t direction);
std::int16_t api_addellarc1(const double* cx, const double* cy, const double* r1, const double* r2,
                            const double* begin, const double* end, std::int16_t direction);
std::int16_t api_addpolygon1(double cx, double cy, double r, std::int16_t sides);
std::int16_t api_addellpolygon1(const double* cx, const double* cy, const double* r1, const double* r2,
                                std::int16_t sides);
std::int16_t api_addbezier1(double x0, double y0, double xend, double yend, double c1x, double c1y, double c2x,
                            double c2y);
// Symbol number counted from 1; library name at most 8 characters; scales of
// 0 take the drawing's default symbol scales; with flag the reference takes
// the current properties.
std::int16_t FSRef_api_addsymbol1(double x, double y, const plat::FileRef& library, const char* libname,
                                  std::int16_t number, double sx, double sy, std::int16_t flag);

// ---- Copying, deleting and transforming one object ----
std::int16_t api_copyobj(std::int16_t index);
std::int16_t api_delobj(std::int16_t index);
std::int16_t api_undelobj(std::int16_t index);
// Scaling and rotating work about the selection's pivot; its handle (and,
// for moves, its pivot) follows.
std::int16_t api_translate_relative(std::int16_t index, const double* dx, const double* dy);
std::int16_t api_scale_relative(std::int16_t index, const double* sx, const double* sy);
std::int16_t api_rotate_relative(std::int16_t index, const double* angle);
std::int16_t api_translate_absolute(std::int16_t index, double x, double y);
std::int16_t api_rotate_absolute(std::int16_t index, const double* angle);

// ---- Geometry in absolute drawing coordinates ----
std::int16_t api_getpoint_x(std::int16_t index, double* out);
std::int16_t api_getpoint_y(std::int16_t index, double* out);
std::int16_t api_getline_initx(std::int16_t index, double* out);
std::int16_t api_getline_inity(std::int16_t index, double* out);
std::int16_t api_getline_finx(std::int16_t index, double* out);
std::int16_t api_getline_finy(std::int16_t index, double* out);
std::int16_t api_getrect_initx(std::int16_t index, double* out);
std::int16_t api_getrect_inity(std::int16_t index, double* out);
std::int16_t api_getrect_finx(std::int16_t index, double* out);
std::int16_t api_getrect_finy(std::int16_t index, double* out);
std::int16_t api_gettext_initx(std::int16_t index, double* out);
std::int16_t api_gettext_inity(std::int16_t index, double* out);
std::int16_t api_gettext_width(std::int16_t index, double* out);
std::int16_t api_gettext_height(std::int16_t index, double* out);
std::int16_t api_gettext_font(std::int16_t index, std::int16_t* out);
// out holds at least `api_text_size` bytes.
constexpr int api_text_size = 126;
std::int16_t api_gettext_string(std::int16_t index, char* out);
std::int16_t api_getcircle_centerx(std::int16_t index, double* out);
std::int16_t api_getcircle_centery(std::int16_t index, double* out);
std::int16_t api_getcircle_radius(std::int16_t index, double* out);
std::int16_t api_getellipse_centerx(std::int16_t index, double* out);
std::int16_t api_getellipse_centery(std::int16_t index, double* out);
std::int16_t api_getellipse_majorradius(std::int16_t index, double* out);
std::int16_t api_getellipse_minorradius(std::int16_t index, double* out);
std::int16_t api_getarc_centerx(std::int16_t index, double* out);
std::int16_t api_getarc_centery(std::int16_t index, double* out);
std::int16_t api_getarc_radius(std::int16_t index, double* out);
std::int16_t api_getarc_begangle(std::int16_t index, double* out);
std::int16_t api_getarc_endangle(std::int16_t index, double* out);
std::int16_t api_getpolygon_centerx(std::int16_t index, double* out);
std::int16_t api_getpolygon_centery(std::int16_t index, double* out);
std::int16_t api_getpolygon_radius(std::int16_t index, double* out);
std::int16_t api_getpolygon_sides(std::int16_t index, std::int16_t* out);
std::int16_t api_getbezier_initx(std::int16_t index, double* out);
std::int16_t api_getbezier_inity(std::int16_t index, double* out);
std::int16_t api_getbezier_finx(std::int16_t index, double* out);
std::int16_t api_getbezier_finy(std::int16_t index, double* out);
std::int16_t api_getbezier_ctrl1x(std::int16_t index, double* out);
std::int16_t api_getbezier_ctrl1y(std::int16_t index, double* out);
std::int16_t api_getbezier_ctrl2x(std::int16_t index, double* out);
std::int16_t api_getbezier_ctrl2y(std::int16_t index, double* out);
std::int16_t api_getsymbol_initx(std::int16_t index, double* out);
std::int16_t api_getsymbol_inity(std::int16_t index, double* out);
// out holds at least 9 bytes.
std::int16_t api_getsymbol_libname(std::int16_t index, char* out);
std::int16_t api_getsymbol_libnumber(std::int16_t index, std::int16_t* out);
std::int16_t api_getsymbol_scalex(std::int16_t index, double* out);
std::int16_t api_getsymbol_scaley(std::int16_t index, double* out);
std::int16_t api_inqlindim(std::int16_t index, double* x1, double* y1, double* x2, double* y2, double* offset,
                           std::int16_t* orientation, std::int16_t* extension, double* gapcentre, double* gaphalf,
                           std::int16_t* marker, std::int16_t* outside, std::int16_t* broken);
std::int16_t api_inqangdim(std::int16_t index, double* x1, double* y1, double* x2, double* y2, double* x3,
                           double* y3, double* arcdistance, double* gapangle, double* gaphalfangle);

// ---- Common object fields: 1, or 0 for an index that is not a live object
// or a value the drawing could not keep (a level above 250, a colour above
// 255, a real that is not finite, a z beyond single precision) ----
// Length-prefixed strings: byte 0 holds the length.
std::int16_t api_getobj_level(std::int16_t index, std::int16_t* out);
std::int16_t api_setobj_level(std::int16_t index, std::int16_t v);
std::int16_t api_getobj_color(std::int16_t index, std::int16_t* out);
std::int16_t api_setobj_color(std::int16_t index, std::int16_t v);
std::int16_t api_getobj_pen(std::int16_t index, std::int16_t* out);
std::int16_t api_setobj_pen(std::int16_t index, std::int16_t v);
std::int16_t api_getobj_linedensity(std::int16_t index, std::int16_t* out);
std::int16_t api_setobj_linedensity(std::int16_t index, std::int16_t v);
std::int16_t api_getobj_linewidth(std::int16_t index, std::int16_t* out);
std::int16_t api_setobj_linewidth(std::int16_t index, std::int16_t v);
std::int16_t api_getobj_linestyle(std::int16_t index, std::int16_t* out);
std::int16_t api_setobj_linestyle(std::int16_t index, std::int16_t v);
std::int16_t api_getobj_template(std::int16_t index, std::int16_t* out);
std::int16_t api_setobj_template(std::int16_t index, std::int16_t v);
std::int16_t api_getobj_handleloc(std::int16_t index, std::int16_t* out);
std::int16_t api_setobj_handleloc(std::int16_t index, std::int16_t v);
std::int16_t api_getobj_begmark(std::int16_t index, std::int16_t* out);
std::int16_t api_setobj_begmark(std::int16_t index, std::int16_t v);
std::int16_t api_getobj_midmark(std::int16_t index, std::int16_t* out);
std::int16_t api_setobj_midmark(std::int16_t index, std::int16_t v);
std::int16_t api_getobj_endmark(std::int16_t index, std::int16_t* out);
std::int16_t api_setobj_endmark(std::int16_t index, std::int16_t v);
std::int16_t api_getobj_relateptr(std::int16_t index, std::uint32_t* out);
std::int16_t api_setobj_relateptr(std::int16_t index, std::uint32_t v);
std::int16_t api_getobj_lint1(std::int16_t index, std::uint32_t* out);
std::int16_t api_setobj_lint1(std::int16_t index, std::uint32_t v);
std::int16_t api_getobj_lint2(std::int16_t index, std::uint32_t* out);
std::int16_t api_setobj_lint2(std::int16_t index, std::uint32_t v);
// Setting the reference point moves the whole object.
std::int16_t api_getobj_initx(std::int16_t index, double* out);
std::int16_t api_setobj_initx(std::int16_t index, double v);
std::int16_t api_getobj_inity(std::int16_t index, double* out);
std::int16_t api_setobj_inity(std::int16_t index, double v);
std::int16_t api_getobj_handlex(std::int16_t index, double* out);
std::int16_t api_setobj_handlex(std::int16_t index, const double* v);
std::int16_t api_getobj_handley(std::int16_t index, double* out);
std::int16_t api_setobj_handley(std::int16_t index, const double* v);
std::int16_t api_getobj_ztop(std::int16_t index, double* out);
std::int16_t api_setobj_ztop(std::int16_t index, const double* v);
std::int16_t api_getobj_zbot(std::int16_t index, double* out);
std::int16_t api_setobj_zbot(std::int16_t index, const double* v);
// A line's or Bezier's direction; other kinds their stored angle.
std::int16_t api_getobj_rotation(std::int16_t index, double* out);
std::int16_t api_setobj_rotation(std::int16_t index, const double* angle);
// At most 7 characters are kept.
std::int16_t api_getobj_name(std::int16_t index, unsigned char* out);
std::int16_t api_setobj_name(std::int16_t index, const unsigned char* in);
// The current selection's handle and pivot; index is not used; always 1.
std::int16_t api_getobj_handlepoint(std::int16_t index, double* x, double* y);
std::int16_t api_getobj_pivotpoint(std::int16_t index, double* x, double* y);
std::int16_t api_setobj_handlepoint(std::int16_t index, double x, double y);
std::int16_t api_setobj_pivotpoint(std::int16_t index, double x, double y);
// Which module owns each link word, once per drawing: at most 10 characters.
void api_get_relateptr_cidstg(unsigned char* out);
void api_get_lint1_cidstg(unsigned char* out);
void api_get_lint2_cidstg(unsigned char* out);
void api_set_relateptr_cidstg(const unsigned char* in);
void api_set_lint1_cidstg(const unsigned char* in);
void api_set_lint2_cidstg(const unsigned char* in);
// 128 bytes. Any record below the object count can be read, only object
// slots written.
std::int16_t api_get_objrecord(std::int16_t index, unsigned char* record);
std::int16_t api_set_objrecord(std::int16_t index, const unsigned char* record);
// Redraw the object; 0 for another kind or a degenerate result.
std::int16_t api_setobj_line(std::int16_t index, const double* x1, const double* y1, const double* x2,
                             const double* y2);
std::int16_t api_setobj_lindim(std::int16_t index, const double* x1, const double* y1, const double* x2,
                               const double* y2, const double* offset, std::int16_t orientation,
                               std::int16_t extension, const double* gapcentre, const double* gaphalf,
                               std::int16_t marker, std::int16_t outside, std::int16_t broken);

// ---- Default properties of new objects; a value out of range leaves the
// default as it was ----
void api_get_level(std::int16_t* out);
void api_set_level(std::int16_t v);
void api_get_color(std::int16_t* out);
void api_set_color(std::int16_t v);
void api_get_pen(std::int16_t* out);
void api_set_pen(std::int16_t v);
void api_get_linedensity(std::int16_t* out);
void api_set_linedensity(std::int16_t v);
void api_get_linewidth(std::int16_t* out);
void api_set_linewidth(std::int16_t v);
void api_get_linestyle(std::int16_t* out);
void api_set_linestyle(std::int16_t v);
void api_get_textfont(std::int16_t* out);
void api_set_textfont(std::int16_t v);
void api_get_ztop(double* out);
void api_set_ztop(const double* v);
void api_get_zbot(double* out);
void api_set_zbot(const double* v);
void api_get_textwidth(double* out);
void api_set_textwidth(double v);
void api_get_textheight(double* out);
void api_set_textheight(double v);
void api_get_textxspacing(double* out);
void api_set_textxspacing(double v);
void api_get_textyspacing(double* out);
void api_set_textyspacing(double v);
void api_get_name(unsigned char* out);
void api_set_name(const unsigned char* in);
void api_get_arrow(std::int16_t* out);
void api_set_arrow(std::int16_t v);
void api_get_marker(std::int16_t* out);
void api_set_marker(std::int16_t v);
void api_get_template(std::int16_t* out);
void api_set_template(std::int16_t v);

// ---- Levels 1-250 ----
std::int16_t api_getlevel(std::int16_t level, std::int16_t* visible);
std::int16_t api_setlevel(std::int16_t level, std::int16_t visible);
std::int16_t api_getlevellock(std::int16_t level, std::int16_t* locked);
std::int16_t api_setlevellock(std::int16_t level, std::int16_t locked);
std::int16_t api_getlevelname(std::int16_t level, unsigned char* out);
// At most 15 characters are kept.
std::int16_t api_setlevelname(std::int16_t level, const unsigned char* in);
void api_getalllevel(std::int16_t* out);
void api_setalllevel();

// ---- The selection group ----
std::int16_t api_addto_group(std::int16_t index);
std::int16_t api_removefrom_group(std::int16_t index);
std::int16_t api_objin_group(std::int16_t index);
// list[0] the count, then the indexes; indexes outside the object slots are
// passed over.
std::int16_t api_set_group(const std::int16_t* list);
// The members ascending after their count, or null for an empty group; the
// caller frees the block with api_free_memory.
std::int16_t api_get_group(std::int16_t** list);
void api_free_memory(void* block);
void api_get_groupmode(std::int16_t* on);
void api_set_groupmode(std::int16_t on);

// ---- The current object, the walk backwards, picking ----
std::int16_t api_get_selobj(std::int16_t* index);
std::int16_t api_set_selobj(std::int16_t index);
std::int16_t api_get_lastobj(std::int16_t* index);
std::int16_t api_get_prevobj(std::int16_t* index);
// Starting after *index, the next object drawn within a few pixels of (x, y).
std::int16_t api_findobj(double x, double y, std::int16_t* index);
// 1 when some part of the object shows in the window.
std::int16_t api_fenceobj(std::int16_t index, double xl, double xr, double yb, double yt);

// ---- View, grid, restraints and units ----
void api_get_hwindow(double* xl, double* xr, double* yb, double* yt);
std::int16_t api_set_window(const double* xl, const double* xr, const double* yb, const double* yt);
void api_get_basewindow(double* xl, double* xr, double* yb, double* yt);
std::int16_t api_set_basewindow(const double* xl, const double* xr, const double* yb, const double* yt);
void api_center_window(const double* x, const double* y);
void api_scroll_window1(std::int16_t dx, std::int16_t dy);
void api_scroll_window2(std::int16_t dx, std::int16_t dy);
void api_zoom_window(std::int16_t n);
void api_sketch_window();
void api_get_grid(double* xspacing, double* yspacing, std::int16_t* xdivisor, std::int16_t* ydivisor);
std::int16_t api_set_grid(const double* xspacing, const double* yspacing, std::int16_t xdivisor,
                          std::int16_t ydivisor);
void api_draw_grid(std::int16_t mode);
void api_get_gridvisible(std::int16_t* on);
void api_set_gridvisible(std::int16_t on);
void api_get_lock(std::int16_t* mode);
std::int16_t api_set_lock(std::int16_t mode);
void api_get_snap(std::int16_t* mode);
std::int16_t api_set_snap(std::int16_t mode);
void api_get_drawingunits(std::int16_t* code);
std::int16_t api_set_drawingunits(std::int16_t code);
void api_get_smallestincrement(double* v);
std::int16_t api_set_smallestincrement(const double* v);
void api_get_incrotation(double* a);
std::int16_t api_set_incrotation(const double* a);
std::int16_t api_get_decimalformat();
std::int16_t api_set_decimalformat(std::int16_t f);
std::int16_t api_get_decimalprecision(std::int16_t kind);
std::int16_t api_set_decimalprecision(std::int16_t kind, std::int16_t digits);

// ---- Mathematics: the library's functions, nothing checked ----
double api_get_sin(double x);
double api_get_cos(double x);
double api_get_atan(double x);
double api_get_fabs(double x);
void api_get_tan(const double* in, double* out);
void api_get_asin(const double* in, double* out);
void api_get_acos(const double* in, double* out);
void api_get_sinh(const double* in, double* out);
void api_get_cosh(const double* in, double* out);
void api_get_tanh(const double* in, double* out);
void api_get_exp(const double* in, double* out);
void api_get_log(const double* in, double* out);
void api_get_log10(const double* in, double* out);
void api_get_sqrt(const double* in, double* out);
void api_get_floor(const double* in, double* out);
void api_get_ceil(const double* in, double* out);
void api_get_atan2(const double* y, const double* x, double* out);
// x to the power y.
void api_get_pow(const double* x, const double* y, double* out);
void api_get_fmod(const double* x, const double* y, double* out);
void api_get_pi(double* out);

// ---- Angles and vectors; angles in [0, 2 pi) ----
void api_rad2deg(const double* in, double* out);
double api_deg2rad(double deg);
double api_getangle(double dx, double dy);
double api_adjrot(double angle);
double api_dist(double x1, double y1, double x2, double y2);
// The vector turned counter-clockwise by angle.
void api_rotcoor(double x, double y, double angle, double* xo, double* yo);
// The crossing of the line through points 1 and 2 with the line through 3
// and 4: mode 1 only where both segments meet it, mode 2 anywhere; 0 for
// parallel lines and any other mode.
std::int16_t api_intersection(std::int16_t mode, double x1, double y1, double x2, double y2, double x3, double y3,
                              double x4, double y4, double* xi, double* yi);

// ---- Numbers as the user sees them ----
void api_int2str(std::int32_t value, char* text);
// kind 0 a plain number, 1 a length in the drawing's units, 2 a paper
// length; text holds at least 64 bytes.
void api_real2str(double value, char* text, std::int16_t kind);
// Digits only, at most 32767.
std::int16_t api_str2int(const char* text, std::int16_t* value);
// kind 0 a plain real, 1 a length (feet, inches and fractions too), 2
// degrees.
std::int16_t api_str2real(const char* text, double* value, std::int16_t kind);
// Degrees as kind 0 decimal, 1 degrees-minutes-seconds, 2 a bearing, into a
// length-prefixed string without the blanks of its field; another kind
// writes nothing. Always 1.
std::int16_t api_angle2str(const double* angle, unsigned char* out, std::int16_t kind);
// Truncated towards zero, held in 32 bits (NaN as 0), the low 16 bits kept.
void api_rtoi(const double* value, std::int16_t* out);
void api_utoi(std::uint16_t value, std::int16_t* out);

// ---- Talking to the user while a command runs ----
void api_print_message(std::int16_t table, std::int16_t index);
void api_clear_message();
// Each non-zero call needs its own zero call to end the busy cursor.
void api_set_watch(std::int16_t on);
void api_center_dialog(plat::Dialog* dialog);
// The arrow in place of the drawn cross-hair.
void api_cursoroff();
// Mode 0 tests, 1 draws, 2 erases, 3 draws in XOR leaving the cross-hair
// alone; another mode does nothing.
void api_show_object(std::int16_t mode, std::int16_t index);
// 1 draws the selection's pivot (handle) marker, 2 erases it.
void api_showobj_pivotpoint(std::int16_t mode);
void api_showobj_handlepoint(std::int16_t mode);

// Called on each step of a tracking loop with the cursor point (which it
// may change), the key typed since the last step (0 none) and the caller's
// data; non-zero ends the loop with that value.
using ApiStepRoutine = int (*)(double* x, double* y, unsigned char key, std::int32_t data);
// Follows the mouse until a click (0, the cursor point in x, y), a palette
// command or a quit (1), or the routine's non-zero value.
std::int16_t api_trackmouse(double* x, double* y, std::int16_t snap, ApiStepRoutine routine, std::int32_t data);
// Blinks object index and calls the routine whenever the cursor moves or a
// key comes, the object undrawn meanwhile; ends as api_trackmouse does. An
// index that is no live object gives 1 at once.
std::int16_t api_blink_obj(std::int16_t index, std::int16_t snap, ApiStepRoutine routine, std::int32_t data);

// ---- Symbol replacement and identity ----
// Reference index shows symbol number (from 1) of library libname instead,
// keeping its place, handle, scales, turn and properties.
std::int16_t api_replace_symbol(std::int16_t index, const plat::FileRef& library, const char* libname,
                                std::int16_t number);
// The open drawing's file: name a length-prefixed string of up to 31
// characters.
void api_get_dwgname(std::int16_t* volume, std::int32_t* folder, unsigned char* name);
// text holds at least 256 bytes.
char* api_get_version(char* text);
std::int16_t api_openlibrary();

}  // namespace drav
