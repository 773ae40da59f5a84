/*
 * Dialogs that set the criteria for building the selection group by object kind and by properties.
 * buildbyobject and buildbyprop reset the shared criteria globals, then run a dialog of checkboxes
 * whose buttons open sub-dialogs. On Add or Remove they set `adding`, copy the checkboxes into the
 * by* flags, and call set_objects or set_props. The line, symbol, text, z-value and group-name
 * sub-dialogs run through Criteria, which checks a field when the user moves on from it.
 * buildbylist edits a bit set through a multiple-choice list.
 */
#include "dialogs/groups/selection_criteria.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/paths.h"
#include "commands/edit/selection_group.h"
#include "dialogs/common/dialog_filters.h"
#include "dialogs/common/dialog_helpers.h"
#include "dialogs/common/edit_fields.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/group_build.h"
#include "store/levels.h"
#include "store/number_text.h"
#include "store/settings.h"
#include "store/strings.h"

namespace drav {

namespace {

// OK and Cancel of Criteria's dialogs and the list dialog; dialogs 624 and 625 number their
// buttons 1 Add, 2 Remove, 3 Cancel instead.
constexpr int ok = 1, cancel = 2;
// String table of the list titles, indexed by the list's kind.
constexpr int tbl_list_titles = 401;

// integer and length fields are parsed and range-checked, lower_name fields are lower-cased, and
// name fields are taken as typed.
enum class Kind { integer, length, lower_name, name };
struct Field {
    int item;
    Kind kind;
    // For integer fields the bounds are cast to int.
    double min, max;
};

// A sub-dialog of fields and one radio group: a field is checked when
// another item but Cancel is hit after it; a radio choice stands even when
// that check fails; OK closes only after a check that passed.
class Criteria {
public:
    // If opening fails, d_ stays null; every caller tests dialog() before going on.
    Criteria(int resource, std::vector<Field> fields, int first_radio, int last_radio)
        : fields_(std::move(fields)), first_(first_radio), last_(last_radio) {
        loop_blink_off();
        d_ = open_dialog(resource);
    }
    // Disposing in the destructor closes the dialog on every early return of the buildby
    // functions.
    ~Criteria() {
        if (d_) ourdisposdialog2(d_);
    }
    // A copy would dispose of the same dialog twice.
    Criteria(const Criteria&) = delete;
    Criteria& operator=(const Criteria&) = delete;
    DialogPtr dialog() const { return d_; }

    void put_integer(int item, int v) { set_item(d_, item, std::to_string(v).c_str()); }
    void put_length(int item, double v) {
        char text[number_text_size];
        real_to_string(v, text, 1);
        set_item(d_, item, text);
    }
    void put_text(int item, const char* roman) { set_item(d_, item, roman); }

    // Runs until OK (1) or Cancel (0); *choice follows the radio group and
    // `follow` shows the fields of a choice.
    int run(int* choice, void (*follow)(DialogPtr, int)) {
        // Without a dialog, run answers as Cancel.
        if (!d_) return 0;
        // first_ 0 means no radio group.
        if (first_) markbutton(d_, first_, last_, *choice);
        if (follow) follow(d_, *choice);
        // The first field starts as the remembered one, the field whose text is selected.
        remembered_ = fields_.empty() ? 0 : fields_.front().item;
        setup_dialog(d_);
        plat::show_dialog(d_);
        if (remembered_) select_text(d_, remembered_);
        for (;;) {
            // A key typed into a field is a hit of that field, so the field
            // typed in last is the one checked when another item is hit.
            const std::int16_t item = ModalDialog(d_, fieldKeyFilter);
            // Cancel returns at once, with no field checked.
            if (item == cancel) return 0;
            if (item <= 0) continue;
            bool passed = true;
            // Example: after typing in field 8, clicking radio 5 checks field 8. Another hit of
            // field 8 checks nothing, and a hit after a button checks nothing either.
            if (item != remembered_ && field(remembered_)) passed = check(remembered_);
            if (first_ && item >= first_ && item <= last_) {
                *choice = item;
                markbutton(d_, first_, last_, item);
                if (follow) follow(d_, item);
            }
            // On a failure remembered_ is kept, so the same field is checked again at the next
            // hit.
            if (!passed) {
                select_text(d_, remembered_);
                continue;
            }
            // Even a button becomes the remembered item; field() then finds nothing, and the next
            // hit checks nothing.
            remembered_ = item;
            if (item == ok) return 1;
        }
    }

    // The value of a field that passed its check.
    int integer(int item) {
        std::int16_t v = 0;
        const Field* f = field(item);
        check_integer(d_, item, &v, static_cast<int>(f->min), static_cast<int>(f->max));
        return v;
    }
    double length(int item) {
        double v = 0;
        const Field* f = field(item);
        check_real(d_, item, &v, f->min, f->max, 1);
        return v;
    }
    void text(int item, char* out, std::size_t size) {
        // The text is copied through a 256-byte buffer and cut to `size`.
        char buf[256] = {};
        get_item(d_, item, buf);
        std::snprintf(out, size, "%s", buf);
        // lower_name text is lower-cased again as it is read.
        if (field(item)->kind == Kind::lower_name) strtolc(out);
    }

private:
    // A linear search; null when the item is not a field.
    const Field* field(int item) const {
        for (const Field& f : fields_)
            if (f.item == item) return &f;
        return nullptr;
    }
    // Writes a valid value back in normal form; an alert and false otherwise.
    bool check(int item) {
        const Field* f = field(item);
        switch (f->kind) {
        case Kind::integer: {
            std::int16_t v = 0;
            if (!check_integer(d_, item, &v, static_cast<int>(f->min), static_cast<int>(f->max))) return false;
            // The value is written back in normal form: a parsed 7 becomes "7".
            put_integer(item, v);
            return true;
        }
        case Kind::length: {
            double v = 0;
            if (!check_real(d_, item, &v, f->min, f->max, 1)) return false;
            put_length(item, v);
            return true;
        }
        case Kind::lower_name: {
            char buf[256] = {};
            get_item(d_, item, buf);
            strtolc(buf);
            set_item(d_, item, buf);
            return true;
        }
        // name fields always pass.
        default: return true;
        }
    }

    DialogPtr d_ = nullptr;
    std::vector<Field> fields_;
    int first_, last_;
    // The item hit last, after a passed check.
    int remembered_ = 0;
};

void show_items(DialogPtr d, std::initializer_list<int> shown, std::initializer_list<int> hidden) {
    // Items are shown and hidden one at a time, each as a range of one.
    for (int i : shown) show_ditem_range(d, i, i);
    for (int i : hidden) hide_ditem_range(d, i, i);
}

void hideshowline(DialogPtr d, int choice) {
    // Only choice 7 shows items 8 and 9 and puts the cursor in 8.
    if (choice == 7) {
        show_items(d, {8, 9}, {});
        select_text(d, 8);
    } else {
        show_items(d, {}, {8, 9});
    }
}

void hideshowsymbol(DialogPtr d, int choice) {
    // A choice other than 4, 5 or 6 changes nothing.
    if (choice == 4) show_items(d, {}, {7, 8, 9, 10});
    if (choice == 5) show_items(d, {7, 9}, {8, 10});
    if (choice == 6) show_items(d, {7, 8, 9, 10}, {});
}

void hideshowtext(DialogPtr d, int choice) {
    switch (choice) {
    case 4: show_items(d, {}, {9, 10, 11, 12, 13, 14}); break;
    case 5:
        show_items(d, {11, 14}, {9, 10, 12, 13});
        select_text(d, 11);
        break;
    case 6:
        show_items(d, {9, 12}, {10, 11, 13, 14});
        select_text(d, 9);
        break;
    case 7:
        show_items(d, {10, 13}, {9, 11, 12, 14});
        select_text(d, 10);
        break;
    // Choice 8, or any other, shows both fields 9 and 10.
    default:
        show_items(d, {9, 10, 12, 13}, {11, 14});
        select_text(d, 9);
        break;
    }
}

void hideshowzvals(DialogPtr d, int choice) {
    switch (choice) {
    case 4:
        show_items(d, {7, 9}, {8, 10});
        select_text(d, 7);
        break;
    case 5:
        show_items(d, {8, 10}, {7, 9});
        select_text(d, 8);
        break;
    // Choice 6, which buildbyprop sets by default, shows both z fields.
    default:
        show_items(d, {7, 8, 9, 10}, {});
        select_text(d, 7);
        break;
    }
}

void buildbyline() {
    // Dialog 626: field 8 holds 1..9999 and radios 4..7 choose the line type; the globals change
    // only on OK.
    Criteria c(626, {{8, Kind::integer, 1, 9999}}, 4, 7);
    if (!c.dialog()) return;
    c.put_integer(8, hatchnum);
    int choice = linetype;
    if (!c.run(&choice, hideshowline)) return;
    hatchnum = static_cast<std::int16_t>(c.integer(8));
    linetype = static_cast<std::int16_t>(choice);
}

void buildbysymbol() {
    // Dialog 627: the library name is lower-cased, and the symbol number lies in 1..9999.
    Criteria c(627, {{7, Kind::lower_name, 0, 0}, {8, Kind::integer, 1, 9999}}, 4, 6);
    if (!c.dialog()) return;
    c.put_text(7, libname);
    c.put_integer(8, symbnum);
    int choice = symbtype;
    if (!c.run(&choice, hideshowsymbol)) return;
    // The name is cut to fit libname_size.
    c.text(7, libname, libname_size);
    symbnum = static_cast<std::int16_t>(c.integer(8));
    symbtype = static_cast<std::int16_t>(choice);
}

void buildbytext() {
    // Dialog 628: width and height lie in 0..bigrnum and the font in 1..255; radios 4..8.
    Criteria c(628, {{9, Kind::length, 0, bigrnum}, {10, Kind::length, 0, bigrnum}, {11, Kind::integer, 1, 255}},
               4, 8);
    if (!c.dialog()) return;
    c.put_length(9, textwidth);
    c.put_length(10, textheight);
    c.put_integer(11, textfont);
    int choice = texttype;
    if (!c.run(&choice, hideshowtext)) return;
    textwidth = c.length(9);
    textheight = c.length(10);
    textfont = static_cast<std::int16_t>(c.integer(11));
    texttype = static_cast<std::int16_t>(choice);
}

void buildbyzvalues() {
    // Dialog 631: both z values may lie anywhere in -bigrnum..bigrnum.
    Criteria c(631, {{7, Kind::length, -bigrnum, bigrnum}, {8, Kind::length, -bigrnum, bigrnum}}, 4, 6);
    if (!c.dialog()) return;
    c.put_length(7, ztop);
    c.put_length(8, zbot);
    int choice = ztype;
    if (!c.run(&choice, hideshowzvals)) return;
    ztop = c.length(7);
    zbot = c.length(8);
    ztype = static_cast<std::int16_t>(choice);
}

void buildbygname() {
    // Dialog 632 has no radio group; `none` only fills run's parameter.
    Criteria c(632, {{4, Kind::name, 0, 0}}, 0, 0);
    if (!c.dialog()) return;
    c.put_text(4, groupname);
    int none = 0;
    if (!c.run(&none, nullptr)) return;
    c.text(4, groupname, groupname_size);
}

// Row texts: the level's name, or the number.
std::string row_text(int kind, int n) {
    // Kind 1 shows the level's name, converted from Mac Roman; every other kind shows the row
    // number.
    if (kind == 1) {
        char name[64] = {};
        get_LevelName(n, name);
        return plat::macroman_to_utf8(name);
    }
    return std::to_string(n);
}

}  // namespace

// Rows 1..count stand for bits 0..count-1; the bit set is written only on OK.
void buildbylist(int kind, std::uint16_t* bitset, int count) {
    loop_blink_off();
    DialogPtr d = open_dialog(629);
    if (!d) return;
    char title[256] = {}, what[256] = {};
    get_item(d, 3, title);
    GetMyLocalCString(what, tbl_list_titles, kind);
    // The localised title is appended to item 3's text within the 256-byte buffer: with 250
    // characters already there, at most 5 are added.
    std::strncat(title, what, sizeof title - 1 - std::strlen(title));
    set_item(d, 3, title);
    plat::DItem* list = plat::dialog_item(d, 4);
    std::vector<std::string> rows;
    for (int i = 1; i <= count; ++i) rows.push_back(row_text(kind, i));
    plat::set_entries(list, rows);
    plat::set_list_multiple(list);
    int first = 0;
    for (int i = 1; i <= count; ++i) {
        const bool on = get_boolean(bitset, i - 1) != 0;
        plat::set_list_row_selected(list, i, on);
        // The list is scrolled to the first selected row.
        if (on && !first) first = i;
    }
    if (first) plat::scroll_list_to(list, first);
    setup_dialog(d);
    plat::show_dialog(d);
    int previous = 0;
    for (;;) {
        const std::int16_t item = ModalDialog(d, dlgFilter);
        if (item == cancel) break;
        if (item == ok) {
            for (int i = 1; i <= count; ++i) put_boolean(bitset, i - 1, plat::list_row_selected(list, i) ? 1 : 0);
            break;
        }
        // Only hits of the list, item 4, are looked at further.
        if (item != 4) continue;
        const int row = plat::list_clicked_row(list);
        if (row < 1) continue;
        const std::uint16_t mods = plat::list_click_modifiers(list);
        // A command-click sets every row to the state the clicked row has now.
        if (mods & plat::cmdKey) {
            const bool on = plat::list_row_selected(list, row);
            for (int i = 1; i <= count; ++i) plat::set_list_row_selected(list, i, on);
        } else if ((mods & plat::shiftKey) && previous) {
            const bool on = plat::list_row_selected(list, previous);
            const int lo = std::min(previous, row), hi = std::max(previous, row);
            for (int i = lo; i <= hi; ++i) plat::set_list_row_selected(list, i, on);
        }
        // Every click of a row becomes the anchor of the next shift-click.
        previous = row;
    }
    ourdisposdialog2(d);
}

void buildbyobject() {
    byline = byrect = bypoly = bycircle = byellipse = byarc = bysymbol = bybezier = bypoint = bylindim = byangdim =
        bytext = 0;
    // One less than the user's hatch number, but at least 1: 5 gives 4, 1 gives 1.
    hatchnum = static_cast<std::int16_t>(users_defs.hatch_number - 1 < 1 ? 1 : users_defs.hatch_number - 1);
    linetype = texttype = symbtype = 4;
    textwidth = props_defs.text_width;
    textheight = props_defs.text_height;
    // Only the low byte of the font is kept.
    textfont = static_cast<std::int16_t>(props_defs.font & 0xFF);
    symbnum = 1;
    libname[0] = '\0';
    // genenv is copied as text of at most libname_size - 1 characters.
    if (genenv) std::snprintf(libname, libname_size, "%.*s", libname_size - 1, reinterpret_cast<const char*>(genenv));
    loop_blink_off();
    DialogPtr d = open_dialog(624);
    if (!d) return;
    setup_dialog(d);
    plat::show_dialog(d);
    for (;;) {
        const std::int16_t item = ModalDialog(d, dlgFilter);
        // Checkboxes 5..16 are toggled; 17..19 open the criteria sub-dialogs.
        if (item >= 5 && item <= 16) {
            markbox(d, item);
        } else if (item == 17) {
            buildbyline();
        } else if (item == 18) {
            buildbysymbol();
        } else if (item == 19) {
            buildbytext();
        } else if (item == 1 || item == 2) {
            watch_on();
            adding = item == 1 ? 1 : 0;
            // The order matches items 5..16, so checkbox 5 + i sets flags[i].
            std::uint16_t* flags[] = {&byline, &byrect,   &bypoly,   &bycircle, &byellipse, &byarc,
                                      &bysymbol, &bybezier, &bypoint, &bylindim, &byangdim, &bytext};
            for (int i = 0; i < 12; ++i) *flags[i] = static_cast<std::uint16_t>(getvalue(d, 5 + i) != 0);
            // The watch cursor is shown while set_objects runs.
            set_objects();
            watch_off();
            break;
        } else if (item == 3) {
            break;
        }
    }
    ourdisposdialog2(d);
}

void buildbyprop() {
    // Every property list starts empty, so an unopened list selects nothing.
    std::memset(levelarray, 0, sizeof levelarray);
    std::memset(penarray, 0, sizeof penarray);
    std::memset(colorarray, 0, sizeof colorarray);
    std::memset(densityarray, 0, sizeof densityarray);
    std::memset(widtharray, 0, sizeof widtharray);
    std::memset(stylearray, 0, sizeof stylearray);
    ztop = props_defs.z_top;
    zbot = props_defs.z_bottom;
    ztype = 6;
    // At most 7 characters of the default name are kept.
    std::snprintf(groupname, groupname_size, "%.7s", props_defs.name);
    bylevel = bypen = bycolor = bydensity = bywidth = bystyle = byarrow = bymarker = bytemplate = byzvalues =
        bygroupname = 0;
    loop_blink_off();
    DialogPtr d = open_dialog(625);
    if (!d) return;
    setup_dialog(d);
    plat::show_dialog(d);
    for (;;) {
        const std::int16_t item = ModalDialog(d, dlgFilter);
        // Checkboxes 5..15 are toggled; 16..23 open the lists and sub-dialogs.
        if (item >= 5 && item <= 15) {
            markbox(d, item);
        } else if (item == 16) {
            // Each list has a fixed row count: 250 levels, 31 pens, 255 colours, 15 densities, 31
            // widths and 63 styles.
            buildbylist(1, levelarray, 250);
        } else if (item == 17) {
            buildbylist(2, penarray, 31);
        } else if (item == 18) {
            buildbylist(3, colorarray, 255);
        } else if (item == 19) {
            buildbylist(4, densityarray, 15);
        } else if (item == 20) {
            buildbylist(5, widtharray, 31);
        } else if (item == 21) {
            buildbylist(6, stylearray, 63);
        } else if (item == 22) {
            buildbyzvalues();
        } else if (item == 23) {
            buildbygname();
        } else if (item == 1 || item == 2) {
            watch_on();
            adding = item == 1 ? 1 : 0;
            std::uint16_t* flags[] = {&bylevel, &bypen,   &bycolor,    &bydensity, &bywidth,    &bystyle,
                                      &byarrow, &bymarker, &bytemplate, &byzvalues, &bygroupname};
            // The order matches items 5..15, so checkbox 5 + i sets flags[i].
            for (int i = 0; i < 11; ++i) *flags[i] = static_cast<std::uint16_t>(getvalue(d, 5 + i) != 0);
            set_props();
            watch_off();
            break;
        } else if (item == 3) {
            break;
        }
    }
    ourdisposdialog2(d);
}

// These three open the same sub-dialogs as buttons 17..19 of dialog 624.
void open_line_options() { buildbyline(); }
void open_symbol_options() { buildbysymbol(); }
void open_text_options() { buildbytext(); }

}  // namespace drav
