// What Quit, New, Close and a session's end ask about and keep is the
// drawing on screen, compared with the drawing last saved: an object taken
// back by Undo after a save is asked about, an Undo back to the saved
// drawing leaves nothing to ask, and a recovery copy holds exactly the
// objects on screen, never an earlier drawing's.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "base/tool_options.h"
#include "commands/draw/draw_frame.h"
#include "files/file_commands.h"
#include "platform/core/files.h"
#include "platform/core/process.h"
#include "platform/ui/data_browser.h"
#include "platform/ui/dialogs.h"
#include "shell/startup.h"
#include "shell/tool_palette.h"
#include "store/files.h"
#include "store/record_changes.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/levels.h"
#include "store/records.h"
#include "store/settings_changes.h"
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

constexpr int kMyFileMenu = 1, kMyEditMenu = 2;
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

// The objects a drawing file holds, in order.
std::vector<Placed> in_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<ObjectRec> recs;
    for (ObjectRec r; in.read(reinterpret_cast<char*>(r.b), 128);) recs.push_back(r);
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

// A killed run's work file whose first record was damaged: its objects are
// kept in a copy, and the start says the work file was damaged.
TEST(Program, AKilledRunsDamagedWorkFileIsKeptWithAWord) {
    for (const bool zeroed : {true, false}) {
        SCOPED_TRACE(zeroed ? "header zeroed" : "header's kind changed");
        test::start_clean();
        test::clear_scratch_dir();
        const std::filesystem::path plan = yard();
        answers().reset();
        Session s;
        draw_line(s, 5.25, 9.5);
        static std::vector<Placed> seen;
        s.then([] { seen = on_screen(); });
        s.then([] { plat::exit_process(9); }).ends();
        EXPECT_EQ(s.run({plan.string()}), 9);
        release_data_folder();
        {
            std::fstream work(plat::user_data_dir() / "workfile", std::ios::binary | std::ios::in | std::ios::out);
            ObjectRec head{};
            ASSERT_TRUE(work.read(reinterpret_cast<char*>(head.b), 128));
            if (zeroed)
                zero_info(head);
            else
                set_rec_kind(head, rk_empty);
            work.seekp(0);
            ASSERT_TRUE(work.write(reinterpret_cast<const char*>(head.b), 128));
        }
        answers().expect("was damaged");
        answers().expect("Recovered Yard");
        Session again;
        again.then([] {});
        EXPECT_EQ(again.run(), 0);
        EXPECT_TRUE(answers().done());
        const auto copies = recovery_copies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(in_file(copies[0]), seen);
        // The copy opens as any drawing.
        answers().reset();
        Session opened;
        opened.then([] { EXPECT_EQ(on_screen(), seen); });
        EXPECT_EQ(opened.run({copies[0].string()}), 0);
        EXPECT_TRUE(answers().shown().empty());
    }
}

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
