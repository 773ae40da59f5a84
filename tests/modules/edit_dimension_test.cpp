// Edit Dimensions: one linear dimension's text and look in dialog 901, the
// markers of a whole selection in dialog 902, and the offset that keeps
// the dimension line on its side when the orientation changes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/messages.h"
#include "modules/lib/dialog_fields.h"
#include "modules/lib/module_dialogs.h"
#include "modules/lib/module_menus.h"
#include "platform/ui/dialogs.h"
#include "tests/modules/dim_fixture.h"
#include "tests/modules/module_steps.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::test;

namespace {

constexpr std::int16_t arch_edit_dim = 14, mech_edit_dim = 15;
constexpr int aligned = 0, horizontal = 1, vertical = 2;

class EditDim : public DimModules {
protected:
    static void edit(Session& s, std::int16_t menu = arch_module_menu, std::int16_t item = arch_edit_dim) {
        s.drive([&] { custom_event(1, menu, item, 0, "", nullptr); });
    }
    static int marker_of(int n) { return (mode_of(n) >> 6) & 15; }
};

TEST_F(EditDim, AMarkerAloneKeepsTheTypedTextAndPlacesItAgain) {
    const int d = add_dim({0, 0, 0, 10, 0, 1, 4, "custom"});
    indx = static_cast<std::int16_t>(d + 1);  // its text picked stands for it
    Session s;
    s.then([] { EXPECT_EQ(front_text(3), "custom"); }).hit(10).hit(1);
    edit(s, mech_module_menu, mech_edit_dim);
    EXPECT_EQ(marker_of(d), 2);
    EXPECT_EQ(mode_of(d) & 15, 4);  // aligned, first extension line, as before
    EXPECT_EQ(text_of(d + 1), "custom");
    // "custom": L(6) = 0.85; 5 - 0.425 along, 1 + 0.0625 above.
    EXPECT_NEAR(f64(d + 1, obj::ref_x), 4.575, 1e-6);
    EXPECT_NEAR(f64(d + 1, obj::ref_y), 1.0625, 1e-6);
    // Half the box the dimension command measures "custom" by: L(6) and a width.
    EXPECT_NEAR(f64(d, ldim::half_gap), 0.75 * 6 * 0.1 + 0.025, 1e-7);
    EXPECT_EQ(indx, d);
}

TEST_F(EditDim, TheLastOfOrientationAndTypingDecidesTheText) {
    struct Case {
        bool vertical_first;
        const char* want;
    };
    // Aligned (3, 4), o 1: made vertical it measures 4, and A to V with a, b >= 0 gives -o.
    for (const Case c : {Case{true, "ABC"}, Case{false, "4.00"}}) {
        const int d = add_dim({2, 1, 0, 3, 4, 1, 0, "5.00"});
        indx = static_cast<std::int16_t>(d);
        Session s;
        if (c.vertical_first)
            s.hit(24).type(3, "ABC").hit(3).hit(1);
        else
            s.type(3, "ABC").hit(3).hit(24).hit(1);
        edit(s);
        EXPECT_EQ(text_of(d + 1), c.want);
        EXPECT_EQ(mode_of(d) & 3, vertical);
        EXPECT_DOUBLE_EQ(f64(d, ldim::offset), -1);
        EXPECT_DOUBLE_EQ(f64(d + 1, obj::rotation), 1.570796);
    }
}

TEST_F(EditDim, TheOrientationItHasMeasuresAgainAndKeepsTheOffset) {
    const int d = add_dim({0, 0, 0, 3, 4, 1.5, horizontal, "custom"});
    indx = static_cast<std::int16_t>(d);
    Session s;
    s.hit(23).hit(1);
    edit(s);
    EXPECT_EQ(text_of(d + 1), "3.00");
    EXPECT_DOUBLE_EQ(f64(d, ldim::offset), 1.5);
}

TEST_F(EditDim, HorizontalToAlignedKeepsTheLineOnItsSide) {
    for (double o : {1.0, -1.0}) {
        const int d = add_dim({4, -1, 0, 3, -2, o, horizontal, "3.00"});
        indx = static_cast<std::int16_t>(d);
        Session s;
        s.hit(22).hit(1);
        edit(s);
        EXPECT_DOUBLE_EQ(f64(d, ldim::offset), 1) << o;
        EXPECT_EQ(mode_of(d) & 3, aligned);
    }
}

// Each placement and each extension-line choice once, on a dimension
// turned 0.7 off the origin, a new text typed key by key or none: the bits
// each names, the text kept and placed again for the placement chosen. A
// placement alone is a change too. The dimension runs sqrt(40) from
// (-4, -7) at 0.7 + atan2(-2, 6); a text of n cells is 0.1 (1.5 n - 0.5)
// long, set on the middle of the line, its foot half a height (0.0625)
// off the line offset 1.5 away: above it, or below it through the break.
TEST_F(EditDim, EachPlacementAndExtensionLineChoiceSetsItsBits) {
    struct Case {
        int place, ext;
        const char* typed;   // null: the text left as shown
        std::uint16_t bits;  // placement bits 4 and 5, extension lines bits 2 and 3
    };
    const Case cases[] = {
        {15, 7, "Q9", 16 | 12},
        {16, 4, "Q9", 32},
        {14, 5, "Q9", 4},
        {16, 6, "Q9", 32 | 8},
        // The placement alone, the text as shown: broken, then unbroken.
        {15, 7, nullptr, 16 | 12},
        {14, 7, nullptr, 12},
    };
    const double theta = 0.7 + std::atan2(-2.0, 6.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.place << " " << c.ext << " " << (c.typed ? c.typed : "none typed"));
        // Starts broken, outside, with both extension lines and marker 1.
        const int d = add_dim({-4, -7, 0.7, 6, -2, 1.5, 16 | 32 | 12 | 64, "6.32"});
        indx = static_cast<std::int16_t>(d);
        Session s;
        s.hit(c.place).hit(c.ext);
        if (c.typed) type_keys(s, c.typed);
        s.hit(1);
        edit(s);
        EXPECT_EQ(mode_of(d) & (16 | 32 | 12), c.bits);
        EXPECT_EQ(marker_of(d), 1);
        const std::string text = c.typed ? c.typed : "6.32";
        EXPECT_EQ(text_of(d + 1), text);
        const double along = std::sqrt(40.0) / 2 - 0.1 * (1.5 * static_cast<double>(text.size()) - 0.5) / 2;
        const double across = 1.5 + (c.bits & 16 ? -0.0625 : 0.0625);
        EXPECT_NEAR(f64(d + 1, obj::ref_x), -4 + along * std::cos(theta) - across * std::sin(theta), 1e-6);
        EXPECT_NEAR(f64(d + 1, obj::ref_y), -7 + along * std::sin(theta) + across * std::cos(theta), 1e-6);
        EXPECT_NEAR(f64(d + 1, obj::rotation), theta, 1e-6);
    }
}

TEST(DimOffset, EveryRowOfTheTable) {
    struct Row {
        int from, to;
        double a, b, o, want, other_o, other_want;
    };
    // a, b of +-3, +-2; each row with an o that meets its condition, then one that does not.
    const Row rows[] = {
        {horizontal, aligned, -3, -2, 1, -1, -1, -1},  {horizontal, aligned, -3, 2, -1, 1, 1, 1},
        {horizontal, aligned, 3, -2, 1, 1, -1, 1},     {horizontal, aligned, 3, 2, -1, -1, 1, -1},
        {vertical, aligned, -3, -2, 1, 1, -1, 2},      {vertical, aligned, 3, -2, -1, -1, 1, -2},
        {vertical, aligned, -3, 2, -1, -2, 1, -1},     {vertical, aligned, 3, 2, 1, 2, -1, 1},
        {aligned, horizontal, -3, -2, -1, 1, 1, -3},   {aligned, horizontal, -3, 2, -1, 3, 1, -1},
        {aligned, horizontal, 3, -2, 1, 1, -1, -3},    {aligned, horizontal, 3, 2, -1, -1, 1, 3},
        {vertical, horizontal, -3, -2, 1, -3, -1, -1}, {vertical, horizontal, -3, 2, 1, 3, -1, 1},
        {vertical, horizontal, 3, -2, 1, -1, -1, -3},  {vertical, horizontal, 3, 2, 1, 1, -1, 3},
        {aligned, vertical, -3, -2, 1, 1, -1, -4},     {aligned, vertical, 3, -2, -1, -1, 1, 4},
        {aligned, vertical, -3, 2, -1, 1, 1, -4},      {aligned, vertical, 3, 2, -1, 4, 1, -1},
        {horizontal, vertical, -3, -2, 1, -4, -1, -2}, {horizontal, vertical, 3, -2, 1, 4, -1, 2},
        {horizontal, vertical, -3, 2, 1, -2, -1, -4},  {horizontal, vertical, 3, 2, 1, 2, -1, 4},
    };
    int n = 0;
    for (const Row& r : rows) {
        ++n;
        EXPECT_DOUBLE_EQ(convert_dim_offset(r.from, r.to, r.a, r.b, r.o), r.want) << "row " << n;
        EXPECT_DOUBLE_EQ(convert_dim_offset(r.from, r.to, r.a, r.b, r.other_o), r.other_want) << "row " << n;
    }
    // 0 counts with a >= 0 and b >= 0.
    EXPECT_DOUBLE_EQ(convert_dim_offset(horizontal, aligned, 0, 0, 2), 2);
    for (int k : {aligned, horizontal, vertical}) EXPECT_DOUBLE_EQ(convert_dim_offset(k, k, -3, 2, 5), 5);
}

TEST_F(EditDim, TheGroupTakesTheMarkerInEachKindsOwnBits) {
    const int d = add_dim({0, 0, 0, 10, 0, 1, 0x0C | 3 << 6, "10.00"});
    ObjectRec ang = object(ok_angdim, 1, 1);
    set_rec_u16(ang, 124, 0x0081);  // clockwise, first extension line, markers 0
    const int a = place(ang);
    const int l = place(line(1, 2, 3, 4));
    const ObjectRec line_before = rec(l);
    const std::int16_t group[] = {3, static_cast<std::int16_t>(d), static_cast<std::int16_t>(a),
                                  static_cast<std::int16_t>(l)};
    api_set_group(group);
    api_set_groupmode(1);
    Session s;
    s.hit(4).hit(5).hit(1);  // the second choice counts
    edit(s);
    EXPECT_EQ(mode_of(d), 0x0C | 2 << 6);
    EXPECT_EQ(rec_u16(rec(a), 124), 0x0081 | 2 << 4);
    EXPECT_TRUE(same(rec(l), line_before));
    api_set_groupmode(0);
}

TEST_F(EditDim, NoSelectionNothingAnotherObjectAMessage) {
    const int c = place(object(ok_ellipse, 3, 3));
    indx = static_cast<std::int16_t>(number_of_objects);  // the free slot: nothing picked
    std::string first_dialog;
    Session s;
    s.then([&] { first_dialog = front_text(4); }).hit(2);
    s.drive([] {
        custom_event(1, arch_module_menu, arch_edit_dim, 0, "", nullptr);
        char answer[256] = "";
        ask("no dialog before this one", answer);
    });
    EXPECT_EQ(first_dialog, "no dialog before this one");

    indx = static_cast<std::int16_t>(c);
    std::string message;
    Session again;
    again.then([&] { message = front_text(2); }).key('\r');
    edit(again);
    char want[256];
    GetMyLocalCString(want, 5402, 1);
    EXPECT_EQ(message, want);
}

TEST_F(EditDim, ATypedTextKeepsWhatTheRecordHolds) {
    const int d = add_dim({0, 0, 0, 10, 0, 1, 0, "10.00"});
    indx = static_cast<std::int16_t>(d);
    const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    Session s;
    s.type(3, forty).hit(1);
    edit(s);
    EXPECT_EQ(text_of(d + 1), forty.substr(0, 29));
}

TEST(ChoicePicture, AChosenPictureStaysInvertedWhenItIsPaintedAgain) {
    plat::Dialog* d = open_dialog(902);
    ASSERT_NE(d, nullptr);
    set_picture_item(d, 3, 90108);
    plat::show_dialog(d);
    plat::draw_dialog(d);
    const plat::Rect box = plat::item_rect(plat::dialog_item(d, 3));
    // A corner pixel of the picture (blank there) inside the one-pixel rim.
    const auto shade = [&] { return plat::dialog_port(d)->pixel(box.left + 1, box.top + 1) & 0xFFFFFF; };
    const auto rim = [&] { return plat::dialog_port(d)->pixel(box.left, box.top) & 0xFFFFFF; };
    const std::uint32_t plain = shade(), rim_plain = rim();
    api_invert_item(d, 3);
    const std::uint32_t chosen = shade();
    EXPECT_NE(chosen, plain);
    EXPECT_EQ(rim(), rim_plain);  // inset by one pixel
    plat::invalidate_dialog_rect(d, box);
    plat::draw_dialog(d);
    EXPECT_EQ(shade(), chosen);
    api_invert_item(d, 3);
    plat::invalidate_dialog_rect(d, box);
    plat::draw_dialog(d);
    EXPECT_EQ(shade(), plain);
    plat::dispose_dialog(d);
}

TEST_F(EditDim, CancelChangesNothing) {
    const int d = add_dim({0, 0, 0, 10, 0, 1, 0, "10.00"});
    indx = static_cast<std::int16_t>(d);
    const ObjectRec dim = rec(d), text = rec(d + 1);
    Session s;
    s.hit(24).hit(9).type(3, "x").hit(2);
    edit(s);
    EXPECT_TRUE(same(rec(d), dim));
    EXPECT_TRUE(same(rec(d + 1), text));
}

}  // namespace
