// The module library's dialogs, their filter and the item accessors, on the
// real dialog layer.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <cstring>
#include <string>

#include "modules/lib/dialog_fields.h"
#include "modules/lib/module_dialogs.h"
#include "platform/core/clock.h"
#include "platform/ui/dialogs.h"
#include "tests/support/harness.h"
#include "tests/support/layouts.h"
#include "tests/support/session.h"
#include "tests/support/test_dialog_fixture.h"

using namespace drav;
using drav::test::Session;

namespace {

std::string front_text(int item) {
    plat::Dialog* d = plat::front_dialog();
    if (!d) return "<no dialog>";
    return plat::item_text(plat::dialog_item(d, item));
}

// Whichever button closes ask, the text in field 3 is copied back into the caller's buffer. Only
// the result differs: OK (button 1) gives 1 and Cancel (button 2) gives 0.
TEST(ModuleAsk, OkAndCancelBothCopyTheFieldBack) {
    struct Case {
        int button;
        std::int16_t result;
    };
    for (const Case c : {Case{1, 1}, Case{2, 0}}) {
        char text[256] = "12";
        Session s;
        std::string prompt_shown, field_shown;
        // This first step runs as soon as the dialog is in front and before the typing step. So
        // the field still shows the initial "12", and item 4 holds the prompt.
        s.then([&] {
             prompt_shown = front_text(4);
             field_shown = front_text(3);
         })
            .type(3, "7.5")
            .hit(c.button);
        std::int16_t result = -1;
        // drive calls ask, which runs its modal dialog while the queued steps play against it. ask
        // returns only after a button closes the dialog.
        s.drive([&] { result = ask("Spacing?", text); });
        EXPECT_EQ(result, c.result);
        EXPECT_STREQ(text, "7.5");
        EXPECT_EQ(prompt_shown, "Spacing?");
        EXPECT_EQ(field_shown, "12");
        // No steps are left, so every queued step was used. The dialog neither closed early nor
        // waited for more input.
        EXPECT_EQ(s.steps_left(), 0u);
        EXPECT_EQ(plat::front_dialog(), nullptr);
    }
}

// Escape (27) is not treated as Cancel, and the dialog stays open after it. Return or Enter then
// answers OK with result 1. The text stays "5" because nothing was typed.
TEST(ModuleAsk, ReturnAndEnterAnswerOkAndEscapeLeavesTheDialogOpen) {
    for (char end : {'\r', '\x03'}) {
        char text[256] = "5";
        Session s;
        bool open_after_escape = false;
        s.key(27).then([&] { open_after_escape = plat::front_dialog() != nullptr; }).key(end);
        std::int16_t result = -1;
        s.drive([&] { result = ask("Count?", text); });
        EXPECT_TRUE(open_after_escape);
        EXPECT_EQ(result, 1) << int(end);
        EXPECT_STREQ(text, "5");
        EXPECT_EQ(s.steps_left(), 0u);
    }
}

// The clipboard is set through Qt, so Command-V goes through the real dialog layer. The expected
// "3/4", not "13/4", shows the pasted text replacing the initial "1".
TEST(ModuleAsk, CommandVPastesIntoTheField) {
    QGuiApplication::clipboard()->setText("3/4");
    char text[256] = "1";
    Session s;
    s.key('v', plat::cmdKey).hit(1);
    s.drive([&] { ask("Length?", text); });
    EXPECT_STREQ(text, "3/4");
}

// debugInt and debugReal each open their own dialog that shows the value in item 3. The steps are
// chained so that each capture happens while its own dialog is in front, before hit 1 and then hit
// 2 close them.
TEST(ModuleAsk, DebugViewsShowTheirValue) {
    std::string shown_int, shown_real;
    Session s;
    s.then([&] { shown_int = front_text(3); }).hit(1).then([&] { shown_real = front_text(3); }).hit(2);
    s.drive([&] {
        debugInt("n", -42);
        debugReal("x", 2.5);
    });
    EXPECT_EQ(shown_int, "-42");
    EXPECT_EQ(shown_real, "2.5000");  // a plain number shows four decimals
}

TEST(ModuleMessage, ShowsTheLocalizedStringUntilItsButton) {
    std::string shown;
    Session s;
    s.then([&] { shown = front_text(2); }).key('\r');
    // No localized entry exists for 5300/999, so the message text falls back to the key itself.
    // Return then closes the dialog.
    s.drive([] { errorMsg(5300, 999); });
    EXPECT_EQ(shown, "5300,999");  // a missing entry shows its key
    EXPECT_EQ(plat::front_dialog(), nullptr);
    EXPECT_EQ(s.steps_left(), 0u);
}

class ModuleFilter : public drav::test::TestDialogFixture {};

TEST_F(ModuleFilter, ReturnAndEnterHitItemOneAfterThreeTicks) {
    struct Case {
        char c;
        std::uint16_t mods;
        bool handled;
        int item;
        std::uint32_t ticks;
        std::int16_t what_after;
    };
    // Return and Enter without modifiers are handled as item 1 after a three-tick wait. Escape is
    // not handled, but its event is blanked to nullEvent, which is why the ask dialog ignores it.
    // Command-modified keys and plain letters pass through unchanged.
    const Case cases[] = {
        {'\r', 0, true, 1, 3, plat::keyDown},          {'\x03', 0, true, 1, 3, plat::keyDown},
        {27, 0, false, 0, 0, plat::nullEvent},         {'a', 0, false, 0, 0, plat::keyDown},
        {'\r', plat::cmdKey, false, 0, 0, plat::keyDown}, {'q', plat::cmdKey, false, 0, 0, plat::keyDown},
    };
    for (const Case& c : cases) {
        plat::EventRecord e = key(c.c, c.mods);
        std::int16_t item = -1;
        const std::uint32_t t0 = plat::ticks();
        EXPECT_EQ(apiDlgFilter(d, &e, &item), c.handled) << int(c.c);
        EXPECT_EQ(item, c.item) << int(c.c);
        EXPECT_EQ(plat::ticks() - t0, c.ticks) << int(c.c);
        EXPECT_EQ(e.what, c.what_after) << int(c.c);
        // After every case item 1 is no longer highlighted, so any flash shown during the wait has
        // been undone.
        EXPECT_EQ(plat::item_hilite(plat::dialog_item(d, 1)), 0);
    }
    plat::EventRecord click;
    click.what = plat::mouseDown;
    std::int16_t item = -1;
    // A mouse-down is left to the dialog, and item is still set to 0.
    EXPECT_FALSE(apiDlgFilter(d, &click, &item));
    EXPECT_EQ(item, 0);
}

TEST_F(ModuleFilter, CheckBooleanReadsTheFirstCharacter) {
    struct Case {
        const char* text;
        std::int16_t flag;
    };
    const Case cases[] = {{"true", 1}, {"TRUE", 1}, {"1", 1}, {"yes", 0}, {"", 0}, {"false", 0}, {"Tx", 1}};
    for (const Case& c : cases) {
        api_set_item(d, 4, c.text);
        std::int16_t flag = -1;
        // The call succeeds even for empty text. Only a first character of 't', 'T' or '1' sets
        // the flag, which is why "Tx" counts as true and "yes" as false.
        EXPECT_EQ(api_check_boolean(d, &flag, 4), 1);
        EXPECT_EQ(flag, c.flag) << c.text;
    }
}

TEST_F(ModuleFilter, TypedTextReachesTheModuleInMacRoman) {
    // As the toolkit hands it over: UTF-8, an e-acute and a euro sign.
    plat::set_item_text(plat::dialog_item(d, 4), "caf\xc3\xa9 5 \xe2\x82\xac");
    char text[256];
    EXPECT_EQ(api_check_string(d, text, 4), 1);
    EXPECT_STREQ(text, "caf\x8e 5 \xdb");
}

TEST_F(ModuleFilter, ShowAndCheckRoundTrip) {
    char text[256];
    // Any nonzero value shows as "TRUE", not just 1.
    api_show_boolean(d, 3, 4);
    api_get_item(d, 4, text);
    EXPECT_STREQ(text, "TRUE");
    api_show_boolean(d, 0, 4);
    api_get_item(d, 4, text);
    EXPECT_STREQ(text, "FALSE");

    api_show_integer(d, 1234, 5);
    std::int16_t n = 0;
    EXPECT_EQ(api_check_integer(d, &n, 5), 1);
    EXPECT_EQ(n, 1234);
    api_set_item(d, 5, "12a");
    // Trailing letters make the whole integer check fail.
    EXPECT_EQ(api_check_integer(d, &n, 5), 0);

    api_show_real(d, 2.5, 5, 0);
    double x = 0;
    EXPECT_EQ(api_check_real(d, &x, 5, 0), 1);
    EXPECT_DOUBLE_EQ(x, 2.5);

    api_show_string(d, "caf\x8e", 4);  // Mac Roman e-acute
    EXPECT_EQ(api_check_string(d, text, 4), 1);
    EXPECT_STREQ(text, "caf\x8e");

    std::string long_text(300, 'z');
    api_set_item(d, 4, long_text.c_str());
    api_get_item(d, 4, text);
    // The 300-character text is cut to 255 characters, so it fits the 256-byte buffer together
    // with its terminator.
    EXPECT_EQ(std::strlen(text), 255u);

    api_set_control(d, 6, 0);
    // Each inversion flips the checkbox, so two inversions bring it back to 0.
    api_invert_checkbox(d, 6);
    EXPECT_EQ(api_get_control(d, 6), 1);
    api_invert_checkbox(d, 6);
    EXPECT_EQ(api_get_control(d, 6), 0);
}

}  // namespace
