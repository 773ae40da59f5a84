/*
 * Plots the text record in pinfo in one of two ways: as device text through the plot device, or
 * stroke by stroke from a stroke font. Both routes start from the record's reference point, turned
 * upright when asked. Characters step 1.5 character widths apart, and plot_words clips against
 * that length.
 */
#include <cmath>
#include <numbers>

#include "display/line_styles.h"
#include "display/stroke_text.h"
#include "plot/plot_device.h"
#include "plot/plot_engine.h"
#include "plot/plot_output.h"
#include "store/geometry.h"
#include "store/record_ops.h"
#include "store/records.h"
#include "store/settings.h"

namespace drav {

namespace {

// Keeps a text readable from left to right: a line turned past the vertical
// starts from its far corner and runs the other way.
void upright_turn(double w_len, double h, double* x, double* y, double* rotation) {
    *x = rec_f64(pinfo, obj::ref_x);
    *y = rec_f64(pinfo, obj::ref_y);
    constexpr double pi = std::numbers::pi;
    // Rotations in (π/2, 3π/2] would read upside down, so the start moves to the rotated far
    // corner and the turn gains π.
    if ((swaper & sw_text_upright) && *rotation > pi / 2 && *rotation <= 3 * pi / 2) {
        double dx = 0, dy = 0;
        rotate_cr(w_len, h, &dx, &dy, *rotation);
        *x += dx;
        *y += dy;
        *rotation = adjust_rotation(*rotation + pi);
    }
}

void sw_text(double w, double h, double l, double rotation) {
    double ox = 0, oy = 0;
    upright_turn(l, h, &ox, &oy, &rotation);
    double c = 1, s = 0;
    cos_sin(rotation, &c, &s);
    const double ax = 1.5 * w * c, ay = 1.5 * w * s;
    // Stroke coordinates are scaled to the character size, then rotated about the character's
    // origin; a pen-up step only moves.
    const double sx = w / stk_xsize(), sy = h / stk_ysize();
    std::int16_t pos = 0;
    // startstk advances pos; the loop ends at the terminator, at the buffer's end or at a negative
    // pos.
    while (pos >= 0 && pos < textline_size - 1 && textline[pos] != '\0') {
        pmove_abs(ox, oy);
        std::int16_t count = 0;
        startstk(textline, &pos, &count);
        for (std::int16_t i = 0; i < count; ++i) {
            double dx = 0, dy = 0;
            std::int16_t up = 0;
            getstk(&dx, &dy, &up);
            const double x = dx * sx, y = dy * sy;
            const double rx = x * c - y * s, ry = x * s + y * c;
            if (up)
                pmove_rel(rx, ry);
            else
                pline_rel(rx, ry);
        }
        ox += ax;
        oy += ay;
    }
}

void setup_text_hw(double w, double h, double l, double rotation, const char* fontname) {
    double ox = 0, oy = 0;
    upright_turn(l, h, &ox, &oy, &rotation);
    pmove_abs(ox, oy);
    pdo_move(pxpos, pypos);
    pltlstyle(pinfo.b[obj::style]);
    plttxtfont(fontname);
    plttxtsize(w * xconvert, h * yconvert);
    plttxtrotation(rotation);
    hw_text(textline);
    double ex = 0, ey = 0;
    // Leaves the pen just past the text's end along its rotation, and the device position with it.
    rotate_cr(l, 0, &ex, &ey, rotation);
    pmove_rel(ex, ey);
    pdo_move(pxpos, pypos);
}

}  // namespace

void plot_words() {
    const int n = text_count(pinfo);
    const double w = rec_f32(pinfo, text::char_width), h = rec_f32(pinfo, text::char_height);
    // n characters 1.5 w apart with the last one w wide: 4 characters of width 2 give 2 × 5.5 =
    // 11.
    const double l = w * (1.5 * n - 0.5);
    if (!plot_cliparea(1, l / 2, h / 2)) return;
    std::int16_t device = 0;
    char name[stk_name_size] = {};
    loadfont(static_cast<std::int16_t>(text_font(pinfo)), 1, &device, name);
    name[stk_name_size - 1] = '\0';
    const double rotation = rec_f64(pinfo, obj::rotation);
    // Device text needs both the setting and a font the device has.
    if (use_text_hw() && device)
        setup_text_hw(w, h, l, rotation, name);
    else
        sw_text(w, h, l, rotation);
}

}  // namespace drav
