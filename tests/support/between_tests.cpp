#include "tests/support/between_tests.h"

#include "annotation/hatch_picks.h"
#include "annotation/hatch_scratch.h"
#include "base/idle.h"
#include "dialogs/plotting/plot_style_dialog.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/pan_canvas.h"
#include "display/screen.h"
#include "api/call_frame.h"
#include "api/client_registry.h"
#include "api/custom_event.h"
#include "platform/print/print_session.h"
#include "platform/ui/windows.h"
#include "plot/plot_device.h"
#include "plot/plot_engine.h"
#include "plot/plot_record.h"
#include "shell/startup.h"
#include "store/fences.h"
#include "store/files.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/symbol_library.h"
#include "store/workfile.h"

namespace drav::test {

namespace {

// The view a start-up set up, as it was before any: with no world window an
// object's test-draw shows nothing, so no object counts as on screen and
// none is made current by what a command leaves behind.
void forget_view() {
    cur_win = bse_win = WindowRec{};
    viewport = qdviewport = panvp = ViewportRec{};
    xdots = ydots = 0;
    pixelratio = aspectratio = dotwidth = 1;
    wvxm = wvym = vwxm = vwym = 1;
    wvxa = wvya = vwxa = vwya = 0;
    wvxar = wvyar = 0.5;
    pancur_win = clpcur_win = WindowRec{};
    pwvxm = pwvym = pvwxm = pvwym = 1;
    pwvxa = pwvya = pvwxa = pvwya = 0;
    pandx = pandy = 0;
    zoom = oldzoom = zoomround = 0;
}

}  // namespace

void release_earlier_test() {
    // An earlier test's workfile is no one's: what it left unwritten is dropped.
    modified = 0;
    block_modified = 0;
    FSRef_CloseMyFile(&workfileRefNum);
    FSRef_CloseMyFile(&worklibRefNum);
    if (currentlibRefNum > 0) FSRef_CloseMyFile(&currentlibRefNum);
    currentlibRefNum = 0;
    free_record_store();
    free_selection_sets();
    // A group built by window keeps its fences until the next group.
    free_fences();
    // The screen's offscreen copies: drawing code takes them as a sign the display is open.
    closegraphics();
    forget_view();
    // A run that ended before its shut-down still holds the data folder.
    release_data_folder();
    // A session ends idle; a redraw in the next test would then mark its
    // current object in the highlight colour, as the program does only
    // once its loop has started.
    idle = 0;
    // The extension registry and call frame of a run that ended early.
    test_reset_registry();
    test_reset_frame();
    // Start-up puts the built-in modules in their slots; a test adds its own.
    for (ModuleEntry& m : module_table) m = nullptr;
    // The plot record, the page format and the plot engine live for a run.
    free_plot_record();
    reset_plot_device();
    reset_plot_engine();
    set_plot_dash_hook(nullptr);
    // The line styles a run loaded, with the pattern the last line was cut
    // by: a new process has none, and draws every line solid.
    closelinstk();
    plot_color_mode = plot_width_mode = 1;
    plot_fast_specs = 0;
    forget_plot_style_dialog();
    plat::reset_page_format();
    plat::set_print_answerer(nullptr);
    plat::clear_last_recording();
    // The frame a test reported stays with the run that it reported for.
    plat::on_frame_news(nullptr);
    // A run that ended before its shut-down leaves its hatch workspace open.
    if (hatch_open) close_hatch();
    hatchscratchfileRefNum = 0;
    free_picks();
    pick_number = coor_number = 1;
}

}  // namespace drav::test
