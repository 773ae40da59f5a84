// The modal filters: Return with its flash, Escape swallowed, the clipboard
// keys in fields, and the yes/no/cancel letters.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>

#include "base/loop_state.h"
#include "dialogs/common/dialog_filters.h"
#include "platform/core/clock.h"
#include "platform/ui/cursors.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows_qt.h"
#include "tests/support/harness.h"
#include "tests/support/layouts.h"
#include "tests/support/session.h"
#include "tests/support/test_dialog_fixture.h"

using namespace drav;
using drav::test::Session;

namespace {

// The yes/no/cancel letters that yncFilter and ycFilter check are set up by init_answer_chars, run
// through the fixture's before_dialog hook.
class Filters : public drav::test::TestDialogFixture {
protected:
    void before_dialog() override { init_answer_chars(); }
    // The filter's verdict, the item, and the ticks it took.
    struct Outcome {
        bool handled;
        int item;
        std::uint32_t ticks;
    };
    // Calls one filter on the fixture's dialog. The item starts at -1, so a filter that never
    // writes it shows -1, not 0. The test clock is read on both sides of the call, so a 3-tick
    // flash of the button shows up as 3 elapsed ticks. The event is passed by value, so changes
    // the filter makes to it are lost here.
    Outcome run(bool (*filter)(DialogPtr, plat::EventRecord*, std::int16_t*), plat::EventRecord e) {
        std::int16_t item = -1;
        const std::uint32_t t0 = plat::ticks();
        const bool handled = filter(d, &e, &item);
        return {handled, item, plat::ticks() - t0};
    }
};

}  // namespace

TEST_F(Filters, ReturnAndEnterPressItemOneAfterAFlash) {
    // '\r' is Return and '\x03' is Enter; each must press item 1 the same way.
    for (char c : {'\r', '\x03'}) {
        const Outcome o = run(dlgFilter, key(c));
        EXPECT_TRUE(o.handled);
        EXPECT_EQ(o.item, 1);
        EXPECT_EQ(o.ticks, 3u);  // hilited for 3 ticks
        EXPECT_EQ(plat::item_hilite(plat::dialog_item(d, 1)), 0);
        // The filter copies the key it handled into the global myEvent; its low byte is the
        // character.
        EXPECT_EQ(myEvent.message & 0xFF, static_cast<std::uint8_t>(c));
    }
}

// A greyed item 1 takes Return and Enter and does nothing: no item, no
// flash, and it stays greyed; the same for the answer letters.
TEST_F(Filters, AGreyedItemOneAnswersNoKey) {
    // A hilite of 255 greys item 1; it must still be 255 after every key.
    plat::set_item_hilite(plat::dialog_item(d, 1), 255);
    const struct {
        const char* name;
        bool (*filter)(DialogPtr, plat::EventRecord*, std::int16_t*);
    } filters[] = {{"dlgFilter", dlgFilter}, {"fieldKeyFilter", fieldKeyFilter}, {"yncFilter", yncFilter},
                   {"ycFilter", ycFilter}};
    for (const auto& f : filters)
        for (char c : {'\r', '\x03', 'y'}) {
            // Only the two question filters take the letter 'y', so it is tried only with them.
            if (c == 'y' && (f.filter == dlgFilter || f.filter == fieldKeyFilter)) continue;
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(int(c)));
            const Outcome o = run(f.filter, key(c));
            EXPECT_TRUE(o.handled);
            EXPECT_EQ(o.item, 0);
            EXPECT_EQ(o.ticks, 0u);
            EXPECT_EQ(plat::item_hilite(plat::dialog_item(d, 1)), 255);
        }
}

TEST_F(Filters, EscapeIsSwallowedAndCommandKeysPassThrough) {
    plat::EventRecord esc = key(27);
    std::int16_t item = -1;
    // Escape comes back unhandled, but the event is turned into a null event and the item is set
    // to 0. The modal loop then has nothing to map to the cancel item.
    EXPECT_FALSE(dlgFilter(d, &esc, &item));
    EXPECT_EQ(esc.what, plat::nullEvent);  // not the cancel item 2
    EXPECT_EQ(item, 0);
    // Command-Q and Command-W are left as they came, so menu shortcuts still work while a dialog
    // is up.
    for (char c : {'q', 'w'}) {
        plat::EventRecord e = key(c, plat::cmdKey);
        EXPECT_FALSE(dlgFilter(d, &e, &item));
        EXPECT_EQ(e.what, plat::keyDown);
        EXPECT_EQ(e.message, static_cast<std::uint32_t>(c));
    }
    const Outcome other = run(dlgFilter, key('5'));
    EXPECT_FALSE(other.handled);
    EXPECT_EQ(other.ticks, 0u);
}

TEST_F(Filters, ClipboardKeysCopyCutAndPasteInTheFocusedField) {
    plat::DItem* first = plat::dialog_item(d, 4);
    plat::DItem* second = plat::dialog_item(d, 5);
    QClipboard* clip = QGuiApplication::clipboard();
    clip->setText("old");
    plat::set_item_text(first, "12.5");
    plat::select_item_text(first, 0, 32767);
    plat::EventRecord c = key('c', plat::cmdKey);
    std::int16_t item = -1;
    // Command-C is not reported as handled, yet the event is consumed as a null event so the field
    // does not also type a 'c'.
    EXPECT_FALSE(dlgFilter(d, &c, &item));
    EXPECT_EQ(c.what, plat::nullEvent);
    EXPECT_EQ(clip->text(), "12.5");
    EXPECT_EQ(plat::item_text(first), "12.5");
    // An upper-case 'X' with Command still cuts: the letter's case does not matter.
    plat::EventRecord x = key('X', plat::cmdKey);
    dlgFilter(d, &x, &item);
    EXPECT_EQ(plat::item_text(first), "");
    EXPECT_EQ(clip->text(), "12.5");
    clip->setText("7/8");
    plat::select_item_text(second, 0, 32767);
    plat::EventRecord v = key('v', plat::cmdKey);
    dlgFilter(d, &v, &item);
    EXPECT_EQ(v.what, plat::nullEvent);
    EXPECT_EQ(plat::item_text(second), "7/8");
}

TEST_F(Filters, TheAnswerLettersOfQuestions) {
    struct Case {
        char c;
        std::uint16_t mods;
        int ync, yc;  // 0: not handled
    };
    // 'n' answers 3 only in the yes/no/cancel filter. Command-period answers 2 in both filters. A
    // plain period and Command-Y answer nothing.
    const Case cases[] = {
        {'\r', 0, 1, 1}, {'\x03', 0, 1, 1}, {'y', 0, 1, 1},           {'Y', 0, 1, 1},
        {'n', 0, 3, 0},  {'N', 0, 3, 0},    {'.', plat::cmdKey, 2, 2}, {'.', 0, 0, 0},
        {'x', 0, 0, 0},  {'y', plat::cmdKey, 0, 0},
    };
    for (const Case& c : cases) {
        const Outcome ync = run(yncFilter, key(c.c, c.mods));
        EXPECT_EQ(ync.handled, c.ync != 0) << c.c;
        EXPECT_EQ(ync.item, c.ync) << c.c;
        EXPECT_EQ(ync.ticks, c.ync ? 3u : 0u) << c.c;  // each answer after its flash
        const Outcome yc = run(ycFilter, key(c.c, c.mods));
        EXPECT_EQ(yc.item, c.yc) << c.c;
        EXPECT_EQ(yc.ticks, c.yc ? 3u : 0u) << c.c;
    }
    // A click is left to the modal loop.
    plat::EventRecord click;
    click.what = plat::mouseDown;
    std::int16_t item = -1;
    EXPECT_FALSE(yncFilter(d, &click, &item));
}

TEST_F(Filters, InjectedKeysReachTheFilterThroughTheModalLoop) {
    // Typing, then Return in the field: item 1, once its flash is over.
    Session s;
    // The session queues the three keys and feeds them to ModalDialog while drive runs the body.
    s.key('4').key('2').key('\r');
    std::int16_t item = 0;
    std::uint32_t took = 0;
    s.drive([&] {
        const std::uint32_t t0 = plat::ticks();
        item = ModalDialog(d, dlgFilter);
        took = plat::ticks() - t0;
    });
    EXPECT_EQ(item, 1);
    EXPECT_GE(took, 3u + 3u);  // three waits, and the flash
    EXPECT_EQ(plat::item_text(plat::dialog_item(d, 4)), "42");
    // Escape does not cancel: the next hit is what the loop answers.
    Session esc;
    // The Escape is swallowed, so the hit on item 6 is the first thing the loop returns.
    esc.key('\x1b').hit(6);
    esc.drive([&] { item = ModalDialog(d, dlgFilter); });
    EXPECT_EQ(item, 6);
    EXPECT_EQ(esc.steps_left(), 0u);
    // Without a filter Escape presses the cancel item.
    Session plain;
    plain.key('\x1b').ends();
    plain.drive([&] { item = ModalDialog(d, nullptr); });
    EXPECT_EQ(item, 2);
    // Command-C in the field, through the queue: the text is on the clipboard.
    QGuiApplication::clipboard()->setText("old");
    Session copy;
    // The dialog d lives through every session in this test, so field 4 still holds the "42" typed
    // earlier. That text is what Command-C puts on the clipboard.
    copy.then([this] { plat::select_item_text(plat::dialog_item(d, 4), 0, 32767); });
    copy.key('c', plat::cmdKey).hit(2);
    copy.drive([&] { item = ModalDialog(d, dlgFilter); });
    EXPECT_EQ(item, 2);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "42");
    Session no;
    no.key('n');
    no.drive([&] { item = ModalDialog(d, yncFilter); });
    EXPECT_EQ(item, 3);
}

// A key after a click on static text leaves the cursor alone.
TEST_F(Filters, TypingAfterAClickIntoAFieldHidesTheCursorUntilTheMouseMoves) {
    plat::EventRecord click;
    click.what = plat::mouseDown;
    click.dialog = d;
    click.item = 3;  // static text: no field
    std::int16_t item = 0;
    dlgFilter(d, &click, &item);
    plat::EventRecord k = key('1');
    dlgFilter(d, &k, &item);
    EXPECT_FALSE(plat::cursor_obscured());
    // A click into field 4 sets wasDown. The next key hides the cursor and clears the flag. A
    // mouse move sent to the dialog widget shows the cursor again.
    click.item = 4;
    dlgFilter(d, &click, &item);
    EXPECT_EQ(wasDown, 1);
    k = key('1');
    dlgFilter(d, &k, &item);
    EXPECT_TRUE(plat::cursor_obscured());
    EXPECT_EQ(wasDown, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(plat::dialog_widget(d), &move);
    EXPECT_FALSE(plat::cursor_obscured());
}
