// Geometry of one object in absolute drawing coordinates. Behind each family
// stands one worker that works out every quantity of its kind; a call
// answers the one it is for.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "api/api_calls.h"
#include "api/call_frame.h"
#include "store/geometry.h"
#include "store/record_ops.h"
#include "store/record_store.h"

namespace drav {

namespace {

// A plain point; both coordinates start at zero.
struct XY {
    double x = 0, y = 0;
};

// Every worker starts from the reference point of the object record held in info.
XY init_point() { return {rec_f64(info, obj::ref_x), rec_f64(info, obj::ref_y)}; }

// The reference point plus a vector of the record turned by its rotation.
XY turned(int off_x, int off_y) {
    // The stored vector is turned by the object's rotation before being added, so the point
    // follows the object when it is rotated.
    XY p = init_point();
    double dx = 0, dy = 0;
    rotate_cr(rec_f64(info, off_x), rec_f64(info, off_y), &dx, &dy, rec_f64(info, obj::rotation));
    return {p.x + dx, p.y + dy};
}

// The reference point plus a vector of the record as stored.
XY offset(int off_x, int off_y) {
    // No rotation is applied: reference (1, 1) with a stored vector (2, 3) gives (3, 4).
    XY p = init_point();
    return {p.x + rec_f64(info, off_x), p.y + rec_f64(info, off_y)};
}

struct PtInfo {
    double x, y;
};
// init_point is read twice, once for each coordinate.
void xpt_info(PtInfo& i) { i = {init_point().x, init_point().y}; }

struct LineInfo {
    double initx, inity, finx, finy;
};
// The far end is the stored vector added to the reference point, unrotated.
void xline_info(LineInfo& i) {
    const XY p = init_point(), f = offset(line::dx, line::dy);
    i = {p.x, p.y, f.x, f.y};
}

struct RectInfo {
    double initx, inity, finx, finy;
};
// The opposite corner is the width and height vector turned by the rotation, so a rotated
// rectangle reports its true far corner.
void xrect_info(RectInfo& i) {
    const XY p = init_point(), f = turned(rect::width, rect::height);
    i = {p.x, p.y, f.x, f.y};
}

struct TextInfo {
    double initx, inity, width, height;
    std::int16_t font;
};
// Character width and height are read from float fields and reported as magnitudes; a negative
// stored width comes back positive.
void xtxt_info(TextInfo& i) {
    const XY p = init_point();
    i = {p.x, p.y, std::fabs(static_cast<double>(rec_f32(info, text::char_width))),
         std::fabs(static_cast<double>(rec_f32(info, text::char_height))), static_cast<std::int16_t>(text_font(info))};
}

struct CirInfo {
    double centerx, centery, radius;
};
// The circle's radius is radius1 alone; radius2 is not read.
void xcir_info(CirInfo& i) {
    const XY p = init_point();
    i = {p.x, p.y, rec_f64(info, ell::radius1)};
}

struct EllInfo {
    double centerx, centery, major, minor;
};
void xell_info(EllInfo& i) {
    const XY p = init_point();
    const double r1 = rec_f64(info, ell::radius1), r2 = rec_f64(info, ell::radius2);
    // Major and minor are the larger and smaller stored radius whatever their order, e.g. radii 2
    // and 5 give major 5 and minor 2.
    i = {p.x, p.y, std::max(r1, r2), std::min(r1, r2)};
}

struct ArcInfo {
    double centerx, centery, radius, begin, end;
};
void xarc_info(ArcInfo& i) {
    const XY p = init_point();
    // Begin and end angles are returned as stored; the object's rotation is not added to them.
    i = {p.x, p.y, rec_f64(info, ell::radius1), rec_f64(info, ell::begin), rec_f64(info, ell::end)};
}

struct PolyInfo {
    double centerx, centery, radius;
    std::int16_t sides;
};
void xplygon_info(PolyInfo& i) {
    const XY p = init_point();
    // The sides count comes from the same record fields that hold the radius.
    i = {p.x, p.y, rec_f64(info, ell::radius1), rec_i16(info, ell::sides)};
}

struct BezInfo {
    double initx, inity, finx, finy, c1x, c1y, c2x, c2y;
};
// End and both control points are stored unrotated relative to the reference point, like a line's
// end.
void xbez_info(BezInfo& i) {
    const XY p = init_point(), e = offset(bez::endx, bez::endy), c1 = offset(bez::c1x, bez::c1y),
             c2 = offset(bez::c2x, bez::c2y);
    i = {p.x, p.y, e.x, e.y, c1.x, c1.y, c2.x, c2.y};
}

struct SymbInfo {
    double initx, inity, scalex, scaley;
    std::int16_t number;
};
void xsymb_info(SymbInfo& i) {
    const XY p = init_point();
    // The stored symbol number counts from 0 and is reported from 1, e.g. stored 0 reads as 1.
    i = {p.x, p.y, rec_f64(info, sym::scale_x), rec_f64(info, sym::scale_y),
         static_cast<std::int16_t>(sym_number(info) + 1)};
}

// Checks the object through ApiFrame for the given kind, runs the family's worker into a zeroed
// Info and copies out only the named member; a failed frame or null out returns 0 and writes
// nothing.
template <class Info, class Out>
std::int16_t inquire(std::int16_t index, int kind, void (*worker)(Info&), Out Info::*field, Out* out) {
    ApiFrame frame(index, kind);
    if (!frame.ok() || !out) return 0;
    Info all{};
    // The whole family is worked out even though one member is used, so each call of a family
    // costs the same.
    worker(all);
    *out = all.*field;
    return 1;
}

}  // namespace

// clang-format off
std::int16_t api_getpoint_x(std::int16_t i, double* out) { return inquire(i, ok_point, xpt_info, &PtInfo::x, out); }
std::int16_t api_getpoint_y(std::int16_t i, double* out) { return inquire(i, ok_point, xpt_info, &PtInfo::y, out); }
// Line, rectangle, text, Bezier and symbol calls each check their own kind, so e.g. asking a
// rectangle for a line end returns 0.
std::int16_t api_getline_initx(std::int16_t i, double* out) { return inquire(i, ok_line, xline_info, &LineInfo::initx, out); }
std::int16_t api_getline_inity(std::int16_t i, double* out) { return inquire(i, ok_line, xline_info, &LineInfo::inity, out); }
std::int16_t api_getline_finx(std::int16_t i, double* out) { return inquire(i, ok_line, xline_info, &LineInfo::finx, out); }
std::int16_t api_getline_finy(std::int16_t i, double* out) { return inquire(i, ok_line, xline_info, &LineInfo::finy, out); }
std::int16_t api_getrect_initx(std::int16_t i, double* out) { return inquire(i, ok_rect, xrect_info, &RectInfo::initx, out); }
std::int16_t api_getrect_inity(std::int16_t i, double* out) { return inquire(i, ok_rect, xrect_info, &RectInfo::inity, out); }
std::int16_t api_getrect_finx(std::int16_t i, double* out) { return inquire(i, ok_rect, xrect_info, &RectInfo::finx, out); }
std::int16_t api_getrect_finy(std::int16_t i, double* out) { return inquire(i, ok_rect, xrect_info, &RectInfo::finy, out); }
std::int16_t api_gettext_initx(std::int16_t i, double* out) { return inquire(i, ok_text, xtxt_info, &TextInfo::initx, out); }
std::int16_t api_gettext_inity(std::int16_t i, double* out) { return inquire(i, ok_text, xtxt_info, &TextInfo::inity, out); }
std::int16_t api_gettext_width(std::int16_t i, double* out) { return inquire(i, ok_text, xtxt_info, &TextInfo::width, out); }
std::int16_t api_gettext_height(std::int16_t i, double* out) { return inquire(i, ok_text, xtxt_info, &TextInfo::height, out); }
std::int16_t api_gettext_font(std::int16_t i, std::int16_t* out) { return inquire(i, ok_text, xtxt_info, &TextInfo::font, out); }
// Circle, ellipse, arc and polygon calls all pass ok_ellipse, so any of them can be asked of any
// object that check accepts.
std::int16_t api_getcircle_centerx(std::int16_t i, double* out) { return inquire(i, ok_ellipse, xcir_info, &CirInfo::centerx, out); }
std::int16_t api_getcircle_centery(std::int16_t i, double* out) { return inquire(i, ok_ellipse, xcir_info, &CirInfo::centery, out); }
std::int16_t api_getcircle_radius(std::int16_t i, double* out) { return inquire(i, ok_ellipse, xcir_info, &CirInfo::radius, out); }
std::int16_t api_getellipse_centerx(std::int16_t i, double* out) { return inquire(i, ok_ellipse, xell_info, &EllInfo::centerx, out); }
std::int16_t api_getellipse_centery(std::int16_t i, double* out) { return inquire(i, ok_ellipse, xell_info, &EllInfo::centery, out); }
std::int16_t api_getellipse_majorradius(std::int16_t i, double* out) { return inquire(i, ok_ellipse, xell_info, &EllInfo::major, out); }
std::int16_t api_getellipse_minorradius(std::int16_t i, double* out) { return inquire(i, ok_ellipse, xell_info, &EllInfo::minor, out); }
std::int16_t api_getarc_centerx(std::int16_t i, double* out) { return inquire(i, ok_ellipse, xarc_info, &ArcInfo::centerx, out); }
std::int16_t api_getarc_centery(std::int16_t i, double* out) { return inquire(i, ok_ellipse, xarc_info, &ArcInfo::centery, out); }
std::int16_t api_getarc_radius(std::int16_t i, double* out) { return inquire(i, ok_ellipse, xarc_info, &ArcInfo::radius, out); }
std::int16_t api_getarc_begangle(std::int16_t i, double* out) { return inquire(i, ok_ellipse, xarc_info, &ArcInfo::begin, out); }
std::int16_t api_getarc_endangle(std::int16_t i, double* out) { return inquire(i, ok_ellipse, xarc_info, &ArcInfo::end, out); }
std::int16_t api_getpolygon_centerx(std::int16_t i, double* out) { return inquire(i, ok_ellipse, xplygon_info, &PolyInfo::centerx, out); }
std::int16_t api_getpolygon_centery(std::int16_t i, double* out) { return inquire(i, ok_ellipse, xplygon_info, &PolyInfo::centery, out); }
std::int16_t api_getpolygon_radius(std::int16_t i, double* out) { return inquire(i, ok_ellipse, xplygon_info, &PolyInfo::radius, out); }
// The sides count and the text font are 16-bit, so those calls take an int16 out pointer.
std::int16_t api_getpolygon_sides(std::int16_t i, std::int16_t* out) { return inquire(i, ok_ellipse, xplygon_info, &PolyInfo::sides, out); }
std::int16_t api_getbezier_initx(std::int16_t i, double* out) { return inquire(i, ok_bezier, xbez_info, &BezInfo::initx, out); }
std::int16_t api_getbezier_inity(std::int16_t i, double* out) { return inquire(i, ok_bezier, xbez_info, &BezInfo::inity, out); }
std::int16_t api_getbezier_finx(std::int16_t i, double* out) { return inquire(i, ok_bezier, xbez_info, &BezInfo::finx, out); }
std::int16_t api_getbezier_finy(std::int16_t i, double* out) { return inquire(i, ok_bezier, xbez_info, &BezInfo::finy, out); }
std::int16_t api_getbezier_ctrl1x(std::int16_t i, double* out) { return inquire(i, ok_bezier, xbez_info, &BezInfo::c1x, out); }
std::int16_t api_getbezier_ctrl1y(std::int16_t i, double* out) { return inquire(i, ok_bezier, xbez_info, &BezInfo::c1y, out); }
std::int16_t api_getbezier_ctrl2x(std::int16_t i, double* out) { return inquire(i, ok_bezier, xbez_info, &BezInfo::c2x, out); }
std::int16_t api_getbezier_ctrl2y(std::int16_t i, double* out) { return inquire(i, ok_bezier, xbez_info, &BezInfo::c2y, out); }
std::int16_t api_getsymbol_initx(std::int16_t i, double* out) { return inquire(i, ok_symbol, xsymb_info, &SymbInfo::initx, out); }
std::int16_t api_getsymbol_inity(std::int16_t i, double* out) { return inquire(i, ok_symbol, xsymb_info, &SymbInfo::inity, out); }
// Reports the library number counted from 1.
std::int16_t api_getsymbol_libnumber(std::int16_t i, std::int16_t* out) { return inquire(i, ok_symbol, xsymb_info, &SymbInfo::number, out); }
std::int16_t api_getsymbol_scalex(std::int16_t i, double* out) { return inquire(i, ok_symbol, xsymb_info, &SymbInfo::scalex, out); }
std::int16_t api_getsymbol_scaley(std::int16_t i, double* out) { return inquire(i, ok_symbol, xsymb_info, &SymbInfo::scaley, out); }
// clang-format on

std::int16_t api_gettext_string(std::int16_t index, char* out) {
    ApiFrame frame(index, ok_text);
    if (!frame.ok() || !out) return 0;
    // The joined string, before the frame gives the caller its own back.
    std::memcpy(out, textline, textline_size);
    // textline is copied whole and its last byte forced to zero, so out must hold textline_size
    // bytes.
    out[textline_size - 1] = '\0';
    return 1;
}

std::int16_t api_getsymbol_libname(std::int16_t index, char* out) {
    ApiFrame frame(index, ok_symbol);
    if (!frame.ok() || !out) return 0;
    // The name field is copied up to its last byte, which is then zeroed, so out needs
    // sym::library_size bytes.
    std::memcpy(out, info.b + sym::library, sym::library_size - 1);
    out[sym::library_size - 1] = '\0';
    return 1;
}

std::int16_t api_inqlindim(std::int16_t index, double* x1, double* y1, double* x2, double* y2, double* offset_out,
                           std::int16_t* orientation, std::int16_t* extension, double* gapcentre, double* gaphalf,
                           std::int16_t* marker, std::int16_t* outside, std::int16_t* broken) {
    // Every out pointer is required; one null returns 0 with nothing written.
    ApiFrame frame(index, ok_lindim);
    if (!frame.ok() || !x1 || !y1 || !x2 || !y2 || !offset_out || !orientation || !extension || !gapcentre ||
        !gaphalf || !marker || !outside || !broken)
        return 0;
    // xlindim_info
    const XY p = init_point(), q = turned(ldim::second_x, ldim::second_y);
    // One mode word packs orientation, extension lines, marker and the two flags: horizontal wins
    // when both orientation bits are set, ext1 counts 1 and ext2 counts 2 so both give 3, and the
    // marker is the field under arrow_mask shifted down.
    const std::uint16_t w = rec_u16(info, ldim::mode);
    *x1 = p.x;
    *y1 = p.y;
    *x2 = q.x;
    *y2 = q.y;
    *offset_out = rec_f64(info, ldim::offset);
    *orientation = (w & ldim::horizontal) ? 1 : (w & ldim::vertical) ? 2 : 0;
    *extension = static_cast<std::int16_t>(((w & ldim::ext1) ? 1 : 0) + ((w & ldim::ext2) ? 2 : 0));
    *gapcentre = rec_f64(info, ldim::text_pos);
    *gaphalf = rec_f64(info, ldim::half_gap);
    *marker = static_cast<std::int16_t>((w & ldim::arrow_mask) >> ldim::arrow_shift);
    *outside = (w & ldim::arrows_outside) ? 1 : 0;
    *broken = (w & ldim::broken) ? 1 : 0;
    return 1;
}

std::int16_t api_inqangdim(std::int16_t index, double* x1, double* y1, double* x2, double* y2, double* x3,
                           double* y3, double* arcdistance, double* gapangle, double* gaphalfangle) {
    // All nine out pointers are required; the two gap angles are stored as floats and widened to
    // double on return.
    ApiFrame frame(index, ok_angdim);
    if (!frame.ok() || !x1 || !y1 || !x2 || !y2 || !x3 || !y3 || !arcdistance || !gapangle || !gaphalfangle)
        return 0;
    // xangdim_info
    const XY p = init_point(), q = turned(adim::second_x, adim::second_y);
    double vx = 0, vy = 0;
    // The vertex lies vertex_dist back from the reference point along the object's turned x axis:
    // the distance is rotated as (d, 0) and then subtracted.
    rotate_cr(rec_f64(info, adim::vertex_dist), r_zero, &vx, &vy, rec_f64(info, obj::rotation));
    *x1 = p.x;
    *y1 = p.y;
    *x2 = q.x;
    *y2 = q.y;
    *x3 = p.x - vx;
    *y3 = p.y - vy;
    *arcdistance = rec_f64(info, adim::arc_dist);
    *gapangle = static_cast<double>(rec_f32(info, adim::text_angle));
    *gaphalfangle = static_cast<double>(rec_f32(info, adim::half_gap));
    return 1;
}

}  // namespace drav
