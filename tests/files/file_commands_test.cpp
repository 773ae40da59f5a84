// The File commands driven in the real program: the save-changes question,
// New, Close, Save, Save As, Merge and Pause, and the file dialogs' rules.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <fstream>
#include <functional>
#include <iterator>

#include "base/command_loop.h"
#include "store/record_changes.h"
#include "base/menu_items.h"
#include "base/messages.h"
#include "base/shutdown.h"
#include "base/tool_options.h"
#include "commands/draw/draw_frame.h"
#include "display/clipboard_window.h"
#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/list_rest.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "display/view_commands.h"
#include "files/drawing_reader.h"
#include "files/file_commands.h"
#include "files/file_dialogs.h"
#include "platform/core/clock.h"
#include "platform/core/forks.h"
#include "platform/core/memory.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows.h"
#include "shell/tool_palette.h"
#include "shell/window_layers.h"
#include "store/current_drawing.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/settings_changes.h"
#include "store/strings.h"
#include "store/undo.h"
#include "store/units.h"
#include "tests/support/drawing_file.h"
#include "tests/support/file_dialog_script.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

namespace drav::test {
namespace {

constexpr int yes = 1, cancel = 2, no = 3;
const char* const save_question = "Save the changes";

std::vector<std::uint8_t> bytes_of(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A line added as a person's command adds it: the drawing is changed.
void add_line(double x = 1) {
    ObjectRec r = line_record(x, 1, 2, 0);
    r.b[obj::level] = static_cast<std::uint8_t>(props_defs.level);
    get_info(number_of_objects);
    info = r;
    indx = number_of_objects;
    do_operation(op_add, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(save_object(), 1);
}

std::filesystem::path drawing(const char* name, bool pc = false, int lines = 2) {
    DrawingFile d;
    d.pc = pc;
    d.default_settings(3);
    for (int i = 0; i < lines; ++i) d.objects.push_back(line_record(i, 0, 1, 1));
    const auto p = scratch_dir() / name;
    d.write(p);
    return p;
}

std::string title() { return plat::window_title(whichdrawWindow()); }

// The drawing area is 952 x 675 pixels showing x 0..30 from y 0 upward.
plat::Point at(int h, int v) { return plat::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)}; }
constexpr double unit = 30.0 / 952.0;

// A slanted line drawn with the line tool from pixel (120, 90) to (410, 230),
// ended with Q, into the first free slot.
void draw_line(Session& s, int slot = 36) {
    s.then([] {
        objopts->dblclick_mode = 1;
        units_defs.increment = 0;  // clicks land on their own pixels
        plat::post_item_hit(addDPtr, tool_line);
    });
    s.click(at(120, 90));
    s.click(at(410, 230));
    s.key('q');
    s.then([] {});
    s.then([slot] {
        ASSERT_EQ(number_of_objects, slot + 1);
        get_info(static_cast<std::int16_t>(slot));
        EXPECT_NEAR(rec_f64(info, obj::ref_x), 120 * unit, 1e-9);
        EXPECT_NEAR(rec_f64(info, line::dy), -140 * unit, 1e-9);
        EXPECT_EQ(didsomething, 1);
    });
}

TEST(FileCommands, CloseBringsAVisibleClipboardWindowToTheFront) {
    Session s;
    s.then([] {
        ASSERT_NE(clipCWindow, nullptr);
        plat::show_window(clipCWindow);
        SelectDocument(whichdrawWindow());
        ASSERT_EQ(firstDocument(), whichdrawWindow());
    });
    s.menu(kMyFileMenu, "clos");
    s.then([] { EXPECT_EQ(firstDocument(), clipCWindow); });
    EXPECT_EQ(s.run(), 0);
}

TEST(FileCommands, NewAndCloseOnAnUnchangedDrawingAskNothing) {
    const auto plan = drawing("plan.drw");
    Session s;
    s.then([] {
        EXPECT_EQ(number_of_objects, 38);
        EXPECT_EQ(didsomething, 0);
        // A line selected in a closer view: New forgets both.
        showonoff(36, 1);
        ASSERT_EQ(currentitem, 36);
        change_window(cur_win.xl + 1, cur_win.xr - 1, cur_win.yb + 1, aspectratio, 1);
        ASSERT_NE(cur_win.xl, bse_win.xl);
    });
    s.menu(kMyFileMenu, "new ");
    s.then([] {
        EXPECT_EQ(number_of_objects, 36);
        EXPECT_EQ(currentitem, 0);
        EXPECT_EQ(cur_win.xl, bse_win.xl);
        EXPECT_EQ(cur_win.xr, bse_win.xr);
        EXPECT_EQ(cur_win.yb, bse_win.yb);
        EXPECT_EQ(title(), "Untitled");
        EXPECT_EQ(currentdrawingRefNum, 0);
    });
    s.menu(kMyFileMenu, "clos");
    s.then([] {
        EXPECT_EQ(document_exist, 0);
        // The window holding the menu bar stays, with an empty untitled drawing.
        EXPECT_TRUE(plat::window_visible(whichdrawWindow()));
        EXPECT_EQ(number_of_objects, 36);
    });
    EXPECT_EQ(s.run({plan.string()}), 0);
    EXPECT_TRUE(answers().shown().empty());
}

// A drawn line saved, then picked (with the select tool, or with the group
// tool, which makes a group of it) and copied: neither changes the drawing,
// so New asks nothing, nor does a pick that made a group taken back by Undo.
// Deleting it after the Copy is a change, and New asks.
TEST(FileCommands, PickingAndCopyingASavedDrawingLeaveNothingToAsk) {
    struct Case {
        int tool;
        bool then_delete;
        bool then_undo = false;
    };
    int run = 0;
    for (const Case c : {Case{tool_select, false}, Case{tool_group, false}, Case{tool_group, true},
                         Case{tool_select, false, true}}) {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << (c.then_delete ? ", deleted" : "")
                                        << (c.then_undo ? ", undone" : ""));
        answers().reset();
        Session s;
        draw_line(s);
        file_dialogs().expect_save(scratch_dir() / ("copied" + std::to_string(++run) + ".drw"));
        s.menu(kMyFileMenu, "svas");
        s.then([] { ASSERT_EQ(didsomething, 0); });
        s.then([c] { plat::post_item_hit(addDPtr, c.tool); });
        // The middle of the line; a shift-click makes a group of it.
        s.click(at(265, 160), c.then_undo ? plat::shiftKey : 0);
        s.then([c] {
            if (c.then_undo)
                EXPECT_EQ(macgroup, 1);
            else
                EXPECT_TRUE(c.tool == tool_group ? macgroup && get_in_group(36) : currentitem == 36);
        });
        if (c.then_undo) {
            s.menu(kMyEditMenu, "undo");
            s.then([] {
                EXPECT_EQ(macgroup, 0);
                EXPECT_EQ(didsomething, 0);
            });
        } else {
            s.menu(kMyEditMenu, "copy");
        }
        if (c.then_delete) {
            s.menu(kMyEditMenu, "clea");
            answers().expect(save_question, no);
        }
        s.menu(kMyFileMenu, "new ");
        s.then([] { EXPECT_EQ(number_of_objects, 36); });
        EXPECT_EQ(s.run(), 0);
        EXPECT_EQ(answers().shown().size(), c.then_delete ? 1u : 0u);
    }
}

TEST(FileCommands, QuitWithChangesAndCancelGoesOnWithNothingLost) {
    Session s;
    s.then([] { add_line(); });
    answers().expect(save_question, cancel);
    s.quit();
    s.then([] {
        EXPECT_EQ(number_of_objects, 37);
        EXPECT_EQ(needtosave, 1);
    });
    answers().expect(save_question, no);  // the quit at the end
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(answers().done());
}

TEST(FileCommands, AfterAFailedSaveTheQuitOffersOnlyYesAndCancel) {
    Session s;
    s.then([] {
        add_line();
        keep_workfile = 1;  // as a failed save leaves it
    });
    answers().expect("could not be saved", cancel, [](const plat::AlertRequest& r) {
        EXPECT_EQ(r.buttons.size(), 2u);
    });
    s.quit();
    s.then([] { EXPECT_EQ(number_of_objects, 37); });
    answers().expect("could not be saved", yes);
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(answers().done());
}

TEST(FileCommands, AnUntitledSaveRunsSaveAsAndItsCancelSetsAborted) {
    Session s;
    file_dialogs().expect_cancel(true);
    s.then([] {
        add_line();
        filer(4);
        EXPECT_EQ(aborted, 1);
        EXPECT_EQ(needtosave, 1);
    });
    // New asks, Yes saves, the save dialog is cancelled: New stops.
    answers().expect(save_question, yes);
    file_dialogs().expect_cancel(true);
    s.then([] {
        filer(1);
        EXPECT_EQ(number_of_objects, 37);
    });
    answers().expect(save_question, no);
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(file_dialogs().done());
}

TEST(FileCommands, CloseYesThenACancelledSaveKeepsTheDrawing) {
    Session s;
    answers().expect(save_question, yes);
    file_dialogs().expect_cancel(true);
    s.then([] {
        add_line();
        EXPECT_EQ(closedraw(), 0);
        EXPECT_EQ(number_of_objects, 37);
        EXPECT_EQ(document_exist, 1);
    });
    answers().expect(save_question, no);
    EXPECT_EQ(s.run(), 0);
}

TEST(FileCommands, SaveAsNamesTheDrawingAndAddsTheExtension) {
    Session s;
    file_dialogs().expect_save(scratch_dir() / "house");
    s.then([] { add_line(); });
    s.menu(kMyFileMenu, "svas");
    s.then([] {
        EXPECT_EQ(title(), "house.drw");
        EXPECT_STREQ(current_drawing.name, "house.drw");
        EXPECT_EQ(needtosave, 0);
        EXPECT_GT(currentdrawingRefNum, 0);
        std::uint32_t type = 0, creator = 0;
        plat::get_type_creator(FSRef{scratch_dir() / "house.drw"}, &type, &creator);
        EXPECT_EQ(type, four_cc("2D  "));
        // The save changed nothing in the drawing: the line can still be taken back.
        EXPECT_EQ(undo_item_enabled(), 1);
        EXPECT_EQ(saved_operation().code, op_add);
    });
    // Saved: the quit asks nothing.
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(answers().shown().empty());
}

// Save As moves the drawing to the new file: the file it came from, gone or
// not, is no longer the drawing's and is never opened again.
TEST(FileCommands, SaveAsToANewNameAfterTheFileWentAwayKeepsTheNewFileOpen) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> outside;
    };
    const Case cases[] = {
        {"removed", [](const std::filesystem::path& p) { std::filesystem::remove(p); }},
        {"renamed",
         [](const std::filesystem::path& p) { std::filesystem::rename(p, p.parent_path() / "old plan.drw"); }},
        {"left in place", [](const std::filesystem::path&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_scratch_dir();
        answers().reset();
        // Slanted lines off the origin, in feet.
        DrawingFile d;
        d.default_settings(uc_foot_inches);
        d.objects.push_back(line_record(-12.5, 40.25, 3.75, -1.5));
        d.objects.push_back(line_record(7.125, -3.5, -2.25, 6.5));
        const auto plan = scratch_dir() / "plan.drw";
        d.write(plan);
        static double drawn_y;
        Session s;
        draw_line(s, 38);
        s.then([&c, &plan] {
            get_info(38);
            drawn_y = rec_f64(info, obj::ref_y);
            c.outside(plan);
        });
        file_dialogs().expect_save(scratch_dir() / "house");
        s.menu(kMyFileMenu, "svas");
        s.then([] {
            EXPECT_EQ(title(), "house.drw");
            EXPECT_STREQ(current_drawing.name, "house.drw");
            EXPECT_EQ(current_drawing.ref.path, scratch_dir() / "house.drw");
            EXPECT_EQ(needtosave, 0);
            // The file held open is the new one: three objects.
            ASSERT_GT(currentdrawingRefNum, 0);
            std::uint8_t head[block_bytes] = {};
            ASSERT_EQ(FSRef_blockread(currentdrawingRefNum, head, 1, 0), 1);
            EXPECT_EQ(head[6] << 8 | head[7], 3);
        });
        EXPECT_EQ(s.run({plan.string()}), 0);
        EXPECT_TRUE(answers().shown().empty());
        EXPECT_TRUE(file_dialogs().done());
        // The new file holds the drawing whole: its two lines and the one drawn.
        const auto b = bytes_of(scratch_dir() / "house.drw");
        ASSERT_GE(b.size(), 128u);
        EXPECT_EQ(b[6] << 8 | b[7], 3);
        ASSERT_GE(b.size(), static_cast<std::size_t>((b[4] << 8 | b[5]) + 3) * 128);
        const auto record = [&b](std::size_t n) {
            ObjectRec r;
            std::memcpy(r.b, b.data() + n * 128, 128);
            return r;
        };
        const int first = rec_i16(record(0), hdr::first_slot);
        const double expected[3][4] = {
            {-12.5, 40.25, 3.75, -1.5}, {7.125, -3.5, -2.25, 6.5}, {120 * unit, drawn_y, 290 * unit, -140 * unit}};
        for (int i = 0; i < 3; ++i) {
            const ObjectRec r = record(static_cast<std::size_t>(first + i));
            EXPECT_TRUE(is_live_object(r)) << i;
            EXPECT_EQ(obj_kind(r), ok_line) << i;
            EXPECT_NEAR(rec_f64(r, obj::ref_x), expected[i][0], 1e-9) << i;
            EXPECT_NEAR(rec_f64(r, obj::ref_y), expected[i][1], 1e-9) << i;
            EXPECT_NEAR(rec_f64(r, line::dx), expected[i][2], 1e-9) << i;
            EXPECT_NEAR(rec_f64(r, line::dy), expected[i][3], 1e-9) << i;
        }
    }
}

TEST(FileCommands, APcDrawingSavedWithSaveStaysPc) {
    const auto plan = drawing("plan.2d", true);
    Session s;
    s.then([] {
        add_line(5);
        filer(4);
        EXPECT_EQ(needtosave, 0);
    });
    EXPECT_EQ(s.run({plan.string()}), 0);
    const auto b = bytes_of(plan);
    ASSERT_GE(b.size(), 128u);
    EXPECT_EQ(b[2] | b[3] << 8, 70);  // little-endian version
    EXPECT_EQ(b[6] | b[7] << 8, 3);   // three objects
    EXPECT_FALSE(plat::file_exists(plat::companion_ref(FSRef{plan})));
}

TEST(FileCommands, SaveAsOfTheGroupOnlyLeavesTheCurrentDrawingAlone) {
    const auto plan = drawing("plan.drw");
    Session s;
    file_dialogs().expect_save(scratch_dir() / "part.drw", [](const plat::FileDialogRequest& r) {
        ASSERT_NE(r.options, nullptr);
        plat::DItem* choice = plat::find_control(r.options, 0, 101);
        EXPECT_NE(plat::item_hilite(choice), 255);
        plat::set_item_value(choice, 2);
    });
    s.then([] {
        put_in_group(37, 1);
        filer(5);
        EXPECT_EQ(title(), "plan.drw");
        EXPECT_STREQ(current_drawing.name, "plan.drw");
    });
    EXPECT_EQ(s.run({plan.string()}), 0);
    const auto b = bytes_of(scratch_dir() / "part.drw");
    ASSERT_GE(b.size(), 128u);
    EXPECT_EQ(b[6] << 8 | b[7], 1);  // one object
}

TEST(FileCommands, MergeWithBothOptionsGroupsTheObjectsAndTakesThePlotSpecifications) {
    const auto plan = drawing("plan.drw");
    DrawingFile other;
    other.default_settings(3);
    other.views.push_back(plot_spec("A3", 0, 40, 0, 30));
    for (int i = 0; i < 3; ++i) other.objects.push_back(line_record(i, 5, 1, 0));
    other.write(scratch_dir() / "other.drw");
    Session s;
    file_dialogs().expect_open(scratch_dir() / "other.drw", [](const plat::FileDialogRequest& r) {
        ASSERT_NE(r.options, nullptr);
        plat::set_item_value(plat::find_control(r.options, four_cc("chck"), 101), 1);
        plat::set_item_value(plat::find_control(r.options, four_cc("chck"), 102), 1);
    });
    s.menu(kMyFileMenu, "FMrg");
    s.then([] {
        EXPECT_EQ(number_of_objects, 36 + 5);
        EXPECT_EQ(objs_in_grp, 3);
        for (int n = 38; n < 41; ++n) EXPECT_EQ(get_in_group(n), 1) << n;
        EXPECT_EQ(get_in_group(36), 0);
        get_info(7);
        EXPECT_EQ(rec_kind(info), rk_plot_spec);
        EXPECT_STREQ(rec_str(info, pspec::name), "A3");
        EXPECT_EQ(undo_item_enabled(), 0);
    });
    answers().expect(save_question, no);
    EXPECT_EQ(s.run({plan.string()}), 0);
}

// A line picked with the group tool, then a drawing of a slanted line, a
// text with its continuation record and a second line merged as a group:
// the group is the three merged objects, the line picked before left out
// and the continuation no member of its own.
TEST(FileCommands, MergeAsAGroupOverAPickedGroupHoldsOnlyTheMergedObjects) {
    DrawingFile other;
    other.default_settings(3);
    other.objects.push_back(line_record(4.25, 7.5, 3.75, -1.25));
    ObjectRec text = object_record(ok_text, 11.5, 3.25);
    set_rec_f32(text, text::char_width, 0.4f);
    set_rec_f32(text, text::char_height, 0.6f);
    set_rec_f64(text, obj::rotation, 0.35);
    ObjectRec tail{};
    ASSERT_EQ(set_text_chars(text, tail, "Merged note, long enough for a second record"), 1);
    other.objects.push_back(text);
    other.objects.push_back(tail);
    other.objects.push_back(line_record(-2.5, 12.75, 6.5, 2.25));
    other.write(scratch_dir() / "other.drw");
    Session s;
    draw_line(s);
    s.then([] { plat::post_item_hit(addDPtr, tool_group); });
    s.click(at(265, 160));
    s.then([] {
        ASSERT_EQ(macgroup, 1);
        ASSERT_EQ(get_in_group(36), 1);
        ASSERT_EQ(objs_in_grp, 1);
    });
    file_dialogs().expect_open(scratch_dir() / "other.drw", [](const plat::FileDialogRequest& r) {
        plat::set_item_value(plat::find_control(r.options, four_cc("chck"), 101), 1);
    });
    s.menu(kMyFileMenu, "FMrg");
    s.then([] {
        // The line at 36, the merged line at 37, the text at 38 and its
        // continuation at 39, the last line at 40.
        ASSERT_EQ(number_of_objects, 41);
        EXPECT_EQ(objs_in_grp, 3);
        const int member[] = {0, 1, 1, 0, 1};
        for (int n = 36; n < 41; ++n) EXPECT_EQ(get_in_group(n), member[n - 36]) << n;
        set_group_limits();
        EXPECT_EQ(objs_in_grp, 3);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(file_dialogs().done());
}

TEST(FileCommands, OpenOverAChangedDrawingOutOfViewAsksFirst) {
    const auto plan = drawing("plan.drw", false, 3);
    Session s;
    draw_line(s);
    // Memory runs short while the view is drawn again: the display list is
    // switched off, and window in, to a rectangle far from the line, leaves
    // nothing of the drawing on screen.
    answers().expect("not enough memory");
    s.then([] {
        release_list_memory();
        plat::fail_next_allocations(1);
        apply_window_in(RubberRect{17.25, 3.5, 9.25, 9.25 * aspectratio});
        // The line lies beyond the view: it is recorded with the rest of
        // the canvas, after the view.
        complete_list();
    });
    s.then([] {
        ASSERT_EQ(listavail(), 0);
        ASSERT_EQ(there_are_objects(), 0);
    });
    file_dialogs().expect_open(plan);
    answers().expect(save_question, cancel);
    s.menu(kMyFileMenu, "open");
    s.then([] {
        EXPECT_EQ(number_of_objects, 37);
        EXPECT_EQ(title(), "Untitled");
        EXPECT_EQ(didsomething, 1);
        get_info(36);
        EXPECT_TRUE(is_live_object(info));
        EXPECT_NEAR(rec_f64(info, line::dx), 290 * unit, 1e-9);
    });
    answers().expect(save_question, no);
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(answers().done());
    EXPECT_TRUE(file_dialogs().done());
}

// After each of these the drawing is what its file holds: New asks nothing.
TEST(FileCommands, AfterSaveAsOrAnOpenTheDrawingIsUnchanged) {
    const auto plan = drawing("plan.drw", false, 3);
    struct Case {
        const char* what;
        std::function<void(Session&)> act;
        const char* title;
        int objects;
    };
    const Case cases[] = {
        {"save as",
         [](Session& s) {
             file_dialogs().expect_save(scratch_dir() / "house");
             s.menu(kMyFileMenu, "svas");
         },
         "house.drw", 37},
        {"open, not saving the line",
         [&plan](Session& s) {
             file_dialogs().expect_open(plan);
             answers().expect(save_question, no);
             s.menu(kMyFileMenu, "open");
         },
         "plan.drw", 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        draw_line(s);
        c.act(s);
        s.then([&c] {
            EXPECT_EQ(title(), c.title);
            EXPECT_EQ(number_of_objects, c.objects);
            EXPECT_EQ(didsomething, 0);
        });
        s.menu(kMyFileMenu, "new ");
        s.then([] {
            EXPECT_EQ(number_of_objects, 36);
            EXPECT_EQ(title(), "Untitled");
        });
        EXPECT_EQ(s.run(), 0);
        EXPECT_TRUE(answers().done());
        EXPECT_TRUE(file_dialogs().done());
    }
    // The saved file holds the line.
    const auto b = bytes_of(scratch_dir() / "house.drw");
    ASSERT_GE(b.size(), 128u);
    EXPECT_EQ(b[6] << 8 | b[7], 1);
}

// A line drawn into an opened drawing, or a new one, makes each command
// that leaves the drawing ask first.
TEST(FileCommands, ALineDrawnIsAskedAboutByEveryCommandThatLeavesTheDrawing) {
    const auto plan = drawing("plan.drw", false, 1);
    const auto other = drawing("other.drw", false, 2);
    struct Case {
        const char* what;
        bool opened;
        std::function<void(Session&)> leave;
    };
    const Case cases[] = {
        {"opened, then New", true, [](Session& s) { s.menu(kMyFileMenu, "new "); }},
        {"opened, then Close", true, [](Session& s) { s.menu(kMyFileMenu, "clos"); }},
        {"opened, then Open", true,
         [&other](Session& s) {
             file_dialogs().expect_open(other);
             s.menu(kMyFileMenu, "open");
         }},
        {"new, then New", false, [](Session& s) { s.menu(kMyFileMenu, "new "); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers().reset();
        Session s;
        // The line tool's own settings, taken as the drawing's: only the line changes it.
        s.then([] {
            objopts->dblclick_mode = 1;
            units_defs.increment = 0;
            drawing_unchanged();
        });
        draw_line(s, c.opened ? 37 : 36);
        answers().expect(save_question, cancel);
        c.leave(s);
        // Cancel kept the drawing and its line.
        s.then([&c] {
            EXPECT_EQ(number_of_objects, c.opened ? 38 : 37);
            EXPECT_EQ(didsomething, 1);
        });
        quit_without_saving(s);
        EXPECT_EQ(s.run(c.opened ? std::vector<std::string>{plan.string()} : std::vector<std::string>{}), 0);
        EXPECT_TRUE(answers().done());
        file_dialogs().reset();
    }
}

TEST(FileCommands, SavingTheGroupOnlyLeavesTheDrawingUnsaved) {
    Session s;
    draw_line(s);
    file_dialogs().expect_save(scratch_dir() / "part.drw", [](const plat::FileDialogRequest& r) {
        plat::set_item_value(plat::find_control(r.options, 0, 101), 2);
    });
    s.then([] { put_in_group(36, 1); });
    s.menu(kMyFileMenu, "svas");
    s.then([] {
        EXPECT_TRUE(plat::file_exists(FSRef{scratch_dir() / "part.drw"}));
        EXPECT_EQ(title(), "Untitled");
        EXPECT_EQ(didsomething, 1);
        EXPECT_EQ(needtosave, 1);
    });
    // New and then Quit both still ask.
    answers().expect(save_question, cancel);
    s.menu(kMyFileMenu, "new ");
    s.then([] { EXPECT_EQ(number_of_objects, 37); });
    answers().expect(save_question, no);
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(answers().done());
}

TEST(FileCommands, AMergeLeavesTheDrawingChanged) {
    const auto plan = drawing("plan.drw", false, 2);
    const auto other = drawing("other.drw", false, 3);
    Session s;
    s.then([] { EXPECT_EQ(didsomething, 0); });
    file_dialogs().expect_open(other);
    s.menu(kMyFileMenu, "FMrg");
    s.then([] {
        EXPECT_EQ(number_of_objects, 36 + 5);
        EXPECT_EQ(didsomething, 1);
    });
    answers().expect(save_question, cancel);
    s.menu(kMyFileMenu, "new ");
    s.then([] { EXPECT_EQ(number_of_objects, 36 + 5); });
    answers().expect(save_question, no);
    EXPECT_EQ(s.run({plan.string()}), 0);
    EXPECT_TRUE(answers().done());
}

TEST(FileCommands, APauseIsLeftOutOfTheDrawingTime) {
    Session s;
    std::uint32_t drawn = 0;
    std::int32_t started = 0;
    s.then([&] {
        write_sav_rec();
        drawn = total_dwg_time;
        started = abstime();
    });
    s.menu(kMySettingMenu, "STpa");
    s.then([] {
        ASSERT_NE(plat::front_dialog(), nullptr);
        plat::advance_fake_clock(90 * 60);
    });
    s.press("ok  ");
    s.then([&] {
        write_sav_rec();
        const std::int32_t spent = abstime() - started;
        EXPECT_EQ(spent - static_cast<std::int32_t>(total_dwg_time - drawn), 90);
    });
    EXPECT_EQ(s.run(), 0);
}

// The session ends while the Pause window, which knows only OK, waits: the
// window closes and the program ends normally.
TEST(FileCommands, TheSessionEndsWhilePauseWaits) {
    Session s;
    s.menu(kMySettingMenu, "STpa");
    s.then([] {
        ASSERT_NE(plat::front_dialog(), nullptr);
        std::raise(SIGTERM);
    });
    s.ends();
    EXPECT_EQ(s.run(), 0);
}

// Open and merge change the drawing, so the last operation cannot be undone
// across them; a save changes nothing, so Undo still takes the line back.
TEST(FileCommands, OnlyFileCommandsThatChangeTheDrawingForgetItsUndo) {
    Session s;
    for (int n : {2, 4, 5, 6}) {
        const bool save = n == 4 || n == 5;
        file_dialogs().expect_cancel(save);
        s.then([n, save] {
            add_line(n);
            const std::int16_t count = number_of_objects;
            EXPECT_EQ(undo_item_enabled(), 1) << n;
            filer(n);
            EXPECT_EQ(undo_item_enabled(), save ? 1 : 0) << n;
            EXPECT_EQ(quit, 1) << n;
            if (save) {
                do_undo();
                EXPECT_EQ(number_of_objects, count - 1) << n;
            }
        });
    }
    answers().expect(save_question, no);
    EXPECT_EQ(s.run(), 0);
}

// ---- The dialogs' own rules ----

TEST(FileDialogs, TheOpenDialogOffersDrawingsWithTheirByteOrder) {
    const auto pc = drawing("PLAN.2D", true);
    plat::set_type_creator(FSRef{pc}, four_cc("TEXT"), four_cc("mdos"));
    std::filesystem::create_directories(scratch_dir() / "native");
    const auto native = scratch_dir() / "native" / "plan.2d";
    drawing("plan.2d");
    std::filesystem::rename(scratch_dir() / "plan.2d", native);
    plat::set_type_creator(FSRef{native}, four_cc("2D  "), four_cc("DRAV"));
    std::ofstream(scratch_dir() / "notes.txt") << "text";

    Session s;
    file_dialogs().expect_open(pc, [&](const plat::FileDialogRequest& r) {
        EXPECT_TRUE(r.filter(pc));
        EXPECT_TRUE(r.filter(native));
        EXPECT_FALSE(r.filter(scratch_dir() / "notes.txt"));
        EXPECT_EQ(r.options, nullptr);
    });
    file_dialogs().expect_open(native);
    file_dialogs().expect_cancel(false);
    s.then([&] {
        FSRef ref;
        std::int16_t vref = 0;
        std::int32_t dir = 0;
        char name[file_name_bytes] = {};
        int format = 0, merge = 0, plot = 0;
        ASSERT_EQ(opendrawing_dialog(&ref, &vref, &dir, name, &format, &merge, &plot), 1);
        EXPECT_EQ(format, format_pc);
        EXPECT_STREQ(name, "PLAN.2D");
        format = 0;
        ASSERT_EQ(opendrawing_dialog(&ref, &vref, &dir, name, &format, &merge, &plot), 1);
        EXPECT_EQ(format, format_native);
        // Cancel puts back the format it was given on entry.
        format = format_pc;
        EXPECT_EQ(opendrawing_dialog(&ref, &vref, &dir, name, &format, &merge, &plot), 0);
        EXPECT_EQ(openfile_format, format_native);
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(FileDialogs, ChoosingAnyFileOffersEveryFileUnderThePrompt) {
    std::ofstream(scratch_dir() / "notes.txt") << "text";
    Session s;
    file_dialogs().expect_open(scratch_dir() / "notes.txt", [](const plat::FileDialogRequest& r) {
        EXPECT_EQ(r.title, "Find the drawing");
        EXPECT_FALSE(r.filter);
    });
    file_dialogs().expect_cancel(false);
    s.then([] {
        std::int16_t vref = 0;
        std::int32_t dir = 0;
        char name[file_name_bytes] = {};
        ASSERT_EQ(openanyfile_dialog(four_cc("2D  "), &vref, &dir, name, "Find the drawing"), 1);
        EXPECT_STREQ(name, "notes.txt");
        EXPECT_EQ(plat::folder_path(vref, dir), scratch_dir());
        EXPECT_STREQ(theprompt, "Find the drawing");
        EXPECT_EQ(openanyfile_dialog(four_cc("2D  "), &vref, &dir, name, "Again"), 0);
    });
    EXPECT_EQ(s.run(), 0);
}

// Save As's dialog over an untitled drawing, as the command asks it.
struct SaveAsked {
    int result = 0;
    FSRef folder;
    char name[file_name_bytes] = "Untitled";
    int choice = 0, format = 0;
};
SaveAsked ask_save_as() {
    SaveAsked a;
    std::int16_t vref = 0;
    std::int32_t dir = 0;
    a.result = savedrawing_dialog(&a.folder, &vref, &dir, a.name, &a.choice, &a.format);
    return a;
}

TEST(FileDialogs, TheSaveDialogRefusesTheUntitledNameAndAnEmptyGroup) {
    Session s;
    answers().expect("Untitled");
    file_dialogs().expect_save(scratch_dir() / "Untitled", [](const plat::FileDialogRequest& r) {
        EXPECT_EQ(r.name, "");  // an untitled drawing proposes no name
        ASSERT_NE(r.options, nullptr);
        EXPECT_EQ(plat::item_hilite(plat::find_control(r.options, 0, 101)), 255);
        // The format pop-up shows its first item whatever was chosen before.
        EXPECT_EQ(plat::item_value(plat::find_control(r.options, 0, 102)), 1);
    });
    file_dialogs().expect_save(scratch_dir() / "plan.2d", [](const plat::FileDialogRequest& r) {
        plat::set_item_value(plat::find_control(r.options, 0, 102), 2);
    });
    s.then([] {
        savefile_format = format_pc;
        const SaveAsked a = ask_save_as();
        ASSERT_EQ(a.result, 1);
        EXPECT_STREQ(a.name, "plan.2d");
        EXPECT_EQ(a.choice, 1);
        EXPECT_EQ(a.format, format_pc);
        EXPECT_EQ(a.folder.path, scratch_dir());
    });
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(answers().done());
}

// A typed name of 254 bytes (250 and the extension the dialog adds) has no
// room for its companion: refused there, and the shorter one typed next is taken.
TEST(FileDialogs, TheSaveDialogRefusesANameTooLongForItsCompanion) {
    const std::string too_long = "Site plan " + std::string(240, 'k');       // 250 bytes, ".drw" added
    const std::string fits = "Site plan " + std::string(239, 'k') + ".drw";  // 253 bytes
    Session s;
    answers().expect("at most 253 bytes");
    file_dialogs().expect_save(scratch_dir() / too_long);
    file_dialogs().expect_save(scratch_dir() / fits);
    s.then([fits] {
        const SaveAsked a = ask_save_as();
        ASSERT_EQ(a.result, 1);
        EXPECT_EQ(std::string(a.name), fits);
    });
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(answers().done());
    EXPECT_TRUE(file_dialogs().done());
}

TEST(FileCommands, SaveAsOfANewDrawingStartsInTheDocumentsFolder) {
    const std::filesystem::path documents = std::filesystem::path(std::getenv("HOME")) / "Documents";
    std::filesystem::create_directories(documents);
    Session s;
    file_dialogs().expect_cancel(true,
                                 [documents](const plat::FileDialogRequest& r) { EXPECT_EQ(r.folder, documents); });
    s.menu(kMyFileMenu, "svas");
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(file_dialogs().done());
    std::filesystem::remove(documents);
}

TEST(FileCommands, TheOpenDialogStartsInTheFolderOfTheFileLastMerged) {
    const auto plan = drawing("plan.drw");
    const auto parts = scratch_dir() / "parts";
    std::filesystem::create_directories(parts);
    DrawingFile other;
    other.default_settings(3);
    other.objects.push_back(line_record(2, 3, 1.5, -0.5));
    other.write(parts / "other.drw");
    Session s;
    file_dialogs().expect_open(parts / "other.drw", [](const plat::FileDialogRequest& r) {
        EXPECT_EQ(r.folder, scratch_dir());
    });
    s.menu(kMyFileMenu, "FMrg");
    file_dialogs().expect_cancel(false, [parts](const plat::FileDialogRequest& r) { EXPECT_EQ(r.folder, parts); });
    s.menu(kMyFileMenu, "open");
    answers().expect(save_question, no);
    EXPECT_EQ(s.run({plan.string()}), 0);
    EXPECT_TRUE(file_dialogs().done());
}

}  // namespace
}  // namespace drav::test
