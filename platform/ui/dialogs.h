// Dialogs with numbered items and nib windows with controls found by
// (signature, id), made from Designer layouts at run time:
//   bundle_dir()/ui/dlog/<id>.ui        a dialog resource
//   bundle_dir()/ui/<nib>/<name>.ui     a window of a nib file
// Each widget carries dynamic properties: `item` (its number), or `sig` and
// `id`, and `command` (four characters, spaces kept). User items, pictures
// and lists are the classes DravUserItem, DravPicture and DravList.
//
// Input to a dialog only queues event records: a hit of an item arrives as
// mouseDown with `dialog` and `item` set, a control's command as app1Evt with
// `dialog` set and the command code in `message`, keys as keyDown. Nib
// pop-ups, and drawn nib controls (user items, pictures, labels) that carry a
// `command`, send it when chosen or clicked. A modal
// loop (modal_dialog) takes them from the one queue; nothing here runs Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/picture.h"
#include "platform/core/qd_types.h"
#include "platform/core/raster.h"
#include "platform/ui/events.h"

namespace plat {

class Dialog;
class DItem;

// A radio group is a container (QGroupBox or QWidget with the property
// `radio_group`) of radio buttons: its value is `first_value` (default 1)
// for its first button, one more for each next, first_value - 1 for none.
// A tab control (DravTabControl, its tab titles in the property `tabs`,
// separated by "|") has the value of its shown tab, from 1; the panes it
// switches are the program's own.
enum class ItemKind { none, button, check_box, radio, static_text, edit_text, user, picture, popup, list, scroll_bar, radio_group, data_browser, tab_control };

// A click on a tab of a nib window's tab control, already shown or not, is a
// control hit: an app1Evt with this message and `control` set, after the
// control has taken the clicked tab as its value. A nib push button that
// sends no command reports its clicks the same way.
constexpr std::uint32_t control_hit_command = 0x63686974;  // 'chit'

// The classic item type codes: 4 button, 5 check box, 6 radio button,
// 7 control (pop-up menu, scroll bar), 8 static text, 16 edit text, 0 user
// item (and list), 64 picture.
int classic_item_type(ItemKind k);

// nullptr and a reason in *error when the layout is missing or malformed.
Dialog* new_dialog(int resource_id, std::string* error);
Dialog* new_nib_window(const std::string& nib, const std::string& name, std::string* error);
// A message box made without a layout: the buttons are items 1..n in order,
// the text is item n + 1.
Dialog* new_message_dialog(const std::string& utf8_text, const std::vector<std::string>& buttons);
// Hides and frees it; what it covered of the program's windows becomes
// invalid (update events follow).
void dispose_dialog(Dialog* d);
bool dialog_alive(const Dialog* d);

void show_dialog(Dialog* d);
void hide_dialog(Dialog* d);
// Shows a hidden dialog again at its old place in the front-to-back order,
// without the focus: a palette back after a command stays behind the window
// the person was working in.
void reshow_dialog(Dialog* d);
bool dialog_visible(const Dialog* d);
// When the window system makes the window active again (a switch of
// windows, a click on its frame), the whole text of the field that takes
// the keys is selected; a click into a field places the caret instead.
void select_text_on_activation(Dialog* d);
// The front-most visible dialog (the one a modal loop runs; else the
// palette shown last), or nullptr.
Dialog* front_dialog();
std::vector<Dialog*> dialog_list();

// The content area in global pixels.
Rect dialog_bounds(const Dialog* d);
void move_dialog(Dialog* d, int left, int top);
void set_dialog_title(Dialog* d, const std::string& utf8);
// The font of the dialog's text (a classic font number; 0 the system's) and
// its size in points.
void set_dialog_font(Dialog* d, int font, int size);
int dialog_font_size(const Dialog* d);

// Return and Enter press the default item; Escape and command-period the
// cancel item (0: none).
int default_item(const Dialog* d);
int cancel_item(const Dialog* d);
void set_default_item(Dialog* d, int item);
void set_cancel_item(Dialog* d, int item);

// Items. The count is the highest item number.
int item_count(const Dialog* d);
DItem* dialog_item(Dialog* d, int item);  // nullptr when none
DItem* find_control(Dialog* d, std::uint32_t signature, std::int32_t id);
// The first control that sends this command.
DItem* command_control(Dialog* d, std::uint32_t command);
Dialog* item_dialog(const DItem* it);
// A nib control's signature and id (0 for numbered items).
std::uint32_t control_signature(const DItem* it);
std::int32_t control_id(const DItem* it);
int item_number(const DItem* it);
ItemKind item_kind(const DItem* it);
// Local to the dialog's content.
Rect item_rect(const DItem* it);
// The shown, enabled text field of a shown dialog under a global point, or nullptr.
DItem* edit_field_at(Dialog* d, Point global);

int item_value(const DItem* it);
void set_item_value(DItem* it, int value);
int item_minimum(const DItem* it);
int item_maximum(const DItem* it);
void set_item_minimum(DItem* it, int v);
void set_item_maximum(DItem* it, int v);
// UTF-8. For a pop-up menu the title of its current entry.
std::string item_text(const DItem* it);
void set_item_text(DItem* it, const std::string& utf8);
// A wrapped text item made tall enough for its whole text at its width;
// what lies below it, and the dialog's bottom, move down by as much.
void fit_item_text(DItem* it);
// 0 active, 255 inactive, 1-253 a part shown pressed.
int item_hilite(const DItem* it);
void set_item_hilite(DItem* it, int hilite);
bool item_visible(const DItem* it);
void set_item_visible(DItem* it, bool visible);

// Pop-up menus and lists: entries from 1.
int entry_count(const DItem* it);
std::string entry_text(const DItem* it, int entry);
void set_entries(DItem* it, const std::vector<std::string>& utf8);
// A pop-up menu's entry that cannot be chosen stays listed, greyed.
void set_entry_enabled(DItem* it, int entry, bool enabled);
bool entry_enabled(const DItem* it, int entry);

// Lists of several chosen rows (rows from 1): a click toggles its row and
// dragging over rows extends the choice; shift and command clicks are the
// list owner's to interpret from the last click's row and modifiers.
void set_list_multiple(DItem* it);
bool list_row_selected(const DItem* it, int row);
void set_list_row_selected(DItem* it, int row, bool on);
void scroll_list_to(DItem* it, int row);
// The row the last click hit (0 none) and the modifier keys held then.
int list_clicked_row(const DItem* it);
std::uint16_t list_click_modifiers(const DItem* it);
// True when the last hit of the list came from the second click of a double click.
bool list_double_clicked(const DItem* it);

// Edit text: the selection (characters), and the field holding the
// keyboard focus (nullptr when none).
void select_item_text(DItem* it, int start, int end);
void item_selection(const DItem* it, int* start, int* end);
DItem* focus_item(Dialog* d);
// No field of the dialog keeps the keyboard focus.
void clear_keyboard_focus(Dialog* d);
// Clipboard commands on the focused field's selection.
enum class EditCommand { copy, cut, paste, clear };
bool edit_focused(Dialog* d, EditCommand c);
class Window;
// The same on a program window's text field that holds the focus, else its
// first one (clear deletes the selection only); false when it has none.
bool edit_window_field(Window* w, EditCommand c);
// A field's key filter: false blocks the character (Mac Roman byte).
using KeyFilter = std::function<bool(DItem*, std::uint8_t ch)>;
void set_key_filter(DItem* it, KeyFilter f);

// User items and pictures draw into the dialog's own port (content-local
// coordinates), which the dialog shows beneath its widgets.
Port* dialog_port(Dialog* d);
using DrawProc = std::function<void(Dialog*, int item)>;
void set_draw_proc(DItem* it, DrawProc p);
// A picture drawn into the item's rectangle (a picture item's contents).
void set_item_picture(DItem* it, const Picture& picture);
// A PNG file shown in the item's rectangle, scaled to it. 1 when shown; 0
// when the file is missing, too large or not a PNG (the item stays empty);
// -1 when there is no item.
int set_item_image(DItem* it, const std::string& png_path);
// Marks a rectangle of the dialog for redrawing by its draw procedures.
void invalidate_dialog_rect(Dialog* d, const Rect& local);
// Runs the draw procedures of the items whose area is invalid.
void draw_dialog(Dialog* d);
// Draws every shown dialog that has an invalid area. The event pump does
// this on each pass, so a palette shows a changed item without its owner
// having to draw it at once.
void draw_dialogs();

// Queues what a person's hit of an item or press of a command control would
// queue (tests use it; so does the answerer of a question window).
void post_item_hit(Dialog* d, int item);
void post_command(Dialog* d, std::uint32_t command);
// A person's click on a nib control that reports control hits.
void post_control_hit(DItem* it);
// Chooses entry (from 1) of a pop-up menu or list, then queues the hit (a
// nib pop-up's command); on a tab control, a person's click on that tab.
void post_choice(DItem* it, int entry);
// A person's click on a row of a list of several chosen rows, with the
// modifier keys held: the row toggles and the hit is queued.
void post_row_click(DItem* it, int row, std::uint16_t modifiers);
// A person's double click on a row: the row is chosen and the hit queued,
// marked as a double click.
void post_row_double_click(DItem* it, int row);

// A modal filter: sees every event first; true when it handled it (with the
// item to report in *item, 0 for none).
using ModalFilter = std::function<bool(Dialog*, EventRecord*, std::int16_t* item)>;
// What the layer does without a filter, and what filters fall back on:
// Return and Enter give the default item, Escape and command-period the
// cancel item.
bool standard_filter(Dialog* d, EventRecord* e, std::int16_t* item);
// A key pressing item n (Return or Enter for the default item, a filter's
// own letters): true after the item's control flashed for 3 ticks. A greyed
// (disabled) item is never pressed by a key: false, nothing shown.
bool press_by_key(Dialog* d, int n);
// Runs the dialog modally on the event queue until one of its items is hit
// or one of its controls sends a command; the hit in *item (0 for a
// command), the record in *hit. A key that a filter makes press a greyed
// item is dropped, whatever the filter. A quit, or the end of the program, cancels
// the dialog: it then answers the cancel item (or the 'not!' command); the
// quit stays queued. Menu commands and application events wait in the queue
// until the loop ends; clicks elsewhere are dropped.
void modal_dialog(Dialog* d, const ModalFilter& filter, std::int16_t* item, EventRecord* hit = nullptr);
// Whether a modal loop runs now.
bool modal_running();
// Runs when a key or a paste would put into a field a character the
// drawing's text encoding cannot hold; nothing is put in.
void set_unstorable_text_handler(std::function<void()> h);
// The program reads a number from the field (a length, an angle, a count).
void set_reads_number(DItem* it);
// Runs instead when a key or a paste would put a decimal digit of another
// script, or the Arabic decimal separator, into a field that reads a number
// (as UTF-8, and its code). The field then goes back to its text before
// this typing, all of it selected, and the keys typed after it are dropped.
void set_foreign_digit_handler(std::function<void(const std::string& utf8, char32_t code)> h);
// The system's handler of update events for its own windows while a modal
// loop runs.
void set_update_handler(std::function<void(const EventRecord&)> h);
// What the pump does before each of its waits: the session's mark made
// true and the change made so far put into the workfile.
void set_change_keeper(std::function<void()> keep);
// Lives around a window or alert that a drawing or editing command opens
// between two whole changes (its last object stored, the next not yet asked
// for): the modal loop and the answerer first keep the change, so a kill
// while it is up loses nothing on screen. Never around the windows of an
// open, a save, a merge, a print or the start's recovery, whose records are
// no whole change then.
class BetweenChanges {
public:
    BetweenChanges();
    ~BetweenChanges();
    BetweenChanges(const BetweenChanges&) = delete;
    BetweenChanges& operator=(const BetweenChanges&) = delete;
};
// Keeps the change while a BetweenChanges lives; otherwise nothing.
void keep_change_between();
// For a modeless dialog: when the record is a hit in one of its items,
// *d and *item name it. The close box of a modeless dialog without a cancel
// item reports the item close_box_item.
constexpr std::int16_t close_box_item = -1;
bool dialog_select(const EventRecord& e, Dialog** d, std::int16_t* item);
// Applies a key to the focused field as the dialog's own handling does
// (typing, deleting, moving, Tab to the next field).
void apply_key(Dialog* d, const EventRecord& e);

// The text the last failing new_dialog/new_nib_window gave.
std::string last_dialog_error();

}  // namespace plat
