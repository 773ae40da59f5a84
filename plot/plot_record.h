// The plot record of the run and the print job around one plot: Page
// Setup ('page') and Print ('prnt'), one page per job.
#pragma once

#include <cstdint>

#include "platform/print/vector_context.h"
#include "store/settings.h"

namespace drav {

struct PlotRec {
    std::int16_t abortPlot;  // 1: the plot is abandoned; every stage then does nothing
    double hRes, vRes;       // device units per inch
    double pageLeft, pageTop, pageRight, pageBottom;  // the page rectangle; top is the lower y bound
    std::int16_t dashStyle;  // the device dash last set; -1 none yet
    std::int16_t penIsUp;
    double lastX, lastY;     // the device point last sent
    double lineWidth;        // device units
    std::int16_t sizeFromPageSetup;
    WindowRec paper;         // inches, from the page rectangle's left edge and top
    WindowRec world;         // drawing units
};

// The record, made zero-filled on first use (null only when memory ran
// out, error 104 shown); plot_record_if_any does not make it.
PlotRec* theHPlotRec();
PlotRec* plot_record_if_any();
// Gives the record back at shut-down (and between tests).
void free_plot_record();

// The preferences' colour mode (1 object colour, 2 black, 3 pen colour) and
// width mode (2 pen width, else 0.125 mm), set by the shell before a plot.
extern std::int16_t plot_color_mode, plot_width_mode;

// The preferences' "FastSpecs": the plot style dialog's preview shows the
// selection alone. Set by the shell before Page Setup.
extern std::int16_t plot_fast_specs;

// The plot style dialog, which Page Setup ends in; the shell installs it.
void set_plot_style_dialog(void (*dialog)(PlotRec* record));
// What follows a page the print dialog changed: the sheet becomes the new
// page and the paper area is refit or cut as after Page Setup. The shell
// installs it beside the plot style dialog.
void set_sheet_follows_page(void (*follow)());

// Table 406 entry of the alert for a print that failed.
constexpr int err_print_failed = 214;
// Table 406 entry of the alert for a queue without the print's paper.
constexpr int err_queue_lacks_paper = 248;
// Table 406 entry of the alert for a queue that did not take the job.
constexpr int err_queue_refused_job = 249;

void PlotDefault();
inline void PlOpen() { PlotDefault(); }
inline void PlClose() {}
inline int PlError() { return 0; }
void PlValidate();
void init_this_plotter();
int ValidatePrintRec();
int PlPrStlDialog();
void PlOpenDoc();
void PlCloseDoc();
int getpltlimits(double* left, double* top, double* right, double* bottom);
void setpltlimits(double left, double top, double right, double bottom);
void setpltwindow();
void plotsetup();
void plotdoc();
void plotdocToMacPrinter();
// The part before the first comma of entry (table, index).
void getplottype(char* out, int table, int index);
// The n-th comma-separated item (from 1) of text.
void getresitem(const char* text, char* out, int n);

// The drawing context of the page in progress; null outside a job. Tests
// set a recording context of their own.
plat::VectorContext* plot_context();
void set_plot_context(plat::VectorContext* c);

// 1 when the world window and the paper area have finite, non-zero extents.
int plot_windows_usable(const PlotRec& r);

}  // namespace drav
