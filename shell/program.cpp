#include "shell/program.h"

#include <cstdio>

#include "base/idle.h"
#include "base/menu_items.h"
#include "base/messages.h"
#include "base/preferences.h"
#include "base/shutdown.h"
#include "commands/interaction/pointer_input.h"
#include "dialogs/command_dialogs/hatch_pattern_dialog.h"
#include "dialogs/settings/digitizer_setup.h"
#include "display/line_styles.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "api/client_registry.h"
#include "files/clipboard.h"
#include "files/library_window.h"
#include "files/recovery.h"
#include "platform/core/file_checks.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "platform/ui/cursors.h"
#include "platform/ui/data_browser.h"
#include "platform/ui/events.h"
#include "platform/ui/windows.h"
#include "shell/event_pump.h"
#include "shell/main_loop.h"
#include "shell/palettes.h"
#include "shell/startup.h"
#include "shell/tool_options.h"
#include "shell/window_layers.h"
#include "store/files.h"
#include "store/selection_state.h"
#include "store/undo.h"

namespace drav {

namespace {

constexpr int err_pref_clamped = 201;  // table 406

// A size in the preferences outside what Dravelin can use is said once, at start.
void announce_clamped_prefs() {
    const std::string file = (plat::user_config_dir() / "Dravelin.conf").string();
    for (const ClampedPref& c : take_clamped_prefs()) {
        const std::string stored = std::to_string(c.stored), used = std::to_string(c.used);
        show_error_naming(err_pref_clamped, c.key, stored, used, file);
    }
}

}  // namespace

int run_program(int argc, char** argv) {
    install_floor_hooks();
    if (!plat::init_application(argc, argv)) {
        std::fputs("Dravelin needs a desktop: no display was found (DISPLAY or WAYLAND_DISPLAY is not set).\n",
                   stderr);
        return 1;
    }
    plat::install_termination_handlers();
    // A window manager's frame that comes after the palettes were placed by a guess places them anew.
    plat::on_frame_news(place_palettes_anew);
    InitClipboard();
    LoadMenus();
    // Chosen menu items reach the pump as command records (MyMenuEventHandlerProc).
    plat::flush_events(plat::everyEvent);
    plat::set_cursor(plat::Cursor::arrow);

    macgroup = 0;
    MyDisableMenu(kMyGroupMenu);  // its commands serve group mode only
    globalch = 0;
    clear_watch();  // a run before this one in the process may have ended inside a watch
    idle = 0;
    watch_on();
    objopts = new ObjOptsRec{};
    init_system();
    nullghp();
    nullohp();
    setuphooks();
    open_selected_doc();
    startup_library();
    {
        plat::PortSaver saver(drawCWindow);
        setdrawmode(mode_draw);
        setlstyle(solidstyle);
        setscreencolor(whitecolor);
    }
    ArrangeFP();
    FixActivate();
    watch_off();
    setidle(1);
    reset_undo();
    set_digitizer_mode(0);
    forget_digitizer_setup();
    // Digitizer set-up needs a stylus or puck the window system knows.
    if (!openTablet(&ADBIndex)) MyDisableMenuItem(kMySettingMenu, four_cc("STdg"));
    enableSystemCursor(ADBIndex);
    recover_crashed_session();
    announce_recovery();
    announce_clamped_prefs();

    // Files named on the command line open as the open-documents event does.
    if (argc > 1) {
        plat::EventRecord open;
        open.what = plat::kHighLevelEvent;
        open.message = plat::ae_open_documents;
        // From the folder the program was started in, whatever it later works in.
        for (int i = 1; i < argc; ++i) open.files.push_back(plat::absolute_path(argv[i]));
        plat::post_event(std::move(open));
    }

    while (!globalch) {
        // Ended by the session (SIGTERM, SIGINT): a normal exit without questions.
        if (plat::termination_requested()) break;
        gobbleoskeys(-1);
    }

    // Ended by the session: nothing may be asked, so unsaved work goes to a recovery copy.
    if (plat::termination_requested()) {
        plat::take_open_cells();
        write_recovery_copy();
    }
    enableSystemCursor(ADBIndex);
    closeTablet(ADBIndex);
    show_system_cursor();
    PutWindowPrefs();
    watch_on();
    sett_hpat(0);
    ReleaseClipboard();
    exit_program(0);
}

}  // namespace drav
