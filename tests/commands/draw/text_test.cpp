// The text tool driven through the running program: the text dialog, the
// drag into place and the stored records.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "base/menu_items.h"
#include "commands/draw/text.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/restraints/restraint_windows.h"
#include "display/line_styles.h"
#include "display/stroke_text.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows_qt.h"
#include "shell/dispatch.h"
#include "shell/restraints_palette.h"
#include "store/record_ops.h"
#include "tests/commands/draw/curve_steps.h"
#include "tests/commands/draw/view_steps.h"
#include "tests/support/drawing_file.h"
#include "tests/support/view_changes.h"

using namespace drav;
using namespace drav::shape_test;
using namespace drav::curve_test;
using drav::test::answers;
using drav::test::Session;

namespace {

constexpr int field = 4;

void text_options(std::int16_t auto_feed) {
    objopts->text_opt = auto_feed;
    objopts->lock_mode = 0;
    props_defs.y_spacing = 2 * u;
}

// One line typed and confirmed in the text dialog.
void typed(Session& s, const std::string& utf8) { s.type(field, utf8).hit(1); }

std::string field_text() { return plat::item_text(plat::dialog_item(plat::front_dialog(), field)); }

// The text of a stored text record and its continuation, as bytes.
std::string chars_of(int n) {
    const ObjectRec r = stored(n);
    EXPECT_EQ(obj_kind(r), ok_text) << "record " << n;
    if (!text_continued(r)) return rec_str(r, text::chars);
    const ObjectRec keep = info;
    const std::int16_t was = prev_index;
    get_info(static_cast<std::int16_t>(n + 1));
    const ObjectRec tail = info;
    if (was >= 0) get_info(was);
    info = keep;
    modified = 1;
    EXPECT_EQ(rec_kind(tail), rk_text_tail) << "record " << n + 1;
    return rec_str(tail, tail::text);
}

// Keys as the window system sends them to the dialog's field, each with
// the character it brings; Ctrl with a letter.
void send_keys(const std::string& utf8, Qt::KeyboardModifiers mods = Qt::NoModifier, int key = 0) {
    QWidget* top = plat::dialog_widget(plat::front_dialog());
    ASSERT_NE(top, nullptr);
    QWidget* to = top->focusWidget() ? top->focusWidget() : top;
    for (const QChar c : QString::fromUtf8(utf8)) {
        QKeyEvent press(QEvent::KeyPress, key, mods, QString(c));
        QApplication::sendEvent(to, &press);
    }
}

void expect_at(int n, double x, double y) {
    const ObjectRec r = stored(n);
    EXPECT_NEAR((rec_f64(r, obj::ref_x) - gx(0)) / u, x, 1e-9) << "record " << n;
    EXPECT_NEAR((rec_f64(r, obj::ref_y) - gy(0)) / u, y, 1e-9) << "record " << n;
}

}  // namespace

TEST(TextCommand, AutoFeedDragsTheFirstLineAndSetsTheOthersOneSpacingBelow) {
    Session s;
    s.then([] { text_options(1); });
    start(s, tool_text);
    s.then([] { EXPECT_EQ(field_text(), ""); });
    typed(s, "One");
    s.then([] { EXPECT_EQ(message(), prompt(39)); });
    hover(s, p(4, 4));
    s.click(p(5, 6));
    count_is(s, 1);
    typed(s, "Two");
    count_is(s, 2);
    typed(s, "Three");
    typed(s, "");  // an empty line ends the command, keeping the lines
    count_is(s, 3);
    ended(s);
    s.then([] {
        expect_at(n0, 5, 6);
        expect_at(n0 + 1, 5, 4);
        expect_at(n0 + 2, 5, 2);
        EXPECT_EQ(chars_of(n0), "One");
        EXPECT_EQ(chars_of(n0 + 1), "Two");
        EXPECT_EQ(chars_of(n0 + 2), "Three");
        EXPECT_EQ(text_count(stored(n0 + 2)), 5);
        EXPECT_EQ(typing_gtext, 0);
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(TextCommand, TheVerticalRestraintTurnsTheTextAQuarter) {
    Session s;
    s.then([] {
        text_options(0);
        objopts->lock_mode = 2;
    });
    start(s, tool_text);
    typed(s, "Up");
    s.click(p(5, 5));
    typed(s, "");
    count_is(s, 1);
    s.then([] {
        EXPECT_DOUBLE_EQ(rec_f64(stored(n0), obj::rotation), std::numbers::pi / 2);
        objopts->lock_mode = 0;
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Without the automatic feed a single line is placed by the click alone:
// its reference point is the click, wherever the pointer was before.
TEST(TextCommand, OneLinePlacedByAClickHasItsReferencePointThere) {
    Session s;
    s.then([] { text_options(0); });
    start(s, tool_text);
    typed(s, "Gate 3");
    hover(s, p(2, 9));
    s.click(p(7.5, 3.25));
    typed(s, "");
    count_is(s, 1);
    s.then([] {
        expect_at(n0, 7.5, 3.25);
        EXPECT_EQ(rec_f64(stored(n0), obj::rotation), 0);
        EXPECT_EQ(chars_of(n0), "Gate 3");
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Turned a quarter, the first line still sits on the click and the next
// lies one spacing (2) further along the turned feed: (0, -2) turned a
// quarter is (2, 0).
TEST(TextCommand, AQuarterTurnedFirstLineSitsOnTheClickAndTheNextFollowsAlongTheTurn) {
    Session s;
    s.then([] {
        text_options(1);
        objopts->lock_mode = 2;
    });
    start(s, tool_text);
    typed(s, "Up");
    hover(s, p(3, 8));
    s.click(p(7.5, 3.25));
    count_is(s, 1);
    typed(s, "On");
    typed(s, "");
    count_is(s, 2);
    s.then([] {
        expect_at(n0, 7.5, 3.25);
        expect_at(n0 + 1, 9.5, 3.25);
        EXPECT_DOUBLE_EQ(rec_f64(stored(n0 + 1), obj::rotation), std::numbers::pi / 2);
        objopts->lock_mode = 0;
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(TextCommand, CancelRemovesTheLinesOfTheCommand) {
    Session s;
    auto before = snapshot_after(s, [] { text_options(0); });
    start(s, tool_text);
    typed(s, "Gone");
    s.click(p(5, 5));
    count_is(s, 1);
    s.hit(2);
    count_is(s, 0);
    ended_as_before(s, before);
    EXPECT_EQ(s.run(), 0);
}

TEST(TextCommand, UndoWhilePlacingOpensTheDialogWithTheSameText) {
    Session s;
    auto bare = std::make_shared<std::vector<std::uint32_t>>();
    s.then([bare] {
        text_options(0);
        *bare = drawCWindow->pixels();
    });
    start(s, tool_text);
    typed(s, "Hello");
    hover(s, p(3, 3));
    hover(s, p(4, 3));  // the image moves with the pointer
    s.then([bare] { EXPECT_FALSE(drawCWindow->pixels() == *bare); });
    key(s, 'U');
    s.then([bare] {
        EXPECT_TRUE(drawCWindow->pixels() == *bare);  // taken off the window
        ASSERT_NE(plat::front_dialog(), nullptr);
        EXPECT_EQ(field_text(), "Hello");
        EXPECT_EQ(number_of_objects, n0);
    });
    s.hit(1);
    s.click(p(6, 2));
    count_is(s, 1);
    s.then([] {
        expect_at(n0, 6, 2);
        EXPECT_EQ(chars_of(n0), "Hello");
    });
    typed(s, "");
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(TextCommand, FortyCharactersGoIntoAContinuationRecord) {
    const std::string forty(40, 'x');
    Session s;
    s.then([] { text_options(0); });
    start(s, tool_text);
    typed(s, forty);
    s.click(p(2, 2));
    count_is(s, 2);
    s.then([forty] {
        const ObjectRec r = stored(n0);
        EXPECT_TRUE(text_continued(r));
        EXPECT_EQ(text_count(r), 40);
        EXPECT_EQ(chars_of(n0), forty);
    });
    typed(s, "");
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(TextCommand, SeventyThreeCharactersAreTooLongAndTheDialogStays) {
    Session s;
    s.then([] { text_options(0); });
    start(s, tool_text);
    s.then([] { answers().expect("at most 72 characters"); });
    typed(s, std::string(73, 'y'));
    s.then([] {
        EXPECT_TRUE(answers().done());
        ASSERT_NE(plat::front_dialog(), nullptr);
    });
    typed(s, std::string(72, 'y'));
    s.click(p(2, 2));
    count_is(s, 2);
    s.then([] { EXPECT_EQ(chars_of(n0), std::string(72, 'y')); });
    typed(s, "");
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(TextCommand, AccentedLatinRoundTripsThroughTheRecordAndOtherScriptsAreRefused) {
    Session s;
    s.then([] { text_options(0); });
    start(s, tool_text);
    s.then([] { answers().expect("cannot store"); });
    typed(s, "Tokyo \xE6\x9D\xB1\xE4\xBA\xAC");
    s.then([] {
        EXPECT_TRUE(answers().done());
        ASSERT_NE(plat::front_dialog(), nullptr);
    });
    typed(s, "Caf\xC3\xA9 \xC3\xBC" "ber \xE2\x80\x93 \xC3\x85");
    s.click(p(2, 2));
    count_is(s, 1);
    s.then([] {
        const std::string bytes = chars_of(n0);
        // Mac Roman: e acute 0x8E, u diaeresis 0x9F, en dash 0xD0, A ring 0x81.
        EXPECT_EQ(bytes, "Caf\x8E \x9F" "ber \xD0 \x81");
        EXPECT_EQ(plat::macroman_to_utf8(bytes), "Caf\xC3\xA9 \xC3\xBC" "ber \xE2\x80\x93 \xC3\x85");
    });
    typed(s, "");
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// What the drawing's encoding cannot hold is refused where it is typed or
// pasted, with a word; every Western letter and sign it holds is kept.
TEST(TextCommand, ACharacterTheDrawingCannotHoldIsRefusedAsItIsTypedOrPasted) {
    Session s;
    s.then([] { text_options(0); });
    start(s, tool_text);
    s.then([] {
        answers().expect("cannot store");
        send_keys("Wohnen 38,2 m\xC2\xB2");
    });
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(field_text(), "Wohnen 38,2 m");
        send_keys("2 \xC3\xA4");
        answers().expect("cannot store");
        plat::put_scrap_text_utf8("\xC2\xB2");
        send_keys("\x16", Qt::ControlModifier, Qt::Key_V);
    });
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(field_text(), "Wohnen 38,2 m2 \xC3\xA4");
        plat::put_scrap_text_utf8("\xC3\xB6\xC3\xBC \xC3\x9F \xC3\xA9 \xC2\xB0 \xC2\xB1");
        send_keys("\x16", Qt::ControlModifier, Qt::Key_V);
    });
    s.hit(1);
    s.click(p(2, 2));
    count_is(s, 1);
    s.then([] {
        // Mac Roman: a, o, u diaeresis 0x8A, 0x9A, 0x9F; sharp s 0xA7;
        // e acute 0x8E; degree 0xA1; plus-minus 0xB1.
        EXPECT_EQ(chars_of(n0), "Wohnen 38,2 m2 \x8A\x9A\x9F \xA7 \x8E \xA1 \xB1");
    });
    typed(s, "");
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Text placed in a font whose file is gone names that file, once a session,
// and is placed all the same.
struct MissingFont {
    const char* list;  // the font list written, or null for none
    const char* named;
};

class TextWithAMissingFont : public testing::TestWithParam<MissingFont> {};

TEST_P(TextWithAMissingFont, NamesTheFileOnce) {
    const MissingFont c = GetParam();
    Session s;
    s.then([c] {
        text_options(0);
        props_defs.font = 3;
        closestk();
        const std::filesystem::path list = plat::user_data_dir() / "DRAVfonts.txt";
        std::filesystem::remove(list);
        if (c.list) std::ofstream(list) << c.list;
    });
    start(s, tool_text);
    s.then([c] { test::answers().expect(std::string("The font file \"") + c.named + "\" is missing"); });
    typed(s, "Plan 2");
    s.click(p(3.5, -2.25));
    count_is(s, 1);
    typed(s, "North");
    s.click(p(7.25, 4));
    typed(s, "");
    count_is(s, 2);
    s.then([] {
        EXPECT_TRUE(test::answers().done());
        EXPECT_EQ(chars_of(n0 + 1), "North");
        expect_at(n0 + 1, 7.25, 4);
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, TextWithAMissingFont,
                         testing::Values(MissingFont{nullptr, "DRAVfonts.txt"},
                                         MissingFont{"1 s Simplex s Simplex\n3 s Lettering s Lettering\n", "Lettering"}),
                         [](const testing::TestParamInfo<MissingFont>& i) {
                             return std::string(i.param.list ? "StrokeFile" : "FontList");
                         });

// ---- Turned lines in a millimetre drawing off the origin ----

namespace {

using V = view_test::Pt;

struct TurnCase {
    const char* name;
    std::int16_t lock;
    double step_deg;  // the rotation increment, for the angle-step restraint
    double turn_deg;  // the turn the lines take
    V click;
};

class TurnedText : public testing::TestWithParam<TurnCase> {};

}  // namespace

// The first line sits where the person clicked, wherever the pointer went
// before; with the automatic feed each later line lies one spacing (4.5 mm)
// further down the turned text: along (sin r, -cos r).
TEST_P(TurnedText, TheFirstLineSitsOnTheClickAndTheOthersFollowDownTheTurn) {
    static TurnCase c;
    c = GetParam();
    Session s;
    view_test::millimetre_view(s);
    s.then([] {
        text_options(1);
        props_defs.y_spacing = 4.5;
        props_defs.text_width = 2.5;
        props_defs.text_height = 3.5;
        props_defs.style = 3;  // text is solid whatever the line style
        objopts->lock_mode = c.lock;
        units_defs.rotation_step = c.step_deg * std::numbers::pi / 180;
    });
    view_test::start(s, tool_text);
    typed(s, "First");
    for (const V h : {c.click + V{-12, 7.5}, c.click + V{9, -4}, c.click + V{0.5, 0}}) view_test::hover(s, h);
    view_test::click(s, c.click);
    typed(s, "Second");
    // 66 characters: more than six bits count.
    typed(s, std::string(66, 'w'));
    typed(s, "");
    count_is(s, 4);  // the last line goes on in a continuation record
    s.then([] {
        const double r = c.turn_deg * std::numbers::pi / 180;
        for (int k = 0; k < 3; ++k) {
            const ObjectRec t = stored(n0 + k);
            EXPECT_NEAR(rec_f64(t, obj::ref_x), c.click.x + k * 4.5 * std::sin(r), 1e-9) << "line " << k;
            EXPECT_NEAR(rec_f64(t, obj::ref_y), c.click.y - k * 4.5 * std::cos(r), 1e-9) << "line " << k;
            EXPECT_NEAR(rec_f64(t, obj::rotation), r, 1e-12) << "line " << k;
            EXPECT_EQ(rec_f32(t, text::char_width), 2.5f);
            EXPECT_EQ(rec_f32(t, text::char_height), 3.5f);
            EXPECT_EQ(t.b[obj::style], static_cast<std::uint8_t>(solidstyle));
        }
        EXPECT_EQ(text_count(stored(n0 + 2)), 66);
        objopts->lock_mode = 0;
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(MillimetresOffTheOrigin, TurnedText,
                         testing::Values(TurnCase{"steps_of_30_degrees", 3, 30, 30, {37.5, 28}},
                                         TurnCase{"steps_of_135_degrees", 3, 135, 135, {61, 17.5}},
                                         TurnCase{"upright", 2, 30, 90, {44, 40.5}}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- The first line given by a point typed into Coordinate Input ----

namespace {

struct TypedTextCase {
    const char* name;
    double step_deg;  // the rotation increment the angle-step restraint turns by
    V typed;          // the first line's point, world millimetres
    V second;         // where the next line lands
    V pointer;        // where the pointer rests meanwhile
};

class TypedText : public testing::TestWithParam<TypedTextCase> {};

}  // namespace

// No click places the first line: it sits on the typed point, not where the
// pointer rests, and the next line follows one spacing (4.5 mm) down the
// turned text, along (sin r, -cos r).
TEST_P(TypedText, TheFirstLineSitsOnTheTypedPointAndTheNextFollowsDownTheTurn) {
    static TypedTextCase c;
    c = GetParam();
    Session s;
    view_test::millimetre_view(s);
    s.menu(kMyPaletteMenu, "PLin");
    s.then([] {
        text_options(1);
        props_defs.y_spacing = 4.5;
        props_defs.text_width = 2.5;
        props_defs.text_height = 3.5;
        objopts->lock_mode = 3;
        units_defs.rotation_step = c.step_deg * std::numbers::pi / 180;
    });
    view_test::start(s, tool_text);
    typed(s, "Bay 4");
    view_test::hover(s, c.pointer);
    view_test::typed(s, c.typed);
    count_is(s, 1);
    typed(s, "Grid C");
    typed(s, "");
    count_is(s, 2);
    s.then([] {
        const double r = c.step_deg * std::numbers::pi / 180;
        const V want[] = {c.typed, c.second};
        for (int k = 0; k < 2; ++k) {
            const ObjectRec t = stored(n0 + k);
            EXPECT_NEAR(rec_f64(t, obj::ref_x), want[k].x, 1e-9) << "line " << k;
            EXPECT_NEAR(rec_f64(t, obj::ref_y), want[k].y, 1e-9) << "line " << k;
            EXPECT_NEAR(rec_f64(t, obj::rotation), r, 1e-12) << "line " << k;
        }
        EXPECT_EQ(chars_of(n0), "Bay 4");
        objopts->lock_mode = 0;
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// The typed points count from the user origin (12.5, -7.5): (47.25, 19.75)
// is typed as 34.75, 27.25; (93.5, -12.25), right of and below the view, as
// 81, -4.75. The next line, 4.5 mm away: at 30 degrees (4.5 * 0.5,
// -4.5 * 0.8660254037844) = (2.25, -3.8971143170300); at 135 degrees
// 4.5 * 0.7071067811865 = 3.1819805153395 along both axes.
INSTANTIATE_TEST_SUITE_P(
    MillimetresOffTheOrigin, TypedText,
    testing::Values(TypedTextCase{"in_the_view_at_30_degrees", 30, {47.25, 19.75}, {49.5, 15.8528856829700}, {30, 40}},
                    TypedTextCase{"beyond_the_view_at_135_degrees",
                                  135,
                                  {93.5, -12.25},
                                  {96.6819805153395, -9.0680194846605},
                                  {60, 25}}),
    [](const auto& i) { return std::string(i.param.name); });

// A window opened while a typed line is being placed, and closed again:
// the line placed afterwards is the one typed, even where closing the
// window drew the drawing again, texts and all.
TEST(TextCommand, AWindowOpenedAndClosedWhileTheLineIsPlacedLeavesTheLineAsTyped) {
    const auto front = [] { return plat::front_dialog(); };
    const struct {
        const char* what;
        std::function<void(Session&)> open_and_close;
    } cases[] = {
        {"the grid window, the grid shown",
         [](Session& s) {
             s.then([] {
                 do_dc_constraintcmd(snap_grid_item);
                 ASSERT_NE(windGrid, nullptr);
                 plat::set_item_text(GrabCRef(windGrid, 0, 3), "1.25");
                 plat::set_item_value(GrabCRef(windGrid, 0, 7), 1);
                 plat::post_command(windGrid, four_cc("ok  "));
             });
             s.then([] { EXPECT_EQ(windGrid, nullptr); });
         }},
        {"the increment window",
         [front](Session& s) {
             s.then([] { do_dc_constraintcmd(snap_increment_item); });
             s.then([front] { plat::set_item_text(plat::find_control(front(), 0, 4), "0.375"); });
             s.press("ok  ");
         }},
        {"Drawing Options, middle marks shown",
         [front](Session& s) {
             s.menu(kMySettingMenu, "STdo");
             s.then([front] { plat::set_item_value(plat::find_control(front(), 0, 3), 1); });
             s.press("ok  ");
         }},
        {"the text tool's settings, a larger size",
         [front](Session& s) {
             s.then([] { tooldoubleclick(tool_text); });
             s.then([front] { plat::set_item_text(plat::find_control(front(), 0, 7), "0.4"); });
             s.hit(1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.then([] {
            text_options(0);
            swaper = static_cast<std::uint16_t>(swaper & ~(sw_grid | sw_midmarks));
        });
        // A text already in the drawing, which a redraw reads.
        start(s, tool_text);
        typed(s, "North wall, 2nd floor");
        s.click(p(3.5, 7.25));
        typed(s, "");
        start(s, tool_text);
        typed(s, "Grade 2");
        hover(s, p(5.75, 2.5));
        c.open_and_close(s);
        s.then([] {
            EXPECT_FALSE(plat::modal_running());
            EXPECT_STREQ(textline, "Grade 2");
        });
        hover(s, p(6.5, 3.25));
        s.click(p(7.25, 3.75));
        typed(s, "");
        count_is(s, 1);
        ended(s);
        s.then([] {
            EXPECT_EQ(chars_of(n0 - 1), "North wall, 2nd floor");
            EXPECT_EQ(chars_of(n0), "Grade 2");
            swaper = static_cast<std::uint16_t>(swaper & ~(sw_grid | sw_midmarks));
        });
        test::quit_without_saving(s);
        EXPECT_EQ(s.run(), 0);
    }
}

// ---- A view change while the text is in hand ----

namespace {

class TextThroughAViewChange : public testing::TestWithParam<test::ViewChangeCase> {};

ObjectRec turned_text(double x, double y, double turn, const char* chars) {
    ObjectRec r = test::object_record(ok_text, x, y);
    set_rec_f32(r, text::char_width, 2.5f);
    set_rec_f32(r, text::char_height, 3.5f);
    set_rec_f64(r, obj::rotation, turn);
    ObjectRec tail{};
    EXPECT_EQ(set_text_chars(r, tail, chars), 0);
    return r;
}

}  // namespace

// Texts already drawn, turned, in the view and beyond it, are drawn again
// by the view change; the text in hand keeps its own line and lands on the
// point typed afterwards, (47.25, 19.75), typed as 34.75, 27.25 from the
// user origin. Where the change reads the records (the full view), the
// record read last is left current: the object in hand, the free record
// it goes to and its line are put back, and the texts read keep their own.
TEST_P(TextThroughAViewChange, TheTextInHandKeepsItsLine) {
    static test::ViewChange change;
    change = GetParam().change;
    static WindowRec before;
    static ObjectRec held;
    static std::int16_t held_at;
    struct Drawn {
        double x, y, turn;
        const char* chars;
    };
    static const Drawn drawn[] = {{31.5, 24.25, 0.4, "North 12"}, {66, 41.5, -0.3, "Gate"}, {-18.5, 63, 1.2, "Yard 3"}};
    Session s;
    view_test::millimetre_view(s);
    s.then([] {
        for (const Drawn& d : drawn) dir_put_info(number_of_objects++, turned_text(d.x, d.y, d.turn, d.chars));
        nomore_info();
    });
    s.menu(kMyPaletteMenu, "PLin");
    s.then([] { text_options(0); });
    view_test::start(s, tool_text);
    typed(s, "Bay 4");
    view_test::hover(s, {40, 30});
    s.then([] {
        before = cur_win;
        held = info;
        held_at = prev_index;
        ASSERT_EQ(held_at, n0);
        test::change_view(change);
    });
    s.then([] {});
    s.then([] {
        EXPECT_NE(cur_win.xl, before.xl);
        EXPECT_STREQ(textline, "Bay 4");
        EXPECT_EQ(prev_index, held_at);
        // Where it lies follows the pointer; what it is stays.
        EXPECT_EQ(obj_kind(info), ok_text);
        EXPECT_EQ(rec_f32(info, text::char_width), rec_f32(held, text::char_width));
        EXPECT_EQ(rec_f32(info, text::char_height), rec_f32(held, text::char_height));
        EXPECT_EQ(rec_f64(info, obj::rotation), 0);
    });
    view_test::typed(s, {47.25, 19.75});
    typed(s, "");
    count_is(s, 1);
    s.then([] {
        const ObjectRec t = stored(n0);
        EXPECT_NEAR(rec_f64(t, obj::ref_x), 47.25, 1e-9);
        EXPECT_NEAR(rec_f64(t, obj::ref_y), 19.75, 1e-9);
        EXPECT_EQ(rec_f64(t, obj::rotation), 0);
        EXPECT_EQ(chars_of(n0), "Bay 4");
        for (int k = 0; k < 3; ++k) {
            const ObjectRec r = stored(n0 - 3 + k);
            EXPECT_EQ(rec_f64(r, obj::ref_x), drawn[k].x) << drawn[k].chars;
            EXPECT_EQ(rec_f64(r, obj::rotation), drawn[k].turn) << drawn[k].chars;
            EXPECT_EQ(chars_of(n0 - 3 + k), drawn[k].chars);
        }
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(MillimetresOffTheOrigin, TextThroughAViewChange, testing::ValuesIn(test::view_changes),
                         [](const auto& i) { return std::string(i.param.name); });
