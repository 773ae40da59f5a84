// The calls through which the tool modules read and change the drawing. A
// module includes this header and nothing of the store, the display or the
// toolkit. Calls answer 1 when done and 0 when refused (an add call the new
// record index or 0); a refused call writes no out-value. Coordinates are
// drawing units as stored, angles radians; strings are Mac Roman bytes.
// Nothing here is drawn or recorded for Edit > Undo.
#pragma once

#include <cstdint>

#include "platform/core/files.h"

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

}  // namespace drav
