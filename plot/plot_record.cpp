/*
 * Keeps the run's single plot record and the one print job that wraps a plot. theHPlotRec makes
 * the record on demand, and PlOpen (PlotDefault) fills it with the page format's resolutions and
 * page rectangle. plotsetup runs Page Setup and then the installed style dialog. plotdoc checks
 * the windows and then brackets plotter() with PlOpenDoc and PlCloseDoc. PlOpenDoc is the only
 * place that makes g_job and g_context, so drawing needs it to have run first. PlCloseDoc and
 * free_plot_record clear the job, the context and the three stage flags together.
 */
#include "plot/plot_record.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "base/idle.h"
#include "base/messages.h"
#include "platform/core/text.h"
#include "platform/print/print_session.h"
#include "plot/plot_device.h"
#include "plot/plot_engine.h"
#include "plot/plot_spec.h"
#include "store/current_drawing.h"
#include "store/files.h"
#include <cstdlib>
#include <filesystem>

namespace drav {

std::int16_t plot_color_mode = 1, plot_width_mode = 1;
std::int16_t plot_fast_specs = 0;

namespace {

PlotRec* g_record = nullptr;
// Set when theHPlotRec has just made a record. PlotDefault clears it after writing the default
// spec, so the default is written only once per record.
bool g_record_new = false;
plat::VectorContext* g_context = nullptr;
std::unique_ptr<plat::PrintJob> g_job;
// Both hooks stay null until the shell installs them, and every caller checks before calling.
void (*g_style_dialog)(PlotRec*) = nullptr;
void (*g_sheet_follows_page)() = nullptr;
// The three nested stages of the job.
std::uint16_t documentStarted = 0, pageStarted = 0, contextStarted = 0;

// Rejects NaN, infinities and zero extents, because the mapping divides by b - a.
bool finite_extent(double a, double b) { return std::isfinite(a) && std::isfinite(b) && a != b; }

// The file a PDF goes to: the home folder, the drawing's name without its
// extension ("final.drw" prints to "final.pdf").
std::string document_name() {
    std::string name = drawing_file_name();
    // A slash would start another path component under the home folder. For example "a/b.drw"
    // becomes "a-b".
    for (char& c : name)
        if (c == '/') c = '-';
    const std::size_t dot = name.rfind('.');
    // The test dot > 0 keeps a name such as ".drw" whole. A name of ".." loses its last dot, and
    // the "." left over then becomes "Untitled".
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    if (name.empty() || name == "." || name == "..") name = "Untitled";
    return name;
}

}  // namespace

PlotRec* plot_record_if_any() { return g_record; }

PlotRec* theHPlotRec() {
    // When getmemory fails, the result is null, g_record_new stays false and the next call tries
    // again.
    if (!g_record) {
        g_record = static_cast<PlotRec*>(getmemory(sizeof(PlotRec)));
        if (g_record) g_record_new = true;
    }
    return g_record;
}

void free_plot_record() {
    xfree(&g_record);
    g_record_new = false;
    g_job.reset();
    g_context = nullptr;
    // Clears the stages so that a later run does not treat a job from before as open.
    documentStarted = pageStarted = contextStarted = 0;
}

void set_plot_style_dialog(void (*dialog)(PlotRec* record)) { g_style_dialog = dialog; }
void set_sheet_follows_page(void (*follow)()) { g_sheet_follows_page = follow; }

plat::VectorContext* plot_context() { return g_context; }
void set_plot_context(plat::VectorContext* c) { g_context = c; }

int plot_windows_usable(const PlotRec& r) {
    return finite_extent(r.world.xl, r.world.xr) && finite_extent(r.world.yb, r.world.yt) &&
           finite_extent(r.paper.xl, r.paper.xr) && finite_extent(r.paper.yb, r.paper.yt);
}

void init_this_plotter() {
    // Sets the width to 0.125 mm in device units, as hRes × 0.125 / 25.4. For example, hRes 72
    // gives about 0.354. Without a record nothing changes.
    if (PlotRec* r = plot_record_if_any()) r->lineWidth = r->hRes * 0.125 / 25.4;
}

void PlotDefault() {
    PlotRec* r = theHPlotRec();
    if (!r) return;
    r->sizeFromPageSetup = 1;
    LoadPenTable();
    r->abortPlot = 0;
    init_this_plotter();
    r->dashStyle = -1;
    // A value of -1 matches no real pen or colour, so the next selection is always sent.
    curPen = curColor = -1;
    r->penIsUp = 0;
    r->lastX = r->lastY = 0;
    ValidatePrintRec();
    // The resolutions are copied before the page limits are set, so the record matches the kept
    // format. abortPlot was cleared above, so getpltlimits succeeds here.
    const plat::PageFormat& f = plat::kept_page_format();
    r->hRes = f.h_res;
    r->vRes = f.v_res;
    double left = 0, top = 0, right = 0, bottom = 0;
    getpltlimits(&left, &top, &right, &bottom);
    setpltlimits(left, top, right, bottom);
    if (g_record_new) {
        g_record_new = false;
        default_spec();
    }
}

// Repeats PlotDefault's reset of the pen state without touching the resolutions, the page or the
// spec.
void PlValidate() {
    PlotRec* r = plot_record_if_any();
    if (!r) return;
    r->abortPlot = 0;
    init_this_plotter();
    r->dashStyle = -1;
    curPen = curColor = -1;
    r->penIsUp = 0;
    r->lastX = r->lastY = 0;
}

// The page format is kept by the print session for the run; nothing to
// ready here.
int ValidatePrintRec() { return 0; }

int PlPrStlDialog() {
    // A cancelled dialog also returns 1 and leaves the kept format as it was.
    const plat::PageSetupReply reply = plat::run_page_setup_dialog(plat::kept_page_format());
    if (reply.accepted) {
        const plat::PageFormat& f = reply.format;
        // Only an accepted page with no size, or one of non-finite size, returns 0, and plotsetup
        // reports that as a failed print.
        if (f.area_width() <= 0 || f.area_height() <= 0 || !std::isfinite(f.area_width()) ||
            !std::isfinite(f.area_height()))
            return 0;
        plat::keep_page_format(f);
        if (PlotRec* r = plot_record_if_any()) {
            r->hRes = f.h_res;
            r->vRes = f.v_res;
        }
    }
    return 1;
}

// The rectangle starts at 0, 0 and spans the kept format's printable area. It returns 0, with the
// outputs untouched, when there is no record or the plot is abandoned.
int getpltlimits(double* left, double* top, double* right, double* bottom) {
    PlotRec* r = plot_record_if_any();
    if (!r || r->abortPlot) return 0;
    const plat::PageFormat& f = plat::kept_page_format();
    *left = 0;
    *top = 0;
    *right = f.area_width();
    *bottom = f.area_height();
    return 1;
}

void setpltlimits(double left, double top, double right, double bottom) {
    PlotRec* r = plot_record_if_any();
    if (!r) return;
    r->pageLeft = left;
    r->pageTop = top;
    r->pageRight = right;
    r->pageBottom = bottom;
}

void setpltwindow() {
    PlotRec* r = plot_record_if_any();
    if (!r || !g_context) return;
    // Paper inches times the resolution, offset by the page rectangle. For example, paper.xl 1 at
    // hRes 72 with pageLeft 0 gives x 72.
    const float x = static_cast<float>(r->paper.xl * r->hRes + r->pageLeft);
    const float y = static_cast<float>(r->paper.yb * r->vRes + r->pageTop);
    const float w = static_cast<float>((r->paper.xr - r->paper.xl) * r->hRes);
    const float h = static_cast<float>((r->paper.yt - r->paper.yb) * r->vRes);
    // A mirrored paper area clips the same rectangle.
    g_context->clip_rect(w < 0 ? x + w : x, h < 0 ? y + h : y, std::fabs(w), std::fabs(h));
}

void PlOpenDoc() {
    PlotRec* r = plot_record_if_any();
    if (!r) return;
    pathStarted = 0;
    // Drops any job left from before, so a failed dialog cannot leave a stale context for plotter
    // to draw into.
    g_job.reset();
    g_context = nullptr;
    documentStarted = pageStarted = contextStarted = 0;
    const plat::PageFormat& f = plat::kept_page_format();
    r->hRes = f.h_res;
    r->vRes = f.v_res;
    plat::PrintRequest request;
    request.document = document_name();
    const char* home = std::getenv("HOME");
    // The PDF goes to the home folder, or to the working folder when HOME is unset or empty.
    request.file = std::filesystem::path(home && *home ? home : ".") / (request.document + ".pdf");
    request.format = f;
    const plat::PrintReply reply = plat::run_print_dialog(request);
    if (!reply.accepted) {
        // Cancelled: nothing is printed and nothing said.
        r->abortPlot = 1;
        return;
    }
    if (!reply.paper_missing.empty()) {
        r->abortPlot = 1;
        show_error_naming(err_queue_lacks_paper, reply.queue, reply.paper_missing);
        return;
    }
    // The print dialog may change the page. The kept format, the resolutions and the page
    // rectangle are then brought up to date before the job begins, and the sheet hook runs so the
    // paper area fits the new page.
    if (reply.format && reply.format->area_width() > 0 && reply.format->area_height() > 0) {
        plat::keep_page_format(*reply.format);
        r->hRes = reply.format->h_res;
        r->vRes = reply.format->v_res;
        double left = 0, top = 0, right = 0, bottom = 0;
        if (getpltlimits(&left, &top, &right, &bottom)) setpltlimits(left, top, right, bottom);
        if (g_sheet_follows_page) g_sheet_follows_page();
    }
    g_job = plat::PrintJob::begin(reply, plat::kept_page_format());
    if (!g_job) {
        r->abortPlot = 1;
        show_error(err_print_failed, 0);
        return;
    }
    // The job opens its document and page together, so these stages are set as a pair.
    documentStarted = pageStarted = 1;
    g_context = &g_job->context();
    contextStarted = 1;
}

void PlCloseDoc() {
    // PlotPath(0) is called while the context is still set, before it is dropped.
    PlotPath(0);
    contextStarted = 0;
    g_context = nullptr;
    pageStarted = 0;
    if (documentStarted) {
        documentStarted = 0;
        // Sending a large job to a queue takes a while.
        watch_on();
        const bool ok = g_job && g_job->end();
        watch_off();
        // The queue as the print service names it.
        std::string queue, why;
        if (g_job && !g_job->queue_failure().empty()) {
            queue = g_job->queue();
            why = g_job->queue_failure();
        }
        g_job.reset();
        // A refusal from the queue is reported in preference to the general failure.
        if (!why.empty())
            show_error_naming(err_queue_refused_job, queue, why);
        else if (!ok)
            show_error(err_print_failed, 0);
    }
}

void plotsetup() {
    // Read before PlOpen, because PlOpen makes the record.
    const bool first = plot_record_if_any() == nullptr;
    PlOpen();
    PlotRec* r = plot_record_if_any();
    // With sizeFromPageSetup at zero the dialog is skipped and the answer is taken as 1.
    const int answer = r && r->sizeFromPageSetup ? PlPrStlDialog() : 1;
    if (answer == 1 && r && PlError() == 0) {
        // The first paper area of the run is laid out on the page just
        // chosen, a landscape one too, not on the default page before it.
        if (first) {
            double left = 0, top = 0, right = 0, bottom = 0;
            if (getpltlimits(&left, &top, &right, &bottom)) {
                setpltlimits(left, top, right, bottom);
                default_spec();
            }
        }
        PlValidate();
        if (g_style_dialog) g_style_dialog(r);
    } else if (answer == 0) {
        show_error(err_print_failed, 0);
    }
    PlClose();
}

void plotdoc() {
    PlOpen();
    PlValidate();
    PlotRec* r = plot_record_if_any();
    if (r && PlError() == 0) {
        // The mapping divides by these extents.
        if (!plot_windows_usable(*r)) {
            show_error(err_print_failed, 0);
        } else {
            PlOpenDoc();
            plotter();
            PlCloseDoc();
        }
    }
    PlClose();
}

void plotdocToMacPrinter() { plotdoc(); }

void getplottype(char* out, int table, int index) {
    char text[256];
    // The buffer holds 255 characters and a terminator.
    GetMyLocalCString(text, table, index);
    getresitem(text, out, 1);
}

void getresitem(const char* text, char* out, int n) {
    const char* p = text;
    for (int i = 1; i < n; ++i) {
        const char* comma = std::strchr(p, ',');
        // When text runs out of commas, p wraps back to its start. For example, "a,b" with n = 3
        // yields "a".
        p = comma ? comma + 1 : text;
    }
    const char* end = std::strchr(p, ',');
    const std::size_t len = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
    // out must have room for the item and its terminator.
    std::memcpy(out, p, len);
    out[len] = '\0';
}

}  // namespace drav
