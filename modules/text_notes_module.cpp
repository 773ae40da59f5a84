// The text notes module: a short text in a circle, polygon or rectangle
// bubble, with no leader or a straight, kinked or curved one ending in an
// arrow, placed with the mouse note after note until the user cancels.
#include <cstring>

#include "base/messages.h"
#include "dialogs/common/dialog_helpers.h"
#include "api/api_calls.h"
#include "modules/lib/dialog_fields.h"
#include "modules/lib/module_dialogs.h"
#include "modules/lib/module_event.h"
#include "modules/lib/module_menus.h"
#include "modules/lib/record_fields.h"
#include "modules/lib/symbol_placement.h"
#include "modules/lib/text_fields.h"
#include "modules/lib/undo_file.h"
#include "modules/modules.h"
#include "modules/note_tracking.h"
#include "platform/ui/dialogs.h"

namespace drav {

namespace {

using notes::NoteTrackRec;

// The item of the mech and arch module menus that starts a run of notes; doMenus ignores every
// other item.
constexpr std::int16_t notes_item = 7;
// text_item is the dialog's text field: it is filled with the default or last text, and read back
// when the dialog closes.
constexpr std::int16_t note_dialog = 5100, text_item = 12;
// Dialog item numbers of the shape buttons: 3 is the circle, 4 to 8 the polygons and 9 the
// rectangle. getRadius also uses item - 1 as the position in the radius factor list.
constexpr std::int16_t first_shape = 3, circle_shape = 3, rect_shape = 9, last_shape = 9;
// Leader button items; ask_note accepts the whole range 15 to 18.
constexpr std::int16_t no_leader = 15, straight_leader = 16, kinked_leader = 17, curved_leader = 18;
constexpr std::int16_t vertex_attach = 20, side_attach = 21;
// How many leading characters of the text are selected when the dialog opens.
constexpr int selected_chars = 25;
// What the add calls take of a text.
constexpr int max_text = 72;
constexpr double degree = 3.14159265358979323846 / 180;

// Handle of the tracking block: made at start-up and freed at shut-down. textBubble refuses to run
// when note_of finds nothing for it.
std::int32_t ourMemory = 0;

struct Shape {
    std::int16_t sides;
    double rotation;
};
// Shapes 4 to 8: regular polygons.
constexpr Shape polygon_shape[] = {{5, 90 * degree}, {6, 0}, {4, 45 * degree}, {3, 90 * degree}, {4, 0}};

// The choices of one run, carried from each note's dialog to the next. shape, leader and attach
// hold the dialog item numbers of the chosen buttons.
struct NoteSettings {
    char text[256] = {};
    std::int16_t shape = circle_shape, leader = no_leader, attach = vertex_attach;
    std::int16_t sides = 0;
    double rotation = 0, radius = 0;
};

// Reads entry index of local list 5102 and parses its second item as a number. A value outside
// [lo, hi] falls back to lo.
std::int16_t default_choice(int index, std::int16_t lo, std::int16_t hi) {
    char list[256];
    GetMyLocalCString(list, 5102, index);
    return note_choice(list, lo, hi);
}

// Keeps the other bits of the marks byte and sets bits 2–3 to 01, e.g. 0x0F becomes 0x07. An
// unreadable record is left as it was.
void mark_arrow(std::int16_t index) {
    unsigned char r[module_record_bytes];
    if (!api_get_objrecord(index, r)) return;
    r[mrec::marks] = static_cast<unsigned char>((r[mrec::marks] & ~0x0C) | 1 << 2);
    api_set_objrecord(index, r);
}

// Drawn and selected, or 0 when it could not be added.
std::int16_t shown(std::int16_t index) {
    if (index) {
        api_show_object(1, index);
        api_set_selobj(index);
    }
    return index;
}

// A rectangle's width grows with the text: for n = 4 and w = 10, hw = ((5 × 1.5 × 10) − 5) / 2 =
// 35, so the box is 70 wide and 2h tall around (x, y).
std::int16_t add_bubble(const NoteSettings& s, double x, double y, double w, double h) {
    const auto n = static_cast<double>(std::strlen(s.text));
    if (s.shape == rect_shape) {
        const double hw = ((n + 1) * 1.5 * w - 0.5 * w) / 2;
        return api_addrect1(x - hw, y - h, x + hw, y + h);
    }
    // A bad radius factor gives a bubble of no size, which is not added.
    if (!(s.radius > 0)) return 0;
    if (s.shape == circle_shape) return api_addcircle1(x, y, s.radius);
    const std::int16_t p = api_addpolygon1(x, y, s.radius, s.sides);
    unsigned char r[module_record_bytes];
    // A polygon's rotation is written into its record after it is added, and only if the record
    // can be read.
    if (p && api_get_objrecord(p, r)) {
        put_f64(r, mrec::rotation, s.rotation);
        api_set_objrecord(p, r);
    }
    return p;
}

// The note's dialog: true for OK with a text; the choices made stay in s.
bool ask_note(NoteSettings& s) {
    api_cursoroff();
    DialogPtr dialog = open_module_dialog(note_dialog);
    if (!dialog) return false;
    api_set_item(dialog, text_item, s.text);
    // Selecting the leading text lets the user's typing replace the default.
    plat::select_item_text(plat::dialog_item(dialog, text_item), 0, selected_chars);
    // The three current choices are shown inverted. choose un-inverts the old button before
    // inverting the new one, so each group keeps one highlight.
    api_invert_item(dialog, s.attach);
    api_invert_item(dialog, s.shape);
    api_invert_item(dialog, s.leader);
    auto choose = [dialog](std::int16_t* choice, std::int16_t item) {
        api_invert_item(dialog, *choice);
        *choice = item;
        api_invert_item(dialog, *choice);
    };
    std::int16_t item = 0;
    for (;;) {
        item = next_item(dialog);
        // OK is not accepted while check_string_length rejects the text against max_text; the
        // dialog stays open.
        if (item == 1 && plat::dialog_alive(dialog) && !check_string_length(dialog, text_item, max_text)) continue;
        if (item == 1 || item == 2) break;
        if (item >= first_shape && item <= last_shape) {
            choose(&s.shape, item);
            // A new shape also brings a new radius, and for polygons new sides and rotation.
            getRadius(s.shape, &s.sides, &s.rotation, &s.radius);
        }
        if (item >= no_leader && item <= curved_leader) choose(&s.leader, item);
        if (item == vertex_attach || item == side_attach) choose(&s.attach, item);
    }
    // The text is read back only from a live dialog; otherwise s.text keeps what it held.
    if (plat::dialog_alive(dialog)) {
        api_get_item(dialog, text_item, s.text);
        ourdisposdialog1(dialog);
    }
    // OK with an empty text counts as a cancel.
    return item == 1 && s.text[0];
}

// One note placed; false when it was given up, with what it added removed.
bool place_note(const NoteSettings& s, std::int32_t track, double w, double h) {
    // base is the last object before this note. On failure, every live object above it is removed.
    std::int16_t base = 35;
    api_get_lastobj(&base);
    api_clear_message();
    api_print_message(5101, 1);
    const std::int16_t mode = s.attach == vertex_attach ? 1 : 0;
    double x = 0, y = 0;
    bool placed = false;
    if (s.leader != no_leader) {
        // A return of 0 from api_trackmouse counts as a click. The clicked point is where the
        // leader ends.
        placed = api_trackmouse(&x, &y, 1, nullptr, 0) == 0;
        std::int16_t line = 0, bubble = 0;
        // The first segment runs one text width from (x + w, y) to the click, and is marked by
        // mark_arrow.
        if (placed) placed = (line = api_addline1(x + w, y, x, y)) != 0;
        if (placed) {
            mark_arrow(line);
            shown(line);
        }
        // For a kinked leader the first segment is shown again once its knee is dragged, and a
        // second segment starts at the knee.
        if (placed && s.leader == kinked_leader) {
            placed = notes::trackLine(track, &x, &y) != 0;
            if (placed) {
                api_show_object(1, line);
                placed = (line = shown(api_addline1(x + w, y, x, y))) != 0;
            }
        }
        // The bubble appears at the leader's free end. doTrack then drags it, re-attaching the
        // leader at vertices (mode 1) or sides (mode 0).
        if (placed) placed = (bubble = add_bubble(s, x, y, w, h)) != 0;
        if (placed) {
            api_show_object(1, bubble);
            placed = notes::doTrack(bubble, mode, track, &x, &y) != 0;
        }
        std::int16_t curve = 0;
        // The straight segment is swapped for a curve: its ends come from the reference point plus
        // the line's deltas. Both control points start at the start point until trackBezier bends
        // them.
        if (placed && s.leader == curved_leader) {
            unsigned char r[module_record_bytes];
            placed = api_get_objrecord(line, r) != 0;
            const double sx = get_f64(r, mrec::ref_x), sy = get_f64(r, mrec::ref_y);
            const double ex = sx + get_f64(r, mrec::line_dx), ey = sy + get_f64(r, mrec::line_dy);
            if (placed) placed = (curve = api_addbezier1(sx, sy, ex, ey, sx, sy, sx, sy)) != 0;
            if (placed) {
                mark_arrow(curve);
                api_show_object(2, line);
                api_delobj(line);
                api_show_object(1, curve);
                double cx = 0, cy = 0;
                // The bend goes into cx, cy, so x, y still hold the bubble's drop point, where the
                // text goes.
                placed = notes::trackBezier(track, &cx, &cy) != 0;
            }
        }
        // Once placed, the bubble and every live object added since base are drawn again.
        if (placed) {
            api_show_object(1, bubble);
            std::int16_t last = base;
            api_get_lastobj(&last);
            for (std::int16_t i = static_cast<std::int16_t>(base + 1); i <= last; ++i) {
                std::int16_t live = 0;
                if (api_getobj_valid(i, &live) && live) api_show_object(1, i);
            }
        }
    } else {
        // Without a leader the bubble starts at the provisional point and doTrack1 drags it alone.
        // A missing tracking record also gives up.
        notes::NoteTrackRec* t = notes::note_of(track);
        provisional_point(&x, &y);
        const std::int16_t bubble = add_bubble(s, x, y, w, h);
        placed = bubble != 0 && t;
        if (placed) {
            api_show_object(1, bubble);
            placed = notes::doTrack1(track, &x, &y) != 0;
        }
        if (placed) api_show_object(1, bubble);
    }
    api_clear_message();
    if (placed) {
        // The text is centred on the drop point: for n = 4 and w = 10 it is 1.5 × 40 − 5 = 55
        // wide, starting at x − 27.5, with its bottom h / 2 below y.
        const auto n = static_cast<double>(std::strlen(s.text));
        std::int16_t font = 0;
        api_get_textfont(&font);
        shown(api_addtext1(x - (1.5 * n * w - 0.5 * w) / 2, y - h / 2, w, h, font, s.text));
        return true;
    }
    // Given up: every live object added since base is erased and deleted, so a half-built note
    // leaves nothing behind.
    std::int16_t last = base;
    api_get_lastobj(&last);
    for (std::int16_t i = static_cast<std::int16_t>(base + 1); i <= last; ++i) {
        std::int16_t live = 0;
        if (!api_getobj_valid(i, &live) || !live) continue;
        api_show_object(2, i);
        api_delobj(i);
    }
    return false;
}

// Runs after every attempt; undoText receives the menu wording from local string 5100, item 1.
void note_undo(std::int16_t base, unsigned char* undoText) {
    undo_additions_since(base);
    GetMyLocalPascalString(undoText, 5100, 1);
}

void doOpen(std::int32_t* memory) {
    // There is one block: a start that never reached its quit still holds it.
    notes::dispose_note_block(memory);
    *memory = notes::new_note_block();
}
void doClose(std::int32_t* memory) { notes::dispose_note_block(memory); }

// Runs a whole notes session, then enables the module's undo item with the returned wording.
void doMenus(std::int16_t menu, std::int16_t item) {
    if ((menu != mech_module_menu && menu != arch_module_menu) || item != notes_item) return;
    unsigned char text[256] = {};
    textBubble(text, ourMemory);
    // A run cancelled before any note leaves the undo file, and so the item, as they were.
    if (text[0]) enableMenuItem(menu, module_undo_item, text);
}

}  // namespace

// The second item of list is parsed as a number. A failed parse or a value outside [lo, hi] gives
// lo, e.g. "12" with 3..9 gives 3.
std::int16_t note_choice(const char* list, std::int16_t lo, std::int16_t hi) {
    char field[256];
    string_item(list, field, 2);
    std::int16_t v = 0;
    if (!api_str2int(field, &v) || v < lo || v > hi) return lo;
    return v;
}

// The radius is the text width times the factor at item − 1 of list 5102, entry 5; an unparsable
// factor gives 0, which add_bubble refuses. Items 4 to 8 take polygon_shape[item − 4], e.g. item 6
// gives 4 sides at 45°. Circle and rectangle leave sides and rotation unchanged.
void getRadius(std::int16_t item, std::int16_t* sides, double* rotation, double* radius) {
    double w = 0;
    api_get_textwidth(&w);
    char list[256], field[256];
    GetMyLocalCString(list, 5102, 5);
    string_item(list, field, static_cast<std::int16_t>(item - 1));
    double factor = 0;
    if (!api_str2real(field, &factor, 0)) factor = 0;
    *radius = w * factor;
    if (item > circle_shape && item < rect_shape) {
        *sides = polygon_shape[item - circle_shape - 1].sides;
        *rotation = polygon_shape[item - circle_shape - 1].rotation;
    }
}

// Loops one dialog and one placement per note. It ends when the dialog is cancelled or a placement
// is given up, and records an undo entry after every placement attempt.
void textBubble(unsigned char* undoText, std::int32_t track) {
    // Without its tracking record no part of a note could follow the cursor.
    if (!notes::note_of(track)) {
        errorMsg(5101, 2);
        return;
    }
    api_set_groupmode(0);
    double w = 0, h = 0;
    api_get_textwidth(&w);
    api_get_textheight(&h);
    NoteSettings s;
    char list[256];
    // Defaults come from list 5102: entry 1 gives the text, 2 the shape, 3 the attach mode and 4
    // the leader.
    GetMyLocalCString(list, 5102, 1);
    string_item(list, s.text, 2);
    s.shape = default_choice(2, first_shape, last_shape);
    s.attach = default_choice(3, vertex_attach, side_attach);
    s.leader = default_choice(4, no_leader, curved_leader);
    getRadius(s.shape, &s.sides, &s.rotation, &s.radius);
    for (;;) {
        if (!ask_note(s)) return;
        // Taken fresh before each note, so each undo entry covers only that note's additions.
        std::int16_t base = 35;
        api_get_lastobj(&base);
        const bool placed = place_note(s, track, w, h);
        note_undo(base, undoText);
        if (!placed) return;
    }
}

void TextNotes(unsigned char* undoText) { textBubble(undoText, ourMemory); }

void TextNotesMain(CustomEventRec* event) {
    const ModuleEvent e = read_module_event(event);
    if (e.code == ev_startup) doOpen(&ourMemory);
    if (e.code == ev_menu) doMenus(e.a, e.b);
    if (e.code == ev_shutdown) doClose(&ourMemory);
}

}  // namespace drav
