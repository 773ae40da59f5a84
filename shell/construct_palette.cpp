/*
 * Runs the construct palette: opening and closing it at a kept place, drawing its squares, and
 * starting a construction command or its option dialog from a click. constnum names the command in
 * play while it or its dialog runs, and the palettes are redrawn so that square shows inverted. A
 * single click may be postponed through postpone_event and run later as construct_singleclick.
 */
#include "shell/construct_palette.h"

#include "base/command_loop.h"
#include "base/menu_items.h"
#include "base/paths.h"
#include "base/window_places.h"
#include "commands/edit/construct.h"
#include "dialogs/common/dialog_helpers.h"
#include "dialogs/tool_settings/tool_setting_windows.h"
#include "display/selection_display.h"
#include "platform/ui/windows.h"
#include "shell/next_event.h"
#include "shell/palettes.h"
#include "shell/tool_palette.h"
#include "store/files.h"
#include "store/idle_menus.h"
#include "store/record_ops.h"
#include "store/selection_state.h"
#include "store/undo.h"

namespace drav {

plat::Dialog* constDPtr = nullptr;
// Every square has its command.
PaletteCommand construct_commands[last_construct + 1] = {nullptr,   nullptr,   construct, construct, construct,
                                                         construct, construct, construct, construct, construct};

namespace {

bool valid_item(int item) { return item >= first_construct && item <= last_construct; }

ToolIcon g_icons[last_construct + 1];
bool g_icons_loaded = false;

void fill_construct(plat::Dialog* dialog, int item) {
    if (!dialog || dialog != constDPtr || !valid_item(item)) return;
    // The eight icons load together on the first draw; the flag is set first, so a load is not
    // retried.
    if (!g_icons_loaded) {
        g_icons_loaded = true;
        for (int i = first_construct; i <= last_construct; ++i) g_icons[i] = load_palette_icon("construct", i, 1);
    }
    draw_icon_square(dialog, item, g_icons[item]);
    if (item == constnum) invert_item(dialog, item);
}

void redraw_construct_palette() { redraw_palette(constDPtr); }

int run_option_dialog(int item) {
    switch (item) {
    case 2: return extsetup();
    case 3: return breaksetup();
    case 4: return fillsetup();
    case 5: return chamsetup();
    case 6: return normalsetup();
    case 7: return parallelsetup();
    case 8: return ShowTangentSettingsWindow();
    case 9: return isosetup();
    default: return 1;  // no dialog counts as OK
    }
}

}  // namespace

bool construct_built(int item) { return valid_item(item) && construct_commands[item] != nullptr; }

void redraw_palette(plat::Dialog* dialog) {
    if (!dialog) return;
    const plat::Port* port = plat::dialog_port(dialog);
    // The whole port, from the origin to its height and width, is marked for redraw.
    plat::invalidate_dialog_rect(dialog, plat::Rect{0, 0, static_cast<std::int16_t>(port->height()),
                                                    static_cast<std::int16_t>(port->width())});
    plat::draw_dialog(dialog);
}

void toggle_command_palette(const CommandPalette& p) {
    plat::Dialog*& d = *p.dialog;
    if (d) {
        const plat::Rect b = plat::dialog_bounds(d);
        // The top-left corner is kept so the next opening returns there.
        lastpnt[p.place] = plat::Point{b.top, b.left};
        ourdisposdialog1(d);
        d = nullptr;
        menu_marks_follow();
        return;
    }
    std::string error;
    d = plat::new_dialog(p.resource, &error);
    if (!d) return;
    menu_marks_follow();
    // The lambda reads the dialog through its slot, so a later placement by placed_by_program
    // moves whichever palette is open then.
    const auto place = [slot = p.dialog, where = p.place, left = p.default_left] {
        plat::Dialog* const& palette = *slot;
        const plat::Point saved = lastpnt[where];
        const plat::Rect b = plat::dialog_bounds(palette);
        plat::Point at = saved;
        // A v of 0 means no place is kept; the palette then goes 3 pixels above the screen's
        // bottom and default_left from its left.
        if (saved.v == 0) {
            // The bottom-left corner of the screen.
            const plat::Rect screen = plat::screen_bounds();
            at = plat::Point{static_cast<std::int16_t>(screen.bottom - (b.bottom - b.top) - 3),
                             static_cast<std::int16_t>(screen.left + left)};
            // A palette taller than the strip the drawing window leaves there goes up, clear of its view buttons.
            at = clear_place(at, b.right - b.left, b.bottom - b.top, palette);
        }
        // A kept place is also brought on screen.
        at = keep_on_screen(at, b.right - b.left, b.bottom - b.top);
        plat::move_dialog(palette, at.h, at.v);
    };
    place();
    placed_by_program(d, place);
    for (int i = p.first; i <= p.last; ++i) {
        plat::DItem* it = plat::dialog_item(d, i);
        // A square whose command is not built is drawn disabled, at hilite 255.
        plat::set_item_hilite(it, p.built(i) ? 0 : 255);
        plat::set_draw_proc(it, p.draw);
    }
    plat::show_dialog(d);
}

void sett_construct() {
    toggle_command_palette(CommandPalette{&constDPtr, construct_palette_id, construct_palette_pos, first_construct,
                                          last_construct, 23, construct_built, fill_construct});
}

void doconstruct(int item) {
    if (!valid_item(item)) return;
    if (isdoubleclick()) {
        construct_doubleclick(item);
        return;
    }
    if (!construct_built(item)) return;
    // When postpone_event does not take the click, the command runs now.
    if (!postpone_event(pp_construct, static_cast<std::int16_t>(item))) construct_singleclick(item);
}

namespace {

void show_selection(std::int16_t on) {
    if (macgroup)
        showgroup(on);
    else
        showonoff(indx, on);
}

}  // namespace

void construct_singleclick(int item) {
    if (!construct_built(item)) return;
    constnum = static_cast<std::int16_t>(item);
    quit = accepted = aborted = 0;
    redraw_tool_palette();
    redraw_construct_palette();
    // The command's own undo key is reached from the menu while it runs.
    reset_undo();
    enable_undoredo(1);
    // The selection is hidden while the command runs, except for item 9, and is shown again
    // afterwards.
    if (item != construct_iso) show_selection(0);
    if (item == construct_break) inconbreak = 1;
    // Commands get the item less one: item 2 runs with 1.
    construct_commands[item](item - 1);
    inconbreak = 0;
    show_selection(1);
    constnum = 0;
    redraw_construct_palette();
    redraw_tool_palette();
}

void construct_doubleclick(int item) {
    // constnum is kept because a double click can come while a command runs; saved equal to item
    // means that very command is running.
    const std::int16_t saved = constnum;
    quit = accepted = aborted = 0;
    constnum = static_cast<std::int16_t>(item);
    redraw_construct_palette();
    // A dialog answer of 0 is a cancel; aborted is then cleared whatever the dialog left there.
    const bool cancelled = run_option_dialog(item) == 0;
    aborted = 0;
    constnum = saved;
    redraw_construct_palette();
    // OK while the same command runs only changes its options.
    if (cancelled || saved == item || !construct_built(item)) return;
    if (!postpone_event(pp_construct, static_cast<std::int16_t>(item))) construct_singleclick(item);
}

}  // namespace drav
