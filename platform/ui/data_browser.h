// A list of rows with columns, for nib windows: the .ui file names it as the
// class DravDataBrowser with the string property `columns`, one column per
// entry "PROP:kind:Title[:width]" separated by ';' (PROP a four-character
// property id, kind "text" or "check", width in pixels). Rows are 22 pixels
// high under a header of 24. Rows are the program's item ids; the program
// answers what each cell shows through a callback and is told of edits,
// selection changes and double clicks.
//
// As with every other control, a person's input only queues: an app1Evt
// record for the dialog with `message` browser_notice_command; the program's
// event handling hands such records to browser_event, which calls the
// callbacks. Sorting by a column header goes the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/events.h"

namespace plat {

class DItem;

constexpr std::uint32_t browser_notice_command = 0x44426E74;  // 'DBnt'

using BrowserItem = std::uint32_t;

// One cell: its text (UTF-8), or for a check column its value (0 or 1); and
// whether a person may change it.
struct BrowserCell {
    std::string text;
    int check = 0;
    bool editable = false;
    // Set by the program when it refuses a text typed: the cell opens again
    // holding it, for another try.
    bool refused = false;
};

enum class BrowserNotice { selection_changed, double_click };

struct BrowserCallbacks {
    // set false: fill *cell for display. set true: the person changed the
    // cell to *cell (text or check).
    std::function<void(DItem* browser, BrowserItem item, std::uint32_t property, BrowserCell* cell, bool set)> item_data;
    // Sorting by `property`: a before b.
    std::function<bool(DItem* browser, BrowserItem a, BrowserItem b, std::uint32_t property)> compare;
    // Selection changed (item: the first selected, 0 when none) and double
    // click (the row's item).
    std::function<void(DItem* browser, BrowserItem item, BrowserNotice notice)> notify;
};

bool is_data_browser(const DItem* it);
void set_browser_callbacks(DItem* it, BrowserCallbacks callbacks);
void set_browser_multiple(DItem* it, bool multiple);
// Whether a column's cells may be edited at all (each cell also answers
// for itself).
void set_browser_column_editable(DItem* it, std::uint32_t property, bool editable);

// Rows.
void add_browser_items(DItem* it, const std::vector<BrowserItem>& items);
void remove_browser_item(DItem* it, BrowserItem item);
void remove_all_browser_items(DItem* it);
// The rows in the order shown.
std::vector<BrowserItem> browser_rows(const DItem* it);
// Asks the cells of one column (0: all columns) again.
void update_browser(DItem* it, std::uint32_t property = 0);
// Sorts by this column (ascending) through the compare callback.
void set_browser_sort(DItem* it, std::uint32_t property);
std::uint32_t browser_sort_property(const DItem* it);

// Selection, in the order shown. Setting it reports nothing.
std::vector<BrowserItem> browser_selection(const DItem* it);
void set_browser_selection(DItem* it, const std::vector<BrowserItem>& items);
// Scrolls so that the item shows (in the middle of the view when asked).
void reveal_browser_item(DItem* it, BrowserItem item, bool middle);
void scroll_browser_to_top(DItem* it);
// The topmost row shown (0 when none).
BrowserItem browser_top_row(const DItem* it);
// What the cell shows now.
BrowserCell browser_cell(const DItem* it, BrowserItem item, std::uint32_t property);

// The text in the cell's open editor; nothing when the cell is not being edited.
std::optional<std::string> browser_edit_text(const DItem* it, BrowserItem item, std::uint32_t property);

// Every cell being typed in is taken as Return takes it, at once: before
// whatever reads or throws away what the lists hold (a save, a quit).
void take_open_cells();

// True when the record was a notice of a browser (it has been delivered,
// or dropped when its browser has gone).
bool browser_event(const EventRecord& e);

// What a person's input queues (tests use them): a check box clicked to
// `value`, a cell's text typed, rows chosen, a row double-clicked, a column
// header clicked. A cell the person could not change takes no click or text.
void post_browser_check(DItem* it, BrowserItem item, std::uint32_t property, int value);
void post_browser_text(DItem* it, BrowserItem item, std::uint32_t property, const std::string& utf8);
void post_browser_select(DItem* it, const std::vector<BrowserItem>& items);
void post_browser_double_click(DItem* it, BrowserItem item);
void post_browser_sort(DItem* it, std::uint32_t property);

// Edit fields of nib windows that report losing the keyboard focus: the
// dialog then gets the command focus_lost_command.
constexpr std::uint32_t focus_lost_command = 0x666C6F73;  // 'flos'
void report_focus_loss(DItem* it);
// What a person leaving the field queues.
void post_focus_loss(DItem* it);

}  // namespace plat
