// What Quit, New, Close and a session's end ask about and keep is the
// drawing on screen, compared with the drawing last saved: an object taken
// back by Undo after a save is asked about, an Undo back to the saved
// drawing leaves nothing to ask, and a recovery copy holds exactly the
// objects on screen, never an earlier drawing's.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "api/custom_event.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "commands/draw/draw_frame.h"
#include "display/selection_display.h"
#include "files/drawing_writer.h"
#include "files/file_commands.h"
#include "files/recovery.h"
#include "modules/modules.h"
#include "platform/core/files.h"
#include "platform/core/forks.h"
#include "platform/core/picture.h"
#include "platform/core/process.h"
#include "platform/ui/data_browser.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/preferences.h"
#include "shell/construct_palette.h"
#include "shell/dimension_palette.h"
#include "shell/startup.h"
#include "shell/tool_palette.h"
#include "store/files.h"
#include "store/record_changes.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/levels.h"
#include "store/pc_convert.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/settings_changes.h"
#include "store/workfile.h"
#include "tests/support/drawing_file.h"
#include "tests/support/drawing_steps.h"
#include "tests/support/file_dialog_script.h"
#include "tests/support/harness.h"
#include "tests/support/kept_files.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::answers;
using drav::test::recovery_copies;
using drav::test::Session;

namespace {

constexpr int kMyFileMenu = 1, kMyEditMenu = 2, kMyPaletteMenu = 4, kMyArchMenu = 6;
constexpr int item_parallel = 7, dim_linear = 2;
// The length Associative Edit asks for.
constexpr int assoc_prompts = 5400, prompt_length = 5;
constexpr char key_escape = 27;
constexpr int yes = 1, no = 3;

// An object as a drawing holds it: its kind and where it stands.
struct Placed {
    int kind;
    double x, y, a, b;
    bool operator==(const Placed&) const = default;
};
void PrintTo(const Placed& p, std::ostream* os) {
    *os << "{" << p.kind << " " << p.x << "," << p.y << " " << p.a << "," << p.b << "}";
}
Placed placed(const ObjectRec& r) {
    return {obj_kind(r), rec_f64(r, obj::ref_x), rec_f64(r, obj::ref_y), rec_f64(r, line::dx), rec_f64(r, line::dy)};
}

// The live objects below the count, in order, as the running program holds them.
std::vector<Placed> on_screen() {
    std::vector<Placed> v;
    for (int n = first_object_slot; n < number_of_objects; ++n) {
        const ObjectRec r = test::stored(n);
        if (rec_kind(r) == rk_object && is_live_object(r)) v.push_back(placed(r));
    }
    return v;
}

// Every whole record of a file, in order.
std::vector<ObjectRec> records_in(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<ObjectRec> recs;
    for (ObjectRec r; in.read(reinterpret_cast<char*>(r.b), 128);) recs.push_back(r);
    return recs;
}

// The objects a drawing file holds, in order.
std::vector<Placed> in_file(const std::filesystem::path& file) {
    const std::vector<ObjectRec> recs = records_in(file);
    std::vector<Placed> v;
    if (recs.empty()) return v;
    const long first = rec_i16(recs[0], hdr::first_slot), count = rec_i16(recs[0], hdr::object_count);
    for (long n = first; n < first + count && n < static_cast<long>(recs.size()); ++n)
        if (rec_kind(recs[static_cast<std::size_t>(n)]) == rk_object) v.push_back(placed(recs[static_cast<std::size_t>(n)]));
    return v;
}

std::string bytes_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A saved drawing of `lines` slanted lines, away from the origin.
std::filesystem::path yard(const char* name = "Yard.drw", int lines = 3) {
    const std::filesystem::path plan = test::scratch_dir() / name;
    test::DrawingFile f;
    f.default_settings(3);
    for (int i = 0; i < lines; ++i) f.objects.push_back(test::line_record(4.25 + 3 * i, 3.5 + i, 2.75, 1.125 + i));
    f.write(plan);
    return plan;
}

// The line tool, two clicks and the end of the command: a line from (x, y).
void draw_line(Session& s, double x, double y) {
    s.then([] {
        objopts->dblclick_mode = 1;
        units_defs.increment = 0;  // clicks land on their own pixels
        plat::post_item_hit(addDPtr, tool_line);
    });
    s.then([x, y] { test::post_click(test::local_of(x, y)); });
    s.then([x, y] { test::post_click(test::local_of(x + 5.5, y + 2.25)); });
    s.key('q');
    s.then([] {});
}

void draw_rectangle(Session& s) {
    s.then([] {
        objopts->dblclick_mode = 1;
        objopts->rect_opt = 1;
        units_defs.increment = 0;
        plat::post_item_hit(addDPtr, tool_rect);
    });
    s.then([] { test::post_click(test::local_of(6.5, 12.25)); });
    s.then([] { test::post_click(test::local_of(14.75, 16.5)); });
    s.key('Q');
    s.then([] {});
}

using Steps = std::function<void(Session&)>;

void save(Session& s) {
    s.menu(kMyFileMenu, "save");
    s.then([] { ASSERT_EQ(didsomething, 0) << "the save left the drawing changed"; });
}
void undo(Session& s) { s.menu(kMyEditMenu, "undo"); }

struct Row {
    const char* what;
    Steps steps;
    bool asks;
    // The drawing starts as a new one, no file: the save is a Save As.
    bool untitled = false;
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.what; }

Steps then_saved_and_undone(Steps op) {
    return [op](Session& s) {
        op(s);
        save(s);
        undo(s);
    };
}

// A click on an item of a palette, read when the step runs: the palette
// may open only then.
void press(Session& s, plat::Dialog* const& palette, int item) {
    s.then([&palette, item] {
        ASSERT_NE(palette, nullptr);
        plat::post_item_hit(palette, item);
    });
}

// A click at a world point, and a wait for the poll that reads it.
void click_at(Session& s, double x, double y) {
    s.then([x, y] { test::post_click(test::local_of(x, y)); });
    s.then([] {});
}

void key(Session& s, char c) {
    s.key(c);
    s.then([] {});
}

// The objects on screen when the operation starts.
std::vector<Placed>& before_op() {
    static std::vector<Placed> v;
    return v;
}

// The operation adds `added` objects and leaves those on screen before it
// where they were.
Steps adding(int added, Steps op) {
    return [added, op](Session& s) {
        s.then([] { before_op() = on_screen(); });
        op(s);
        s.then([added] {
            const std::vector<Placed> now = on_screen();
            ASSERT_EQ(now.size(), before_op().size() + added);
            EXPECT_TRUE(std::equal(before_op().begin(), before_op().end(), now.begin()));
        });
    };
}

// A rubber band, added at the operation's first corner and deleted: the
// slot past the objects holds a deleted rectangle, and nothing on screen
// changed.
Steps band_only(Steps op) {
    return [op](Session& s) {
        static std::int16_t count;
        s.then([] {
            before_op() = on_screen();
            count = number_of_objects;
        });
        op(s);
        s.then([] {
            EXPECT_EQ(on_screen(), before_op());
            ASSERT_EQ(number_of_objects, count + 1);
            const ObjectRec band = test::stored(count);
            EXPECT_EQ(rec_kind(band), rk_object);
            EXPECT_EQ(obj_kind(band), ok_rect);
            EXPECT_FALSE(is_live_object(band));
        });
    };
}

// The current object's handle, moved by (h, v) pixels.
plat::Point off_handle(int h, int v) {
    double hx = 0, hy = 0;
    get_oghandle(&hx, &hy);
    plat::Point p = test::local_of(hx, hy);
    p.h = static_cast<std::int16_t>(p.h + h);
    p.v = static_cast<std::int16_t>(p.v - v);
    return p;
}

// A tool of the palette started under a restraint (none by default).
void start_tool(Session& s, int tool, int lock = 0) {
    s.then([tool, lock] {
        objopts->lock_mode = static_cast<std::int16_t>(lock);
        plat::post_item_hit(addDPtr, tool);
    });
}

void copy_by_pointer(Session& s) {
    s.then([] { objopts->copy_mode = 1; });
    start_tool(s, tool_copy);
    s.then([] { test::post_click(off_handle(37, 21)); });
    key(s, 'Q');
}

// About the vertical through (16.5, 7.25), the line kept.
void mirror_kept(Session& s) {
    s.then([] { objopts->mirror_opt = 1; });
    start_tool(s, tool_mirror, 2);
    click_at(s, 16.5, 7.25);
}

// 1.5 above the first line, picked half way along.
void parallel_at_a_distance(Session& s) {
    s.then([] {
        users_defs.parallel_distance = 1.5;
        objopts->par_opt1 = 0;
        objopts->par_opt4 = 1;
        objopts->lock_mode = 0;
    });
    s.menu(kMyPaletteMenu, "PLcs");
    press(s, constDPtr, item_parallel);
    click_at(s, 5.625, 4.0625);
    click_at(s, 4.75, 6.5);
    click_at(s, 9.5, 7.25);
    key(s, 'Q');
}

// A circle of radius 2 about (16.5, 12.25), then the line from (22.5,
// 12.25) that touches it.
void circle_and_tangent(Session& s) {
    s.then([] { objopts->circle_method = 1; });
    start_tool(s, tool_circle);
    click_at(s, 16.5, 12.25);
    click_at(s, 18.5, 12.25);
    key(s, 'Q');
    s.then([] { objopts->tangent_opt = 1; });
    s.menu(kMyPaletteMenu, "PLcs");
    press(s, constDPtr, construct_tangent);
    click_at(s, 18.5, 12.25);
    click_at(s, 22.5, 12.25);
    key(s, 'Q');
}

// The three lines projected onto the top plane at 30 degrees, a copy
// placed by a click.
void isometric_copy(Session& s) {
    s.menu(kMyEditMenu, "sall");
    s.then([] {
        users_defs.iso_angle = std::numbers::pi / 6;
        objopts->iso_opt1 = 3;
        objopts->iso_opt2 = 1;
        objopts->iso_opt3 = 0;
    });
    s.menu(kMyPaletteMenu, "PLcs");
    press(s, constDPtr, construct_iso);
    click_at(s, 15.5, 13.75);
    key(s, 'Q');
}

void move_by_pointer(Session& s) {
    s.then([] { before_op() = on_screen(); });
    start_tool(s, tool_move);
    s.then([] { test::post_click(off_handle(37, 21)); });
    s.then([] {});
    s.then([] {
        const std::vector<Placed> now = on_screen();
        ASSERT_EQ(now.size(), before_op().size());
        int moved = 0;
        for (std::size_t i = 0; i < now.size(); ++i) moved += now[i] == before_op()[i] ? 0 : 1;
        EXPECT_EQ(moved, 1);
    });
}

// From (15, 10) to (19, 10), its line and text 1.5 above.
void linear_dimension(Session& s) {
    s.then([] {
        set_lindim_points(users_defs, 1);
        objopts->lock_mode = 0;
    });
    s.menu(kMyPaletteMenu, "PLdm");
    press(s, dimDPtr, dim_linear);
    click_at(s, 15, 10);
    click_at(s, 19, 10);
    click_at(s, 17, 11.5);
    click_at(s, 17, 11.5);
    key(s, 'Q');
}

// Associative Edit's fence about the dimension's first end, the dimension
// picked, and Cancel at the length it asks for.
void edit_cancelled(Session& s) {
    s.menu(kMyArchMenu, "ARae");
    click_at(s, 14.25, 9.25);
    click_at(s, 15.75, 10.75);
    click_at(s, 17, 11.5);
    s.then([] {
        char prompt[256];
        GetMyLocalCString(prompt, assoc_prompts, prompt_length);
        plat::Dialog* asked = plat::front_dialog();
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(plat::item_text(plat::dialog_item(asked, 4)), prompt);
        EXPECT_EQ(std::stod(plat::item_text(plat::dialog_item(asked, 3))), 4);
    });
    s.hit(2);
}

void stretch_escaped(Session& s) {
    s.menu(kMyArchMenu, "ARas");
    click_at(s, 3.5, 2.75);
    key(s, key_escape);
}

const Row rows[] = {
    {"a line, a save, Undo", then_saved_and_undone([](Session& s) { draw_line(s, 5.25, 9.5); }), true},
    {"a rectangle, a save, Undo", then_saved_and_undone(draw_rectangle), true},
    {"Duplicate of one object, a save, Undo",
     then_saved_and_undone([](Session& s) { s.menu(kMyEditMenu, "OBdp"); }), true},
    {"Duplicate of all three, a save, Undo", then_saved_and_undone([](Session& s) {
         s.menu(kMyEditMenu, "sall");
         s.menu(kMyEditMenu, "OBdp");
     }),
     true},
    {"a copy pasted, a save, Undo", then_saved_and_undone([](Session& s) {
         s.menu(kMyEditMenu, "copy");
         s.menu(kMyEditMenu, "past");
     }),
     true},
    {"a Delete, a save, Undo", then_saved_and_undone([](Session& s) { s.menu(kMyEditMenu, "clea"); }), true},
    {"the copy tool, a save, Undo", then_saved_and_undone(adding(1, copy_by_pointer)), true},
    {"Mirror keeping the line, a save, Undo", then_saved_and_undone(adding(1, mirror_kept)), true},
    {"a parallel at a distance, a save, Undo", then_saved_and_undone(adding(1, parallel_at_a_distance)), true},
    {"a circle and a tangent, a save, Undo", then_saved_and_undone(adding(2, circle_and_tangent)), true},
    {"an isometric copy, a save, Undo", then_saved_and_undone(adding(3, isometric_copy)), true},
    {"a Move, a save, Undo", then_saved_and_undone(move_by_pointer), true},
    {"a line added, then Undo", [](Session& s) {
         draw_line(s, 5.25, 9.5);
         undo(s);
     },
     false},
    {"a line, a save, Undo, then Redo", [](Session& s) {
         draw_line(s, 5.25, 9.5);
         save(s);
         undo(s);
         undo(s);
     },
     false},
    {"a level name typed, then Cancel", [](Session& s) {
         s.menu(5, "STlv");
         // As the window stores a name typed into its cell.
         s.then([] {
             char kerb[] = "Kerb";
             set_LevelName(7, kerb);
         });
         s.then([] { EXPECT_EQ(didsomething, 1) << "a name typed is a change while it stands"; });
         s.press("not!");
     },
     false},
    // The drawing emptied by Undo is asked about by nobody.
    {"the emptied drawing: a line, a save, Undo", [](Session& s) {
         draw_line(s, 5.25, 9.5);
         s.then([] { test::file_dialogs().expect_save(test::scratch_dir() / "Empty.drw"); });
         s.menu(kMyFileMenu, "svas");
         undo(s);
         s.then([] { ASSERT_EQ(number_of_objects, first_object_slot); });
     },
     false, true},
    {"a dimension, a save, Associative Edit cancelled at its length", [](Session& s) {
         adding(2, linear_dimension)(s);
         save(s);
         band_only(edit_cancelled)(s);
     },
     false},
    {"Associative Stretch, Esc at its second corner", band_only(stretch_escaped), false},
    // What a larger drawing left past the count is no part of the new one.
    {"a 200-line drawing opened, New, a line, Undo", [](Session& s) {
         const std::filesystem::path quarry = yard("Quarry.drw", 200);
         s.then([quarry] { test::file_dialogs().expect_open(quarry); });
         s.menu(kMyFileMenu, "open");
         // The line tool's own settings, which New keeps for the new drawing.
         s.then([] {
             ASSERT_EQ(number_of_objects, first_object_slot + 200);
             units_defs.increment = 0;
         });
         s.menu(kMyFileMenu, "new ");
         draw_line(s, 5.25, 9.5);
         undo(s);
         s.then([] {
             ASSERT_EQ(number_of_objects, first_object_slot);
             EXPECT_EQ(didsomething, 0) << "the earlier drawing's records count as changed";
         });
     },
     false},
};

enum class End { quit, new_drawing, close, signal, kill };
void PrintTo(End e, std::ostream* os) {
    const char* names[] = {"quit", "new", "close", "signal", "kill"};
    *os << names[static_cast<int>(e)];
}

class TheDrawingOnScreen : public testing::TestWithParam<std::tuple<Row, End>> {};

}  // namespace

TEST_P(TheDrawingOnScreen, IsWhatIsAskedAboutAndKept) {
    const auto& [row, end] = GetParam();
    const std::filesystem::path plan = row.untitled ? test::scratch_dir() / "Empty.drw" : yard();
    answers().reset();
    test::file_dialogs().reset();
    Session s;
    // The line tool's own settings, taken as the drawing's: clicks land on
    // their own pixels.
    s.then([] {
        objopts->dblclick_mode = 1;
        units_defs.increment = 0;
        drawing_unchanged();
    });
    row.steps(s);
    static std::vector<Placed> seen;
    static std::string saved;
    s.then([&plan] {
        seen = on_screen();
        saved = bytes_of(plan);
    });
    const bool asks = row.asks;
    switch (end) {
    case End::quit:
        if (asks) s.then([] { answers().expect("Save the changes", yes); });
        break;
    case End::new_drawing:
    case End::close:
        if (asks) s.then([] { answers().expect("Save the changes", no); });
        s.menu(kMyFileMenu, end == End::close ? "clos" : "new ");
        s.then([] { EXPECT_EQ(didsomething, 0); });
        break;
    case End::signal: s.then([] { std::raise(SIGTERM); }).ends(); break;
    case End::kill: s.then([] { plat::exit_process(9); }).ends(); break;
    }
    EXPECT_EQ(s.run(row.untitled ? std::vector<std::string>{} : std::vector<std::string>{plan.string()}),
              end == End::kill ? 9 : 0);
    if (end == End::kill) {
        release_data_folder();
        if (asks) answers().expect("Recovered Yard");
        Session again;
        again.then([] {});
        EXPECT_EQ(again.run(), 0);
    }
    EXPECT_TRUE(answers().done()) << "a question or a word never came";
    const auto copies = recovery_copies();
    const bool kept = asks && (end == End::signal || end == End::kill);
    ASSERT_EQ(copies.size(), kept ? 1u : 0u);
    if (kept) {
        EXPECT_EQ(in_file(copies[0]), seen);
    }
    if (asks && end == End::quit) {
        EXPECT_EQ(in_file(plan), seen);
    } else {
        EXPECT_EQ(bytes_of(plan), saved) << "the file changed";
    }
    if (!asks) {
        EXPECT_TRUE(answers().shown().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Program, TheDrawingOnScreen,
                         testing::Combine(testing::ValuesIn(rows),
                                          testing::Values(End::quit, End::new_drawing, End::close, End::signal,
                                                          End::kill)));

namespace {

// What happens before the kill, after the 200-line drawing was opened.
struct Before {
    const char* what;
    Steps steps;
    // The larger drawing ends with placed symbols.
    bool symbols = false;
};
void PrintTo(const Before& b, std::ostream* os) { *os << b.what; }

const Before befores[] = {
    {"New, a line", [](Session& s) {
         s.menu(kMyFileMenu, "new ");
         draw_line(s, 5.25, 9.5);
     }},
    {"Open of a 3-line drawing, a line", [](Session& s) {
         const std::filesystem::path other = yard("Kerb.drw");
         s.then([other] { test::file_dialogs().expect_open(other); });
         s.menu(kMyFileMenu, "open");
         draw_line(s, 5.25, 9.5);
     }},
    {"Close then New, a line", [](Session& s) {
         s.menu(kMyFileMenu, "clos");
         s.menu(kMyFileMenu, "new ");
         draw_line(s, 5.25, 9.5);
     }},
    {"New, two lines, Undo of the second", [](Session& s) {
         s.menu(kMyFileMenu, "new ");
         draw_line(s, 5.25, 9.5);
         draw_line(s, 2.5, 14.75);
         undo(s);
     }},
    {"with placed symbols: New, a line", [](Session& s) {
         s.menu(kMyFileMenu, "new ");
         draw_line(s, 5.25, 9.5);
     },
     true},
    {"with placed symbols: Open of a 3-line drawing, a line", [](Session& s) {
         const std::filesystem::path other = yard("Kerb.drw");
         s.then([other] { test::file_dialogs().expect_open(other); });
         s.menu(kMyFileMenu, "open");
         draw_line(s, 5.25, 9.5);
     },
     true},
};

// 200 slanted lines, the last ten of them placed symbols of two lines.
std::filesystem::path quarry(bool symbols) {
    if (!symbols) return yard("Quarry.drw", 200);
    const std::filesystem::path plan = test::scratch_dir() / "Quarry.drw";
    test::DrawingFile f;
    f.default_settings(3);
    for (int i = 0; i < 190; ++i) f.objects.push_back(test::line_record(4.25 + 0.125 * i, 3.5, 2.75, 1.125));
    for (int i = 0; i < 10; ++i) f.objects.push_back(test::symbol_ref(0, 6.5 + i, 13.25, 1.5, 0.75));
    const int ctrl = f.add_symbol("LIB", 4, {test::line_record(0.25, 0.5, 1.75, 0.625), test::line_record(0, 0, 0.5, 1.125)}, 3);
    for (std::size_t i = 190; i < f.objects.size(); ++i) set_rec_i16(f.objects[i], sym::ctrl, static_cast<std::int16_t>(ctrl));
    f.write(plan);
    return plan;
}

class AfterAKill : public testing::TestWithParam<Before> {};

// The objects on screen when the last script was killed.
std::vector<Placed> g_seen;

// Ends the script of `s` by a kill, the objects on screen kept first, and
// runs it on `plan`; then the next start, whose alert names a copy holding
// `said`. The recovery copies.
std::vector<std::filesystem::path> killed_then_started(Session& s, const std::filesystem::path& plan,
                                                       const char* said) {
    s.then([] { g_seen = on_screen(); });
    s.then([] { plat::exit_process(9); }).ends();
    EXPECT_EQ(s.run({plan.string()}), 9);
    release_data_folder();
    answers().expect(said);
    Session again;
    again.then([] {});
    EXPECT_EQ(again.run(), 0);
    EXPECT_TRUE(answers().done());
    return recovery_copies();
}

}  // namespace

// A run ended by a kill after a larger drawing was shown: the next start's
// copy holds exactly the objects on screen, none of the larger drawing's.
TEST_P(AfterAKill, TheCopyHoldsOnlyTheDrawingOnScreen) {
    const Before& b = GetParam();
    const std::filesystem::path big = quarry(b.symbols);
    answers().reset();
    test::file_dialogs().reset();
    Session s;
    b.steps(s);
    const auto copies = killed_then_started(s, big, "Recovered");
    for (const std::string& said : answers().shown()) EXPECT_EQ(said.find("symbol"), std::string::npos) << said;
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(in_file(copies[0]), g_seen);
}

INSTANTIATE_TEST_SUITE_P(Program, AfterAKill, testing::ValuesIn(befores));

namespace {

// How the 300-line drawing comes to be opened: at the start, or by the
// steps, whose last chooses File > Open. One an older version wrote is
// converted on the way, and changed from then on.
enum class StartWith { stones, old_stones, nothing, yard };
struct Opening {
    const char* what;
    StartWith start;
    Steps steps;
};
void PrintTo(const Opening& o, std::ostream* os) { *os << o.what; }

enum class AtTheWaits { looked_at, killed };
void PrintTo(AtTheWaits a, std::ostream* os) { *os << (a == AtTheWaits::killed ? "killed" : "looked at"); }

// 300 slanted lines, in a file of this version or of an older one.
std::filesystem::path stones(bool old = false) {
    const std::filesystem::path plan = test::scratch_dir() / "Stones.drw";
    test::DrawingFile f;
    if (old) f.version = 54;
    f.default_settings(3);
    for (int i = 0; i < 300; ++i)
        f.objects.push_back(test::line_record(2.75 + 0.0625 * i, 1.5 + 0.03125 * i, 3.25, 0.875));
    f.write(plan);
    return plan;
}

// The first line of the session's mark.
std::string mark_word() {
    std::ifstream in(plat::user_data_dir() / ".running");
    std::string word;
    std::getline(in, word);
    return word;
}

void open_stones(Session& s) {
    s.then([] { test::file_dialogs().expect_open(stones()); });
    s.menu(kMyFileMenu, "open");
}

const Opening openings[] = {
    {"a start with it", StartWith::stones, [](Session&) {}},
    {"a start with it as an older version wrote it", StartWith::old_stones, [](Session&) {}},
    {"File > Open of it from an untitled drawing", StartWith::nothing, open_stones},
    {"a titled drawing changed, then File > Open of it answered No", StartWith::yard, [](Session& s) {
         draw_line(s, 5.25, 9.5);
         s.then([] {
             EXPECT_EQ(mark_word(), "unsaved");
             answers().expect("Save the changes", no);
         });
         open_stones(s);
     }},
};

// Between an opening's word to the modules that it reads a drawing in and
// its word that the drawing is read.
bool g_opening = false;
void watching_opens(CustomEventRec* e) {
    if (e->code == 9 && e->b == 0) g_opening = true;
    if (e->code == 10) g_opening = false;
    ArchMain(e);
}

class OpeningADrawing : public testing::TestWithParam<std::tuple<Opening, AtTheWaits>> {};

}  // namespace

// The records an opening has read by a wait inside it are no unsaved work:
// at every such wait the mark says running, and a kill there leaves
// nothing to recover. A converted drawing is unsaved work once opened.
TEST_P(OpeningADrawing, NeverLooksLikeUnsavedWork) {
    const auto& [opening, at] = GetParam();
    answers().reset();
    test::file_dialogs().reset();
    const bool converted = opening.start == StartWith::old_stones;
    std::vector<std::string> args;
    if (opening.start == StartWith::yard) args.push_back(yard().string());
    if (opening.start == StartWith::stones || converted) args.push_back(stones(converted).string());
    module_table[0] = watching_opens;
    g_opening = false;
    Session s;
    opening.steps(s);
    if (at == AtTheWaits::killed) {
        s.then([] {
            EXPECT_TRUE(g_opening) << "the wait is not inside the open";
            plat::exit_process(9);
        });
        s.ends();
    } else {
        // Every wait from the first inside the open until it ends, and a few after it.
        for (int n = 0; n < 12; ++n)
            s.then([n, converted] {
                if (n == 0) {
                    EXPECT_TRUE(g_opening) << "the wait is not inside the open";
                }
                EXPECT_EQ(mark_word(), converted && !g_opening ? "unsaved" : "running")
                    << "wait " << n << (g_opening ? ", inside the open" : "");
            });
        s.then([converted] {
            EXPECT_FALSE(g_opening) << "the open had not ended";
            ASSERT_EQ(number_of_objects, first_object_slot + 300);
            if (converted) answers().expect("Save the changes", no);
        });
    }
    const int status = s.run(args);
    EXPECT_TRUE(answers().done());
    if (at == AtTheWaits::killed) {
        EXPECT_EQ(status, 9);
        release_data_folder();
        answers().reset();
        Session again;
        again.then([] {});
        EXPECT_EQ(again.run(), 0);
        EXPECT_TRUE(answers().shown().empty()) << answers().shown()[0];
        EXPECT_TRUE(recovery_copies().empty());
    } else {
        EXPECT_EQ(status, 0);
    }
    module_table[0] = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Program, OpeningADrawing,
                         testing::Combine(testing::ValuesIn(openings),
                                          testing::Values(AtTheWaits::looked_at, AtTheWaits::killed)));

// An opening that begins turns an unsaved mark running at once, before the
// first wait inside it: a kill there leaves nothing to recover.
TEST(Program, AnOpeningThatBeginsMarksTheSessionRunningAtOnce) {
    answers().reset();
    Session s;
    draw_line(s, 5.25, 9.5);
    s.then([] {
        ASSERT_EQ(mark_word(), "unsaved");
        note_opening(true);
        EXPECT_EQ(mark_word(), "running");
        note_opening(false);
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run({yard().string()}), 0);
    EXPECT_TRUE(answers().done());
}

namespace {

constexpr double pt = 1.0 / 72;
constexpr int picture_lines = 40;

// A picture file of 40 lines, each 120 points right and 40 up from (20 + 3 i, 100 + i)
// points, the picture's top-left corner the origin.
std::filesystem::path gravel() {
    plat::Picture p;
    p.frame = {0, 0, 300, 400};
    for (int i = 0; i < picture_lines; ++i) {
        std::vector<std::uint8_t> d;
        for (int w : {100 + i, 20 + 3 * i, 60 + i, 140 + 3 * i}) {
            d.push_back(static_cast<std::uint8_t>(w >> 8));
            d.push_back(static_cast<std::uint8_t>(w & 0xFF));
        }
        p.ops.push_back({plat::pict::op_line, d});
    }
    std::vector<std::uint8_t> bytes(plat::pict_file_header_bytes, 0);
    const std::vector<std::uint8_t> pict = plat::picture_bytes(p);
    bytes.insert(bytes.end(), pict.begin(), pict.end());
    const std::filesystem::path file = test::scratch_dir() / "Gravel.pict";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
}

// The objects a copy of the merge holds: Yard's three lines, then Stones' 300.
std::vector<Placed> yard_and_stones() {
    std::vector<Placed> v;
    for (int i = 0; i < 3; ++i) v.push_back({ok_line, 4.25 + 3 * i, 3.5 + i, 2.75, 1.125 + i});
    for (int i = 0; i < 300; ++i) v.push_back({ok_line, 2.75 + 0.0625 * i, 1.5 + 0.03125 * i, 3.25, 0.875});
    return v;
}

// The picture's lines as the drawing holds them, in inches: their y counts
// up from the bottom of the window, which the check takes from `seen`.
void expect_gravel(const std::vector<Placed>& seen) {
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(picture_lines));
    for (int i = 0; i < picture_lines; ++i) {
        SCOPED_TRACE(i);
        const Placed& p = seen[static_cast<std::size_t>(i)];
        EXPECT_EQ(p.kind, ok_line);
        EXPECT_NEAR(p.x, (20 + 3 * i) * pt, 1e-9);
        EXPECT_NEAR(p.a, 120 * pt, 1e-9);
        EXPECT_NEAR(p.b, 40 * pt, 1e-9);
        EXPECT_NEAR(p.y - seen[0].y, -i * pt, 1e-9);
    }
}

// How a run that merges or opens a picture is killed, and what the next
// start keeps of it.
struct Arrival {
    const char* what;
    Steps steps;
    // The start of the copy's name, or none kept.
    const char* copy;
    // The objects the copy holds; without it, those on screen at the kill.
    std::vector<Placed> (*holds)() = nullptr;
    bool picture = false;
    // The first line of the mark at the kill.
    const char* mark = "unsaved";
};
void PrintTo(const Arrival& a, std::ostream* os) { *os << a.what; }

// Whether a merge's word that its drawing is read ends the run.
bool g_kill_at_merge_read = false;
// Whether the next emptying of the workfile ends the run, once it is emptied.
bool g_kill_at_emptied = false;
// The first line of the mark when the run was killed.
std::string g_mark_at_kill;

// The objects on screen and the mark kept, and the run killed.
[[noreturn]] void kill_here() {
    g_seen = on_screen();
    g_mark_at_kill = mark_word();
    plat::exit_process(9);
}

void killing_at_arrivals(CustomEventRec* e) {
    if (e->code == 10 && e->b != 0 && g_kill_at_merge_read) kill_here();
    if (e->code == 17 && g_kill_at_emptied) kill_here();
    ArchMain(e);
}

void merge_stones(Session& s) {
    s.then([] {
        EXPECT_EQ(mark_word(), "running");
        test::file_dialogs().expect_open(stones());
    });
    s.menu(kMyFileMenu, "FMrg");
}

void kill_now(Session& s) {
    s.then([] { kill_here(); });
}

// A line drawn on Yard, then File > Open of the picture; the save question
// answered No after `at_question` ran.
void gravel_over_a_change(Session& s, std::function<void()> at_question) {
    draw_line(s, 5.25, 9.5);
    s.then([at_question] {
        EXPECT_EQ(mark_word(), "unsaved");
        answers().expect("Save the changes", no, [at_question](const plat::AlertRequest&) { at_question(); });
        test::file_dialogs().expect_open(gravel());
    });
    s.menu(kMyFileMenu, "open");
}

const Arrival arrivals[] = {
    {"a merge of 300 lines into a saved drawing, killed at its word that the drawing is read",
     [](Session& s) {
         s.then([] { g_kill_at_merge_read = true; });
         merge_stones(s);
     },
     "Recovered Yard", yard_and_stones},
    {"a merge of 300 lines into a saved drawing, killed at the first wait after it",
     [](Session& s) {
         merge_stones(s);
         kill_now(s);
     },
     "Recovered Yard", yard_and_stones},
    {"a picture opened over a changed drawing answered No, killed at the first wait after it is read",
     [](Session& s) {
         gravel_over_a_change(s, [] {});
         kill_now(s);
     },
     "Recovered Untitled", nullptr, true},
    {"a picture opened over a changed drawing, killed at the question answered No",
     [](Session& s) { gravel_over_a_change(s, [] { kill_here(); }); }, "Recovered Yard"},
    {"a picture opened over a changed drawing answered No, killed once the workfile is emptied for it",
     [](Session& s) { gravel_over_a_change(s, [] { g_kill_at_emptied = true; }); }, nullptr, nullptr, false, "running"},
};

class KilledWhileADrawingComesIn : public testing::TestWithParam<Arrival> {};

// The next start after a kill: it names the one recovery copy whose name
// begins with `copy`, or, without `copy`, says nothing and keeps none. The
// copy's path; empty when none is kept.
std::filesystem::path copy_the_next_start_names(const char* copy) {
    answers().reset();
    if (copy) answers().expect(copy);
    Session again;
    again.then([] {});
    EXPECT_EQ(again.run(), 0);
    EXPECT_TRUE(answers().done()) << "no copy was named";
    const auto copies = recovery_copies();
    if (!copy) {
        EXPECT_TRUE(copies.empty()) << copies[0];
        EXPECT_TRUE(answers().shown().empty()) << answers().shown()[0];
        return {};
    }
    if (copies.size() != 1u) {
        ADD_FAILURE() << copies.size() << " copies kept";
        return {};
    }
    EXPECT_EQ(copies[0].filename().string().rfind(copy, 0), 0u) << copies[0];
    return copies[0];
}

}  // namespace

// A merge writes its records into the workfile without a wait between:
// a kill from its first record on keeps the drawing before it or the whole
// merge. A picture opened over a drawing the person dropped is held as an
// opening is, then kept as the untitled drawing it is.
TEST_P(KilledWhileADrawingComesIn, KeepsWhatIsOnScreenUnderItsOwnName) {
    const Arrival& a = GetParam();
    answers().reset();
    test::file_dialogs().reset();
    module_table[0] = killing_at_arrivals;
    g_kill_at_merge_read = g_kill_at_emptied = false;
    g_seen.clear();
    g_mark_at_kill.clear();
    Session s;
    a.steps(s);
    s.ends();
    EXPECT_EQ(s.run({yard().string()}), 9);
    module_table[0] = nullptr;
    EXPECT_TRUE(answers().done());
    EXPECT_TRUE(test::file_dialogs().done());
    EXPECT_EQ(g_mark_at_kill, a.mark);
    release_data_folder();
    const std::filesystem::path copy = copy_the_next_start_names(a.copy);
    if (copy.empty()) return;
    const std::vector<Placed> kept = in_file(copy);
    if (a.holds) {
        EXPECT_EQ(kept, a.holds());
        EXPECT_EQ(g_seen, a.holds()) << "the kill came before the merge was on screen";
    } else {
        EXPECT_EQ(kept, g_seen);
    }
    if (a.picture) {
        expect_gravel(kept);
    } else if (!a.holds) {
        // Yard's three lines and the line drawn on it.
        EXPECT_EQ(kept.size(), 4u);
    }
}

INSTANTIATE_TEST_SUITE_P(Program, KilledWhileADrawingComesIn, testing::ValuesIn(arrivals));

namespace {

// A killed run's work file (and mark) as the next start finds it.
using Damage = std::function<void(const std::filesystem::path& work, const std::filesystem::path& mark)>;

ObjectRec record_at(const std::filesystem::path& work, long slot) {
    std::ifstream in(work, std::ios::binary);
    ObjectRec r{};
    in.seekg(slot * 128);
    in.read(reinterpret_cast<char*>(r.b), 128);
    return r;
}

void write_record(const std::filesystem::path& work, long slot, const ObjectRec& r) {
    std::fstream out(work, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(slot * 128);
    ASSERT_TRUE(out.write(reinterpret_cast<const char*>(r.b), 128));
}

// The header's object count as two bytes, high byte first.
Damage count_bytes(std::uint8_t high, std::uint8_t low) {
    return [high, low](const std::filesystem::path& work, const std::filesystem::path&) {
        ObjectRec head = record_at(work, 0);
        head.b[hdr::object_count] = high;
        head.b[hdr::object_count + 1] = low;
        write_record(work, 0, head);
    };
}

void zero_records(const std::filesystem::path& work, long from, long to) {
    for (long n = from; n <= to; ++n) write_record(work, n, ObjectRec{});
}

// The mark rewritten: its lines ended by CR LF, or a line added.
void rewrite_mark(const std::filesystem::path& mark, bool crlf, const char* added) {
    std::string text = bytes_of(mark), out;
    ASSERT_EQ(text, "unsaved\nYard\ncount kept\n");
    for (const char c : text) out += crlf && c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::ofstream(mark, std::ios::binary | std::ios::trunc) << out << added;
}

// A slanted line planted in the work file past what the killed run drew.
const ObjectRec planted = test::line_record(-7.25, 11.5, 3.125, -1.75);

// The largest drawing a start can open: 32,004 work records at the largest
// Object size, five of them kept free above the count.
constexpr long copy_slots = 31998;

// How the start after the damage goes.
enum class Retried {
    // The start writes the copy.
    no,
    // A start whose copy cannot take its name, then the next.
    after_a_failed_copy,
    // A start killed from the answer to the alert that names the copy, then the next.
    after_a_kill_at_the_alert,
    // A start killed from the answer to the word before that alert, then the next.
    after_a_kill_at_the_word,
    // As after_a_kill_at_the_word, the copy then deleted: the next start says nothing of it.
    after_a_kill_at_the_word_the_copy_gone,
    // A start killed at the alert naming the copy, its notice then left as
    // an earlier version writes one (plain names, CR LF): the next start
    // names the copy without a word.
    after_an_earlier_versions_notice,
    // As after_an_earlier_versions_notice, with word lines no run writes.
    after_a_notice_of_foreign_words,
};

// Yard's three lines, then two placed symbols of one definition of two
// pieces, turned and scaled: the last objects of the drawing; `undefined`:
// two more after them, of a definition the file does not hold (control
// record 5 is a settings record).
std::filesystem::path yard_placing(bool undefined) {
    const std::filesystem::path plan = test::scratch_dir() / "Yard.drw";
    test::DrawingFile f;
    f.default_settings(3);
    for (int i = 0; i < 3; ++i) f.objects.push_back(test::line_record(4.25 + 3 * i, 3.5 + i, 2.75, 1.125 + i));
    f.objects.push_back(test::symbol_ref(0, 17.5, 6.25, 1.5, 0.75));
    f.objects.push_back(test::symbol_ref(0, 21.125, 9.75, -1, 1));
    set_rec_f64(f.objects.back(), obj::rotation, 0.5);
    if (undefined) {
        f.objects.push_back(test::symbol_ref(5, 8.5, -3.75));
        f.objects.push_back(test::symbol_ref(5, 12.25, -1.5, 2, 2));
    }
    const int ctrl = f.add_symbol(
        "LIB", 6, {test::line_record(0.25, 0.5, 1.75, 0.625), test::line_record(-0.5, 0.125, 0.5, 1.125)}, 3);
    for (std::size_t i = 3; i < 5; ++i) set_rec_i16(f.objects[i], sym::ctrl, static_cast<std::int16_t>(ctrl));
    f.write(plan);
    return plan;
}
std::filesystem::path yard_with_symbols() { return yard_placing(false); }
std::filesystem::path yard_with_undefined_symbols() { return yard_placing(true); }

// Yard's three lines, then a slanted text of 40 characters, whole in its
// continuation record.
std::filesystem::path yard_with_a_long_text() {
    const std::filesystem::path plan = test::scratch_dir() / "Yard.drw";
    test::DrawingFile f;
    f.default_settings(3);
    for (int i = 0; i < 3; ++i) f.objects.push_back(test::line_record(4.25 + 3 * i, 3.5 + i, 2.75, 1.125 + i));
    ObjectRec text = test::object_record(ok_text, 13.75, 2.125), tail{};
    set_rec_f32(text, text::char_width, 0.375f);
    set_rec_f32(text, text::char_height, 0.625f);
    set_rec_f64(text, obj::rotation, 0.3);
    EXPECT_EQ(set_text_chars(text, tail, "Granite setts along the kerb, 40 mm gaps"), 1);
    f.objects.push_back(text);
    f.objects.push_back(tail);
    f.write(plan);
    return plan;
}

// The texts a drawing file holds, in order, each read from its continuation
// where it says it continues.
std::vector<std::string> texts_in(const std::filesystem::path& file) {
    const std::vector<ObjectRec> recs = records_in(file);
    const auto chars = [](const ObjectRec& r, int at, int size) {
        return std::string(rec_str(r, at), strnlen(rec_str(r, at), static_cast<std::size_t>(size)));
    };
    std::vector<std::string> v;
    if (recs.empty()) return v;
    const long first = rec_i16(recs[0], hdr::first_slot), count = rec_i16(recs[0], hdr::object_count);
    const long held = static_cast<long>(recs.size());
    for (long n = std::max(first, 0L); n < first + count && n < held; ++n) {
        const ObjectRec& r = recs[static_cast<std::size_t>(n)];
        if (rec_kind(r) != rk_object || obj_kind(r) != ok_text) continue;
        const ObjectRec* next = n + 1 < held ? &recs[static_cast<std::size_t>(n + 1)] : nullptr;
        if (text_continued(r) && next && rec_kind(*next) == rk_text_tail)
            v.push_back(chars(*next, tail::text, tail::text_size));
        else
            v.push_back(chars(r, text::chars, text::chars_size));
    }
    return v;
}

// The killed run's work library, beside its work file.
std::filesystem::path library_of(const std::filesystem::path& work) { return work.parent_path() / "worklibrary"; }

struct DamagedRun {
    const char* what;
    Damage damage;
    bool copied;
    // The alert before the copy's, which says what was wrong; none when nothing was.
    const char* word = nullptr;
    // The killed run's objects the copy holds (-1: all of them), and after them the planted line.
    int kept = -1;
    bool with_planted = false;
    // What the alert that names the copy says of it.
    const char* named = "Recovered Yard";
    // The copy keeps the level name the killed run typed.
    bool names_kept = true;
    Retried retried = Retried::no;
    // The drawing the killed run opens (Yard when none), and what opening the copy says.
    std::filesystem::path (*drawing)() = nullptr;
    const char* opened_word = nullptr;
    // What opening the drawing says.
    const char* drawing_word = nullptr;
};

// The mark's bytes replaced.
Damage mark_of(std::string bytes) {
    return [bytes](const std::filesystem::path&, const std::filesystem::path& mark) {
        std::ofstream(mark, std::ios::binary | std::ios::trunc) << bytes;
    };
}

// The mark emptied, as a power cut leaves one written just before it, over
// the work file as `work` leaves it.
Damage mark_emptied_over(Damage work) {
    return [work](const std::filesystem::path& file, const std::filesystem::path& mark) {
        mark_of("")(file, mark);
        work(file, mark);
    };
}

// The work file sized to `slots` records, with the planted line at `at` and its header zeroed.
Damage planted_past_a_zeroed_header(long slots, long at) {
    return [slots, at](const std::filesystem::path& work, const std::filesystem::path&) {
        zero_records(work, 0, 0);
        std::filesystem::resize_file(work, slots * 128);
        write_record(work, at, planted);
    };
}

const DamagedRun damaged_runs[] = {
    {"header zeroed", [](const auto& work, const auto&) { zero_records(work, 0, 0); }, true, "was damaged"},
    {"header's kind changed",
     [](const auto& work, const auto&) {
         ObjectRec head = record_at(work, 0);
         set_rec_kind(head, rk_empty);
         write_record(work, 0, head);
     },
     true, "was damaged"},
    {"count 0", count_bytes(0, 0), true, "was damaged"},
    {"count 35", count_bytes(0, 35), true, "was damaged"},
    {"count -1", count_bytes(0xFF, 0xFF), true, "was damaged"},
    {"count -32768", count_bytes(0x80, 0), true, "was damaged"},
    // Slots 36 and 37 whole, slot 38 half.
    {"cut half-way through the third object",
     [](const auto& work, const auto&) { std::filesystem::resize_file(work, (first_object_slot + 2) * 128 + 64); },
     true, "was damaged", 2},
    {"header and settings zeroed", [](const auto& work, const auto&) { zero_records(work, 0, 6); }, true,
     "was damaged"},
    {"count 0, the mark's lines ended by CR LF",
     [](const auto& work, const auto& mark) {
         count_bytes(0, 0)(work, mark);
         rewrite_mark(mark, true, "");
     },
     true, "was damaged"},
    {"count 0, the mark with a fourth line",
     [](const auto& work, const auto& mark) {
         count_bytes(0, 0)(work, mark);
         rewrite_mark(mark, false, "later\n");
     },
     true, "was damaged"},
    // The empty drawing.
    {"count 36", count_bytes(0, 36), false},
    // A count a run with a larger Object size kept: slot `held` + 5 is past this start's.
    {"count past this start's Object size",
     [](const auto& work, const auto&) {
         const long held = static_cast<long>(std::filesystem::file_size(work) / 128);
         std::filesystem::resize_file(work, (held + 12) * 128);
         write_record(work, held + 5, planted);
         ObjectRec head = record_at(work, 0);
         set_rec_i16(head, hdr::object_count, static_cast<std::int16_t>(held + 6));
         write_record(work, 0, head);
     },
     true, nullptr, -1, true},
    // Scanned for its objects, it holds one past the slots a drawing has.
    {"header zeroed, an object past what one drawing can hold",
     [](const auto& work, const auto&) {
         zero_records(work, 0, 0);
         std::filesystem::resize_file(work, (copy_slots + 12) * 128);
         write_record(work, copy_slots + 3, planted);
     },
     true, "more than one drawing can hold"},
    {"sound", [](const auto&, const auto&) {}, true},
    // A text and its continuation are no foreign records.
    {"sound, a text longer than one record", [](const auto&, const auto&) {}, true, nullptr, -1, false,
     "Recovered Yard", true, Retried::no, yard_with_a_long_text},
    // A clean end removes the mark: one that says neither word is a run that did not end.
    {"the mark empty", mark_of(""), true, "was damaged", -1, false, "Recovered Untitled"},
    {"the mark of NUL bytes", mark_of(std::string(24, '\0')), true, "was damaged", -1, false, "Recovered Untitled"},
    // Header and settings are slots 0-6: a power cut soon after a start
    // leaves no work past them, and nothing was lost.
    {"the mark empty over a zeroed header and nothing past the settings",
     mark_emptied_over([](const auto& work, const auto&) {
         zero_records(work, 0, 0);
         std::filesystem::resize_file(work, 7 * 128);
     }),
     false},
    // The four objects in slots 36-39 emptied as a delete leaves them: their bytes but the kind.
    {"the mark empty over a zeroed header and every record past the settings emptied",
     mark_emptied_over([](const auto& work, const auto&) {
         zero_records(work, 0, 0);
         for (long n = 36; n <= 39; ++n) {
             ObjectRec r = record_at(work, n);
             set_rec_kind(r, rk_empty);
             write_record(work, n, r);
         }
     }),
     false},
    {"the mark empty over a zeroed header with objects after it",
     mark_emptied_over([](const auto& work, const auto&) { zero_records(work, 0, 0); }), true, "was damaged", -1, false,
     "Recovered Untitled"},
    {"the mark empty over an empty work file",
     mark_emptied_over([](const auto& work, const auto&) { std::filesystem::resize_file(work, 0); }), false},
    {"an empty work file", [](const auto& work, const auto&) { std::filesystem::resize_file(work, 0); }, false,
     "nothing of the drawing could be read"},
    {"a work file of 100 bytes", [](const auto& work, const auto&) { std::filesystem::resize_file(work, 100); }, false,
     "nothing of the drawing could be read"},
    {"the mark's first line damaged", mark_of("unsave\nYard\ncount kept\n"), true, "was damaged", -1, false,
     "Recovered Untitled"},
    {"the mark's first line capitalised", mark_of("Unsaved\nYard\ncount kept\n"), true, "was damaged", -1, false,
     "Recovered Untitled"},
    {"the mark saying running", mark_of("running\n"), false},
    {"the mark without its title line", mark_of("unsaved\ncount kept\n"), true, "was damaged", -1, false,
     "Recovered Untitled"},
    // The drawn line, the last of the four objects, made a record no run writes.
    {"a record's kind byte 0x42 inside the count",
     [](const auto& work, const auto&) {
         ObjectRec r = record_at(work, first_object_slot + 3);
         r.b[1] = 0x42;
         write_record(work, first_object_slot + 3, r);
     },
     true, "was damaged", 3},
    {"readable only to slot 36",
     [](const auto& work, const auto&) { std::filesystem::resize_file(work, first_object_slot * 128); }, false,
     "nothing of the drawing could be read"},
    {"the level names beside it cut half-way",
     [](const auto& work, const auto&) {
         const std::filesystem::path names = plat::companion_ref(plat::FileRef{work}).path;
         std::filesystem::resize_file(names, std::filesystem::file_size(names) / 2);
     },
     true, "was damaged", -1, false, "Recovered Yard", false},
    // The last slot a copy keeps, and the first past them.
    {"header zeroed, an object at the last slot a drawing can hold",
     planted_past_a_zeroed_header(copy_slots + 12, copy_slots - 1), true, "was damaged. What could be read", -1, true},
    {"header zeroed, an object at the first slot past them", planted_past_a_zeroed_header(copy_slots + 12, copy_slots),
     true, "more than one drawing can hold"},
    {"header zeroed, the first copy failed", [](const auto& work, const auto&) { zero_records(work, 0, 0); }, true,
     "was damaged", -1, false, "Recovered Yard", true, Retried::after_a_failed_copy},
    {"sound, a start killed at the alert naming the copy", [](const auto&, const auto&) {}, true, nullptr, -1, false,
     "Recovered Yard", true, Retried::after_a_kill_at_the_alert},
    {"header zeroed, a start killed at the word", [](const auto& work, const auto&) { zero_records(work, 0, 0); }, true,
     "was damaged", -1, false, "Recovered Yard", true, Retried::after_a_kill_at_the_word},
    {"header zeroed, a start killed at the alert naming the copy",
     [](const auto& work, const auto&) { zero_records(work, 0, 0); }, true, "was damaged", -1, false, "Recovered Yard",
     true, Retried::after_a_kill_at_the_alert},
    {"an object past what one drawing can hold, a start killed at the word",
     planted_past_a_zeroed_header(copy_slots + 12, copy_slots), true, "more than one drawing can hold", -1, false,
     "Recovered Yard", true, Retried::after_a_kill_at_the_word},
    {"header zeroed, a start killed at the word, the copy then deleted",
     [](const auto& work, const auto&) { zero_records(work, 0, 0); }, false, "was damaged", -1, false, "Recovered Yard",
     true, Retried::after_a_kill_at_the_word_the_copy_gone},
    {"header zeroed, an earlier version's notice", [](const auto& work, const auto&) { zero_records(work, 0, 0); },
     true, "was damaged", -1, false, "Recovered Yard", true, Retried::after_an_earlier_versions_notice},
    {"header zeroed, a notice of foreign words", [](const auto& work, const auto&) { zero_records(work, 0, 0); }, true,
     "was damaged", -1, false, "Recovered Yard", true, Retried::after_a_notice_of_foreign_words},
    // Slots 36-38 whole: the placed symbols, whose definition counts two
    // users, are cut off, and the count mended on the way is no word of its own.
    {"cut before its placed symbols",
     [](const auto& work, const auto&) { std::filesystem::resize_file(work, (first_object_slot + 3) * 128); }, true,
     "was damaged", 3, false, "Recovered Yard", true, Retried::no, yard_with_symbols},
    // Its control records (4 on) whole, its pieces gone: the placed symbols
    // stay, without their definition.
    {"work library cut before the pieces",
     [](const auto& work, const auto&) {
         const long pieces_first = 5000 + 4;
         std::filesystem::resize_file(library_of(work), pieces_first * 128);
     },
     true, "was damaged", -1, false, "Recovered Yard", true, Retried::no, yard_with_symbols,
     "no symbol definition in the file: 2"},
    {"work library's header zeroed", [](const auto& work, const auto&) { zero_records(library_of(work), 0, 0); }, true,
     "was damaged", -1, false, "Recovered Yard", true, Retried::no, yard_with_symbols,
     "no symbol definition in the file: 2"},
    {"work library gone", [](const auto& work, const auto&) { std::filesystem::remove(library_of(work)); }, true,
     "was damaged", -1, false, "Recovered Yard", true, Retried::no, yard_with_symbols,
     "no symbol definition in the file: 2"},
    // Two placed symbols had no definition when the drawing was opened, which
    // the open said: the work file lost nothing of them.
    {"opened with two placed symbols without a definition", [](const auto&, const auto&) {}, true, nullptr, -1, false,
     "Recovered Yard", true, Retried::no, yard_with_undefined_symbols, "no symbol definition in the file: 2",
     "no symbol definition in the file: 2"},
    // The other two lost theirs in the work library itself: said.
    {"opened with two placed symbols without a definition, the other's control record zeroed",
     [](const auto& work, const auto&) { zero_records(library_of(work), 4, 4); }, true, "was damaged", -1, false,
     "Recovered Yard", true, Retried::no, yard_with_undefined_symbols, "no symbol definition in the file: 4",
     "no symbol definition in the file: 2"},
};

// The set the start sets aside, out of its way while it starts.
std::vector<std::string> crashed_set() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(plat::user_data_dir()))
        if (e.path().filename().string().find(".crashed") != std::string::npos)
            names.push_back(e.path().filename().string());
    return names;
}

// A start whose copy of the set is written whole but cannot take its name:
// the set is kept for the next start.
void start_whose_copy_fails() {
    set_aside_crashed_session();
    const std::filesystem::path data = plat::user_data_dir(), stash = test::scratch_dir() / "stash";
    static std::vector<std::string> set;
    set = crashed_set();
    ASSERT_EQ(set.size(), 4u);  // the workfile, its level names, the work library, the mark
    std::filesystem::create_directory(stash);
    for (const std::string& name : set) std::filesystem::rename(data / name, stash / name);
    Session s;
    s.then([data, stash] {
        for (const std::string& name : set) std::filesystem::rename(stash / name, data / name);
        answers().expect("could not be copied into a drawing");
        save_before_rename = [] { plat::refuse_changes(plat::user_data_dir()); };
        EXPECT_EQ(recover_crashed_session(), 0);
        save_before_rename = nullptr;
        plat::allow_changes();
        EXPECT_TRUE(answers().done());
    });
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(crashed_set(), set) << "the set was not kept";
}

// A run of Yard and a line, killed, its work file damaged; the next start
// and the copy it leaves opened.
void start_after_damage(const DamagedRun& row) {
    test::start_clean();
    test::clear_scratch_dir();
    const std::filesystem::path plan = row.drawing ? row.drawing() : yard();
    answers().reset();
    if (row.drawing_word) answers().expect(row.drawing_word);
    Session s;
    draw_line(s, 5.25, 9.5);
    static std::vector<Placed> seen;
    s.then([] {
        seen = on_screen();
        char kerb[] = "Kerb";
        set_LevelName(7, kerb);
        ASSERT_EQ(keep_level_names(), 1);
    });
    s.then([] { plat::exit_process(9); }).ends();
    EXPECT_EQ(s.run({plan.string()}), 9);
    release_data_folder();
    ASSERT_EQ(seen.size(), in_file(plan).size() + 1);
    row.damage(plat::user_data_dir() / "workfile", plat::user_data_dir() / ".running");
    if (row.retried == Retried::after_a_failed_copy) start_whose_copy_fails();
    const auto kill = [](const plat::AlertRequest&) { plat::exit_process(9); };
    const bool at_word = row.retried == Retried::after_a_kill_at_the_word ||
                         row.retried == Retried::after_a_kill_at_the_word_the_copy_gone;
    if (at_word) {
        answers().expect(row.word, 1, kill);
    } else if (row.retried == Retried::after_a_kill_at_the_alert ||
               row.retried == Retried::after_an_earlier_versions_notice ||
               row.retried == Retried::after_a_notice_of_foreign_words) {
        if (row.word) answers().expect(row.word);
        answers().expect(row.named, 1, kill);
    }
    if (at_word || row.retried == Retried::after_a_kill_at_the_alert ||
        row.retried == Retried::after_an_earlier_versions_notice ||
        row.retried == Retried::after_a_notice_of_foreign_words) {
        Session killed;
        EXPECT_EQ(killed.run(), 9);
        release_data_folder();
        EXPECT_TRUE(answers().done());
        const auto left = recovery_copies();
        ASSERT_EQ(left.size(), 1u);
        // Its name stands alone on the notice's first line, as the earliest
        // versions read it.
        const std::filesystem::path notice = plat::user_data_dir() / ".recovered";
        const std::string name = left[0].filename().string();
        EXPECT_EQ(bytes_of(notice).substr(0, name.size() + 1), name + "\n");
        if (row.retried == Retried::after_a_kill_at_the_word_the_copy_gone) std::filesystem::remove(left[0]);
        if (row.retried == Retried::after_an_earlier_versions_notice)
            std::ofstream(notice, std::ios::binary | std::ios::trunc) << name << "\r\n";
        // A number no start says, one cut short or long, a name with a
        // folder in it, none or one run on.
        if (row.retried == Retried::after_a_notice_of_foreign_words)
            std::ofstream(notice, std::ios::binary | std::ios::trunc)
                << name << "\n/word 145 " << name << "\n/word 20 " << name << "\n/word 2066 " << name
                << "\n/word 206 ../Dravelin/" << name << "\n/word 206 \n/word 206" << name << "\n/word -06 " << name
                << "\n/Word 206 " << name << "\n";
    }
    const bool word_again = row.retried != Retried::after_a_kill_at_the_word_the_copy_gone &&
                            row.retried != Retried::after_an_earlier_versions_notice &&
                            row.retried != Retried::after_a_notice_of_foreign_words;
    if (row.word && word_again) answers().expect(row.word);
    if (row.copied) answers().expect(row.named);
    Session again;
    again.then([] {});
    EXPECT_EQ(again.run(), 0);
    EXPECT_TRUE(answers().done());
    const auto copies = recovery_copies();
    ASSERT_EQ(copies.size(), row.copied ? 1u : 0u);
    if (!row.copied) return;
    static std::vector<Placed> kept;
    kept.assign(seen.begin(), row.kept < 0 ? seen.end() : seen.begin() + row.kept);
    if (row.with_planted) kept.push_back(placed(planted));
    EXPECT_EQ(in_file(copies[0]), kept);
    EXPECT_EQ(texts_in(copies[0]), texts_in(plan));
    EXPECT_EQ(test::kept_level_name(copies[0], 7) == "Kerb", row.names_kept);
    // The copy opens as any drawing.
    answers().reset();
    if (row.opened_word) answers().expect(row.opened_word);
    Session opened;
    opened.then([] { EXPECT_EQ(on_screen(), kept); });
    EXPECT_EQ(opened.run({copies[0].string()}), 0);
    EXPECT_TRUE(answers().done());
    EXPECT_EQ(answers().shown().size(), row.opened_word ? 1u : 0u);
}

}  // namespace

// A killed run's work file whose header contradicts itself or the file, or
// that holds a record no run writes, or whose level names cannot be read
// whole, or a mark that says neither word: its objects are kept in a copy,
// and the start says the work file was damaged, under a mark whose lines
// end in CR LF or go on past the third too; with nothing readable, the word
// alone. An empty drawing's count leaves nothing to keep; a count past this
// start's Object size keeps the objects up to it. The word outlives a copy
// that failed; the word and the copy's name are said until the alert naming
// the copy was answered, the word only while the copy is there. A notice of
// plain names, as an earlier version leaves it, names its copy without a word.
TEST(Program, AKilledRunsDamagedWorkFileIsKeptWithAWord) {
    for (const DamagedRun& row : damaged_runs) {
        SCOPED_TRACE(row.what);
        start_after_damage(row);
        answers().reset();
    }
}

namespace {

// The preferences file the next start reads, its general lines these.
void preferences_saying(const std::string& general) {
    plat::close_prefs();
    std::filesystem::create_directories(plat::preferences_file().parent_path());
    std::ofstream(plat::preferences_file()) << "[General]\n" << general;
}

// The work library's sizes in the preferences file the next start reads.
void work_sizes(int symbols, int ctrls) {
    preferences_saying("SymbolSize=" + std::to_string(symbols) + "\nCtrlSize=" + std::to_string(ctrls) + "\n");
}

// A symbol definition as a drawing file holds it: its library and number,
// the objects placing it and its pieces in order.
struct Definition {
    std::string library;
    int number, users;
    std::vector<Placed> pieces;
    bool operator==(const Definition&) const = default;
};
void PrintTo(const Definition& d, std::ostream* os) {
    *os << "{" << d.library << " " << d.number << ", " << d.users << " users, " << d.pieces.size() << " pieces";
    if (!d.pieces.empty()) *os << ", last ";
    if (!d.pieces.empty()) PrintTo(d.pieces.back(), os);
    *os << "}";
}

std::vector<Definition> definitions_in(const std::filesystem::path& file) {
    const std::vector<ObjectRec> recs = records_in(file);
    std::vector<Definition> v;
    if (recs.empty()) return v;
    const long held = static_cast<long>(recs.size());
    const long ctrls = long{rec_i16(recs[0], hdr::first_slot)} + rec_i16(recs[0], hdr::object_count);
    for (long k = ctrls; k < ctrls + rec_i16(recs[0], hdr::ctrl_count) && k < held; ++k) {
        const ObjectRec& c = recs[static_cast<std::size_t>(k)];
        Definition d{rec_str(c, sctl::library), rec_i16(c, sctl::number), rec_i16(c, sctl::users), {}};
        const long first = rec_i16(c, sctl::first_piece);
        for (long n = first; n >= 0 && n < first + rec_i16(c, sctl::piece_count) && n < held; ++n)
            d.pieces.push_back(placed(recs[static_cast<std::size_t>(n)]));
        v.push_back(d);
    }
    return v;
}

// The sizes of the killed run: control records 4-253, pieces from 254 on.
constexpr int crashed_symbols = 600, crashed_ctrls = 250;

// A long definition (230 pieces, more than the least Symbols a start takes)
// placed twice and a short one placed once, after four slanted lines.
struct Porch {
    std::vector<ObjectRec> railing, post;
    std::filesystem::path plan;
};
Porch porch() {
    Porch p;
    for (int i = 0; i < 230; ++i)
        p.railing.push_back(test::line_record(0.125 * i - 3.5, 0.0625 * (i % 9) + 0.25, 0.75, -0.375 + 0.03125 * i));
    p.post = {test::line_record(-0.25, -0.25, 0.5, 0), test::line_record(0.25, -0.25, 0, 2.75),
              test::line_record(0.25, 2.5, -0.5, 0.125)};
    p.plan = test::scratch_dir() / "Porch.drw";
    test::DrawingFile f;
    f.default_settings(3);
    for (int i = 0; i < 4; ++i) f.objects.push_back(test::line_record(2.5 + 2.25 * i, 1.75 + i, 1.5, 3.125 - i));
    f.objects.push_back(test::symbol_ref(0, 8.5, 11.25, 1.25, 1.25));
    f.objects.push_back(test::symbol_ref(0, 14.75, 3.5, 1, 1));
    f.objects.push_back(test::symbol_ref(0, 19.25, 12.5, 0.5, 2));
    set_rec_f64(f.objects[5], obj::rotation, -0.75);
    const int railing = f.add_symbol("LIB", 12, p.railing, 3), post = f.add_symbol("LIB", 3, p.post, 3);
    set_rec_i16(f.objects[4], sym::ctrl, static_cast<std::int16_t>(railing));
    set_rec_i16(f.objects[5], sym::ctrl, static_cast<std::int16_t>(post));
    set_rec_i16(f.objects[6], sym::ctrl, static_cast<std::int16_t>(railing));
    f.write(p.plan);
    return p;
}

std::vector<Placed> placed_all(const std::vector<ObjectRec>& recs) {
    std::vector<Placed> v;
    for (const ObjectRec& r : recs) v.push_back(placed(r));
    return v;
}

struct NextStart {
    const char* what;
    int symbols, ctrls;
    // The pieces in use need Symbols of at least 230 + 3 + 5: a start with
    // fewer refuses the copy, naming the field to raise.
    bool holds_the_copy = true;
    // This start is set to save the selection group as a PC file when it
    // recovers: the copy is the whole drawing, native, all the same.
    bool group_as_pc = false;
};
void PrintTo(const NextStart& n, std::ostream* os) { *os << n.what; }

class RestartedWithOtherSizes : public testing::TestWithParam<NextStart> {};

}  // namespace

// A killed run with placed symbols, started again under other work library
// sizes: the copy keeps every definition piece for piece, read where the
// killed run's own layout put them, and opens without a word.
TEST_P(RestartedWithOtherSizes, TheCopyKeepsEveryDefinition) {
    const NextStart& next = GetParam();
    const Porch p = porch();
    answers().reset();
    work_sizes(crashed_symbols, crashed_ctrls);
    Session s;
    draw_line(s, 5.25, 9.5);
    static std::vector<Placed> seen;
    s.then([] {
        ASSERT_EQ(ctrlsize, crashed_ctrls);
        seen = on_screen();
    });
    s.then([] { plat::exit_process(9); }).ends();
    EXPECT_EQ(s.run({p.plan.string()}), 9);
    release_data_folder();
    ASSERT_EQ(seen.size(), 8u);

    work_sizes(next.symbols, next.ctrls);
    answers().expect("Recovered Porch");
    savegroup = next.group_as_pc ? 1 : 0;
    dosfile = next.group_as_pc ? 1 : 0;
    Session again;
    again.then([&next] { EXPECT_EQ(ctrlsize, next.ctrls); });
    EXPECT_EQ(again.run(), 0);
    savegroup = 0;
    dosfile = 0;
    EXPECT_TRUE(answers().done());
    const auto copies = recovery_copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(in_file(copies[0]), seen);
    const std::vector<Definition> want{{"LIB", 12, 2, placed_all(p.railing)}, {"LIB", 3, 1, placed_all(p.post)}};
    EXPECT_EQ(definitions_in(copies[0]), want);

    // Opened where it fits: every placed symbol finds its definition.
    if (!next.holds_the_copy) work_sizes(crashed_symbols, crashed_ctrls);
    answers().reset();
    Session opened;
    opened.then([] { EXPECT_EQ(on_screen(), seen); });
    EXPECT_EQ(opened.run({copies[0].string()}), 0);
    EXPECT_TRUE(answers().shown().empty()) << answers().shown()[0];
    if (next.holds_the_copy) return;
    work_sizes(next.symbols, next.ctrls);
    answers().reset();
    answers().expect("needs room for 238 symbol pieces. Raise \"Symbols (records)\" under Preferences > Working files");
    Session refused;
    refused.then([] {});
    EXPECT_EQ(refused.run({copies[0].string()}), 0);
    EXPECT_TRUE(answers().done());
}

INSTANTIATE_TEST_SUITE_P(
    Program, RestartedWithOtherSizes,
    testing::Values(NextStart{"the same sizes", crashed_symbols, crashed_ctrls},
                    NextStart{"Symbols lowered below the pieces in use", 200, crashed_ctrls, false},
                    NextStart{"Symbols raised", 4000, crashed_ctrls},
                    NextStart{"CtrlSize raised", crashed_symbols, 400},
                    NextStart{"CtrlSize lowered", crashed_symbols, 200}, NextStart{"both raised", 3000, 1200},
                    NextStart{"the same sizes, a group save as a PC file set", crashed_symbols, crashed_ctrls, true,
                              true}));

namespace {

std::vector<std::filesystem::path> drawings_among(const std::vector<std::filesystem::path>& files) {
    std::vector<std::filesystem::path> v;
    for (const auto& f : files)
        if (f.extension() == ".drw") v.push_back(f);
    return v;
}

}  // namespace

namespace {

// Records written one after another from `slot` on.
void write_run(const std::filesystem::path& file, long slot, const std::vector<ObjectRec>& records) {
    std::string run;
    for (const ObjectRec& r : records) run.append(reinterpret_cast<const char*>(r.b), 128);
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(slot * 128);
    ASSERT_TRUE(out.write(run.data(), static_cast<std::streamsize>(run.size())));
}

struct PastTheRecords {
    const char* what;
    // Lines the killed run held after the six objects on screen.
    int added;
    bool gate_kept;
    // The start that made the copy was killed at its word: the next says it.
    bool killed_at_the_word = false;
};
void PrintTo(const PastTheRecords& p, std::ostream* os) { *os << p.what; }

class KilledPastTheRecords : public testing::TestWithParam<PastTheRecords> {};

}  // namespace

// A killed run whose work library was laid out for two control records:
// GATE (record 4), placed twice, whose two pieces lie last, after the 3,000
// of STAIR (record 5), placed nowhere; and lines added after the six objects
// on screen. A copy numbers 7 settings, 6 + added objects, the two control
// records, then STAIR's pieces from 15 + added and GATE's from 3015 + added.
// At 29,752 lines GATE begins at 32,767: the copy, of 32,769 records, is
// whole and only named. At 29,753 GATE would begin at 32,768: the copy
// leaves it out (STAIR then begins at 29,767), the start says so naming it,
// the whole alert shown, one definition in the singular (again from the
// notice at the next start, when this one is killed at the word), and the
// work file and library stay beside the copy, where no later start takes
// them for work to recover.
TEST_P(KilledPastTheRecords, OnlyDefinitionsPastThemAreLeftOutAndThenTheWorkIsKept) {
    const PastTheRecords& c = GetParam();
    const std::filesystem::path plan = yard_with_symbols();
    answers().reset();
    Session s;
    draw_line(s, 5.25, 9.5);
    static std::vector<Placed> seen;
    s.then([] { seen = on_screen(); });
    s.then([] { plat::exit_process(9); }).ends();
    EXPECT_EQ(s.run({plan.string()}), 9);
    release_data_folder();
    ASSERT_EQ(seen.size(), 6u);

    const std::filesystem::path work = plat::user_data_dir() / "workfile", lib = library_of(work);
    std::vector<ObjectRec> lines;
    std::vector<Placed> held = seen;
    for (int i = 0; i < c.added; ++i) {
        lines.push_back(test::line_record(0.375 * (i % 300) - 40.5, 0.25 * (i / 300) + 12.75, 1.25, -0.625));
        held.push_back(placed(lines.back()));
    }
    ObjectRec work_head = record_at(work, 0);
    ASSERT_EQ(rec_i16(work_head, hdr::object_count), first_object_slot + 6);
    write_run(work, first_object_slot + 6, lines);
    set_rec_i16(work_head, hdr::object_count, static_cast<std::int16_t>(first_object_slot + 6 + c.added));
    write_record(work, 0, work_head);

    constexpr long first = 6, stair_count = 3000, records = first + stair_count + 2;
    std::filesystem::resize_file(lib, records * 128);
    ObjectRec head = record_at(lib, 0), gate = record_at(lib, 4);
    ASSERT_EQ(rec_kind(gate), rk_symbol_ctrl);
    set_rec_i16(head, hdr::lib_maxctrls, 2);
    set_rec_i16(head, hdr::lib_lastctrl, 6);
    set_rec_i16(head, hdr::lib_lastsymb, static_cast<std::int16_t>(records));
    set_rec_str(gate, sctl::symbol, sctl::name_size, "GATE");
    set_rec_i16(gate, sctl::first_piece, first + stair_count);
    set_rec_i16(gate, sctl::piece_count, 2);
    ObjectRec stair = gate;
    set_rec_str(stair, sctl::symbol, sctl::name_size, "STAIR");
    set_rec_i16(stair, sctl::number, 9);
    set_rec_i16(stair, sctl::users, 0);
    set_rec_i16(stair, sctl::first_piece, first);
    set_rec_i16(stair, sctl::piece_count, stair_count);
    write_record(lib, 0, head);
    write_record(lib, 4, gate);
    write_record(lib, 5, stair);
    const std::vector<ObjectRec> gate_pieces{test::line_record(-1.25, 0.5, 0.75, 2.5),
                                             test::line_record(-0.5, 3, 1.125, -0.25)};
    std::vector<ObjectRec> stair_pieces, pieces;
    for (long i = 0; i < stair_count; ++i)
        stair_pieces.push_back(test::line_record(0.0625 * (i % 400), 0.125 * (i / 400), 0.5, 0.25));
    for (const std::vector<ObjectRec>& run : {std::cref(stair_pieces), std::cref(gate_pieces)})
        for (std::size_t i = 0; i < run.size(); ++i) {
            pieces.push_back(run[i]);
            set_rec_word0_bits(pieces.back(), w0_first_piece, i == 0);
        }
    write_run(lib, first, pieces);

    // The copy opens at these sizes.
    plat::close_prefs();
    std::filesystem::create_directories(plat::preferences_file().parent_path());
    std::ofstream(plat::preferences_file()) << "[General]\nObjectSize=31000\nSymbolSize=4000\nCtrlSize=200\n";
    const std::string folder = plat::user_data_dir().string();
    const auto left_out = [folder](bool kill) {
        answers().expect("The drawing \"Recovered Yard ", 1, [folder, kill](const plat::AlertRequest& r) {
            EXPECT_NE(r.text.find("\" in the folder " + folder +
                                  " keeps the unsaved changes but the symbol definition \"GATE\" (LIB), which would "
                                  "begin past record 32767, the last a file can number. The work file and library "
                                  "are beside it, under its name with \" workfile\" and \" worklibrary\"."),
                      std::string::npos)
                << r.text;
            EXPECT_EQ(test::alert_text_cut(r), "");
            if (kill) plat::exit_process(9);
        });
    };
    if (c.killed_at_the_word) {
        left_out(true);
        Session killed;
        EXPECT_EQ(killed.run(), 9);
        release_data_folder();
        EXPECT_TRUE(answers().done());
    }
    if (!c.gate_kept) left_out(false);
    answers().expect("Recovered Yard");
    Session again;
    again.then([] {});
    EXPECT_EQ(again.run(), 0);
    EXPECT_TRUE(answers().done());
    const auto copies = drawings_among(recovery_copies());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(in_file(copies[0]), held);
    const std::vector<ObjectRec> copied = records_in(copies[0]);
    const long ctrls = 7 + 6 + c.added;
    ASSERT_GT(copied.size(), static_cast<std::size_t>(ctrls + 1));
    const Definition gate_def{"LIB", 6, 2, placed_all(gate_pieces)}, stair_def{"LIB", 9, 0, placed_all(stair_pieces)};
    if (c.gate_kept) {
        EXPECT_EQ(rec_i16(copied[static_cast<std::size_t>(ctrls)], sctl::first_piece), 32767);
        EXPECT_EQ(rec_i16(copied[static_cast<std::size_t>(ctrls + 1)], sctl::first_piece), ctrls + 2);
        EXPECT_EQ(copied.size(), 32772u);
        EXPECT_EQ(definitions_in(copies[0]), (std::vector<Definition>{gate_def, stair_def}));
    } else {
        EXPECT_EQ(rec_i16(copied[static_cast<std::size_t>(ctrls)], sctl::first_piece), ctrls + 1);
        EXPECT_EQ(definitions_in(copies[0]), std::vector<Definition>{stair_def});
    }
    // The work kept beside the copy is named after it.
    const std::string kept = (copies[0].parent_path() / copies[0].stem()).string();
    EXPECT_EQ(std::filesystem::exists(kept + " worklibrary"), !c.gate_kept);
    EXPECT_EQ(std::filesystem::exists(kept + " workfile"), !c.gate_kept);
    if (!c.gate_kept) {
        EXPECT_EQ(std::filesystem::file_size(kept + " worklibrary"), std::uintmax_t{records} * 128);
    }
    for (const auto& e : std::filesystem::directory_iterator(plat::user_data_dir()))
        EXPECT_EQ(e.path().filename().string().find(".crashed"), std::string::npos) << e.path();

    // The copy opens; the placed symbols of a definition left out show nothing.
    answers().reset();
    if (!c.gate_kept) answers().expect("no symbol definition in the file: 2");
    static std::vector<Placed> copied_objects;
    copied_objects = held;
    Session opened;
    opened.then([] { EXPECT_EQ(on_screen(), copied_objects); });
    EXPECT_EQ(opened.run({copies[0].string()}), 0);
    EXPECT_TRUE(answers().done());
    EXPECT_EQ(answers().shown().size(), c.gate_kept ? 0u : 1u);

    // Nothing is recovered twice.
    answers().reset();
    Session later;
    later.then([] {});
    EXPECT_EQ(later.run(), 0);
    EXPECT_TRUE(answers().shown().empty()) << answers().shown()[0];
    EXPECT_EQ(drawings_among(recovery_copies()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Program, KilledPastTheRecords,
                         testing::Values(PastTheRecords{"GATE's first piece at 32767", 29752, true},
                                         PastTheRecords{"GATE's first piece past 32767", 29753, false},
                                         PastTheRecords{"GATE's first piece past 32767, said again", 29753, false,
                                                        true}));

// A run that quit after a larger drawing, and the next run, killed after it
// opened a smaller one and drew a line: that copy holds the smaller drawing
// and the line alone.
TEST(Program, AKilledRunAfterARunWithALargerDrawingKeepsOnlyItsOwn) {
    const std::filesystem::path large = yard("Flange.drw", 42), plate = yard("Plate.drw", 13);
    answers().reset();
    {
        Session s;
        s.then([] { ASSERT_EQ(number_of_objects, first_object_slot + 42); });
        EXPECT_EQ(s.run({large.string()}), 0);
    }
    Session s;
    draw_line(s, 5.25, 9.5);
    const auto copies = killed_then_started(s, plate, "Recovered Plate");
    ASSERT_EQ(g_seen.size(), 14u);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(in_file(copies[0]), g_seen);
}

namespace {

constexpr int text_field = 4, text_prompt = 3;

// The text tool started, its window up for the first line: a line is placed
// by a click or, with the automatic feed, each after the first one spacing
// below the last as its OK comes.
void text_tool(Session& s, std::int16_t auto_feed) {
    s.then([auto_feed] {
        objopts->text_opt = auto_feed;
        objopts->lock_mode = 0;
        plat::post_item_hit(addDPtr, tool_text);
    });
    // At the first wait of a run the hit is still queued.
    s.then([] {});
}

// A line typed into the Text window, and OK.
void text_line(Session& s, const char* text) { s.type(text_field, text).hit(1); }

// The run killed while the Text window asks for the next line.
void killed_in_the_text_window(Session& s) {
    s.then([] {
        ASSERT_TRUE(plat::modal_running());
        plat::Dialog* d = plat::front_dialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(plat::item_text(plat::dialog_item(d, text_prompt)),
                  "Type a line of text; OK with an empty line ends the text tool.");
        EXPECT_EQ(plat::item_text(plat::dialog_item(d, text_field)), "");
        kill_here();
    });
}

// A run killed while a window or alert is up, and what the next start says
// and keeps.
struct WindowUp {
    const char* what;
    // They end with the run killed.
    Steps steps;
    // The start of the name of the copy the next start names, or none kept.
    const char* copy;
    // The objects and the texts the copy holds.
    std::size_t objects = 0;
    std::vector<std::string> texts = {};
    // The run starts on a new drawing, not on Yard.
    bool untitled = false;
    // The next start is killed at its alert naming the copy too.
    bool killed_at_the_recovery = false;
    // The Objects (records) the run starts with; 0 leaves the preferences as they are.
    int object_size = 0;
};
void PrintTo(const WindowUp& w, std::ostream* os) { *os << w.what; }

const WindowUp windows_up[] = {
    {"a line drawn, a text line placed by a click, killed with the Text window up for the next",
     [](Session& s) {
         draw_line(s, 5.25, 9.5);
         text_tool(s, 0);
         text_line(s, "MADKHAL");
         click_at(s, 7.5, 12.25);
         killed_in_the_text_window(s);
     },
     "Recovered Yard",
     5,
     {"MADKHAL"}},
    {"a new drawing, two text lines placed, the second by the automatic feed, killed with the Text window up for "
     "the third",
     [](Session& s) {
         text_tool(s, 1);
         text_line(s, "MADKHAL");
         click_at(s, 6.75, 11.375);
         text_line(s, "Majlis 4.20 x 5.10, tiled floor");
         killed_in_the_text_window(s);
     },
     "Recovered Untitled",
     2,
     {"MADKHAL", "Majlis 4.20 x 5.10, tiled floor"},
     true},
    {"the saved drawing, a text line placed by a click, killed with the Text window up for the next",
     [](Session& s) {
         text_tool(s, 0);
         text_line(s, "MADKHAL");
         click_at(s, 13.25, 4.625);
         killed_in_the_text_window(s);
     },
     "Recovered Yard",
     4,
     {"MADKHAL"}},
    {"a line drawn and killed, the next start killed at its alert naming the copy",
     [](Session& s) {
         draw_line(s, 5.25, 9.5);
         s.then([] { kill_here(); });
     },
     "Recovered Yard",
     4,
     {},
     false,
     true},
    {"the saved drawing, File > Open of a drawing past Objects (records), killed at \"This drawing does not fit\"",
     [](Session& s) {
         s.then([] {
             answers().expect("This drawing does not fit", 1, [](const plat::AlertRequest&) { kill_here(); });
             test::file_dialogs().expect_open(stones());
         });
         s.menu(kMyFileMenu, "open");
     },
     nullptr,
     0,
     {},
     false,
     false,
     200},
    {"a line drawn, File > Save As killed in its dialog over a file of that name",
     [](Session& s) {
         draw_line(s, 5.25, 9.5);
         s.then([] {
             test::file_dialogs().expect_save(yard("Kerb.drw"),
                                              [](const plat::FileDialogRequest&) { kill_here(); });
         });
         s.menu(kMyFileMenu, "svas");
     },
     "Recovered Yard", 4},
};

class KilledWithAWindowUp : public testing::TestWithParam<WindowUp> {};

}  // namespace

// A window a command opens between two whole changes keeps the change made
// so far: killed there, the next start keeps the drawing on screen. Killed
// in a window of an open, a save or the start's recovery, it keeps nothing
// new.
TEST_P(KilledWithAWindowUp, TheNextStartKeepsTheDrawingOnScreen) {
    const WindowUp& w = GetParam();
    answers().reset();
    test::file_dialogs().reset();
    g_seen.clear();
    g_mark_at_kill.clear();
    if (w.object_size) preferences_saying("ObjectSize=" + std::to_string(w.object_size) + "\n");
    Session s;
    // Clicks land on their own pixels, a setting the drawing is taken to have.
    s.then([] {
        units_defs.increment = 0;
        drawing_unchanged();
    });
    w.steps(s);
    s.ends();
    EXPECT_EQ(s.run(w.untitled ? std::vector<std::string>{} : std::vector<std::string>{yard().string()}), 9);
    EXPECT_TRUE(answers().done());
    EXPECT_TRUE(test::file_dialogs().done());
    EXPECT_EQ(g_mark_at_kill, w.copy ? "unsaved" : "running");
    release_data_folder();
    std::vector<std::filesystem::path> named_first;
    if (w.killed_at_the_recovery) {
        answers().reset();
        answers().expect(w.copy, 1, [](const plat::AlertRequest&) { plat::exit_process(9); });
        Session killed;
        EXPECT_EQ(killed.run(), 9);
        release_data_folder();
        EXPECT_TRUE(answers().done());
        named_first = recovery_copies();
        ASSERT_EQ(named_first.size(), 1u);
    }
    const std::filesystem::path copy = copy_the_next_start_names(w.copy);
    if (copy.empty()) return;
    if (w.killed_at_the_recovery) {
        EXPECT_EQ(std::vector{copy}, named_first) << "not the copy named before";
    }
    EXPECT_EQ(g_seen.size(), w.objects);
    EXPECT_EQ(in_file(copy), g_seen);
    EXPECT_EQ(texts_in(copy), w.texts);
}

INSTANTIATE_TEST_SUITE_P(Program, KilledWithAWindowUp, testing::ValuesIn(windows_up));
