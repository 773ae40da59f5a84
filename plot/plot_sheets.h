// The sheet of the plot set-up, the printable page it comes from, the named
// sheet sizes, and the plot specifications the drawing keeps under a name
// in slots 7-35 beside its named views.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/print/print_session.h"
#include "store/records.h"
#include "store/settings.h"

namespace drav {

// The sheet in inches: {0, width, 0, height}.
extern WindowRec size_win;
// The name of the plot specification in force; empty when none.
constexpr int specname_size = 256;
extern char specname[specname_size];

// Table 406 entries.
constexpr int err_no_spec_slot = 91, err_no_page_limits = 92, err_no_such_spec = 253;

// With `is_new` the lowest empty slot of 7-35 becomes a plot specification named
// `specname` (error 91 and nothing stored when none is empty); else the
// record `find_window` left in `info`. Either way its windows become the
// plot record's world window and paper area and `size_win`. 1 when stored.
int save_spec(int is_new);
// 1 when a plot specification named `name` (case counts) is in slots 7-35; it
// is then in `info`.
int find_window(const char* name);
// How many plot specifications slots 7-35 hold, and their names in slot order.
std::vector<std::string> spec_names();
// The record in `info` becomes an empty slot; the drawing has changed.
void delete_spec_in_info();

// A record's three windows.
WindowRec spec_world(const ObjectRec& r);
WindowRec spec_paper(const ObjectRec& r);
WindowRec spec_sheet(const ObjectRec& r);
// A stored sheet: positive finite width and height. Four zeros, or anything
// else a file may hold there, is no sheet.
bool sheet_usable(const WindowRec& w);
// Finite, with a width and a height other than zero.
bool window_usable(const WindowRec& w);

// The printable page in device units, from the page format; 1 on success.
int fnd_limits(double* left, double* top, double* right, double* bottom);
// The printable page becomes the sheet and the paper area; error 92 when
// there is none.
void maximum_plot();
// `w` becomes the sheet and the page limits follow it.
void setpapersize(const WindowRec& w);
// The page whose printable area is `sheet`, with the default margins: the
// named sheet of that size where there is one, landscape when wider.
plat::PageFormat page_format_for_sheet(const WindowRec& sheet);
// Where the sheet is no longer the kept page's printable area (a named
// set-up recalled with a sheet of its own), the page becomes the sheet's.
void page_follows_sheet();

// The named sheet sizes of the data folder's sheet file.
struct NamedSheet {
    std::string name;  // Mac Roman
    WindowRec sheet;
};
constexpr const char* sheets_file = "DRAVsheets.txt";
std::vector<NamedSheet> named_sheets();
// The user's sheet file with the sheet of this name set to `sheet`,
// written whole under another name and renamed over the old one.
enum class SheetStore { written, no_such_name, failed };
SheetStore store_named_sheet(const std::string& name, const WindowRec& sheet);
constexpr int err_sheets_not_written = 241;
// One line of the file; false when it is a comment or malformed.
bool parse_sheet_line(const std::string& line, NamedSheet* out);

}  // namespace drav
