// The plot style dialog that Page Setup ends in: the drawing window and the
// sheet side by side, the world window and the paper area drawn on them as
// frames, three padlocks of which one holds, the plot scale, the whole
// sheet for the view; and the dialog of named plot specifications.
#pragma once

#include <cstdint>

#include "dialogs/common/dialog_helpers.h"
#include "platform/core/picture.h"
#include "platform/core/qd_types.h"
#include "plot/plot_record.h"
#include "store/settings.h"

namespace drav {

extern DialogPtr plotDPtr;
extern std::uint16_t scalelock, scrnlock, plotlock;
extern std::uint16_t lscalelock, lplotlock;
extern std::int16_t lastunlock, pastunlock;
extern std::uint16_t psprop, spprop;
extern WindowRec largest_win;
extern plat::Rect sRect, pRect, scrnRect, plotRect;
extern plat::Picture screenPict;
constexpr int sizename_size = 256;
extern char sizename[sizename_size];

// Items of dialog 604.
namespace pstl {
constexpr int ok = 1, cancel = 2, named = 3, screen_button = 4, screen_preview = 5, paper_button = 6,
              size_button = 7, size_name = 8, paper_preview = 9, scale_button = 10, scale = 11, paper_lock = 12,
              screen_lock = 13, scale_lock = 14, preview_size = 15, proportion = 16, off_screen = 17,
              spec_label = 25, spec_name = 26, whole_sheet = 27;
}

// The drawing window's objects drawn from the display list into a picture,
// without the grid; with `fast` only the selection group or the current object.
plat::Picture record_preview_picture(bool fast);

// Runs the dialog on the plot record; nothing for a null record.
void PlStlDialog(PlotRec* record);
void specsplotsetup();
void showscreen(DialogPtr dialog, int item);
void showpaper(DialogPtr dialog, int item);
int valuesok();
int locked(int item);
void lock(int item);
void unlock(int item);
void dolocks(int item);
void open_lockpicture(int item);
void close_lockpicture(int item);
void specpopup();
int inverse_map_proppopup();
// Item 27: the whole sheet for the current view.
void whole_sheet();

// Frames and previews, drawn at once in XOR on the dialog's port.
void setupforegnd(plat::RGBColor* saved);
void setbackforegnd(const plat::RGBColor& saved);
void framescrn(const plat::Rect& r);
void framepaper(plat::Rect* r);
void picttoscreen();
void scrntopaper();

// The plot scale, world window and paper area kept in step.
void recalc_scale();
void recalc_screen();
void recalc_plot(int f1, int f2);
// The world window or the paper area follows a new scale by the lock.
void follow_scale();
// The scale stays on a new sheet: the paper area moves or is cut onto it
// (with a message) and the world window follows. The part the person set
// is kept while cut, and laid out whole again on a sheet that holds it.
void keep_scale_on_sheet();
// The part kept from a cut is let go (a part recalled).
void forget_cut_part();
// The page changed outside Page Setup (in the print dialog): the sheet
// follows it and the paper area is moved onto it where it fits, else refit,
// or cut with the scale locked, as at the next Page Setup.
void sheet_follows_page();

// The sheet of the plot specification in `info`; the paper preview reshaped to it.
void update_papersize();
void update_paperRect();
// Recalls the plot specification named `specname`; 1 when one was found.
int get_spec();

void hide_spec_fields();
void show_spec_fields();
// Item 7 of the dialog names the drawing unit.
void select_units(DialogPtr dialog);

// The plot scale typed as a ratio or a number (608), the paper area (606)
// and the world window (607), each reached while its quantity is unlocked.
void doscaleitem();
void chgepaper();
void chgescreen();
void papersizes(DialogPtr dialog);
void showscrn(DialogPtr dialog);
// The sheet typed or named (605), while it does not come from the page
// setup; `showsizes` fills the dialog's name, width and height.
void docursizename();
void showsizes(DialogPtr dialog);
// A press in the paper (item 9) or screen (item 5) preview: inside the
// frame it moves it, in its corner square it resizes it, until release.
void docurpapersize();
void docurscreensize();
void dragpaperRgn(std::int16_t h, std::int16_t v);
// At least 5 pixels wide and high within bounds, the edges in order.
void compare_limits(plat::Rect* r, const plat::Rect& bounds);
// The point clamped into the rectangle.
void pttorect(plat::Point* p, const plat::Rect& r);
// Item 11 shows the plot scale, which OK then keeps exactly.
void show_plot_scale();
// Both previews marked for redrawing.
void invalidate_previews();

// The named plot specifications dialog (621).
void specdialog();

// Everything the dialog keeps for the run back to its start values.
void forget_plot_style_dialog();

}  // namespace drav
