// The Preferences window in the running program: colours, working-file
// sizes, module menus and scrolling steps stored as preferences and live,
// and the palettes' places saved or reset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/idle.h"
#include "base/menu_items.h"
#include "base/paths.h"
#include "base/preferences.h"
#include "base/tool_options.h"
#include "base/window_places.h"
#include "commands/draw/draw_frame.h"
#include "dialogs/common/edit_fields.h"
#include "display/graphics_unit.h"
#include "display/pan_canvas.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "platform/core/raster.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/windows.h"
#include "shell/coordinate_palette.h"
#include "shell/dimension_palette.h"
#include "shell/message_palette.h"
#include "shell/properties_palette.h"
#include "shell/restraints_palette.h"
#include "shell/tool_palette.h"
#include "store/files.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/undo.h"
#include "store/workfile.h"
#include "tests/support/drawing_file.h"
#include "tests/support/drawing_steps.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::test;

namespace {

// Control signatures for `pref_control`: the window's text fields, its `Pfms` controls, and its
// tab control together with the panes shown under it.
constexpr std::uint32_t sig_text = four_cc("text"), Pfms = four_cc("Pfms"), tabc = four_cc("tabc");

// Looks the control up in whichever dialog is in front, so it is only meaningful in steps after
// `s.menu(1, "pref")` has opened the Preferences window and before it closes.
ControlRef pref_control(std::uint32_t sig, int id) { return GrabCRef(plat::front_dialog(), sig, id); }

// Judges the drawing unchanged and clears `needtosave`, so the session's end finds no unsaved work
// to ask about and queues no alert the tests did not expect.
void quit_unchanged(Session& s) {
    s.then([] {
        judge_unchanged_now();
        needtosave = 0;
    });
}

// The canvas's edges in the world: left, right, lower, upper.
struct Canvas {
    double x1, x2, y1, y2;
};
Canvas canvas() {
    // The zoom limits are in screen terms; `pscreen_world` converts each corner in place, so the
    // pair (left, top) and the pair (right, bottom) must go through it together.
    double x1 = leftzoomlimit, y1 = topzoomlimit, x2 = rightzoomlimit, y2 = bottomzoomlimit;
    pscreen_world(&x1, &y1);
    pscreen_world(&x2, &y2);
    return Canvas{x1, x2, y1, y2};
}

class PreferencesWindow : public testing::Test {
protected:
    // Each alert announced with `answers().expect` must have appeared by the end of the test;
    // `next_expected` names the first one that never came.
    void TearDown() override {
        EXPECT_TRUE(answers().done()) << "an expected alert never came: " << answers().next_expected();
    }
};

}  // namespace

// Each limit moves outward by half the change in page count, in whole windows of the view. For
// example, 3 to 9 pages moves each side 3 windows: 3 x 10 = 30 across and 3 x 7.5 = 22.5 up and
// down. 33 to 3 moves them 15 windows inward: -150 and -112.5.
TEST_F(PreferencesWindow, PageCountsMoveThePanLimitsByWholeWindows) {
    const struct {
        std::int16_t old_count;
        // Items 1, 3 and 4 give 3, 9 and 17 pages, as the cases below show.
        int item;  // of popup 51
        std::int16_t new_count;
        double dx, dy;  // how far each limit moves outward
    } cases[] = {
        {33, 1, 3, -150, -112.5},
        {3, 3, 9, 30, 22.5},
        {5, 3, 9, 20, 15},
        {17, 4, 17, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.old_count);
        Session s;
        WindowRec view{};
        double before[4] = {};
        s.then([&] {
            objopts->scroll_pages = c.old_count;
            // A step the popup does not list. The popup at 52 then shows item 1, and OK stores
            // that item's value, 0.1, in place of 0.3.
            objopts->scroll_single = 0.3;  // not in the list
            objopts->scroll_page = 1.5;
        });
        s.menu(1, "pref");
        s.then([&] {
            EXPECT_EQ(plat::item_value(pref_control(0, 52)), 1);
            EXPECT_EQ(plat::item_value(pref_control(0, 53)), 3);
            // The page count is only chosen here. The view and limits below are set afterwards, so
            // they are what OK's handler finds when it moves the limits.
            plat::set_item_value(pref_control(0, 51), c.item);
            // A view 10 wide and 7.5 high in the middle of the canvas, its
            // limits 16 windows out on each side.
            const Canvas k = canvas();
            // Limits 16 windows out make a box 33 x 10 = 330 wide and 33 x 7.5 = 247.5 high. The
            // canvas must be larger, or it would clamp them and the delta rule above would not
            // apply.
            ASSERT_GT(k.x2 - k.x1, 400);
            ASSERT_GT(k.y2 - k.y1, 300);
            const double cx = (k.x1 + k.x2) / 2 + 0.375, cy = (k.y1 + k.y2) / 2 - 0.625;
            cur_win.xl = cx - 5;
            cur_win.xr = cx + 5;
            cur_win.yb = cy - 3.75;
            cur_win.yt = cy + 3.75;
            view = cur_win;
            // 160 and 120 are 16 view widths and heights, the spacing a 33-page setting gives.
            objopts->zoom_left = view.xl - 160;
            objopts->zoom_right = view.xr + 160;
            objopts->zoom_top = view.yt + 120;
            objopts->zoom_bottom = view.yb - 120;
            before[0] = objopts->zoom_left;
            before[1] = objopts->zoom_right;
            before[2] = objopts->zoom_top;
            before[3] = objopts->zoom_bottom;
        });
        // The `ok  ` button applies every pane: page and scroll steps, limits and the stored
        // preferences, all checked below.
        s.press("ok  ");
        s.then([&] {
            EXPECT_EQ(objopts->scroll_pages, c.new_count);
            EXPECT_EQ(objopts->scroll_single, 0.1);
            EXPECT_EQ(objopts->scroll_page, 1.5);
            // `EXPECT_DOUBLE_EQ`, because the limits are computed from sums of doubles; the scroll
            // steps are compared exactly since they are copied from the popup's list.
            EXPECT_DOUBLE_EQ(objopts->zoom_left, before[0] - c.dx);
            EXPECT_DOUBLE_EQ(objopts->zoom_right, before[1] + c.dx);
            EXPECT_DOUBLE_EQ(objopts->zoom_top, before[2] + c.dy);
            EXPECT_DOUBLE_EQ(objopts->zoom_bottom, before[3] - c.dy);
            EXPECT_EQ(GetIntPref("ScrollPages", -1), c.new_count);
            EXPECT_EQ(GetDoublePref("SingleScroll", -1), 0.1);
            EXPECT_EQ(GetDoublePref("PageScroll", -1), 1.5);
        });
        quit_unchanged(s);
        s.run();
    }
}

// The delta rule would move these limits 15 windows inward, from 10 windows out to 5 windows
// inside the view. Instead they are laid around the view afresh, at the spacing the new count
// gives.
TEST_F(PreferencesWindow, LimitsTheCanvasHadClampedAreLaidAroundTheViewAnew) {
    Session s;
    WindowRec view{};
    s.then([] { objopts->scroll_pages = 33; });
    s.menu(1, "pref");
    s.then([&] {
        plat::set_item_value(pref_control(0, 51), 1);  // 3 pages
        const Canvas k = canvas();
        const double cx = (k.x1 + k.x2) / 2 - 1.25, cy = (k.y1 + k.y2) / 2 + 0.5;
        // The window record is cleared first, so no field left by an earlier step rides into the
        // view the handler reads.
        cur_win = WindowRec{};
        cur_win.xl = cx - 5;
        cur_win.xr = cx + 5;
        cur_win.yb = cy - 3.75;
        cur_win.yt = cy + 3.75;
        view = cur_win;
        // Held in by the canvas at 10 windows instead of 16.
        objopts->zoom_left = view.xl - 100;
        objopts->zoom_right = view.xr + 100;
        objopts->zoom_top = view.yt + 75;
        objopts->zoom_bottom = view.yb - 75;
    });
    s.press("ok  ");
    s.then([&] {
        // One window on each side, as for a view of three pages.
        EXPECT_DOUBLE_EQ(objopts->zoom_left, view.xl - 10);
        EXPECT_DOUBLE_EQ(objopts->zoom_right, view.xr + 10);
        EXPECT_DOUBLE_EQ(objopts->zoom_top, view.yt + 7.5);
        EXPECT_DOUBLE_EQ(objopts->zoom_bottom, view.yb - 7.5);
    });
    quit_unchanged(s);
    s.run();
}

// Field 1 is background, 2 grid, 3 highlight and 4 handle colour. Out-of-range or unreadable text
// is still read to a colour, never rejected: "300" becomes 255, "5a" and "40000" become 0, and "6"
// stays 6.
TEST_F(PreferencesWindow, ColoursAreReadWithinTheirRangeAndTheDrawingTakesTheBackground) {
    Session s;
    s.then([] {
        objopts->background_colour = 0;
        objopts->highlight_colour = 14;
        objopts->handle_colour = 14;
        // The grid colour has its own setter and getter, not a field in `objopts`.
        set_grid_colour(255);
    });
    s.menu(1, "pref");
    s.then([] {
        EXPECT_EQ(plat::item_text(pref_control(sig_text, 1)), "0");
        EXPECT_EQ(plat::item_text(pref_control(sig_text, 2)), "255");
        EXPECT_EQ(plat::item_text(pref_control(sig_text, 3)), "14");
        plat::set_item_text(pref_control(sig_text, 1), "300");
        plat::set_item_text(pref_control(sig_text, 2), "5a");
        plat::set_item_text(pref_control(sig_text, 3), "40000");
        plat::set_item_text(pref_control(sig_text, 4), "6");
    });
    s.press("ok  ");
    s.then([] {
        EXPECT_EQ(objopts->background_colour, 255);
        EXPECT_EQ(grid_colour(), 0);
        EXPECT_EQ(objopts->highlight_colour, 0);
        EXPECT_EQ(objopts->handle_colour, 6);
        EXPECT_EQ(GetIntPref("BackgroundColor", -1), 255);
        EXPECT_EQ(GetIntPref("GridColor", -1), 0);
        EXPECT_EQ(GetIntPref("CurObjColor", -1), 0);
        EXPECT_EQ(GetIntPref("CurHpColor", -1), 6);
        // The drawing was redrawn in the new background.
        const plat::Port& p = *myCGrafPtr;
        EXPECT_EQ(p.pixel(p.width() - 3, 3), plat::pixel_of(dravColors[255]));
        EXPECT_EQ(p.pixel(5, p.height() - 5), plat::pixel_of(dravColors[255]));
    });
    quit_unchanged(s);
    s.run();
}

// Entered sizes are adjusted before they are stored. For example, objects "100" is stored as 200,
// hatch "31000" as 30463, and unreadable "abc" or "40000" as 200; "250" and "20000" are kept.
TEST_F(PreferencesWindow, WorkingFileSizesAndMenusAreStoredForTheNextStart) {
    const struct {
        const char *objects, *symbols, *hatch;
        int want_objects, want_symbols, want_hatch;
        int architect;
    } cases[] = {
        {"100", "250", "31000", 200, 250, 30463, 0},
        {"20000", "abc", "40000", 20000, 200, 200, 1},
    };
    for (const auto& c : cases) {
        Session s;
        std::int32_t running = 0;
        // The running work size is captured before the window opens. The new sizes reach only the
        // preferences, so `worksize` must be unchanged after OK.
        s.then([&] { running = worksize; });
        s.menu(1, "pref");
        s.then([&] {
            plat::set_item_text(pref_control(sig_text, 5), c.objects);
            plat::set_item_text(pref_control(sig_text, 6), c.symbols);
            plat::set_item_text(pref_control(sig_text, 7), c.hatch);
            // `Pfms` 2 puts the architect menu (menu 6) on the menu bar at once. `Pfms` 4 is the
            // plot colour option, stored as 3 while menu 7 stays visible.
            plat::set_item_value(pref_control(Pfms, 2), c.architect);
            plat::set_item_value(pref_control(Pfms, 4), 3);
        });
        s.press("ok  ");
        s.then([&] {
            EXPECT_EQ(GetIntPref("ObjectSize", -1), c.want_objects);
            EXPECT_EQ(GetIntPref("SymbolSize", -1), c.want_symbols);
            EXPECT_EQ(GetIntPref("HatchSize", -1), c.want_hatch);
            EXPECT_EQ(GetIntPref("ArchitectOnMenu", -1), c.architect);
            EXPECT_EQ(GetIntPref("PlotColorOptions", -1), 3);
            EXPECT_EQ(plat::menu_visible(6), c.architect != 0);
            EXPECT_TRUE(plat::menu_visible(7));
            EXPECT_EQ(worksize, running);
        });
        quit_unchanged(s);
        s.run();
    }
}

TEST_F(PreferencesWindow, ATabShowsItsPaneAndCancelStoresNothing) {
    // Tab control 128's panes are controls 129 to 133. This returns the pane numbers, 1 to 5, that
    // are visible now.
    const auto shown = [] {
        std::vector<int> v;
        for (int n = 1; n <= 5; ++n)
            if (plat::item_visible(pref_control(tabc, 128 + n))) v.push_back(n);
        return v;
    };
    Session s;
    plat::Dialog* opened = nullptr;
    int stored_background = 0, stored_pages = 0;
    s.then([&] {
        objopts->background_colour = 4;
        stored_background = GetIntPref("BackgroundColor", -1);
        stored_pages = GetIntPref("ScrollPages", -1);
    });
    s.menu(1, "pref");
    s.then([&] {
        opened = plat::front_dialog();
        EXPECT_EQ(shown(), std::vector<int>{1});
        plat::set_item_text(pref_control(sig_text, 1), "9");
        // The tab choice is posted as an event, so the pane switch is only seen in the next step.
        plat::post_choice(pref_control(tabc, 128), 4);
    });
    s.then([&] {
        EXPECT_EQ(shown(), std::vector<int>{4});
        // Edits on two different panes, so Cancel is shown to discard the work of every pane, not
        // only the visible one.
        plat::set_item_value(pref_control(0, 51), 2);
    });
    s.press("not!");
    s.then([&] {
        EXPECT_FALSE(plat::dialog_alive(opened));
        EXPECT_EQ(objopts->background_colour, 4);
        // 33 is the page count a session starts with, since this test never set it.
        EXPECT_EQ(objopts->scroll_pages, 33);
        EXPECT_EQ(GetIntPref("BackgroundColor", -1), stored_background);
        EXPECT_EQ(GetIntPref("ScrollPages", -1), stored_pages);
    });
    s.run();
}

// `move_dialog` takes (h, v), while `Point` holds {v, h}. The checks below read the stored points
// that way round.
TEST_F(PreferencesWindow, SavePositionsWritesEveryPaletteAtOnceAndKeepsAHiddenOnesPlace) {
    Session s;
    s.then([] {
        ASSERT_NE(addDPtr, nullptr);
        ASSERT_EQ(locDPtr, nullptr);
        plat::move_dialog(addDPtr, 317, 211);
        // The restraints palette is closed (`locDPtr` is null), so its stored place can only come
        // from `lastpnt`.
        lastpnt[restraints_palette_pos] = plat::Point{222, 333};
    });
    s.menu(4, "PLpp");
    s.then([] {
        ASSERT_NE(properties_palette(), nullptr);
        plat::move_dialog(properties_palette(), 143, 171);
    });
    s.menu(1, "pref");
    // `PWsc` is posted as a command to the open window, which writes every palette's place and
    // visibility before the window closes.
    s.then([] { plat::post_command(plat::front_dialog(), four_cc("PWsc")); });
    s.then([] {
        // Written at once, the window still open.
        ASSERT_NE(plat::front_dialog(), nullptr);
        const plat::Rect tools = plat::dialog_bounds(addDPtr);
        plat::Point p{}, lr{};
        GetPointPref("AddPos", &p);
        GetPointPref("AddPosLR", &lr);
        EXPECT_EQ(GetIntPref("AddVisible", -1), 1);
        EXPECT_EQ(p.h, 317);
        EXPECT_EQ(p.v, 211);
        // `AddPosLR` holds the tools palette's lower-right corner, taken from its current bounds.
        EXPECT_EQ(lr.v, tools.bottom);
        EXPECT_EQ(lr.h, tools.right);
        EXPECT_EQ(GetIntPref("LocVisible", -1), 0);
        GetPointPref("LocPos", &p);
        EXPECT_EQ(p.v, 222);
        EXPECT_EQ(p.h, 333);
        EXPECT_EQ(GetIntPref("DimVisible", -1), 0);
        // The properties palette is seen through its own window.
        EXPECT_EQ(GetIntPref("PropVisible", -1), 1);
        GetPointPref("PropPos", &p);
        EXPECT_EQ(p.v, 171);
        EXPECT_EQ(p.h, 143);
        GetPointPref("PropPosLR", &lr);
        EXPECT_EQ(lr.v, plat::dialog_bounds(properties_palette()).bottom);
        // The coordinate and message palettes are stored as whatever visibility the session has,
        // rather than a fixed value.
        EXPECT_EQ(GetIntPref("CoordVisible", -1), coorDPtr ? 1 : 0);
        EXPECT_EQ(GetIntPref("MessVisible", -1), windMessage ? 1 : 0);
        plat::Rect drawing{};
        GetRectPref("DrawingWindow", &drawing);
        EXPECT_EQ(drawing, plat::window_bounds(whichdrawWindow()));
    });
    s.press("not!");
    s.run();
}

namespace {

// The screen a test chose, given back to the 1024 x 768 of the others.
struct ScreenSize {
    // The third argument to `setenv` overwrites any earlier value. The program reads the size when
    // a Session starts, so this object must be built before the Session.
    explicit ScreenSize(const char* size) { setenv("DRAVELIN_SCREEN", size, 1); }
    // Unset again, so every later test runs on the 1024 x 768 screen.
    ~ScreenSize() { unsetenv("DRAVELIN_SCREEN"); }
};

}  // namespace

TEST_F(PreferencesWindow, ResetClosesTheCommandPalettesAndLaysTheDrawingWindowOut) {
    ScreenSize screen("1280x800");
    Session s;
    s.menu(4, "PLdm");
    s.menu(4, "PLpp");
    s.then([] {
        ASSERT_NE(dimDPtr, nullptr);
        ASSERT_NE(properties_palette(), nullptr);
        plat::move_dialog(addDPtr, 600, 500);
        // A place set by hand, so the reset is seen to overwrite it (with {25, 400} below).
        PutPointPref("DebugWindow", plat::Point{7, 9});
    });
    s.menu(1, "pref");
    // `PWrd` closes the dimension and properties palettes and clears their menu mark and stored
    // visibility. It keeps the tools, coordinate and message palettes, moving the tools palette
    // off 600.
    s.then([] { plat::post_command(plat::front_dialog(), four_cc("PWrd")); });
    s.then([] {
        ASSERT_NE(plat::front_dialog(), nullptr);
        EXPECT_EQ(dimDPtr, nullptr);
        EXPECT_EQ(properties_palette(), nullptr);
        EXPECT_EQ(plat::menu_item_mark(4, four_cc("PLpp")), plat::noMark);
        EXPECT_EQ(GetIntPref("PropVisible", -1), 0);
        EXPECT_NE(addDPtr, nullptr);
        EXPECT_NE(coorDPtr, nullptr);
        EXPECT_NE(windMessage, nullptr);
        EXPECT_NE(plat::dialog_bounds(addDPtr).left, 600);
        EXPECT_EQ(GetIntPref("DimVisible", -1), 0);
        EXPECT_EQ(GetIntPref("AddVisible", -1), 1);
        EXPECT_EQ(GetIntPref("CoordVisible", -1), 1);
        EXPECT_EQ(GetIntPref("MessVisible", -1), 1);
        plat::Rect drawing{};
        GetRectPref("DrawingWindow", &drawing);
        // Bottom and right sit 35 and 3 pixels inside the 800 x 1280 screen, both in the stored
        // preference and on the window itself.
        EXPECT_EQ(drawing, (plat::Rect{43, 54, 765, 1277}));
        EXPECT_EQ(plat::window_bounds(whichdrawWindow()), (plat::Rect{43, 54, 765, 1277}));
        plat::Point p{};
        GetPointPref("LibraryWindow", &p);
        EXPECT_EQ(p.v, 300);
        EXPECT_EQ(p.h, 100);
        GetPointPref("DebugWindow", &p);
        EXPECT_EQ(p.v, 25);
        EXPECT_EQ(p.h, 400);
        GetPointPref("AddPos", &p);
        EXPECT_EQ(p.v, 0);
    });
    s.press("ok  ");
    quit_unchanged(s);
    s.run();
}

// The record being drawn lives in `info` while `update_info` is set. Redrawing for a new
// background must neither save it nor drop it.
TEST_F(PreferencesWindow, OkWhileALineIsBeingDrawnLeavesTheRecordInHand) {
    Session s;
    ObjectRec held{};
    std::int16_t count = 0;
    s.then([] {
        // In this mode the click below starts a line and leaves it open rather than finishing it.
        objopts->dblclick_mode = 1;
        plat::post_item_hit(addDPtr, tool_line);
    });
    s.click(plat::Point{300, 140});
    s.then([&] {
        ASSERT_NE(update_info, 0);
        held = info;
        count = number_of_objects;
    });
    s.menu(1, "pref");
    s.then([] { plat::set_item_text(pref_control(sig_text, 1), "2"); });
    s.press("ok  ");
    s.then([&] {
        EXPECT_EQ(objopts->background_colour, 2);
        // All 128 bytes of the record, not just its kind, must survive the redraw.
        EXPECT_EQ(std::memcmp(info.b, held.b, 128), 0);
        EXPECT_EQ(number_of_objects, count);
    });
    // Escape abandons the line. The empty step that follows gives the key a pass to be handled
    // before the quit step runs.
    s.key(27);
    s.then([] {});
    quit_unchanged(s);
    s.run();
}

namespace {

// Window pixels in the box around a world segment (4 pixels wider each way)
// where the window differs from the offscreen copy, which never holds the
// handle markers.
int marked_near(double x, double y, double dx, double dy) {
    // Each end of the segment is converted to window-local pixels; the box runs from the smaller
    // to the larger of each coordinate, widened by 4 pixels.
    const plat::Point a = local_of(x, y), b = local_of(x + dx, y + dy);
    int n = 0;
    for (int v = std::min(a.v, b.v) - 4; v <= std::max(a.v, b.v) + 4; ++v)
        for (int h = std::min(a.h, b.h) - 4; h <= std::max(a.h, b.h) + 4; ++h)
            n += (drawCWindow->pixel(h + drawRect.left, v + drawRect.top) & 0xFFFFFF) !=
                 (myCGrafPtr->pixel(h, v) & 0xFFFFFF);
    return n;
}

}  // namespace

// Two slanted lines off the view's centre, the upper one current: the
// window, closed either way, leaves its markers and Clear takes it.
TEST_F(PreferencesWindow, TheSelectionKeepsItsMarkersAndClearTakesIt) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Session s;
        double x = 0, y = 0, q = 0;
        std::int16_t upper = 0, lower = 0;
        s.then([&] {
            // `q` is a tenth of the view's width, so the lines scale with whatever view the
            // session starts in.
            q = (cur_win.xr - cur_win.xl) / 10;
            x = (cur_win.xl + cur_win.xr) / 2 + 0.37 * q;
            y = (cur_win.yb + cur_win.yt) / 2 - 0.21 * q;
            upper = number_of_objects;
            // `get_info` readies the record at the next free slot. `obj_save` returns 1 once the
            // line is stored there, and `number_of_objects` grows.
            get_info(upper);
            info = line_record(x - 2 * q, y + q, 1.5 * q, 0.4 * q);
            ASSERT_EQ(obj_save(), 1);
            lower = number_of_objects;
            get_info(lower);
            info = line_record(x - q, y - 2 * q, 1.8 * q, -0.5 * q);
            ASSERT_EQ(obj_save(), 1);
            // `nomore_info` ends the record in hand before `SketchWindow` draws both lines.
            nomore_info();
            SketchWindow();
        });
        s.then([&] {
            // Made current as a command's end leaves it.
            indx = upper;
            currentitem = 0;
            setidle(1);
            showcurrent(indx);
            ASSERT_GT(marked_near(x - 2 * q, y + q, 1.5 * q, 0.4 * q), 0);
        });
        s.menu(1, "pref");
        if (ok)
            s.press("ok  ");
        else
            s.press("not!");
        s.then([&] {
            EXPECT_EQ(indx, upper);
            // Either way the window closes, the redraw restores the upper line's markers and draws
            // none on the lower line.
            EXPECT_GT(marked_near(x - 2 * q, y + q, 1.5 * q, 0.4 * q), 0);
            EXPECT_EQ(marked_near(x - q, y - 2 * q, 1.8 * q, -0.5 * q), 0);
        });
        // Clear acts on the current object, which must still be the upper line for the lower one
        // to survive.
        s.menu(kMyEditMenu, "clea");
        s.then([&] {
            EXPECT_FALSE(is_live_object(stored(upper)));
            EXPECT_TRUE(is_live_object(stored(lower)));
        });
        quit_without_saving(s);
        // A status of 0 confirms the quit without saving ended normally in both passes.
        EXPECT_EQ(s.run(), 0);
    }
}
