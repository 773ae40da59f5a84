/*
 * Turns plot commands into strokes on the current vector context and keeps the pen state between
 * calls in globals. abs_sendcoor builds paths, and PlotPath strokes the open path whenever the pen
 * colour, width, dash style, an ellipse or text breaks it. resendMove carries the last point into
 * the next path. Pen colours and widths come from a property list loaded by LoadPenTable.
 * reset_plot_device restores the starting state, in which curColor and curPen of -1 make the first
 * pltpennumber call count as a change.
 */
#include "plot/plot_device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/screen.h"
#include "platform/core/process.h"
#include "platform/core/text.h"
#include "platform/ui/property_list.h"
#include "plot/plot_record.h"
#include "store/geometry.h"
#include "store/parse.h"

namespace drav {

PenRec PenTable[pen_count];
std::uint16_t pathStarted = 0;
std::int32_t curColor = -1, curPen = -1;
std::uint16_t resendMove = 0;
double textRotation = 0;

namespace {

double text_size = 12;

// Four quarter arcs of cubic curves through (c + cos t · a + sin t · b).
void ellipse_path(plat::VectorContext* c, double cx, double cy, double ax, double ay, double bx, double by) {
    // This is the usual handle length for one cubic per quarter circle. For q = 0 the curve runs
    // from (1,0) through handles (1,k) and (k,1) to (0,1), each point mapped through at().
    constexpr double k = 0.5522847498307936;
    auto at = [&](double u, double v) { return std::pair{cx + u * ax + v * bx, cy + u * ay + v * by}; };
    const double us[4] = {1, 0, -1, 0}, vs[4] = {0, 1, 0, -1};
    auto [x0, y0] = at(1, 0);
    c->move_to(x0, y0);
    for (int q = 0; q < 4; ++q) {
        const double u0 = us[q], v0 = vs[q], u1 = us[(q + 1) % 4], v1 = vs[(q + 1) % 4];
        // The tangent at angle t is (-sin t, cos t).
        auto [p1x, p1y] = at(u0 - k * v0, v0 + k * u0);
        auto [p2x, p2y] = at(u1 + k * v1, v1 - k * u1);
        auto [ex, ey] = at(u1, v1);
        c->curve_to(p1x, p1y, p2x, p2y, ex, ey);
    }
}

// Coordinates that fail this check are dropped, so NaN or infinity never reaches the context.
bool finite2(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

}  // namespace

std::optional<plat::PlistValue> LoadPenTablePropertyList(const char* name) {
    // A null name yields nullopt. Otherwise the file read is name + ".plist" in the bundle
    // directory.
    if (!name) return std::nullopt;
    std::string error;
    std::optional<plat::PlistValue> list =
        plat::read_property_list(plat::bundle_dir() / (std::string(name) + ".plist"), &error);
    // A failed read with an empty error message returns nullopt silently.
    if (!list && !error.empty()) {
        std::printf("%s\n", error.c_str());
        std::fflush(stdout);
    }
    return list;
}

void GetFloatValueFromCFString(const plat::PlistValue* text, float* out, double minimum, double maximum) {
    *out = static_cast<float>(minimum);
    if (!text || text->kind != plat::PlistValue::Kind::string) return;
    std::string roman;
    if (!plat::utf8_to_macroman(text->text, roman) || roman.size() > 255) return;
    double value = 0;
    if (!str_to_unit(roman.c_str(), &value, unit_real)) return;
    if (minimum <= value && value <= maximum) *out = static_cast<float>(value);
}

int LoadPenTable() {
    // Pens missing from the list, and entries that are not dictionaries, stay all zero. A missing
    // key leaves 0, while a present but bad key gives the field's minimum.
    std::memset(PenTable, 0, sizeof PenTable);
    const std::optional<plat::PlistValue> list = LoadPenTablePropertyList("DRAVpens");
    if (!list || list->kind != plat::PlistValue::Kind::dict) return 0;
    const plat::PlistValue* pens = list->find("Pens");
    if (!pens || pens->kind != plat::PlistValue::Kind::array) return 0;
    // Entries beyond pen_count are ignored.
    const std::size_t n = std::min<std::size_t>(pens->items.size(), pen_count);
    for (std::size_t i = 0; i < n; ++i) {
        const plat::PlistValue& entry = pens->items[i];
        if (entry.kind != plat::PlistValue::Kind::dict) continue;
        struct Field {
            const char* key;
            float* into;
            double minimum, maximum;
        };
        PenRec& pen = PenTable[i];
        const Field fields[] = {{"Red", &pen.red, 0, 1},
                                {"Green", &pen.green, 0, 1},
                                {"Blue", &pen.blue, 0, 1},
                                {"Width", &pen.width, 0.05, 200}};
        for (const Field& f : fields)
            if (const plat::PlistValue* v = entry.find(f.key)) GetFloatValueFromCFString(v, f.into, f.minimum, f.maximum);
    }
    // Failures are not reported: this returns 0 either way.
    return 0;
}

void reset_plot_device() {
    std::memset(PenTable, 0, sizeof PenTable);
    pathStarted = 0;
    curColor = curPen = -1;
    resendMove = 0;
    textRotation = 0;
    text_size = 12;
}

void PlotPath(int flags) {
    plat::VectorContext* c = plot_context();
    PlotRec* r = plot_record_if_any();
    // With no context, the open path is still marked finished, so the next path starts fresh.
    if (pathStarted) {
        if (c) {
            // The width is reapplied at stroke time, so a path is stroked with the record's width
            // at the moment it ends. Without a record the width is 0.
            c->set_line_width(r ? r->lineWidth : 0);
            if (flags & 1) c->close_path();
            c->stroke();
        }
        pathStarted = 0;
    }
    // Bit 1 closes the path before stroking. Bit 2 opens a new one, so PlotPath(2) means "end this
    // path, start another".
    if (flags & 2) pathStarted = 1;
}

void penup() {
    if (PlotRec* r = plot_record_if_any()) r->penIsUp = 1;
}

void pendown() {
    if (PlotRec* r = plot_record_if_any()) r->penIsUp = 0;
}

void abs_sendcoor(double x, double y) {
    PlotRec* r = plot_record_if_any();
    // Without a record, or with non-finite input, nothing moves, including lastX and lastY.
    if (!r || !finite2(x, y)) return;
    plat::VectorContext* c = plot_context();
    if (r->penIsUp) {
        PlotPath(2);
        if (c) c->move_to(x, y);
        // The move places the pen: a move back to the last point is moot.
        resendMove = 0;
    } else {
        // A path ended by an ellipse is begun again from the last point, so
        // a line that goes on from there is not lost unstroked.
        if (!pathStarted) {
            PlotPath(2);
            // This path was opened here and has no current point yet, so the move back to the last
            // point must be sent.
            resendMove = 1;
        }
        if (resendMove) {
            if (c) c->move_to(r->lastX, r->lastY);
            resendMove = 0;
        }
        if (c) c->line_to(x, y);
    }
    // The last point is kept in both cases. A later path break can then resume from it.
    r->lastX = x;
    r->lastY = y;
}

void pltpennumber(int pen, int colour) {
    PlotRec* r = plot_record_if_any();
    plat::VectorContext* c = plot_context();
    // The palette offers pens 1-31 and the colour map has 256 entries.
    if (pen < 0 || pen >= pen_count) pen = 0;
    // In colour mode 1, colour 0 is treated as 255 and only a new colour breaks the path. Mode 2
    // always strokes black without breaking it. Mode 3 takes the colour of the pen's table entry.
    if (colour > 255) colour = 255;
    if (colour < 0) colour = 0;
    bool changed = false;
    switch (plot_color_mode) {
    case 1:
        if (colour == 0) colour = 255;
        if (colour != curColor) {
            PlotPath(2);
            changed = true;
            if (c) c->set_stroke_color(dravColors[colour]);
        }
        break;
    case 2:
        if (c) c->set_stroke_rgb(0, 0, 0);
        break;
    case 3:
        if (pen != curPen) {
            PlotPath(2);
            changed = true;
            if (c) c->set_stroke_rgb(PenTable[pen].red, PenTable[pen].green, PenTable[pen].blue);
        }
        break;
    default:
        break;
    }
    if (plot_width_mode == 2 && pen != curPen && r) {
        if (!changed) {
            PlotPath(2);
            changed = true;
        }
        // Width is divided by 25.4 and scaled by hRes. For example, Width 0.35 with hRes 300 gives
        // about 4.13.
        r->lineWidth = PenTable[pen].width / 25.4 * r->hRes;
        if (c) c->set_line_width(r->lineWidth);
    }
    if (c) c->set_miter(2.0);
    // A break in the path means the next pen-down line must first move back to the last point.
    if (changed) resendMove = 1;
    // Both values are recorded in every mode, so later calls compare against them.
    curColor = colour;
    curPen = pen;
}

void pltlinestyle(int n) {
    PlotRec* r = plot_record_if_any();
    if (!r) return;
    // Repeating style 1 keeps the path whole. Any other call strokes the path with the old dash
    // first.
    if (r->dashStyle == n && n == 1) return;
    PlotPath(2);
    r->dashStyle = static_cast<std::int16_t>(n);
    static const std::vector<double> dashes[9] = {
        {}, {}, {6.7, 6.7}, {15.65, 6.7}, {35.5, 4, 1, 4}, {35.1, 4, 6, 4}, {25, 4, 6, 4, 6, 4}, {1, 16.85}, {1, 3.45}};
    // Styles 0 and 1 and out-of-range numbers are solid. Each pattern starts at phase 0.
    if (plat::VectorContext* c = plot_context()) c->set_dash_lengths(n >= 1 && n <= 8 ? dashes[n] : dashes[0], 0);
}

void hw_circle(double x, double y, double r) {
    PlotPath(2);
    if (plat::VectorContext* c = plot_context(); c && finite2(x, y) && std::isfinite(r))
        ellipse_path(c, x, y, r, 0, 0, r);
    // The circle is closed and stroked on its own, and a new path is left open.
    PlotPath(3);
}

void hw_ellipse(double cx, double cy, double ax, double ay, double bx, double by) {
    const double a = std::hypot(ax, ay), b = std::hypot(bx, by);
    PlotPath(2);
    plat::VectorContext* c = plot_context();
    if (c && finite2(cx, cy) && finite2(a, b)) {
        if (b == 0) {
            // A flat ellipse is its first axis.
            c->move_to(cx - ax, cy - ay);
            c->line_to(cx + ax, cy + ay);
        } else {
            // Mapped point by point: the second axis stands square to the first.
            const double angle = get_radangle(ax, ay), co = std::cos(angle), si = std::sin(angle);
            // Only the length of the second axis is used. Its direction is set at right angles to
            // the first axis.
            ellipse_path(c, cx, cy, a * co, a * si, -b * si, b * co);
        }
    }
    PlotPath(3);
    // Marking no path open makes the next pen-down line in abs_sendcoor move back to the last
    // point first.
    pathStarted = 0;
}

// The font name is ignored; the size returns to 12.
void plttxtfont(const char*) { text_size = 12; }

void plttxtsize(double width, double) {
    // Only the width sets the size. Non-finite or non-positive widths keep the previous size.
    if (std::isfinite(width) && width > 0) text_size = width;
}

void plttxtrotation(double angle) { textRotation = angle; }

void hw_text(const char* text) {
    PlotRec* r = plot_record_if_any();
    plat::VectorContext* c = plot_context();
    if (!r || !c || !text) return;
    // At most 255 bytes are read, even without a terminating zero within them.
    const std::size_t len = strnlen(text, 255);
    PlotPath(2);
    // Text is placed at the last pen point and converted from Mac Roman to UTF-8.
    c->show_text(r->lastX, r->lastY, text_size, textRotation, plat::macroman_to_utf8(std::string_view(text, len)));
}

}  // namespace drav
