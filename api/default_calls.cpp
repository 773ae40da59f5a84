// The default properties new objects take, and the drawing commands' arrow,
// marker and template choices. A value out of range leaves the default as it
// was, silently; so does one the drawing could not keep (a colour above 255,
// a real that is not finite or a z beyond single precision), which would
// otherwise be stamped on every new object and lost at the next open.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "base/tool_options.h"
#include "api/api_calls.h"
#include "api/call_frame.h"
#include "api/props_refresh.h"
#include "store/geometry.h"
#include "store/levels.h"
#include "store/settings.h"

namespace drav {

namespace {

// Called by refresh_props_window after the setters below; while it is null, a refresh does
// nothing.
PropsRefresh g_refresh = nullptr;

// A value passes only if it is finite and fits a float, so the later cast to float cannot turn
// into infinity; e.g. 1e39 is refused and the old z stays.
bool sound_float(double v) { return std::isfinite(v) && std::fabs(v) <= FLT_MAX; }

template <class T>
void put(T* out, T v) {
    if (out) *out = v;
}

// Reads one option word of objopts, or 0 while objopts is null; set_opt likewise drops the write
// then.
std::int16_t opt(std::int16_t ObjOptsRec::*word) { return objopts ? objopts->*word : 0; }
void set_opt(std::int16_t ObjOptsRec::*word, std::int16_t v) {
    if (objopts) objopts->*word = v;
}

}  // namespace

// Swaps in a new refresh hook and hands back the previous one so the caller can put it back later.
PropsRefresh set_props_refresh(PropsRefresh f) {
    const PropsRefresh old = g_refresh;
    g_refresh = f;
    return old;
}

void refresh_props_window() {
    if (g_refresh) g_refresh();
}

void api_get_level(std::int16_t* out) { put(out, static_cast<std::int16_t>(props_defs.level)); }
void api_set_level(std::int16_t v) {
    // Level 0, levels above 250 and any level LevelEditable rejects are ignored; the refresh runs
    // whether or not the level changed.
    if (v >= 1 && v <= 250 && LevelEditable(v)) props_defs.level = static_cast<std::uint16_t>(v);
    refresh_props_window();
}

// Each use defines a getter and a setter; the setter stores v only when ok_expr holds, and
// refreshes either way.
#define DRAV_DEFAULT_WORD(p, field, ok_expr)                                              \
    void api_get_##p(std::int16_t* out) { put(out, static_cast<std::int16_t>(props_defs.field)); } \
    void api_set_##p(std::int16_t v) {                                                  \
        if (ok_expr) props_defs.field = static_cast<std::uint16_t>(v);                  \
        refresh_props_window();                                                          \
    }

// Colour must lie in 1..255; the other words only need to be positive, so e.g. a pen of 0 leaves
// the default as it was.
DRAV_DEFAULT_WORD(color, colour, v >= 1 && v <= 255)
DRAV_DEFAULT_WORD(pen, pen, v >= 1)
DRAV_DEFAULT_WORD(linedensity, density, v >= 1)
DRAV_DEFAULT_WORD(linewidth, width, v >= 1)
DRAV_DEFAULT_WORD(linestyle, style, v >= 1)
#undef DRAV_DEFAULT_WORD

void api_get_textfont(std::int16_t* out) { put(out, static_cast<std::int16_t>(props_defs.font)); }
void api_set_textfont(std::int16_t v) {
    // Any positive font number is taken; 0 and negatives are ignored.
    if (v >= 1) props_defs.font = static_cast<std::uint16_t>(v);
}

void api_get_ztop(double* out) { put(out, static_cast<double>(props_defs.z_top)); }
void api_set_ztop(const double* v) {
    // A null pointer or a value sound_float refuses leaves z_top unchanged; what is kept is
    // rounded to single precision.
    if (v && sound_float(*v)) props_defs.z_top = static_cast<float>(*v);
    refresh_props_window();
}
void api_get_zbot(double* out) { put(out, static_cast<double>(props_defs.z_bottom)); }
void api_set_zbot(const double* v) {
    if (v && sound_float(*v)) props_defs.z_bottom = static_cast<float>(*v);
    refresh_props_window();
}

// A negative width keeps its sign: it mirrors the text.
void api_get_textwidth(double* out) { put(out, props_defs.text_width); }
void api_set_textwidth(double v) {
    // Width must be finite and larger in magnitude than small_tol, so -2.0 is kept but 0 is
    // refused; height below must be positive.
    if (std::isfinite(v) && std::fabs(v) > small_tol) props_defs.text_width = v;
}
void api_get_textheight(double* out) { put(out, props_defs.text_height); }
void api_set_textheight(double v) {
    if (std::isfinite(v) && v > small_tol) props_defs.text_height = v;
}
void api_get_textxspacing(double* out) { put(out, props_defs.x_spacing); }
void api_set_textxspacing(double v) {
    // Spacing may be zero or negative; only a value that is not finite is refused.
    if (std::isfinite(v)) props_defs.x_spacing = v;
}
void api_get_textyspacing(double* out) { put(out, props_defs.y_spacing); }
void api_set_textyspacing(double v) {
    if (std::isfinite(v)) props_defs.y_spacing = v;
}

void api_get_name(unsigned char* out) {
    if (!out) return;
    // The stored name may fill its whole field, so it goes into a buffer one byte longer whose
    // last byte stays zero.
    char name[sizeof props_defs.name + 1] = {};
    std::memcpy(name, props_defs.name, sizeof props_defs.name);
    c_to_pstr(name, sizeof props_defs.name - 1, out);
}
void api_set_name(const unsigned char* in) {
    // in[0] is the Pascal length byte: only names of 1 to 7 characters are taken, an empty or
    // longer one leaves the name as it was.
    if (in && in[0] >= 1 && in[0] <= 7) {
        char name[sizeof props_defs.name] = {};
        pstr_to_c(in, name, sizeof name);
        std::memcpy(props_defs.name, name, sizeof name);
    }
    refresh_props_window();
}

// Arrow, marker and template values are stored without any range check, and dropped while objopts
// is null.
void api_get_arrow(std::int16_t* out) { put(out, opt(&ObjOptsRec::new_arrow)); }
void api_set_arrow(std::int16_t v) {
    set_opt(&ObjOptsRec::new_arrow, v);
    refresh_props_window();
}
void api_get_marker(std::int16_t* out) { put(out, opt(&ObjOptsRec::new_marker)); }
void api_set_marker(std::int16_t v) {
    set_opt(&ObjOptsRec::new_marker, v);
    refresh_props_window();
}
void api_get_template(std::int16_t* out) { put(out, opt(&ObjOptsRec::new_template)); }
void api_set_template(std::int16_t v) {
    set_opt(&ObjOptsRec::new_template, v);
    refresh_props_window();
}

}  // namespace drav
