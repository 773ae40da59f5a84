/*
 * Closes down the program: close_down closes the work, library and hatch files, removes the
 * scratch files, frees the stores and releases the data folder lock before closing the
 * application. An abnormal close skips saving palette places, keeps the first two scratch files,
 * leaves the session unmarked as ended and frees no memory. ExitingFlag holds g_exiting for the
 * whole call, so a second entry during shut-down ends the process at once with -1.
 */
#include "shell/startup.h"

#include "annotation/hatch_picks.h"
#include "annotation/hatch_scratch.h"

#include "base/shutdown.h"

#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/screen.h"
#include "display/stroke_text.h"
#include "api/client_registry.h"
#include "files/drawing_reader.h"
#include "files/recovery.h"
#include "platform/core/process.h"
#include "platform/ui/events.h"
#include "shell/palettes.h"
#include "shell/tool_options.h"
#include "store/files.h"
#include "plot/plot_record.h"
#include "store/levels.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/symbol_library.h"
#include "store/workfile.h"

namespace drav {

namespace {
bool g_exiting = false;

struct ExitingFlag {
    ExitingFlag() { g_exiting = true; }
    ~ExitingFlag() { g_exiting = false; }
};

void remove_scratch(int slot) {
    // Slots lie dfilename_size bytes apart; a missing buffer or an empty name leaves nothing to
    // remove.
    if (!dfilenames || !dfilenames[slot * dfilename_size]) return;
    const char* name = dfilenames + slot * dfilename_size;
    if (IsMyFilePresent(workvrefnum, workDirID, name)) RemoveMyFile(workvrefnum, workDirID, name);
}
}  // namespace

void close_down(int abnormal) {
    // A failure while shutting down (a fatal store error in the final flush)
    // must not start a second shut-down.
    if (g_exiting) plat::exit_process(-1);
    ExitingFlag flag;
    if (!abnormal) save_palette_places();
    if (buffer) nomore_info();
    FSRef_CloseMyFile(&workfileRefNum);
    FSRef_CloseMyFile(&worklibRefNum);
    if (!abnormal && !keep_workfile) {
        remove_scratch(0);
        remove_scratch(1);
    }
    if (!abnormal) note_session_ended();
    if (currentlibRefNum > 0) FSRef_CloseMyFile(&currentlibRefNum);
    if (hatch_open) close_hatch();
    // The hatch scratch file is removed in every case, after close_hatch.
    remove_scratch(2);
    if (listinstalled()) termlist();
    if (!abnormal) {
        xfree(&dfilenames);
        free_picks();
        free_record_store();
        free_selection_sets();
        xfree(&endpoints);
        xfree(&genenv);
        delete objopts;
        objopts = nullptr;
        free_plot_record();
        closestk();
        closelinstk();
    }
    term_levels();
    closegraphics();
    closesegs();
    closehooks();
    // The folder lock is given up only after every file above is closed.
    release_data_folder();
    plat::close_application();
}

}  // namespace drav
