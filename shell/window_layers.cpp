/*
 * Keeps documents and palettes layered by hand in one platform window list, and keeps hilites,
 * scroll bars and Edit menu items in step with that order. The kind tests and front-to-back
 * searches feed LocateWindows, which pushes windows of other kinds behind the program's own, and
 * ArrangeFP, which puts the front document directly behind the last palette. Selecting a window
 * goes through ourSelectWindow to either the palette path or the document path. Each path
 * deactivates the previous leader before activating the new one. FixActivate and FixDeactivate
 * redo the hilites for the whole list when the application comes forward or goes back, and set
 * activeLayer.
 */
#include "shell/window_layers.h"

#include <algorithm>
#include <vector>

#include "base/idle.h"
#include "base/menu_items.h"
#include "base/paths.h"
#include "base/window_places.h"
#include "display/clipboard_window.h"
#include "display/screen.h"
#include "shell/message_palette.h"
#include "base/preferences.h"
#include "shell/palette_places.h"
#include "store/files.h"
#include "store/object_walk.h"
#include "store/selection_state.h"

namespace drav {

// Set to 1 by FixActivate and back to 0 by FixDeactivate; nothing else here writes it.
std::uint16_t activeLayer = 0;

namespace {

// Cut, Copy and Clear act on the text field of an extension palette in
// front, else on the selection.
constexpr std::uint32_t selection_edit_codes[] = {four_cc("cut "), four_cc("copy"), four_cc("clea")};

// True only when the front window itself is an extension palette; an extension palette behind
// another window does not count.
bool text_edit_available() { return isAPIPallette(plat::front_window()); }

// Until graphwasinit is set, windSymbols is not compared at all, so no window counts as the symbol
// library.
bool is_symbol_window(const plat::Window* w) { return w && graphwasinit && w == windSymbols; }

// Palettes, extension palettes and the symbol library window.
bool palette_like(const plat::Window* w) { return isPallette(w) || isAPIPallette(w) || is_symbol_window(w); }

// Either bar may be null and is then skipped, so a window with a single bar is handled too.
void show_bars(plat::Control* h, plat::Control* v, bool show) {
    for (plat::Control* c : {h, v}) {
        if (!c) continue;
        if (show)
            plat::show_control(c);
        else
            plat::hide_control(c);
    }
}

// Looks at visible windows only, front to back; unlike firstPallette, it also finds the symbol
// library window.
plat::Window* first_palette_like() {
    for (plat::Window* w : plat::window_list())
        if (plat::window_visible(w) && palette_like(w)) return w;
    return nullptr;
}

}  // namespace

bool isDocument(const plat::Window* w) { return w && plat::window_kind(w) == plat::WindowKind::document; }
bool isPallette(const plat::Window* w) { return w && plat::window_kind(w) == plat::WindowKind::palette; }
bool isAPIPallette(const plat::Window* w) {
    return w && plat::window_kind(w) == plat::WindowKind::extension_palette;
}

plat::Window* firstDocument() {
    for (plat::Window* w : plat::window_list())
        if (plat::window_visible(w) && isDocument(w)) return w;
    return nullptr;
}

plat::Window* lastDocument() {
    const auto list = plat::window_list();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (isDocument(*it)) return *it;
    return nullptr;
}

// Only the two palette kinds count here; is_symbol_window is not consulted.
plat::Window* firstPallette() {
    for (plat::Window* w : plat::window_list())
        if (plat::window_visible(w) && (isPallette(w) || isAPIPallette(w))) return w;
    return nullptr;
}

plat::Window* lastPallette() {
    const auto list = plat::window_list();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (plat::window_visible(*it) && (isPallette(*it) || isAPIPallette(*it))) return *it;
    return nullptr;
}

// Nothing happens without a visible palette. The anchor is the rearmost document, visible or not,
// or else the rearmost visible palette, which cannot then be null. Example: in the list P1, X, D1,
// D2, X is of kind other, so X is sent behind D2, giving P1, D1, D2, X; the next pass finds
// nothing between P1 and D2. Each moved window lands behind the anchor, outside the walked range,
// so the loop ends.
void LocateWindows() {
    plat::Window* first = firstPallette();
    if (!first) return;
    plat::Window* anchor = lastDocument();
    if (!anchor) anchor = lastPallette();
    // Windows that are not the program's go behind the anchor; each move
    // changes the list, so the walk starts again.
    for (bool moved = true; moved;) {
        moved = false;
        const auto list = plat::window_list();
        auto it = std::find(list.begin(), list.end(), first);
        // Only the windows from the first palette up to the anchor, not including it, are
        // examined; windows already behind the anchor stay where they are.
        for (; it != list.end() && *it != anchor; ++it) {
            if (plat::window_kind(*it) == plat::WindowKind::other) {
                plat::send_behind(*it, anchor);
                moved = true;
                break;
            }
        }
    }
}

// Example: after LocateWindows the list is P1, D1, P2, D2. The front document D1 is not directly
// behind the last palette P2, so it is sent behind P2, giving P1, P2, D1, D2. Without a visible
// document or palette, the order stays as LocateWindows left it.
void ArrangeFP() {
    LocateWindows();
    plat::Window* doc = firstDocument();
    plat::Window* pal = lastPallette();
    if (!doc || !pal) return;
    const auto list = plat::window_list();
    auto it = std::find(list.begin(), list.end(), pal);
    // The window directly behind the last palette, or null when that palette is last in the list.
    plat::Window* behind = (it != list.end() && it + 1 != list.end()) ? *(it + 1) : nullptr;
    if (behind != doc) plat::send_behind(doc, pal);
}

void ArrangeFP2() { ArrangeFP(); }

// Only the drawing window (once graphwasinit is set), the clipboard window and the symbol library
// window respond; any other window is left as it is. The library window is handled as a palette.
void ActivateDoc(plat::Window* w) {
    if (!w) return;
    if (graphwasinit && w == whichdrawWindow()) {
        plat::set_window_hilite(w, true);
        show_bars(horizHdl, vertHdl, true);
    } else if (w == clipCWindow) {
        plat::set_window_hilite(w, true);
        show_bars(chorizHdl, cvertHdl, true);
    } else if (is_symbol_window(w)) {
        ActivatePal(w);
    }
}

void DeactivateDoc(plat::Window* w) {
    if (!w) return;
    if (graphwasinit && w == whichdrawWindow()) {
        plat::set_window_hilite(w, false);
        show_bars(horizHdl, vertHdl, false);
    } else if (w == clipCWindow) {
        plat::set_window_hilite(w, false);
        show_bars(chorizHdl, cvertHdl, false);
    } else if (is_symbol_window(w)) {
        DeactivatePal(w);
    }
}

// Every palette gets its hilite; only the symbol library window has scroll bars to show.
void ActivatePal(plat::Window* w) {
    if (!w) return;
    plat::set_window_hilite(w, true);
    if (is_symbol_window(w)) show_bars(shorizHdl, svertHdl, true);
}

void DeactivatePal(plat::Window* w) {
    if (!w) return;
    plat::set_window_hilite(w, false);
    if (is_symbol_window(w)) show_bars(shorizHdl, svertHdl, false);
}

// The previous front document loses its hilite and goes behind w before ArrangeFP runs, so
// ArrangeFP finds w as the front document and places it directly behind the palettes. When w
// already leads, or no document is visible, only the arranging and the activation happen.
void SelectDocument(plat::Window* w) {
    plat::Window* p = firstDocument();
    if (p && w != p) {
        DeactivateDoc(p);
        plat::send_behind(p, w);
    }
    ArrangeFP();
    ActivateDoc(w);
}

void SelectPallette(plat::Window* w) {
    // firstPallette may be null or may already be w; DeactivatePal ignores null, and the leader
    // keeps its hilite when it is w.
    if (w != firstPallette()) DeactivatePal(firstPallette());
    if (w) {
        plat::bring_to_front(w);
        ActivatePal(w);
    }
}

// Palette kinds and the symbol library window take the palette path; every other window goes
// through SelectDocument.
void ourSelectWindow(plat::Window* w) {
    if (palette_like(w))
        SelectPallette(w);
    else
        SelectDocument(w);
}

void FixActivate() {
    activeLayer = 1;
    // The library window counts as a palette here: in front of the others it
    // stays there, hilited, its scroll bars shown.
    if (plat::Window* p = first_palette_like()) plat::bring_to_front(p);
    // Walking front to back, the first visible palette-like window and the first visible document
    // end up hilited, and every other hilited window of either group is deactivated. Windows
    // already in the right state get no call.
    plat::Window* leading = nullptr;
    bool document_seen = false;
    for (plat::Window* w : plat::window_list()) {
        const bool shown = plat::window_visible(w);
        if (palette_like(w)) {
            if (shown && !leading) {
                leading = w;
                if (!plat::window_hilited(w)) ActivatePal(w);
            } else if (plat::window_hilited(w)) {
                DeactivatePal(w);
            }
        } else if (isDocument(w)) {
            if (shown && !document_seen) {
                document_seen = true;
                if (!plat::window_hilited(w)) ActivateDoc(w);
            } else if (plat::window_hilited(w)) {
                DeactivateDoc(w);
            }
        }
    }
    // The loop deactivates the library window only when it is hilited. This call routes through
    // DeactivateDoc to DeactivatePal whenever the library window is not the leading palette, so
    // its hilite and scroll bars are turned off in every such case.
    if (graphwasinit && windSymbols && windSymbols != leading) DeactivateDoc(windSymbols);
    // Menu items come last, once the front window is settled, because text_edit_available looks at
    // it.
    edit_items_follow_front();
}

// Only hilited windows are touched: palettes go through DeactivatePal, documents through
// DeactivateDoc, and other kinds are skipped.
void FixDeactivate() {
    activeLayer = 0;
    for (plat::Window* w : plat::window_list()) {
        if (!plat::window_hilited(w)) continue;
        if (isPallette(w) || isAPIPallette(w))
            DeactivatePal(w);
        else if (isDocument(w))
            DeactivateDoc(w);
    }
}

// Width and height are the port rectangle's right and bottom edges less scroll_band, measured from
// 0 rather than from the port's left and top.
void wind_size(std::int16_t* width, std::int16_t* height) {
    const plat::Rect r = plat::window_port(whichdrawWindow())->port_rect();
    *width = static_cast<std::int16_t>(r.right - scroll_band);
    *height = static_cast<std::int16_t>(r.bottom - scroll_band);
}

void PutWindowPrefs() {
    PrefsRec prefs{};
    getprefs(&prefs);
    store_window_places(&prefs);
    putprefs(&prefs);
}

void edit_items_follow_front() {
    const bool field = text_edit_available();
    // In group mode objs_in_grp must be nonzero; otherwise any object in the drawing is enough. In
    // both cases this holds only while idle. Example: a command is running and no extension
    // palette is in front, so Cut, Copy and Clear are disabled.
    const bool selection = idle && (macgroup ? objs_in_grp != 0 : there_are_objects() != 0);
    for (std::uint32_t c : selection_edit_codes) {
        if (field || selection)
            MyEnableMenuItem(kMyEditMenu, c);
        else
            MyDisableMenuItem(kMyEditMenu, c);
    }
    // Paste stays enabled in every case.
    MyEnableMenuItem(kMyEditMenu, four_cc("past"));
}

}  // namespace drav
