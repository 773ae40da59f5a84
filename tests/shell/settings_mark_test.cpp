// A value set only in a settings window or a palette marks the drawing
// changed: Quit asks to save it, a session ended by a signal leaves a
// recovery copy holding it, and so does the start after a kill. What
// stores nothing marks nothing.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "base/tool_options.h"
#include "dialogs/command_dialogs/hatch_dialog.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/levels_views/view_windows.h"
#include "dialogs/restraints/restraint_windows.h"
#include "dialogs/settings/input_window.h"
#include "dialogs/tool_settings/construct_settings.h"
#include "dialogs/tool_settings/dimension_settings.h"
#include "dialogs/tool_settings/tool_setting_dialogs.h"
#include "platform/core/files.h"
#include "platform/core/process.h"
#include "platform/ui/data_browser.h"
#include "platform/ui/dialogs.h"
#include "shell/restraints_palette.h"
#include "shell/startup.h"
#include "store/files.h"
#include "store/records.h"
#include "store/settings.h"
#include "tests/support/drawing_file.h"
#include "tests/support/harness.h"
#include "tests/support/kept_files.h"
#include "tests/support/session.h"
#include "tests/support/view_changes.h"

using namespace drav;
using drav::test::recovery_copies;
using drav::test::Session;

namespace {

constexpr double pi = std::numbers::pi;
constexpr std::uint32_t kMyPaletteMenu = 4, kMySettingMenu = 5;

ControlRef front_control(int id) { return GrabCRef(plat::front_dialog(), 0, id); }

// A change as a person makes it: the steps that open a window or touch a
// palette and act in it.
using Change = std::function<void(Session&)>;

struct Row {
    const char* what;
    Change change;
    // The stored value it leaves: the member of a settings global as the
    // settings tables name it; `mask` picks bits of a word (0: all of it).
    const char* global;
    const char* member;
    double want;
    unsigned mask = 0;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.what; }

// Steps that open a modal window: `open` runs in one step, the window's
// waits take the steps after it.
Change in_window(std::function<void()> open, std::function<void(Session&)> act) {
    return [open, act](Session& s) {
        s.then([open] { open(); });
        act(s);
    };
}

// The value of `global`'s `member` in the settings records of a drawing file.
double stored(const std::filesystem::path& file, const std::string& global, const std::string& member,
              unsigned mask) {
    std::ifstream in(file, std::ios::binary);
    ObjectRec slots[last_settings_slot + 1];
    for (ObjectRec& r : slots)
        if (!in.read(reinterpret_cast<char*>(r.b), sizeof r.b)) {
            ADD_FAILURE() << file << " has no settings records";
            return -1;
        }
    for (int slot = first_settings_slot; slot <= last_settings_slot; ++slot)
        for (const SettingsField& f : settings_fields(slot)) {
            // A word that is a global of its own ("swaper") has no member.
            const char* dot = std::strchr(f.name, '.');
            if (dot ? global != f.global || member != dot + 1 : !member.empty() || global != f.name) continue;
            if (f.bytes == 8) return rec_f64(slots[slot], f.offset);
            if (f.bytes == 2) {
                const unsigned word = rec_u16(slots[slot], f.offset);
                return mask ? word & mask : static_cast<std::int16_t>(word);
            }
        }
    ADD_FAILURE() << "no stored field " << global << "." << member;
    return -1;
}

std::string bytes_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A saved drawing of one line, in inches, away from the origin; with an
// increment given, that increment stored.
std::filesystem::path saved_plan(double increment = 0) {
    const std::filesystem::path plan = drav::test::scratch_dir() / "Site.drw";
    drav::test::DrawingFile f;
    f.default_settings(3);
    f.objects.push_back(drav::test::line_record(-4.5, 7.25, 3.125, -1.75));
    if (increment > 0)
        for (int slot = first_settings_slot; slot <= last_settings_slot; ++slot)
            for (const SettingsField& field : settings_fields(slot))
                if (std::strcmp(field.name, "u.increment") == 0)
                    set_rec_f64(f.settings[slot - first_settings_slot], field.offset, increment);
    f.write(plan);
    return plan;
}

enum class End { quit, signal, kill };
void PrintTo(End e, std::ostream* os) { *os << (e == End::quit ? "quit" : e == End::signal ? "signal" : "kill"); }

// Ends the session of `s` as `end` says; the status the run ends with.
int end_with(Session& s, End end, bool asked) {
    switch (end) {
    case End::quit:
        // The quit that follows the script: Yes saves the drawing in its file.
        if (asked) s.then([] { drav::test::answers().expect("Save the changes", 1); });
        return 0;
    case End::signal: s.then([] { std::raise(SIGTERM); }); break;
    // No shut-down at all: what the store has not written is lost.
    case End::kill: s.then([] { plat::exit_process(9); }); break;
    }
    s.ends();
    return end == End::kill ? 9 : 0;
}

// After a kill: the next start, which keeps the killed session's work in a
// recovery copy and names it (when `copy` is said), or says nothing.
void start_after(End end, bool copy) {
    if (end != End::kill) return;
    // The killed process's lock goes with it.
    release_data_folder();
    if (copy) drav::test::answers().expect("Recovered Site");
    Session again;
    again.then([] {});
    EXPECT_EQ(again.run(), 0);
}

const Row changed_rows[] = {
    {"curve band", in_window([] {
         objopts->bez_opt1 = 2;  // the stream of points, with its values shown
         objopts->bez_opt6 = 1;
         bezsetup();
     }, [](Session& s) { s.type(24, "0.77").type(26, "0.33").hit(1); }),
     "users_defs", "spline_band", 0.77},
    {"curve step", in_window([] {
         objopts->bez_opt1 = 2;
         objopts->bez_opt6 = 1;
         bezsetup();
     }, [](Session& s) { s.type(26, "0.33").hit(1); }),
     "users_defs", "spline_step", 0.33},
    {"multi-line width", in_window([] { mlinsetup(); }, [](Session& s) { s.type(24, "2").type(22, "0.6").hit(1); }),
     "users_defs", "wall_width", 0.6},
    {"increment", in_window([] { restraint_doubleclick(snap_increment_item); },
                            [](Session& s) {
                                s.then([] { plat::set_item_text(front_control(4), "0.125"); }).press("ok  ");
                            }),
     "units_defs", "increment", 0.125},
    {"rotation step", in_window([] { restraint_doubleclick(lock_step_item); },
                                [](Session& s) {
                                    s.then([] { plat::set_item_text(front_control(4), "15"); }).press("ok  ");
                                }),
     "units_defs", "rotation_step", pi / 12},
    {"fillet radius", in_window([] { fillsetup(); }, [](Session& s) { s.type(4, "0.75").hit(1); }), "users_defs",
     "fillet_radius", 0.75},
    {"parallel distance", in_window([] { parallelsetup(); }, [](Session& s) { s.type(4, "1.5").hit(1); }),
     "users_defs", "parallel_distance", 1.5},
    {"isometric angle", in_window([] { isosetup(); }, [](Session& s) { s.type(9, "22.5").hit(1); }), "users_defs",
     "iso_angle", 22.5 * pi / 180},
    // Baseline series: bits 7-6 of the word read 01.
    {"linear dimension series", in_window([] { lindimsetup(); }, [](Session& s) { s.choose(5, 2).hit(1); }),
     "users_defs", "dim_mode_bits", 0x40, 0xC0},
    {"hatch spacing", in_window([] { define_hatch(); }, [](Session& s) { s.type(8, "0.2").hit(1); }), "users_defs",
     "hatch_spacing", 0.2},
    {"input mode", [](Session& s) {
         s.menu(kMyPaletteMenu, "PLin");
         s.then([] {
             plat::set_item_value(GrabCRef(windInput, 0, 3), 3);  // polar
             plat::post_command(windInput, four_cc("Immd"));
         });
     },
     "misc_defs", "input_mode", 3},
    {"base window", in_window([] { ShowBaseWindowWindow(); },
                              [](Session& s) {
                                  s.then([] { plat::set_item_text(front_control(4), "-2.5"); }).press("ok  ");
                              }),
     "bse_win", "xl", -2.5},
    {"units coordinates", [](Session& s) {
         s.menu(kMySettingMenu, "STun");
         s.then([] { plat::set_item_value(front_control(3), 3); }).press("ok  ");  // polar
     },
     "units_defs", "coord_display", 2},
    // The arrow's opening shows doubled, in degrees.
    {"output units arrow", [](Session& s) {
         s.menu(kMySettingMenu, "STou");
         s.then([] { plat::set_item_text(GrabCRef(plat::front_dialog(), four_cc("Otun"), 2), "60"); }).press("ok  ");
     },
     "output_defs", "arrow_half_angle", pi / 6},
    {"drawing options middle markers", [](Session& s) {
         s.menu(kMySettingMenu, "STdo");
         s.then([] { plat::set_item_value(front_control(3), 1); }).press("ok  ");
     },
     "swaper", "", (1 << 8) | 1},
    // Level 2 is bit 2 of the first word of the visible set.
    {"levels window level shown", [](Session& s) {
         s.menu(kMySettingMenu, "STlv");
         s.then([] { plat::post_browser_check(front_control(4), 2, four_cc("Lvsh"), 1); }).press("ok  ");
     },
     "levels_visible", "", 4, 4},
};

class ASettingChanged : public testing::TestWithParam<std::tuple<Row, End>> {};

}  // namespace

TEST_P(ASettingChanged, IsAskedAboutAtQuitAndKeptWhenTheSessionEnds) {
    const auto& [row, end] = GetParam();
    SCOPED_TRACE(row.what);
    const std::filesystem::path plan = saved_plan();
    const std::string before = bytes_of(plan);
    ASSERT_NE(stored(plan, row.global, row.member, row.mask), row.want);
    Session s;
    row.change(s);
    const int status = end_with(s, end, true);
    EXPECT_EQ(s.run({plan.string()}), status);
    start_after(end, true);
    EXPECT_TRUE(drav::test::answers().done()) << "the save question or the recovery's word never came";
    const auto copies = recovery_copies();
    if (end == End::quit) {
        EXPECT_TRUE(copies.empty());
        EXPECT_NEAR(stored(plan, row.global, row.member, row.mask), row.want, 1e-12);
    } else {
        EXPECT_EQ(bytes_of(plan), before);  // the drawing's own file is as it was
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_NEAR(stored(copies[0], row.global, row.member, row.mask), row.want, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Program, ASettingChanged,
                         testing::Combine(testing::ValuesIn(changed_rows),
                                          testing::Values(End::quit, End::signal, End::kill)));

namespace {

struct Unmarked {
    const char* what;
    Change change;
    // The drawing's increment as saved (0: the plain drawing's).
    double increment = 0;
};

// A view changed as a person changes it, alone: the view shown is no
// change of the drawing.
Change view_alone(test::ViewChange c) {
    return [c](Session& s) {
        static WindowRec before;
        s.then([c] {
            before = cur_win;
            test::change_view(c);
        });
        s.then([] { EXPECT_NE(cur_win.xl, before.xl) << "the view did not change"; });
    };
}

const Unmarked view_rows[] = {
    {"a zoom out by the strip's button", view_alone(test::ViewChange::zoom_out_button)},
    {"the full view from keypad +", view_alone(test::ViewChange::full_view_key)},
    {"a pan by the right scroll arrow", view_alone(test::ViewChange::pan_arrow)},
};

const Unmarked unmarked_rows[] = {
    {"OK with nothing changed", in_window([] { restraint_doubleclick(lock_step_item); },
                                          [](Session& s) { s.press("ok  "); })},
    // 1/64 shows as 0.0156: the field left as it was gives back 1/64.
    {"OK with a value finer than its field shows", in_window([] { restraint_doubleclick(snap_increment_item); },
                                                             [](Session& s) { s.press("ok  "); }),
     1.0 / 64},
    {"Cancel after a change", in_window([] { restraint_doubleclick(snap_increment_item); },
                                        [](Session& s) {
                                            s.then([] { plat::set_item_text(front_control(4), "0.125"); })
                                                .press("not!");
                                        })},
    // Snap modes are the program's: no opened drawing reads them back.
    {"a snap mode", [](Session& s) { s.then([] { restraint_singleclick(snap_grid_item); }); }},
    // The intersection choice lives in memory only.
    {"a memory-only option", in_window([] { restraint_doubleclick(snap_crossing_item); },
                                       [](Session& s) {
                                           s.then([] {
                                                ControlRef c = front_control(3);
                                                plat::set_item_value(c, plat::item_value(c) == 1 ? 2 : 1);
                                            }).press("ok  ");
                                       })},
};

void PrintTo(const Unmarked& r, std::ostream* os) { *os << r.what; }

class NothingStored : public testing::TestWithParam<std::tuple<Unmarked, End>> {};

}  // namespace

TEST_P(NothingStored, QuitsWithoutAQuestionAndTheSessionEndsWithoutACopy) {
    const auto& [row, end] = GetParam();
    SCOPED_TRACE(row.what);
    const std::filesystem::path plan = saved_plan(row.increment);
    const std::string before = bytes_of(plan);
    Session s;
    row.change(s);
    if (row.increment > 0) s.then([&row] { EXPECT_EQ(units_defs.increment, row.increment); });
    const int status = end_with(s, end, false);
    EXPECT_EQ(s.run({plan.string()}), status);
    start_after(end, false);
    EXPECT_TRUE(drav::test::answers().shown().empty());
    EXPECT_TRUE(recovery_copies().empty());
    EXPECT_EQ(bytes_of(plan), before);
}

INSTANTIATE_TEST_SUITE_P(Program, NothingStored,
                         testing::Combine(testing::ValuesIn(unmarked_rows),
                                          testing::Values(End::quit, End::signal, End::kill)));
INSTANTIATE_TEST_SUITE_P(View, NothingStored,
                         testing::Combine(testing::ValuesIn(view_rows),
                                          testing::Values(End::quit, End::signal, End::kill)));
