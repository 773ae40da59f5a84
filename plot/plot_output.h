// Output of markers and arrows, circles, arcs, ellipses and polygons, text
// and dimensions. The screen draws the same figures under names of its own
// (display/); these keep a plot prefix where the two would meet.
#pragma once

#include <cstdint>

namespace drav {

// The drawing length of one output unit at the current plot scale.
double plot_paper_unit();

// Markers (arrowheads, ticks) at (x, y) for the direction of travel a.
void pend_marker(double x, double y, double a, int type);
void plot_arrow(double x, double y, double a, int type);
// A dimension line from (x, y) by (dx, dy) with its markers (the dimension in
// pinfo chooses the type); both non-zero puts one at the start too.
void plot_do_arrow(double x, double y, double dx, double dy, std::int16_t both);
void plot_leader(double x, double y, double dx, double dy);

// Circles, arcs, ellipses and polygons: the record in pinfo.
void plot_ellipse();

// Text: the record in pinfo, its whole string in textline.
void plot_words();

// Dimensions: the record in pinfo.
void plot_ldim();
void plot_adim();

}  // namespace drav
