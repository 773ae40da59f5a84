// The plot engine: set-up of the mapping from drawing to device units, the
// pen moves with clipping, and the pass over the drawing's records.
#pragma once

#include <cstdint>

#include "store/records.h"

namespace drav {

extern double xconvert, yconvert, xshift, yshift;
extern double pleft, pright, pbot, ptop;
extern double pen_width;
// Strokes per width index 1-32 (32: widths 32, 64 ... by the same rule).
constexpr int thick_entries = 33;
extern std::int16_t thick_table[thick_entries];
extern std::uint16_t test_on_screen;
extern double pxpos, pypos;
extern std::int16_t numnomoves;
extern std::uint16_t firstdraw;
extern std::int16_t thick;
extern ObjectRec pinfo;
extern std::int16_t plot_index;
extern std::uint16_t plot_clipped;  // plotclip's verdict

// Set-up.
void init_plotter();
void setup_plotthick();
void setup_plot();
void plot_size();
void get_scale();

// Pen moves in drawing units.
void pmove_abs(double x, double y);
void pmove_rel(double dx, double dy);
void pline_abs(double x, double y);
void pline_rel(double dx, double dy);
void doline(double x, double y);
// Whether the style last selected for plotting cuts lines into dashes.
bool plot_cuts_dashes();
void clipanddraw(double x, double y);
void pdo_move(double x, double y);
void plotclip(double* x1, double* y1, double* x2, double* y2);
int plot_cliparea(int corner, double hw, double hh);

// The pass.
void plotter();
void pass_objects();
void plot_object();
void plot_symb_object();
void plot_single_object();
void plot_change_thick(int pass, int n);
void plot_point_to_ellipse(double* diameter);
void plot_select_object(std::int16_t* pass);
void plot_marker(double dx, double dy);

// Output of lines, rectangles, points and Bézier curves.
void plot_lineo();
void plot_rect();
void plot_point();
void plot_bezier();

// Back to the state of a new run (tests).
void reset_plot_engine();

}  // namespace drav
