// A module command that changes a dimension changes the drawing, as any
// command does: Quit asks to save it and Yes writes it, Close asks, and a
// session killed with it unsaved leaves it for the next start to recover.
// A command that writes nothing new asks nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "base/menu_items.h"
#include "platform/core/process.h"
#include "shell/startup.h"
#include "store/records.h"
#include "store/settings.h"
#include "tests/api/module_session.h"
#include "tests/support/drawing_file.h"
#include "tests/support/harness.h"
#include "tests/support/kept_files.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::recovery_copies;
using drav::test::Session;

namespace {

constexpr int arch = static_cast<int>(kMyArchMenu), mech = static_cast<int>(kMyMechMenu);
constexpr int file_menu = static_cast<int>(kMyFileMenu), edit_menu = static_cast<int>(kMyEditMenu);
constexpr int ok = 1, text_item = 3, vertical_item = 24;

ObjectRec text_record(const char* s) {
    ObjectRec t = drav::test::object_record(ok_text, 0, 0);
    set_rec_f32(t, text::char_width, 0.1f);
    set_rec_f32(t, text::char_height, 0.125f);
    set_text_info(t, 0, static_cast<int>(std::strlen(s)), false);
    std::memcpy(t.b + text::chars, s, std::strlen(s));
    return t;
}

ObjectRec dimension(double x, double y, double a, double b, double offset) {
    ObjectRec r = drav::test::object_record(ok_lindim, x, y);
    set_rec_f64(r, ldim::second_x, a);
    set_rec_f64(r, ldim::second_y, b);
    set_rec_f64(r, ldim::offset, offset);
    return r;
}

// Dims.drw, in inches with an increment of 0.25: dimension A from
// (3.25, 4.5) across 7.5, offset 1.25, its text a dual one left at the
// origin; dimension B from (14.5, 9.75) aligned along (6, 4.5), 7.5 long,
// offset -1. A's text is slot 37, B slot 38, B's text slot 39.
std::filesystem::path two_dimensions() {
    drav::test::DrawingFile f;
    f.default_settings(3);
    for (int slot = first_settings_slot; slot <= last_settings_slot; ++slot)
        for (const SettingsField& field : settings_fields(slot))
            if (std::strcmp(field.name, "u.increment") == 0)
                set_rec_f64(f.settings[slot - first_settings_slot], field.offset, 0.25);
    f.objects = {dimension(3.25, 4.5, 7.5, 0, 1.25), text_record("7.50/190.50"), dimension(14.5, 9.75, 6, 4.5, -1),
                 text_record("7.50")};
    const std::filesystem::path plan = drav::test::scratch_dir() / "Dims.drw";
    f.write(plan);
    return plan;
}

// The live objects of a drawing file, in their order: A, its text, B, its text.
std::vector<ObjectRec> objects_in(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<ObjectRec> found;
    ObjectRec r;
    while (in.read(reinterpret_cast<char*>(r.b), sizeof r.b))
        if (is_live_object(r)) found.push_back(r);
    return found;
}

std::string text_in(const ObjectRec& t) { return std::string(rec_str(t, text::chars), text_count(t)); }

std::string bytes_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Session& click_at(Session& s, double x, double y) {
    return s.then([x, y] { drav::test::post_click(drav::test::pixel_under(x, y)); });
}

// The fence (10,3)-(12,6) holds A's second end, (10.75, 4.5), alone.
void fence_a_end(Session& s) {
    click_at(s, 10, 3);
    click_at(s, 12, 6);
}

// Stretched by (1, 1): A's second end at (11.75, 5.5).
void stretch_a(Session& s) {
    s.menu(arch, "ARas");
    fence_a_end(s);
    click_at(s, 11, 4);
    click_at(s, 12, 5);
}

struct Row {
    const char* what;
    std::function<void(Session&)> change;
    // Whether the objects of a file hold the change.
    std::function<bool(const std::vector<ObjectRec>&)> holds;
    // It saves a change of its own first, which it then takes back.
    bool takes_back = false;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.what; }

bool four(const std::vector<ObjectRec>& o) { return o.size() == 4; }
bool a_vector(const std::vector<ObjectRec>& o, double a, double b) {
    return four(o) && rec_f64(o[0], ldim::second_x) == a && rec_f64(o[0], ldim::second_y) == b;
}

const Row rows[] = {
    // The current object after opening is B's text, which stands for B.
    {"Edit Dimensions typed text",
     [](Session& s) {
         s.menu(mech, "MCed");
         s.type(text_item, "8.500 X").hit(ok);
     },
     [](const std::vector<ObjectRec>& o) { return four(o) && text_in(o[3]) == "8.500 X"; }},
    // Made vertical, B measures its rise.
    {"Edit Dimensions orientation",
     [](Session& s) {
         s.menu(mech, "MCed");
         s.hit(vertical_item).hit(ok);
     },
     [](const std::vector<ObjectRec>& o) { return four(o) && (rec_u16(o[2], ldim::mode) & 3) == 2; }},
    // 7.5 inches are 190.5 millimetres.
    {"Dual on",
     [](Session& s) {
         s.menu(arch, "ARdd");
         s.hit(ok);
     },
     [](const std::vector<ObjectRec>& o) { return four(o) && text_in(o[3]).find("/190.5") != std::string::npos; }},
    {"Dual off", [](Session& s) { s.menu(arch, "ARdo"); },
     [](const std::vector<ObjectRec>& o) { return four(o) && text_in(o[1]).find('/') == std::string::npos; }},
    // Left edges on x = 2: A's starts there.
    {"Align",
     [](Session& s) {
         s.menu(edit_menu, "sall");
         s.menu(arch, "ARal");
         s.hit(ok);
         click_at(s, 2, 8);
         s.then([] {});
     },
     [](const std::vector<ObjectRec>& o) {
         return four(o) && rec_f64(o[0], obj::ref_x) == 2 && rec_f64(o[0], obj::ref_y) == 4.5;
     }},
    {"Associative Stretch", stretch_a, [](const std::vector<ObjectRec>& o) { return a_vector(o, 8.5, 1); }},
    // A typed 9 long: its fenced end moves away from the other.
    {"Associative Edit",
     [](Session& s) {
         s.menu(arch, "ARae");
         fence_a_end(s);
         click_at(s, 7, 5.75);
         s.type(text_item, "9").hit(ok);
     },
     [](const std::vector<ObjectRec>& o) { return a_vector(o, 9, 0); }},
    // Stretched and saved: Undo alone changes the saved drawing, back to 7.5 across.
    {"the modules' Undo",
     [](Session& s) {
         stretch_a(s);
         s.menu(file_menu, "save");
         s.menu(arch, "ARun");
     },
     [](const std::vector<ObjectRec>& o) { return a_vector(o, 7.5, 0); }, true},
};

enum class End { quit, close, kill };
void PrintTo(End e, std::ostream* os) { *os << (e == End::quit ? "quit" : e == End::close ? "close" : "kill"); }

class AModuleChange : public testing::TestWithParam<std::tuple<Row, End>> {};

}  // namespace

TEST_P(AModuleChange, IsAskedAboutAndKept) {
    const auto& [row, end] = GetParam();
    const std::filesystem::path plan = two_dimensions();
    if (!row.takes_back) {
        ASSERT_FALSE(row.holds(objects_in(plan)));
    }
    Session s;
    row.change(s);
    if (end == End::quit) s.then([] { drav::test::answers().expect("Save the changes", 1); });
    if (end == End::close) {
        s.then([] { drav::test::answers().expect("Save the changes", 3); });
        s.menu(file_menu, "clos");
    }
    if (end == End::kill) {
        s.then([] { plat::exit_process(9); });
        s.ends();
        EXPECT_EQ(s.run({plan.string()}), 9);
        release_data_folder();
        drav::test::answers().expect("Recovered Dims");
        Session again;
        again.then([] {});
        EXPECT_EQ(again.run(), 0);
    } else {
        EXPECT_EQ(s.run({plan.string()}), 0);
    }
    EXPECT_TRUE(drav::test::answers().done()) << "no question came";
    const auto copies = recovery_copies();
    if (end == End::kill) {
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(row.holds(objects_in(copies[0])));
    } else {
        EXPECT_TRUE(copies.empty());
        EXPECT_EQ(row.holds(objects_in(plan)), end == End::quit);
    }
}

INSTANTIATE_TEST_SUITE_P(Program, AModuleChange,
                         testing::Combine(testing::ValuesIn(rows), testing::Values(End::quit, End::close, End::kill)));

// Laid out once and saved, the dimension is as Edit Dimensions leaves it:
// OK again writes the same bytes.
TEST(AModuleChange, EditDimensionsOkWithNothingChangedAsksNothing) {
    const std::filesystem::path plan = two_dimensions();
    std::string saved;
    Session s;
    s.menu(mech, "MCed");
    s.hit(ok);
    s.menu(file_menu, "save");
    s.then([&] { saved = bytes_of(plan); });
    s.menu(mech, "MCed");
    s.hit(ok);
    EXPECT_EQ(s.run({plan.string()}), 0);
    EXPECT_TRUE(drav::test::answers().shown().empty());
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(bytes_of(plan), saved);
}
