// Plot specifications kept in slots 7-35, the printable page made the
// sheet, and the named sheet sizes of the data folder.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "base/paths.h"
#include "platform/core/process.h"
#include "plot/plot_sheets.h"
#include "plot/plot_spec.h"
#include "store/record_changes.h"
#include "store/settings_changes.h"
#include "store/record_store.h"
#include "store/undo.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/comma_locale.h"
#include "tests/support/session.h"

namespace drav::test {
namespace {

// Builds a record of the given kind with its name where that kind keeps it, and two nonzero
// doubles at bytes 2 and 10, so no test reads it as an empty slot by accident.
ObjectRec named(int kind, const char* name) {
    ObjectRec r{};
    set_rec_kind(r, kind);
    set_rec_str(r, kind == rk_named_window ? nwin::name : pspec::name, 8, name);
    set_rec_f64(r, 2, 1.25);
    set_rec_f64(r, 10, 2.5);
    return r;
}

// get_info leaves the record in the global info; returning it by value keeps it after the next
// get_info overwrites info.
ObjectRec slot(std::int16_t n) {
    get_info(n);
    return info;
}

// Reads eight bytes high byte first, the raw bits of a big-endian double: 50.0 reads back as
// 0x4049000000000000.
std::uint64_t be64_at(const ObjectRec& r, int off) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | r.b[off + i];
    return v;
}

class PlotSheets : public Plotting {
protected:
    // A 100 by 50 view set before PlotDefault gives the record a known world and paper;
    // judge_unchanged_now makes later drawing_changed checks count only what the test itself does.
    void SetUp() override {
        Plotting::SetUp();
        output_defs.paper_units = 1;
        cur_win = {0, 100, 0, 50};
        PlotDefault();
        specname[0] = '\0';
        size_win = WindowRec{};
        judge_unchanged_now();
    }
    // Sets world and paper on the live plot record, puts the name in specname (snprintf cuts it to
    // specname_size) and stores it with save_spec(1), as a new record; save_spec(0) further down
    // stores over the record find_window found instead.
    void store_as(const char* name, const WindowRec& world, const WindowRec& paper) {
        PlotRec* r = plot_record_if_any();
        r->world = world;
        r->paper = paper;
        std::snprintf(specname, specname_size, "%s", name);
        ASSERT_EQ(save_spec(1), 1) << name;
    }
};

TEST_F(PlotSheets, ANewPlotSpecTakesTheLowestEmptySlotWithTheseBytes) {
    // Slot 7 a named view, slot 8 empty with old bytes beyond the windows.
    dir_put_info(7, named(rk_named_window, "front"));
    // The top bits of byte 0 and bytes 106 to 127 are beyond what a spec writes: the checks below
    // expect both left as they were.
    ObjectRec old{};
    old.b[0] = 0xE0;  // bits above the kind, kept
    std::memset(old.b + 106, 0x5A, 22);
    dir_put_info(8, old);
    nomore_info();
    drawing_unchanged();
    // The sheet, 8 by 734/72 inches, is what lands in bytes 74 to 105; 734/72 is 10.19444..., bits
    // 0x4024638E38E38E39.
    size_win = WindowRec{0, 8, 0, 734.0 / 72};
    // Slot 7 holds a named view, so the lowest empty slot is 8.
    store_as("A1", {0, 50, 0, 50}, {1, 5, 1, 5});
    EXPECT_EQ(modified, 1);
    EXPECT_TRUE(drawing_changed());
    nomore_info();
    const ObjectRec r = slot(8);
    EXPECT_EQ(r.b[0], 0xE0);
    EXPECT_EQ(r.b[1], 0x0A);
    // Layout traced from the bytes: world xl, xr, yb, yt at 2, 10, 18, 26; paper at 34 to 58; the
    // eight-byte name at 66; the sheet at 74 to 98; byte 1 is the spec kind 0x0A.
    const std::pair<int, std::uint64_t> words[] = {
        {2, 0}, {10, 0x4049000000000000u}, {18, 0}, {26, 0x4049000000000000u},                     // world 0 50 0 50
        {34, 0x3FF0000000000000u}, {42, 0x4014000000000000u}, {50, 0x3FF0000000000000u},             // paper 1 5 1
        {58, 0x4014000000000000u},                                                                   // 5
        {74, 0}, {82, 0x4020000000000000u}, {90, 0}, {98, 0x4024638E38E38E39u}};                    // 0 8 0 10.1944
    for (const auto& [off, bits] : words) EXPECT_EQ(be64_at(r, off), bits) << "byte " << off;
    EXPECT_EQ(std::memcmp(r.b + 66, "A1\0\0\0\0\0\0", 8), 0);
    for (int i = 106; i < 128; ++i) EXPECT_EQ(r.b[i], 0x5A) << i;
    EXPECT_EQ(rec_kind(slot(7)), rk_named_window);
}

TEST_F(PlotSheets, WithEverySlotTakenStoringSaysSoAndChangesNothing) {
    // All 29 slots from 7 to 35, alternating named views and plot specs, so there is no free
    // place.
    for (std::int16_t s = 7; s <= 35; ++s) {
        const std::string name = "v" + std::to_string(s);
        dir_put_info(s, named(s % 2 ? rk_named_window : rk_plot_spec, name.c_str()));
    }
    nomore_info();
    drawing_unchanged();
    std::vector<ObjectRec> before;
    for (std::int16_t s = 7; s <= 35; ++s) before.push_back(slot(s));
    std::snprintf(specname, specname_size, "%s", "new");
    answers().expect("no free place for \"new\"");
    // A refused store returns 0, shows the alert, and leaves the modified flag, the changed state
    // and every slot byte as they were.
    EXPECT_EQ(save_spec(1), 0);
    EXPECT_FALSE(drawing_changed());
    EXPECT_EQ(modified, 0);
    nomore_info();
    for (std::int16_t s = 7; s <= 35; ++s)
        EXPECT_EQ(std::memcmp(slot(s).b, before[static_cast<std::size_t>(s - 7)].b, 128), 0) << s;
}

TEST_F(PlotSheets, FindingSeesPlotSpecsOnlyAndMatchesCase) {
    dir_put_info(7, named(rk_named_window, "A"));
    nomore_info();
    // With slot 7 taken by a view, these three go to slots 8, 9 and 10 in that order.
    store_as("plan", {0, 10, 0, 5}, {0, 4, 0, 2});
    store_as("A", {0, 20, 0, 10}, {0, 6, 0, 3});
    store_as("Plan", {0, 30, 0, 15}, {0, 8, 0, 4});
    nomore_info();
    struct Case {
        const char* name;
        int found;
        std::int16_t slot;
        double world_right;
    };
    // find_window skips the named view also called A and matches case exactly; on a miss
    // prev_index is left at 35, the last slot searched, and an empty name finds nothing.
    const Case cases[] = {{"A", 1, 9, 20}, {"plan", 1, 8, 10}, {"Plan", 1, 10, 30}, {"PLAN", 0, 35, 0}, {"", 0, 35, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(find_window(c.name), c.found) << c.name;
        EXPECT_EQ(prev_index, c.slot) << c.name;
        if (c.found) {
            EXPECT_EQ(spec_world(info).xr, c.world_right) << c.name;
        }
    }
    // spec_names lists plot specs only, in slot order.
    EXPECT_EQ(spec_names(), (std::vector<std::string>{"plan", "A", "Plan"}));
}

TEST_F(PlotSheets, StoringOverAFoundRecordKeepsItsSlotAndName) {
    store_as("B", {0, 10, 0, 5}, {0, 4, 0, 2});
    nomore_info();
    PlotRec* r = plot_record_if_any();
    r->world = {-7.5, 42.5, 3, 28};
    r->paper = {0.5, 6.5, 1, 4};
    size_win = {0, 11, 0, 8.5};
    // specname is set to another name to show that a store over a found record keeps the found
    // record's own name.
    std::snprintf(specname, specname_size, "%s", "other");
    ASSERT_EQ(find_window("B"), 1);
    // save_spec(0) rewrites slot 7 in place, with the sheet from size_win, and takes no new slot:
    // slot 8 stays empty.
    ASSERT_EQ(save_spec(0), 1);
    nomore_info();
    const ObjectRec s = slot(7);
    EXPECT_STREQ(rec_str(s, pspec::name), "B");
    EXPECT_EQ(spec_world(s).xl, -7.5);
    EXPECT_EQ(spec_world(s).yt, 28);
    EXPECT_EQ(spec_paper(s).xr, 6.5);
    EXPECT_EQ(spec_sheet(s).yt, 8.5);
    EXPECT_EQ(rec_kind(slot(8)), rk_empty);
}

TEST_F(PlotSheets, DeletingEmptiesTheSlotAndMarksTheDrawingChanged) {
    store_as("gone", {0, 10, 0, 5}, {0, 4, 0, 2});
    nomore_info();
    judge_unchanged_now();
    ASSERT_EQ(find_window("gone"), 1);
    delete_spec_in_info();
    EXPECT_TRUE(drawing_changed());
    nomore_info();
    // A deleted spec's first word is zeroed, which makes the slot empty and the name unfindable.
    EXPECT_EQ(rec_word0(slot(7)), 0);
    EXPECT_EQ(find_window("gone"), 0);
}

// Storing and deleting are no operations of Edit > Undo: what it would
// take back stays, while the drawing counts as changed.
TEST_F(PlotSheets, StoringAndDeletingLeaveUndoAsItWasAndMarkTheDrawingChanged) {
    // An added operation gives Undo something to take back, so any change to its saved state or
    // menu item would show.
    do_operation(op_add, 0, 0, 0, 0, 0, 0);
    const SavedOperation before = saved_operation();
    const std::string item = undo_item_text();
    const int enabled = undo_item_enabled();
    judge_unchanged_now();
    store_as("kept", {0, 10, 0, 5}, {0, 4, 0, 2});
    EXPECT_TRUE(drawing_changed());
    judge_unchanged_now();
    nomore_info();
    ASSERT_EQ(find_window("kept"), 1);
    store_as("kept", {0, 20, 0, 10}, {0, 4, 0, 2});
    EXPECT_TRUE(drawing_changed());
    judge_unchanged_now();
    nomore_info();
    ASSERT_EQ(find_window("kept"), 1);
    delete_spec_in_info();
    EXPECT_TRUE(drawing_changed());
    const SavedOperation after = saved_operation();
    EXPECT_EQ(after.code, before.code);
    EXPECT_EQ(after.b1, before.b1);
    EXPECT_EQ(after.r1, before.r1);
    EXPECT_EQ(undo_item_text(), item);
    EXPECT_EQ(undo_item_enabled(), enabled);
}

TEST_F(PlotSheets, ThePrintablePageBecomesTheSheetAndThePaperArea) {
    PlotRec* r = plot_record_if_any();
    r->paper = {1, 2, 1, 2};
    // maximum_plot takes the kept page format, 576 by 734 points, as 8 by 734/72 inches at 72
    // points an inch, and makes it both the sheet and the paper area.
    maximum_plot();
    EXPECT_EQ(size_win.xl, 0);
    EXPECT_EQ(size_win.xr, 8);
    EXPECT_EQ(size_win.yb, 0);
    EXPECT_DOUBLE_EQ(size_win.yt, 734.0 / 72);
    EXPECT_DOUBLE_EQ(r->paper.yt, 734.0 / 72);
    EXPECT_EQ(r->pageRight, 576);
    // The page is the kept page format: no print job was opened for it.
    EXPECT_TRUE(script.requests.empty());
    EXPECT_TRUE(script.setup_requests.empty());
    // No page: error 92, nothing changes.
    r->abortPlot = 1;
    r->paper = {1, 2, 1, 2};
    answers().expect("printable page could not be found");
    maximum_plot();
    EXPECT_EQ(r->paper.xr, 2);
    EXPECT_EQ(size_win.xr, 8);
    r->abortPlot = 0;
    // A sheet set by hand carries the page limits with it.
    setpapersize({0, 11, 0, 8.5});
    EXPECT_EQ(r->pageLeft, 0);
    EXPECT_EQ(r->pageTop, 0);
    EXPECT_EQ(r->pageRight, 792);
    EXPECT_EQ(r->pageBottom, 612);
    EXPECT_EQ(size_win.xr, 11);
}

TEST(PlotSheetLines, ANameATabAndFourInches) {
    struct Case {
        const char* line;
        bool ok;
        const char* name;
        double width, height;
    };
    // Only the width (xr) and height (yt) are checked, since each good line starts both ranges at
    // 0; each line that is refused fails one rule: comment, no tab, empty name, three or five
    // numbers, zero height, negative width, an out-of-range width, NaN.
    const Case cases[] = {
        {"Letter\t0 8.5 0 11", true, "Letter", 8.5, 11},
        {"ANSI C\t0 17 0 22", true, "ANSI C", 17, 22},
        {"# comment\t0 1 0 1", false, "", 0, 0},
        {"NoTab 0 8.5 0 11", false, "", 0, 0},
        {"\t0 8.5 0 11", false, "", 0, 0},
        {"Short\t0 8.5 0", false, "", 0, 0},
        {"More\t0 8.5 0 11 12", false, "", 0, 0},
        {"Flat\t0 8.5 0 0", false, "", 0, 0},
        {"Neg\t0 -8.5 0 11", false, "", 0, 0},
        {"Huge\t0 1e300 0 11", false, "", 0, 0},
        {"NaN\t0 nan 0 11", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        NamedSheet s;
        EXPECT_EQ(parse_sheet_line(c.line, &s), c.ok) << c.line;
        if (!c.ok) continue;
        EXPECT_EQ(s.name, c.name);
        EXPECT_EQ(s.sheet.xr, c.width);
        EXPECT_EQ(s.sheet.yt, c.height);
    }
}

TEST_F(PlotSheets, TheShippedSheetFileIsReadFromTheDataFolder) {
    ASSERT_FALSE(UserAppSupportFSRef.path.empty());
    // The shipped sheet list is copied into the data folder, where named_sheets reads it.
    std::filesystem::copy_file(plat::bundle_dir() / sheets_file, UserAppSupportFSRef.path / sheets_file,
                               std::filesystem::copy_options::overwrite_existing);
    const std::vector<NamedSheet> sheets = named_sheets();
    ASSERT_GE(sheets.size(), 3u);
    EXPECT_EQ(sheets[0].name, "Letter");
    EXPECT_EQ(sheets[0].sheet.xr, 8.5);
    bool a4 = false;
    // A4 is given in inches: 297 mm over 25.4 mm an inch, about 11.693.
    for (const NamedSheet& s : sheets) a4 = a4 || (s.name == "A4" && std::fabs(s.sheet.yt - 297 / 25.4) < 1e-5);
    EXPECT_TRUE(a4);
    // Malformed lines are skipped; the rest still counts.
    {
        std::ofstream out(UserAppSupportFSRef.path / sheets_file);
        // One line with no tab, one ended by CR LF and one 5000 characters long: only the CR LF
        // line parses, so a trailing CR is taken as part of the line ending.
        out << "bad line\nOdd\t0 3 0 4\r\n" << std::string(5000, 'x') << "\n";
    }
    const std::vector<NamedSheet> odd = named_sheets();
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].name, "Odd");
    EXPECT_EQ(odd[0].sheet.yt, 4);
}

TEST_F(PlotSheets, AStoredSheetReadsBackTheSameInACommaLocale) {
    ASSERT_FALSE(UserAppSupportFSRef.path.empty());
    {
        std::ofstream out(UserAppSupportFSRef.path / sheets_file);
        out << "Odd\t0 3 0 4\nLetter\t0 8.5 0 11\n";
    }
    // Under a locale whose decimal mark is a comma, the stored numbers must still be written and
    // read with dots.
    CommaLocale comma;
    ASSERT_TRUE(comma.ok());
    // The existing Odd line is replaced where it stands; the Letter line after it keeps its text
    // and place.
    ASSERT_EQ(store_named_sheet("Odd", WindowRec{0, 8.25, 0, 11.7}), SheetStore::written);
    std::ifstream in(UserAppSupportFSRef.path / sheets_file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "Odd\t0 8.25 0 11.7\nLetter\t0 8.5 0 11\n");
    const std::vector<NamedSheet> sheets = named_sheets();
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].sheet.xr, 8.25);
    EXPECT_EQ(sheets[0].sheet.yt, 11.7);
    EXPECT_EQ(sheets[1].sheet.xr, 8.5);
}

}  // namespace
}  // namespace drav::test
