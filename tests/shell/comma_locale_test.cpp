// A desktop whose numbers are written with a decimal comma: the program's
// own tables, data files and drawings read the same as anywhere else.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "annotation/hatch_pattern.h"
#include "display/line_styles.h"
#include "platform/core/process.h"
#include "shell/message_palette.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/settings.h"
#include "tests/support/comma_locale.h"
#include "tests/support/drawing_file.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::Session;

namespace {

// The dashes of a ring, from its first element, as the data file gives
// them: marks positive, moves negative.
std::vector<double> ring(const LineStkRec* first) {
    std::vector<double> v;
    for (const LineStkRec* e = first; e && v.size() < 100; e = e->next) {
        v.push_back(e->length);
        if (e->next == first) break;
    }
    return v;
}

// Lines of the shipped line-style file that define a style.
int style_lines() {
    std::ifstream in(plat::bundle_dir() / "DRAVstyles.txt");
    std::string line;
    int n = 0;
    while (std::getline(in, line)) n += !line.empty() && line[0] >= '0' && line[0] <= '9';
    return n;
}

std::string message_shown() {
    char text[80] = {};
    RetrieveCStringMessage(text);
    return text;
}

// The start sizes of the shipped tables, worked out from its text.
void expect_start_sizes() {
    EXPECT_EQ(props_defs.text_height, 0.125);
    EXPECT_EQ(output_defs.arrow_length, 0.125);
    EXPECT_NEAR(output_defs.arrow_half_angle, std::atan(1.0) / 3, 1e-10);  // 15 degrees
    EXPECT_EQ(output_defs.width_size, 0.01);
    EXPECT_EQ(output_defs.dim_mark_half_size, 0.0625);
    EXPECT_EQ(output_defs.ext_line_gap, 0.0625);
    EXPECT_EQ(output_defs.outside_marker_length, 0.25);
    EXPECT_EQ(output_defs.dim_size_84, 0.125);
}

}  // namespace

TEST(CommaLocale, StartUpReadsTheStartValuesStylesAndPatternsWithAPoint) {
    drav::test::CommaLocale comma;
    ASSERT_TRUE(comma.ok());
    Session s;
    s.then([] {
        expect_start_sizes();
        EXPECT_EQ(props_defs.text_width, 0.0625);
        EXPECT_EQ(props_defs.x_spacing, 0.09375);
        EXPECT_EQ(props_defs.y_spacing, 0.1875);
        EXPECT_EQ(output_defs.marker_half_size, 0.0625);
        EXPECT_EQ(users_defs.spline_step, 0.25);
        // Every style of the file keeps its dashes; style 3 is d0.25 m0.125.
        int styles = 0;
        for (int n = 0; n < numstyles; ++n) styles += toplstk[n] != nullptr;
        EXPECT_EQ(styles, style_lines());
        EXPECT_EQ(ring(toplstk[3]), (std::vector<double>{0.25, -0.125}));
        EXPECT_EQ(ring(toplstk[7]), (std::vector<double>{0.25, -0.0625, 0.04, -0.0625}));
        // The brick pattern: courses 0.25 apart, joints dashed 0.25 on, 0.25 off.
        std::string text;
        ASSERT_TRUE(pattern_file_text(&text));
        PatHeaderRec* top = nullptr;
        std::vector<int> refused;
        ASSERT_EQ(read_pattern(text, "brick", &top, &refused), 2);
        EXPECT_TRUE(refused.empty());
        ASSERT_NE(top, nullptr);
        ASSERT_NE(top->next, nullptr);
        EXPECT_EQ(top->y_offset, 0.25);
        EXPECT_EQ(top->next->angle, 90);
        EXPECT_EQ(top->next->x_offset, 0.25);
        EXPECT_EQ(ring(top->next->dashes), (std::vector<double>{0.25, -0.25}));
        free_pattern(top);
    });
    s.run();
}

// A drawing saved with sizes of 0 (as a misread table left them) opens with
// the start values for them and says so; its other settings stay its own.
TEST(CommaLocale, ADrawingWithSizesOfZeroOpensWithTheStartValues) {
    const std::filesystem::path plan = drav::test::scratch_dir() / "Zeros.drw";
    drav::test::DrawingFile f;
    f.default_settings(8);
    // Output settings from byte 36 of record 3, properties from byte 2 of record 4.
    set_rec_f64(f.settings[2], 36 + 20, 1.6);  // arrow half angle beyond a right angle
    set_rec_f64(f.settings[2], 36 + 52, 0.3);  // marker half size, kept
    set_rec_f64(f.settings[3], 2 + 24, 0.5);   // text width, kept
    set_rec_f64(f.settings[3], 2 + 32, -2);    // text height below 0
    f.objects.push_back(drav::test::line_record(1.5, 2.0, 4.0, 3.0));
    f.write(plan);
    Session s;
    s.then([] {
        EXPECT_EQ(units_defs.units_code, 8);
        expect_start_sizes();
        EXPECT_EQ(props_defs.text_width, 0.5);
        EXPECT_EQ(output_defs.marker_half_size, 0.3);
        EXPECT_EQ(message_shown(), "Text, arrow or dimension sizes of 0 were given their start values.");
    });
    // A new drawing after it starts from the same sound sizes.
    s.menu(1, "new ");
    s.then([] {
        expect_start_sizes();
        EXPECT_EQ(number_of_objects, first_object_slot);
    });
    EXPECT_EQ(s.run({plan.string()}), 0);
}
