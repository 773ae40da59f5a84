/*
 * Saves the places and visibility of the palettes and windows into the preferences, or puts them
 * back at standard places. store_window_places refreshes the lastpnt slots from the windows as
 * they stand, and only then copies every slot into PrefsRec's position keys. SetWindowPositions
 * reads the preferences and either stores and writes them back, or closes and reopens palettes
 * with zeroed vertical places, resets the keys and reframes the drawing window. Both paths restore
 * the port that was current on entry.
 */
#include "shell/palette_places.h"

#include "base/menu_items.h"
#include "base/window_places.h"
#include "commands/interaction/blink.h"
#include "dialogs/settings/input_window.h"
#include "display/drawing_window.h"
#include "display/screen.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows.h"
#include "shell/coordinate_palette.h"
#include "shell/debug_window.h"
#include "shell/dimension_palette.h"
#include "shell/hatch_palette.h"
#include "shell/message_palette.h"
#include "shell/multi_line_palette.h"
#include "shell/palette_table.h"
#include "shell/properties_palette.h"
#include "shell/restraints_palette.h"
#include "shell/tool_palette.h"
#include "store/files.h"
#include "store/idle_menus.h"

namespace drav {

namespace {

// One palette's window, its lastpnt slot and the PrefsRec members its visibility and corners go
// to, so a single loop handles every palette in the table.
struct PalettePlace {
    DialogPtr window;
    int place;  // in lastpnt
    std::int16_t PrefsRec::*visible;
    plat::Point PrefsRec::*top_left;
    plat::Point PrefsRec::*bottom_right;
};

}  // namespace

void isvisible(DialogPtr window, std::int16_t* visible, plat::Point* top_left, plat::Point* bottom_right) {
    *visible = 0;
    // A null window returns before any call is made on it; a dead or hidden one leaves visible 0
    // and both corners as the caller had them.
    if (!window || !plat::dialog_alive(window) || !plat::dialog_visible(window)) return;
    *visible = 1;
    const plat::Rect b = plat::dialog_bounds(window);
    *top_left = plat::Point{b.top, b.left};
    *bottom_right = plat::Point{b.bottom, b.right};
}

void store_window_places(PrefsRec* prefs) {
    // An open multi-line palette's place is where it stands now.
    if (mlinDPtr && plat::dialog_alive(mlinDPtr)) lastpnt[mlin_palette_pos] = window_place(mlinDPtr);
    // So is a shown coordinate input window's.
    if (windInput && inputWindVisible) lastpnt[lastpnt_input] = window_place(windInput);
    const PalettePlace palettes[] = {
        {coorDPtr, coord_palette_pos, &PrefsRec::coord_visible, &PrefsRec::coord_pos, &PrefsRec::coord_pos_lr},
        {addDPtr, 2, &PrefsRec::add_visible, &PrefsRec::add_pos, &PrefsRec::add_pos_lr},
        {locDPtr, restraints_palette_pos, &PrefsRec::loc_visible, &PrefsRec::loc_pos, &PrefsRec::loc_pos_lr},
        {properties_palette(), props_palette_pos, &PrefsRec::prop_visible, &PrefsRec::prop_pos,
         &PrefsRec::prop_pos_lr},
        {constDPtr, construct_palette_pos, &PrefsRec::const_visible, &PrefsRec::const_pos, &PrefsRec::const_pos_lr},
        {dimDPtr, dimension_palette_pos, &PrefsRec::dim_visible, &PrefsRec::dim_pos, &PrefsRec::dim_pos_lr},
        {windHatch, hatch_palette_pos, &PrefsRec::hatch_visible, &PrefsRec::hatch_pos, &PrefsRec::hatch_pos_lr},
    };
    for (const PalettePlace& p : palettes) {
        // top_left starts from the stored slot, so a hidden palette writes back the same value,
        // while bottom_right goes straight into prefs and stays as the caller's prefs held it.
        plat::Point top_left = lastpnt[p.place];
        isvisible(p.window, &(prefs->*p.visible), &top_left, &(prefs->*p.bottom_right));
        // A hidden palette keeps its last known place.
        lastpnt[p.place] = top_left;
    }
    std::int16_t open = 0;
    // open starts at 0 and holds whatever SaveMessageWindowPosition leaves; the messages slot is
    // passed so the copy below carries its value.
    SaveMessageWindowPosition(&open, &lastpnt[lastpnt_messages]);
    prefs->mess_visible = open;
    // Indexed like lastpnt: entry i names the key that slot i goes to, with slot 0 the status
    // position; reordering either side would file places under the wrong keys.
    constexpr plat::Point PrefsRec::*positions[lastpnt_count] = {
        &PrefsRec::status_pos, &PrefsRec::coord_pos, &PrefsRec::add_pos, &PrefsRec::loc_pos,
        &PrefsRec::prop_pos, &PrefsRec::const_pos, &PrefsRec::dim_pos, &PrefsRec::multi_pos,
        &PrefsRec::hatch_pos, &PrefsRec::wind_pos_select_accept, &PrefsRec::wind_pos_input,
        &PrefsRec::wind_pos_add_remove, &PrefsRec::wind_pos_messages};
    for (int i = 0; i < lastpnt_count; ++i) prefs->*positions[i] = lastpnt[i];
    // The library and debug windows store only their top-left corner, and only when they exist;
    // otherwise their keys keep what prefs held.
    if (windSymbols) {
        const plat::Rect b = plat::window_bounds(windSymbols);
        prefs->library_window = plat::Point{b.top, b.left};
    }
    if (debugDPtr) {
        const plat::Rect b = plat::dialog_bounds(debugDPtr);
        prefs->debug_window = plat::Point{b.top, b.left};
    }
    if (graphwasinit && whichdrawWindow()) prefs->drawing_window = plat::window_bounds(whichdrawWindow());
}

void SetWindowPositions(int save) {
    blink_off();
    plat::Port* saved = plat::current_port();
    PrefsRec prefs{};
    getprefs(&prefs);
    if (save) {
        store_window_places(&prefs);
        putprefs(&prefs);
        plat::set_port(saved);
        return;
    }
    // The coordinate and tool palettes and the message window open again at their standard places.
    if (palette_open(palette_coordinates)) handle_palette_menu(palette_coordinates);
    lastpnt[coord_palette_pos].v = 0;
    handle_palette_menu(palette_coordinates);
    if (palette_open(palette_tools)) handle_palette_menu(palette_tools);
    lastpnt[2].v = 0;
    handle_palette_menu(palette_tools);
    CloseMessageWindow();
    lastpnt[lastpnt_messages].v = 0;
    ShowMessageWindow();
    // The restraints palette and the input window are closed with zeroed places and stay closed.
    if (palette_open(palette_restraints)) handle_palette_menu(palette_restraints);
    lastpnt[restraints_palette_pos].v = 0;
    close_input();
    lastpnt[lastpnt_input].v = 0;
    // An existing properties palette is dropped and the menu marks refreshed to match.
    if (properties_palette()) {
        forget_properties_palette();
        menu_marks_follow();
    }
    lastpnt[props_palette_pos].v = 0;
    const struct {
        int palette, place;
    } others[] = {{palette_construct, construct_palette_pos},
                  {palette_dimension, dimension_palette_pos},
                  {palette_hatch, hatch_palette_pos}};
    for (const auto& o : others) {
        if (palette_open(o.palette)) handle_palette_menu(o.palette);
        lastpnt[o.place].v = 0;
    }
    prefs.add_visible = prefs.coord_visible = prefs.mess_visible = 1;
    prefs.loc_visible = prefs.prop_visible = prefs.const_visible = prefs.dim_visible = prefs.hatch_visible = 0;
    // status_pos is left out of this list, so it keeps its stored value while every other position
    // key has its vertical coordinate zeroed.
    for (plat::Point PrefsRec::*p : {&PrefsRec::coord_pos, &PrefsRec::add_pos, &PrefsRec::loc_pos, &PrefsRec::prop_pos,
                                     &PrefsRec::const_pos, &PrefsRec::dim_pos, &PrefsRec::multi_pos,
                                     &PrefsRec::hatch_pos, &PrefsRec::wind_pos_select_accept,
                                     &PrefsRec::wind_pos_input, &PrefsRec::wind_pos_add_remove,
                                     &PrefsRec::wind_pos_messages})
        (prefs.*p).v = 0;
    // An empty stored rectangle always fails the overlap test, so this yields the default frame
    // for the current screen.
    const plat::Rect frame = drawing_window_frame(plat::Rect{}, plat::screen_bounds());
    prefs.drawing_window = frame;
    // An existing drawing window is moved and resized to the frame, its drawing rectangles and
    // scroll bars refitted, and its whole port invalidated so it redraws.
    if (plat::Window* drawing = whichdrawWindow()) {
        plat::move_window(drawing, frame.left, frame.top, false);
        plat::size_window(drawing, frame.right - frame.left, frame.bottom - frame.top);
        update_drawing_rects(drawing);
        size_drawing_scrolls(drawing);
        winchanged();
        const plat::Rect port = plat::window_port(drawing)->port_rect();
        plat::invalidate_rect(drawing, port);
    }
    prefs.library_window = plat::Point{300, 100};
    prefs.debug_window = plat::Point{25, 400};
    putprefs(&prefs);
    plat::set_port(saved);
}

// The stored rectangle is kept only when it is non-empty and strictly overlaps the screen;
// otherwise, for a screen of top 0, left 0, bottom 768, right 1024, the frame is top 43, left 54,
// bottom 733, right 1021.
plat::Rect drawing_window_frame(const plat::Rect& stored, const plat::Rect& screen) {
    if (!stored.empty() && stored.left < screen.right && screen.left < stored.right && stored.top < screen.bottom &&
        screen.top < stored.bottom)
        return stored;
    constexpr int menu_bar_height = 0;  // the menu bar lies inside the window
    return plat::Rect{static_cast<std::int16_t>(screen.top + menu_bar_height + 43),
                      static_cast<std::int16_t>(screen.left + 54), static_cast<std::int16_t>(screen.bottom - 35),
                      static_cast<std::int16_t>(screen.right - 3)};
}

}  // namespace drav
