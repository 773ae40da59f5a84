// The question windows: answers, their texts, what happens without the
// window, and what the window shows.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

#include "dialogs/common/edit_fields.h"
#include "dialogs/common/question_windows.h"
#include "platform/ui/answerer.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows_qt.h"
#include "tests/support/harness.h"
#include "tests/support/layouts.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::answers;

namespace {

// The three commands the Yes No Cancel window's buttons send. The handler test below expects them
// to give 1, 2 and 3 in the order yes, cancel, no, which does not follow the order in which they
// are declared here.
constexpr std::uint32_t cmd_yes = 0x596E7973, cmd_no = 0x596E6E6F, cmd_cancel = 0x6E6F7421;

// The question's window is on screen while the answerer is asked.
void expect_window(const plat::AlertRequest& r, const char* text) {
    // This runs inside the answerer's callback while the question waits, so the window must
    // already exist and be visible before any answer is given. Its text is read from the item
    // GrabCRef finds at 0, 4.
    ASSERT_NE(r.window, nullptr);
    EXPECT_TRUE(plat::dialog_visible(r.window));
    EXPECT_EQ(plat::item_text(GrabCRef(r.window, 0, 4)), text);
}

}  // namespace

// In the three-button window, press 1 gives yes, 2 gives cancel and 3 gives no. The two-button
// window has only presses 1 and 2. Each case also checks that the global retValue holds the same
// answer and that the window was closed before the call returned.
TEST(Questions, EachButtonGivesItsAnswer) {
    const struct {
        bool three;
        int pressed;
        std::int16_t answer;
    } cases[] = {{true, 1, reply_yes}, {true, 2, reply_cancel}, {true, 3, reply_no},
                 {false, 1, reply_yes}, {false, 2, reply_cancel}};
    for (const auto& c : cases) {
        const char* text = c.three ? "Save changes to the drawing?" : "Replace the symbol?";
        // Each expectation is used up by one question, so answers().done() at the end proves that
        // every case asked exactly once.
        answers().expect(text, c.pressed, [text](const plat::AlertRequest& r) { expect_window(r, text); });
        std::int16_t answer = 0;
        const int status = c.three ? ShowYesNoCancelWindow(text, &answer) : ShowYesCancelWindow(text, &answer);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(answer, c.answer) << c.three << " " << c.pressed;
        EXPECT_EQ(retValue, c.answer);
        EXPECT_EQ(plat::front_dialog(), nullptr);  // the window is gone
    }
    EXPECT_TRUE(answers().done());
}

TEST(Questions, TheHandlerTakesOnlyTheWindowsCommands) {
    const struct {
        std::uint32_t command;
        bool taken;
        std::int16_t value;
    } cases[] = {{cmd_yes, true, 1}, {cmd_cancel, true, 2}, {cmd_no, true, 3}, {0x6F6B2020, false, 0}};
    for (const auto& c : cases) {
        DialogPtr w = nullptr;
        ASSERT_EQ(CreateNibWindow("drav", "Yes No Cancel", &w), 0);
        // Reset so that the untaken case can show the handler leaves retValue at 0 instead of
        // keeping the previous case's value.
        retValue = 0;
        EXPECT_EQ(YesNoCancelEventHandlerProc(w, c.command), c.taken);
        EXPECT_EQ(retValue, c.value);
        EXPECT_EQ(plat::dialog_alive(w), !c.taken);  // a taken command closes the window
        // Only an untaken command leaves the window open. Disposing it here keeps it from staying
        // in front during the next case.
        if (plat::dialog_alive(w)) plat::dispose_dialog(w);
    }
}

TEST(Questions, AMissingEntryShowsItsKey) {
    // A missing string entry is shown as its key, list and index joined by a comma, so the
    // answerer matches "405,999" and presses 2, which is cancel.
    answers().expect("405,999", 2);
    std::int16_t answer = 0;
    EXPECT_EQ(ShowLocalYesCancelWindow(405, 999, &answer), 0);
    EXPECT_EQ(answer, reply_cancel);
    EXPECT_TRUE(answers().done());
}

TEST(Questions, AWindowThatCannotBeMadeAnswersCancel) {
    drav::test::use_test_layouts();
    // Removing the layouts makes the window's layout file impossible to load. The answerer then
    // expects that file name as the reported reason, with no button press.
    std::filesystem::remove_all(drav::test::scratch_dir() / "layouts-bundle/ui/drav");
    answers().expect("Yes No Cancel.ui");  // the reason is reported
    // Starting at yes proves that the failure path overwrites the answer with cancel instead of
    // leaving it untouched.
    std::int16_t answer = reply_yes;      // a stale answer from before
    EXPECT_NE(ShowYesNoCancelWindow("Save changes?", &answer), 0);
    EXPECT_EQ(answer, reply_cancel);
    drav::test::drop_test_layouts();
    EXPECT_TRUE(answers().done());
}

TEST(Questions, TheYesNoCancelWindowShowsItsTextAndButtons) {
    const char* text = "Save changes to the drawing before closing?";
    bool checked = false;
    answers().expect(text, 3, [&](const plat::AlertRequest& r) {
        const QImage image = plat::grab_dialog(r.window);
        ASSERT_FALSE(image.isNull());
        image.save(QString::fromStdString((drav::test::scratch_dir() / "yes-no-cancel.png").string()));
        // The window's background, then ink in each area that should hold text.
        const QRgb background = image.pixel(2, image.height() - 2);
        // Counts pixels that differ from the background inside the rectangle, shrunk by inset on
        // every side. For buttons an inset of 8 skips the drawn edge so that only the label is
        // counted.
        const auto inked = [&](plat::Rect r, int inset) {
            int count = 0;
            for (int y = r.top + inset; y < r.bottom - inset; ++y)
                for (int x = r.left + inset; x < r.right - inset; ++x)
                    if (image.pixel(x, y) != background) ++count;
            return count;
        };
        const plat::Rect text_area = plat::item_rect(GrabCRef(r.window, 0, 4));
        EXPECT_GT(inked(text_area, 0), 50);
        for (std::uint32_t c : {cmd_yes, cmd_no, cmd_cancel}) {
            const plat::Rect b = plat::item_rect(plat::command_control(r.window, c));
            EXPECT_GT(inked(b, 8), 10) << std::hex << c;  // the label, inside the button's edge
        }
        // Between the text and the buttons nothing is drawn.
        EXPECT_EQ(inked(plat::Rect{94, 20, 98, 380}, 0), 0);
        checked = true;
    });
    std::int16_t answer = 0;
    EXPECT_EQ(ShowYesNoCancelWindow(text, &answer), 0);
    // Press 3 in the three-button window gives no, matching the first test's table.
    EXPECT_EQ(answer, reply_no);
    EXPECT_TRUE(checked);
}

TEST(Questions, TheScriptCanPressTheWindowsButtons) {
    // Answer 0: the question waits at its window for the script's press.
    answers().expect("Keep the pieces?", 0);
    drav::test::Session s;
    s.press("Ynno");
    std::int16_t answer = 0;
    s.drive([&] { EXPECT_EQ(ShowYesNoCancelWindow("Keep the pieces?", &answer), 0); });
    EXPECT_EQ(answer, reply_no);
    EXPECT_EQ(s.steps_left(), 0u);
    // A script that ends while the question waits cancels it.
    answers().expect("Keep the pieces?", 0);
    // A session with no steps ends at once, which makes the waiting question answer cancel.
    drav::test::Session empty;
    answer = reply_yes;
    empty.drive([&] { ShowYesCancelWindow("Keep the pieces?", &answer); });
    EXPECT_EQ(answer, reply_cancel);
    EXPECT_TRUE(answers().done());
}
