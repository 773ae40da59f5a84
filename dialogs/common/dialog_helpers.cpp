/*
 * Shared helpers for the application's dialogs over the plat layer: item values and Mac Roman text
 * (converted to and from the UTF-8 the platform stores), length and script checks on field text,
 * frames, pictures and pop-ups drawn through per-item draw procedures, and opening, running and
 * disposing windows. Process-wide tables keyed by dialog and item link items to state the platform
 * does not hold: pop-up records, picture ids, inverted pictures and control-hit handlers.
 * ourdisposdialog1 removes a dialog's control-hit and pop-up entries, and the other entries are
 * pruned once plat::dialog_alive reports their dialog gone. RunAppModalLoopForWindow drives nib
 * windows, sending control hits to registered handlers and other commands to the caller's handler.
 */
#include "dialogs/common/dialog_helpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "dialogs/common/edit_fields.h"
#include "display/app_pictures.h"
#include "display/graphics_unit.h"
#include "display/screen.h"
#include "platform/core/numbers.h"
#include "platform/core/raster.h"
#include "platform/core/text.h"
#include "platform/ui/cursors.h"
#include "platform/ui/data_browser.h"
#include "platform/ui/events.h"
#include "platform/ui/menus.h"
#include "store/files.h"
#include "store/number_text.h"

namespace drav {

// Read by set_Palette_FontAndSize: 1 selects the Japanese font entries, and any other value
// selects the default ones.
std::int32_t syslang = 0;

namespace {

// The longest text get_item copies out, so callers' buffers need max_item_text + 1 bytes to hold
// the terminator.
constexpr int max_item_text = 255;
constexpr int err_text_too_long = 84;
constexpr int err_not_roman = 157;
// A digit of another script in a number: the decimal point a point, or a
// point or a comma where the desktop's locale lets a comma be one.
constexpr int err_foreign_digit = 190, err_foreign_digit_comma = 191;

plat::DItem* item_of(DialogPtr dialog, int item) { return dialog ? plat::dialog_item(dialog, item) : nullptr; }

// Ignores whether every character converted; check_roman_text is the helper that checks this.
std::string roman_of(const std::string& utf8) {
    std::string roman;
    plat::utf8_to_macroman(utf8, roman);
    return roman;
}

// Rect fields are in the order top, left, bottom, right. Each side grows by `by`, so {10,20,30,40}
// grown by 2 gives {8,18,32,42}.
plat::Rect grown(plat::Rect r, int by) {
    return plat::Rect{static_cast<std::int16_t>(r.top - by), static_cast<std::int16_t>(r.left - by),
                      static_cast<std::int16_t>(r.bottom + by), static_cast<std::int16_t>(r.right + by)};
}

// The shadow of a framed box: right edge and bottom edge, 2 pixels in.
void shadow(plat::Port* port, const plat::Rect& r) {
    port->move_to(r.right, static_cast<std::int16_t>(r.top + 2));
    port->line_to(r.right, r.bottom);
    port->line_to(static_cast<std::int16_t>(r.left + 2), r.bottom);
}

// The pop-up record behind each pop-up item (the item's handle).
std::map<std::pair<DialogPtr, int>, PopupMenuRec*>& popup_records() {
    // A function-local static, so the map exists before first use. The records belong to their
    // callers and are never deleted here; entries go through DetachPopupFromDialog or
    // ourdisposdialog1.
    static std::map<std::pair<DialogPtr, int>, PopupMenuRec*> m;
    return m;
}

// The length is counted in Mac Roman bytes. When it is over max, error 84 is shown with max as
// text and the whole field is selected; for example, max 31 with 40 bytes shows "31".
bool too_long(const std::string& roman, int max, plat::DItem* field) {
    if (static_cast<int>(roman.size()) <= max) return false;
    char digits[16];
    itoa(max, digits);
    show_insert_error(err_text_too_long, 0, digits, "", "", "");
    plat::select_item_text(field, 0, 32767);
    return true;
}

}  // namespace

void setvalue(DialogPtr dialog, int item, int value) { plat::set_item_value(item_of(dialog, item), value); }

int getvalue(DialogPtr dialog, int item) { return plat::item_value(item_of(dialog, item)); }

// Toggles a check box: any non-zero value becomes 0, and 0 becomes 1.
void markbox(DialogPtr dialog, int item) {
    if (!dialog) return;
    setvalue(dialog, item, getvalue(dialog, item) == 0 ? 1 : 0);
}

// Clears items first to last, then sets chosen, which need not lie in that range.
void markbutton(DialogPtr dialog, int first, int last, int chosen) {
    if (!dialog) return;
    for (int i = first; i <= last; ++i) setvalue(dialog, i, 0);
    setvalue(dialog, chosen, 1);
}

// The last marked item in the range minus base. A group at items 5 to 8 with base 4 yields 1 to 4;
// with nothing marked the result is -base.
std::int16_t whichmarked(DialogPtr dialog, int first, int last, int base) {
    if (!dialog) return 0;
    int result = 0;
    for (int i = first; i <= last; ++i)
        if (getvalue(dialog, i) != 0) result = i;
    return static_cast<std::int16_t>(result - base);
}

// Hilite 0 makes the item active; buttonOff's 255 makes it inactive.
void buttonOn(DialogPtr dialog, int item) { plat::set_item_hilite(item_of(dialog, item), 0); }

void buttonOff(DialogPtr dialog, int item) { plat::set_item_hilite(item_of(dialog, item), 255); }

// text is a Mac Roman C string and is converted to UTF-8 before it is stored.
void set_item(DialogPtr dialog, int item, const char* text) {
    if (!dialog || !text) return;
    plat::set_item_text(item_of(dialog, item), plat::macroman_to_utf8(text));
}

// A Pascal string: the first byte is the length, and that many characters follow it.
void pset_item(DialogPtr dialog, int item, const unsigned char* text) {
    if (!dialog || !text) return;
    const std::string s(reinterpret_cast<const char*>(text + 1), text[0]);
    plat::set_item_text(item_of(dialog, item), plat::macroman_to_utf8(s));
}

// buffer must hold max_item_text + 1 bytes; longer text is cut to 255 Mac Roman bytes before the
// terminator is added.
void get_item(DialogPtr dialog, int item, char* buffer) {
    std::string roman = roman_of(plat::item_text(item_of(dialog, item)));
    if (roman.size() > max_item_text) roman.resize(max_item_text);
    std::memcpy(buffer, roman.data(), roman.size());
    buffer[roman.size()] = '\0';
}

// Replaces ^0 to ^3 in every static text item with texts[0] to texts[3]. For example, "Save ^0?"
// with texts[0] "Plan" becomes "Save Plan?". A null entry removes its marker, and any other ^ is
// kept as it is.
void fill_param_text(DialogPtr dialog, const char* const texts[4]) {
    if (!dialog) return;
    for (int i = 1; i <= plat::item_count(dialog); ++i) {
        plat::DItem* it = plat::dialog_item(dialog, i);
        if (!it || plat::item_kind(it) != plat::ItemKind::static_text) continue;
        const std::string before = roman_of(plat::item_text(it));
        std::string after;
        for (std::size_t k = 0; k < before.size(); ++k) {
            if (before[k] == '^' && k + 1 < before.size() && before[k + 1] >= '0' && before[k + 1] <= '3') {
                const char* t = texts[before[k + 1] - '0'];
                if (t) after += t;
                ++k;
            } else {
                after += before[k];
            }
        }
        // Items without markers are left untouched.
        if (after != before) plat::set_item_text(it, plat::macroman_to_utf8(after));
    }
}

namespace {

// The inverted area of a picture item: one pixel in from its rectangle on each side.
plat::Rect inset_by_one(plat::Rect r) {
    return plat::Rect{static_cast<std::int16_t>(r.top + 1), static_cast<std::int16_t>(r.left + 1),
                      static_cast<std::int16_t>(r.bottom - 1), static_cast<std::int16_t>(r.right - 1)};
}

// The picture each picture item shows, by dialog and item.
std::map<std::pair<DialogPtr, int>, int> g_item_pictures;
// Picture items shown inverted, the highlight of a chosen picture button;
// a repaint of the item keeps it.
std::set<std::pair<DialogPtr, int>> g_inverted_pictures;

}  // namespace

// Loads picture<id>.pbm at the item's width and height. It then installs a draw procedure that
// erases the item and paints each set bit as a one-pixel rectangle, using a copy of the image
// captured in the lambda.
void set_picture_item(DialogPtr dialog, int item, int picture_id) {
    plat::DItem* it = item_of(dialog, item);
    if (!it) return;
    const plat::Rect r = plat::item_rect(it);
    const MonoImage image =
        load_mono_image("picture" + std::to_string(picture_id) + ".pbm", r.right - r.left, r.bottom - r.top);
    // Entries of dialogs that no longer exist are dropped first, so a new dialog at a reused
    // address does not inherit an old picture or inversion.
    for (auto i = g_item_pictures.begin(); i != g_item_pictures.end();)
        i = plat::dialog_alive(i->first.first) ? std::next(i) : g_item_pictures.erase(i);
    for (auto i = g_inverted_pictures.begin(); i != g_inverted_pictures.end();)
        i = plat::dialog_alive(i->first) ? std::next(i) : g_inverted_pictures.erase(i);
    g_item_pictures[{dialog, item}] = picture_id;
    // A newly set picture starts out uninverted.
    g_inverted_pictures.erase({dialog, item});
    plat::set_draw_proc(it, [image](plat::Dialog* d, int n) {
        plat::DItem* at = plat::dialog_item(d, n);
        if (!at) return;
        plat::Port* port = plat::dialog_port(d);
        plat::PortSaver saver(port);
        const plat::Rect box = plat::item_rect(at);
        port->pen_normal();
        port->erase_rect(box);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                if (!image.bits[static_cast<std::size_t>(y * image.width + x)]) continue;
                const auto h = static_cast<std::int16_t>(box.left + x), v = static_cast<std::int16_t>(box.top + y);
                port->paint_rect(plat::Rect{v, h, static_cast<std::int16_t>(v + 1), static_cast<std::int16_t>(h + 1)});
            }
        // The inversion state is read on every repaint, so the toggle made by invert_item survives
        // redraws.
        if (g_inverted_pictures.count({d, n})) port->invert_rect(inset_by_one(box));
    });
    // Invalidating the rectangle makes the new draw procedure run.
    plat::invalidate_dialog_rect(dialog, r);
}

// 0 when no picture was set for the item or the dialog is gone.
int picture_item_id(DialogPtr dialog, int item) {
    const auto i = g_item_pictures.find({dialog, item});
    return i != g_item_pictures.end() && plat::dialog_alive(dialog) ? i->second : 0;
}

// A picture item toggles its remembered inversion over the inset area. Any other item is inverted
// over its full rectangle, and nothing remembers it.
void invert_item(DialogPtr dialog, int item) {
    plat::DItem* it = item_of(dialog, item);
    if (!it) return;
    if (g_item_pictures.count({dialog, item})) {
        // Remembered, so that the picture's own repaint shows it too.
        const std::pair<DialogPtr, int> key{dialog, item};
        // erase returns 0 when the key was absent, so this toggles membership.
        if (!g_inverted_pictures.erase(key)) g_inverted_pictures.insert(key);
        plat::dialog_port(dialog)->invert_rect(inset_by_one(plat::item_rect(it)));
        plat::draw_dialog(dialog);
        return;
    }
    plat::dialog_port(dialog)->invert_rect(plat::item_rect(it));
    plat::draw_dialog(dialog);
}

// Each item's visibility is set one by one; a null dialog ends the loop at once.
void show_ditem_range(DialogPtr dialog, int first, int last) {
    for (int i = first; dialog && i <= last; ++i) plat::set_item_visible(item_of(dialog, i), true);
}

void hide_ditem_range(DialogPtr dialog, int first, int last) {
    for (int i = first; dialog && i <= last; ++i) plat::set_item_visible(item_of(dialog, i), false);
}

// Selects the field's whole text.
void select_text(DialogPtr dialog, int item) { plat::select_item_text(item_of(dialog, item), 0, 32767); }

void reselect_text(DialogPtr dialog) {
    if (!dialog) return;
    if (plat::DItem* f = plat::focus_item(dialog)) plat::select_item_text(f, 0, 32767);
}

// Compares the item's Mac Roman text, after the 255-byte cut, with text exactly.
bool check_the_string(DialogPtr dialog, int item, const char* text) {
    if (!dialog) return false;
    char buffer[max_item_text + 1];
    get_item(dialog, item, buffer);
    return std::strcmp(buffer, text) == 0;
}

void say_not_roman() { show_error(err_not_roman, 0); }

// Names the character as U+ followed by at least four hex digits, so code 0x41 gives U+0041. The
// message chosen depends on whether the desktop locale lets a typed comma act as the decimal
// point.
void say_foreign_digit(const std::string& utf8, char32_t code) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    show_error_naming(plat::typed_comma_refused() ? err_foreign_digit : err_foreign_digit_comma, utf8, name);
}

// True when the whole text converts to Mac Roman. Otherwise error 157 is shown and the field's
// text is selected.
bool check_roman_text(DialogPtr dialog, int item) {
    if (!dialog) return false;
    std::string roman;
    if (plat::utf8_to_macroman(plat::item_text(item_of(dialog, item)), roman)) return true;
    say_not_roman();
    plat::select_item_text(item_of(dialog, item), 0, 32767);
    return false;
}

// Measures the text after get_item's 255-byte cut, so a max of 255 or more always passes.
bool check_string_length(DialogPtr dialog, int item, int max) {
    if (!dialog) return false;
    char buffer[max_item_text + 1];
    get_item(dialog, item, buffer);
    return !too_long(buffer, max, item_of(dialog, item));
}

// Unlike check_string_length, this measures the field's full Mac Roman text with no cut; a null
// field fails.
bool okstg_string_length(ControlRef field, int max) {
    if (!field) return false;
    return !too_long(roman_of(plat::item_text(field)), max, field);
}

// State 0 hides the control, 1 shows it, and any other value only resets the port's colours to
// black on white. Afterwards setbackgnd gets the object options' background (white when there are
// none) and setscreencolor gets gcolor.
void settcontrol(plat::Control* control, int state) {
    if (!control) return;
    plat::PortSaver saver(plat::window_port(plat::control_window(control)));
    plat::Port* port = plat::current_port();
    port->set_fore_color(plat::RGBColor{0, 0, 0});
    port->set_back_color(plat::RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
    if (state == 0) plat::hide_control(control);
    if (state == 1) plat::show_control(control);
    setbackgnd(objopts ? objopts->background_colour : colour_white);
    setscreencolor(gcolor);
}

// When the layout cannot be made, the platform's error text is shown and null is returned.
DialogPtr open_dialog(int resource_id) {
    std::string error;
    DialogPtr d = plat::new_dialog(resource_id, &error);
    // The layout's path is said as it is on disk.
    if (!d) show_text_alert(error);
    return d;
}

// Returns 0 with *out set. A null argument, or a window that cannot be made, returns
// nib_window_missing and leaves *out untouched.
int CreateNibWindow(const char* nib, const char* name, DialogPtr* out) {
    if (!nib || !name || !out) return nib_window_missing;
    DialogPtr w = plat::new_nib_window(nib, name, nullptr);
    if (!w) return nib_window_missing;
    *out = w;
    return 0;
}

// Converts a rectangle from the current port's local coordinates to global ones. It adds the
// top-left of the port's window or dialog and subtracts the port origin; for a window at top 100
// with origin 0, a local top of 10 becomes 110. With no current port, *dst is a plain copy.
void rect_localtoglobal(plat::Rect* dst, const plat::Rect* src) {
    *dst = *src;
    plat::Port* port = plat::current_port();
    if (!port) return;
    plat::Point offset;
    if (plat::Window* w = plat::window_of_port(port)) {
        const plat::Rect b = plat::window_bounds(w);
        offset = plat::Point{b.top, b.left};
    } else {
        // A port that belongs to no window is looked up among the dialogs, and a matching dialog's
        // bounds supply the offset.
        for (DialogPtr d : plat::dialog_list())
            if (plat::dialog_port(d) == port) {
                const plat::Rect b = plat::dialog_bounds(d);
                offset = plat::Point{b.top, b.left};
            }
    }
    const plat::Point origin = port->origin();
    const int dv = offset.v - origin.v, dh = offset.h - origin.h;
    dst->top = static_cast<std::int16_t>(src->top + dv);
    dst->bottom = static_cast<std::int16_t>(src->bottom + dv);
    dst->left = static_cast<std::int16_t>(src->left + dh);
    dst->right = static_cast<std::int16_t>(src->right + dh);
}

void set_Palette_FontAndSize(DialogPtr dialog) {
    if (!dialog) return;
    // syslang 1 reads startup entries 40 and 41 as font and size; any other value reads 38 and 39.
    const bool japanese = syslang == 1;
    const int font = get_default_integer(tbl_startup, japanese ? 40 : 38);
    const int size = get_default_integer(tbl_startup, japanese ? 41 : 39);
    plat::set_dialog_font(dialog, font, size);
}

namespace {

// One registration: a control hit on control within window is passed to proc.
struct ControlHitEntry {
    DialogPtr window;
    ControlRef control;
    ControlHitProc proc;
};

std::vector<ControlHitEntry>& control_hit_entries() {
    static std::vector<ControlHitEntry> entries;
    return entries;
}

// Removes entries of dead dialogs, so a later dialog at the same address gets no stale handler.
void forget_dead_control_hits() {
    auto& e = control_hit_entries();
    e.erase(std::remove_if(e.begin(), e.end(), [](const ControlHitEntry& c) { return !plat::dialog_alive(c.window); }),
            e.end());
}

void forget_control_hits_of(DialogPtr window) {
    auto& e = control_hit_entries();
    e.erase(std::remove_if(e.begin(), e.end(), [window](const ControlHitEntry& c) { return c.window == window; }),
            e.end());
}

// True when the record was a control hit (handled or not).
bool control_hit_event(DialogPtr window, const plat::EventRecord& hit) {
    // Only app1 events carrying control_hit_command are control hits; anything else returns false
    // for the caller to handle.
    if (hit.what != plat::app1Evt || hit.message != plat::control_hit_command) return false;
    // A hit with no control, or on another window's control, is swallowed without being
    // dispatched.
    if (!hit.control || plat::item_dialog(hit.control) != window) return true;
    for (const ControlHitEntry& c : control_hit_entries())
        if (c.window == window && c.control == hit.control) {
            // Stops after the first match, because the handler may dispose the window or install
            // handlers and so change the list being walked.
            c.proc(window, hit.control);
            break;
        }
    return true;
}

}  // namespace

// Keeps at most one handler per window and control, so a second install replaces the first. Null
// arguments register nothing, but dead entries are still pruned.
void install_control_hit_handler(DialogPtr window, ControlRef control, ControlHitProc proc) {
    forget_dead_control_hits();
    if (!window || !control || !proc) return;
    auto& e = control_hit_entries();
    for (ControlHitEntry& c : e)
        if (c.window == window && c.control == control) {
            c.proc = proc;
            return;
        }
    e.push_back(ControlHitEntry{window, control, proc});
}

// Switches panes only when the tab control's value differs from *shown, then records the new
// value.
void follow_tab_click(DialogPtr window, ControlRef tabControl, std::int16_t* shown) {
    const int v = plat::item_value(tabControl);
    if (v == *shown) return;
    MySwitchItemOfTabControl(window, tabControl, v);
    *shown = static_cast<std::int16_t>(v);
}

void forget_dialog(DialogPtr& window) {
    // Disposes only a live dialog and always nulls the caller's pointer, so a second call does
    // nothing.
    if (window && plat::dialog_alive(window)) plat::dispose_dialog(window);
    window = nullptr;
}

// Creates the nib window from "pemu", registers on_tab for tab control 'tabc'/tabs_id, runs init,
// and then selects and shows tab 1. Returns null if the window cannot be created, leaving *shown
// untouched.
DialogPtr open_tabbed_window(const char* name, int tabs_id, ControlHitProc on_tab, void (*init)(DialogPtr),
                             std::int16_t* shown) {
    DialogPtr window = nullptr;
    if (CreateNibWindow("pemu", name, &window) != 0) return nullptr;
    ControlRef tabs = GrabCRef(window, four_cc("tabc"), tabs_id);
    install_control_hit_handler(window, tabs, on_tab);
    init(window);
    plat::set_item_value(tabs, 1);
    *shown = 1;
    MySwitchItemOfTabControl(window, tabs, 1);
    return window;
}

// Panes are the controls with the tab control's signature and ids base+1 to base+count. Every pane
// but the chosen one is hidden before the chosen one is shown; for example, tab control id 100
// with 3 tabs and tab 2 hides 101 and 103 and shows 102.
void MySwitchItemOfTabControl(DialogPtr window, ControlRef tabControl, int tab) {
    if (!window || !tabControl) return;
    const std::int32_t base = plat::control_id(tabControl);
    const std::uint32_t sig = plat::control_signature(tabControl);
    const int tabs = plat::entry_count(tabControl);
    ControlRef shown = nullptr;
    for (int n = 1; n <= tabs; ++n) {
        ControlRef pane = plat::find_control(window, sig, base + n);
        if (!pane) continue;
        if (n == tab)
            shown = pane;
        else
            plat::set_item_visible(pane, false);
    }
    // Clearing focus before the new pane appears leaves no field of a hidden pane focused.
    plat::clear_keyboard_focus(window);
    if (shown) plat::set_item_visible(shown, true);
    plat::invalidate_dialog_rect(window, plat::item_rect(tabControl));
}

// Runs until handler returns true for a command from this window, the window dies, or the session
// ends. On a true return the window is left as the handler left it.
void RunAppModalLoopForWindow(DialogPtr window, bool (*handler)(DialogPtr, std::uint32_t)) {
    if (!window || !handler) return;
    for (;;) {
        std::int16_t item = 0;
        plat::EventRecord hit;
        plat::modal_dialog(window, nullptr, &item, &hit);
        // Checked after every event, since a handler or other code may have closed the window.
        if (!plat::dialog_alive(window)) return;
        // A list's edits and choices go to its own callbacks.
        if (plat::browser_event(hit)) continue;
        if (control_hit_event(window, hit)) {
            if (!plat::dialog_alive(window)) return;
            continue;
        }
        // Commands from other dialogs, and those the handler declines, keep the loop running.
        if (hit.what == plat::app1Evt && hit.dialog == window && handler(window, hit.message)) return;
        // The session ends: a window whose handler knows no Cancel (Pause)
        // closes all the same, or the loop would never end.
        if (plat::termination_requested()) {
            plat::dispose_dialog(window);
            return;
        }
    }
}

void dialog_cursor() {
    plat::set_cursor(plat::Cursor::arrow);
    show_system_cursor();
}

// The pointer is made relative to the dialog's top-left. The I-beam shows over a visible text
// field and the arrow everywhere else.
void field_cursor(DialogPtr dialog) {
    const plat::Point g = plat::mouse_global();
    const plat::Rect b = plat::dialog_bounds(dialog);
    const int h = g.h - b.left, v = g.v - b.top;
    for (int i = 1; i <= plat::item_count(dialog); ++i) {
        plat::DItem* it = plat::dialog_item(dialog, i);
        if (!it || plat::item_kind(it) != plat::ItemKind::edit_text || !plat::item_visible(it)) continue;
        const plat::Rect r = plat::item_rect(it);
        if (h >= r.left && h < r.right && v >= r.top && v < r.bottom) {
            plat::set_cursor(plat::Cursor::ibeam);
            return;
        }
    }
    plat::set_cursor(plat::Cursor::arrow);
}

void setup_dialog(DialogPtr dialog) {
    dialog_cursor();
    center_the_dialog(dialog);
}

void setup_dialog_noncentered(DialogPtr) { dialog_cursor(); }

void showmessage(const char* text) { mac_pr_text(text); }

// A frame 2 pixels outside the item, with a 2-pixel shadow along its right and bottom edges.
void framesq(DialogPtr dialog, int item) {
    plat::DItem* it = item_of(dialog, item);
    if (!it) return;
    plat::PortSaver saver(plat::dialog_port(dialog));
    plat::Port* port = plat::current_port();
    const plat::Rect r = grown(plat::item_rect(it), 2);
    port->pen_normal();
    port->frame_rect(r);
    port->set_pen_size(2, 2);
    shadow(port, r);
    port->set_pen_size(1, 1);
}

void frameround(DialogPtr dialog, int item) {
    plat::DItem* it = item_of(dialog, item);
    if (!it) return;
    plat::PortSaver saver(plat::dialog_port(dialog));
    plat::Port* port = plat::current_port();
    // A ring of corner diameter 16 with a 3-pixel pen: straight edges, and a
    // quarter oval in each corner.
    const plat::Rect r = grown(plat::item_rect(it), 4);
    port->pen_normal();
    port->set_pen_size(3, 3);
    const std::int16_t t = r.top, l = r.left, b = r.bottom, rt = r.right;
    // The pen hangs below and to the right of the path, so the bottom and right edges are drawn 3
    // pixels in, and the straight runs stop where the corner ovals begin.
    port->move_to(static_cast<std::int16_t>(l + 8), t);
    port->line_to(static_cast<std::int16_t>(rt - 11), t);
    port->move_to(static_cast<std::int16_t>(l + 8), static_cast<std::int16_t>(b - 3));
    port->line_to(static_cast<std::int16_t>(rt - 11), static_cast<std::int16_t>(b - 3));
    port->move_to(l, static_cast<std::int16_t>(t + 8));
    port->line_to(l, static_cast<std::int16_t>(b - 11));
    port->move_to(static_cast<std::int16_t>(rt - 3), static_cast<std::int16_t>(t + 8));
    port->line_to(static_cast<std::int16_t>(rt - 3), static_cast<std::int16_t>(b - 11));
    const plat::Rect clip = port->clip();
    // 16-by-16 squares in the four corners of the grown rectangle, one oval each.
    const plat::Rect corners[4] = {
        {t, l, static_cast<std::int16_t>(t + 16), static_cast<std::int16_t>(l + 16)},
        {t, static_cast<std::int16_t>(rt - 16), static_cast<std::int16_t>(t + 16), rt},
        {static_cast<std::int16_t>(b - 16), l, b, static_cast<std::int16_t>(l + 16)},
        {static_cast<std::int16_t>(b - 16), static_cast<std::int16_t>(rt - 16), b, rt},
    };
    for (const plat::Rect& c : corners) {
        const std::int16_t mid_v = static_cast<std::int16_t>((c.top + c.bottom) / 2);
        const std::int16_t mid_h = static_cast<std::int16_t>((c.left + c.right) / 2);
        // Clips each oval to the quarter of its square that faces the outer corner, so the
        // top-left square keeps only its top-left 8-by-8 quarter.
        port->set_clip(plat::Rect{c.top == t ? t : mid_v, c.left == l ? l : mid_h, c.top == t ? mid_v : b,
                                  c.left == l ? mid_h : rt});
        port->frame_oval(c);
    }
    // Restores the caller's clip.
    port->set_clip(clip);
    port->set_pen_size(1, 1);
}

// The draw procedure of attached pop-ups. A real pop-up control gets the record's entries in UTF-8
// and its current value; any other item is framed with a shadow. Items without an attached record
// are left alone.
void popup_updater(DialogPtr dialog, int item) {
    auto found = popup_records().find({dialog, item});
    plat::DItem* it = item_of(dialog, item);
    if (found == popup_records().end() || !it) return;
    const PopupMenuRec* rec = found->second;
    if (plat::item_kind(it) == plat::ItemKind::popup) {
        // A pop-up control shows its own label: give it the record's entries.
        if (rec->menu) {
            std::vector<std::string> utf8;
            for (const auto& e : rec->menu->entries) utf8.push_back(plat::macroman_to_utf8(e));
            plat::set_entries(it, utf8);
        }
        plat::set_item_value(it, rec->current);
        return;
    }
    plat::PortSaver saver(plat::dialog_port(dialog));
    plat::Port* port = plat::current_port();
    // TODO(DrawString) the current entry's title, 12 pixels in from the left edge
    const plat::Rect r = grown(plat::item_rect(it), 1);
    port->frame_rect(r);
    shadow(port, r);
}

void framerect(DialogPtr dialog, int item) {
    plat::set_draw_proc(item_of(dialog, item), [](plat::Dialog* d, int n) { framesq(d, n); });
}

PopupMenuHandle get_PopupMenuHandle(const PopupMenuRec* rec) { return rec ? rec->menu : nullptr; }

void set_PopupMenuHandle(PopupMenuRec* rec, PopupMenuHandle menu) {
    if (rec) rec->menu = menu;
}

void get_CurrentPopupMenuItem(const PopupMenuRec* rec, std::int16_t* item) {
    if (rec) *item = rec->current;
}

// Moves the check mark: the old current entry is unmarked and the new one marked. marks is first
// grown to the entry count with noMark, entries outside 1 to size are ignored, and item 0 or below
// leaves nothing checked.
void set_CurrentPopupMenuItem(PopupMenuRec* rec, std::int16_t item) {
    if (!rec) return;
    PopupMenu* m = rec->menu;
    const auto mark = [m](int entry, std::uint8_t c) {
        if (!m || entry < 1 || entry > static_cast<int>(m->entries.size())) return;
        if (m->marks.size() < m->entries.size()) m->marks.resize(m->entries.size(), plat::noMark);
        m->marks[entry - 1] = c;
    };
    if (rec->current > 0) mark(rec->current, plat::noMark);
    rec->current = item;
    if (item >= 1) mark(item, plat::checkMark);
}

// Invalidates the item grown by 2 pixels, so its frame is redrawn too.
void causePopupItemUpdate(PopupMenuRec* rec) {
    if (!rec || !rec->dialog) return;
    if (plat::DItem* it = item_of(rec->dialog, rec->item))
        plat::invalidate_dialog_rect(rec->dialog, grown(plat::item_rect(it), 2));
}

// Removes the draw procedure and the table entry and clears the record's link; the record itself
// stays with its owner.
void DetachPopupFromDialog(PopupMenuRec* rec) {
    if (!rec) return;
    if (rec->dialog) {
        plat::set_draw_proc(item_of(rec->dialog, rec->item), nullptr);
        popup_records().erase({rec->dialog, rec->item});
    }
    rec->dialog = nullptr;
    rec->item = 0;
}

// Only the pointer is kept, so rec must outlive the attachment. Attaching another record to the
// same item replaces the table entry.
void AttachPopupToDialog(PopupMenuRec* rec, DialogPtr dialog, int item) {
    if (!rec || !dialog) return;
    rec->dialog = dialog;
    rec->item = static_cast<std::int16_t>(item);
    popup_records()[{dialog, item}] = rec;
    plat::set_draw_proc(item_of(dialog, item), [](plat::Dialog* d, int n) { popup_updater(d, n); });
}

bool GetPopupSelection(DialogPtr dialog, int item, std::int16_t* value) {
    plat::DItem* it = item_of(dialog, item);
    // Only items of classic type 7 count; any other item returns false and leaves *value
    // unchanged.
    if (!it || plat::classic_item_type(plat::item_kind(it)) != 7) return false;
    *value = static_cast<std::int16_t>(plat::item_value(it));
    return true;
}

bool GetPopupMenuHandle(int number, PopupMenuHandle* menu) {
    // Pop-up menus carry their entries in the window layouts; no menu is
    // kept apart from them.
    (void)number;
    (void)menu;
    return false;
}

void pagesetup() {}
void printdoc() {}

// The window's control-hit handlers and pop-up links are dropped before disposal, so neither table
// points at it. Picture entries are pruned later by set_picture_item, and picture_item_id treats
// them as dead.
void ourdisposdialog1(DialogPtr dialog) {
    if (!dialog) return;
    forget_control_hits_of(dialog);
    for (auto it = popup_records().begin(); it != popup_records().end();)
        it = it->first.first == dialog ? popup_records().erase(it) : std::next(it);
    plat::dispose_dialog(dialog);
}

// Then handles pending update events, so the windows the dialog covered redraw at once.
void ourdisposdialog2(DialogPtr dialog) {
    ourdisposdialog1(dialog);
    updatewindows();
}

void ourhidewindow(DialogPtr dialog) {
    if (!dialog) return;
    plat::hide_dialog(dialog);
    updatewindows();
}

// Handles update events until loop_pump reports that none are left.
void updatewindows() {
    while (loop_pump(plat::updateMask)) {
    }
}

void InitDialogValue(DialogPtr dialog, int item, int value) { setvalue(dialog, item, value); }

// Unlike framerect, this draws a plain rectangle on the item's edge, with no gap and no shadow.
void setframerectangle(DialogPtr dialog, int item) {
    plat::set_draw_proc(item_of(dialog, item), [](plat::Dialog* d, int n) { framerectangleHook(d, n); });
}

void framerectangleHook(DialogPtr dialog, int item) {
    plat::DItem* it = item_of(dialog, item);
    if (!it) return;
    plat::PortSaver saver(plat::dialog_port(dialog));
    plat::current_port()->frame_rect(plat::item_rect(it));
    // The dialog's port is presented as drawn: nothing is left to mark valid.
}

}  // namespace drav
