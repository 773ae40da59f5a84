/*
 * Tests the menu bar layer against the shipped MenuBar.ui and small scratch layouts, mostly
 * through its plain functions rather than Qt calls. Each test gets a fresh visible main window
 * with the bar loaded and pending events flushed, and the bar is torn down again afterwards. The
 * tests check that an item can be chosen only once register_command has built its command and its
 * item and menu are enabled and visible. Each choice, key equivalent or typed title should queue
 * exactly one record, which take_queued drains. Other tests check that marks and texts reach the
 * QActions, and that the bar's own reader matches QUiLoader's result.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QStyleHints>
#include <QMenu>
#include <QUiLoader>
#include <QLayout>
#include <QMenuBar>
#include <QWidget>
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/menu_items.h"
#include "platform/core/process.h"
#include "platform/ui/events.h"
#include "platform/ui/menus.h"
#include "platform/ui/menus_qt.h"
#include "platform/ui/windows.h"
#include "platform/ui/windows_qt.h"
#include "tests/support/harness.h"

// What the toolkit's own key simulation uses to offer a key to the shortcuts.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

using namespace plat;
using namespace drav;

namespace {

// A four-character command code.
std::uint32_t cc(const char* s) {
    // Packs the first four bytes big-endian, first character in the high byte, so "abcd" gives
    // 0x61626364. Each byte goes through uint8_t so a character above 127 cannot sign-extend into
    // the upper bits. The caller must supply at least four readable characters.
    return std::uint32_t(std::uint8_t(s[0])) << 24 | std::uint32_t(std::uint8_t(s[1])) << 16 |
           std::uint32_t(std::uint8_t(s[2])) << 8 | std::uint32_t(std::uint8_t(s[3]));
}

// A command code as text, paired with the id of the menu that should hold it.
struct Entry {
    int menu;
    const char* code;
};

// Every command the menu handler knows, in the menu that carries it.
const Entry kCommands[] = {
    {1, "new "}, {1, "open"}, {1, "clos"}, {1, "save"}, {1, "svas"}, {1, "FMrg"}, {1, "LBnw"},
    {1, "LBop"}, {1, "page"}, {1, "prnt"}, {1, "GIsv"}, {1, "GIcr"}, {1, "abou"}, {1, "pref"},
    {1, "ahlp"},
    {2, "undo"}, {2, "cut "}, {2, "copy"}, {2, "past"}, {2, "clea"}, {2, "OBud"}, {2, "OBdp"},
    {2, "sall"}, {2, "EDcp"}, {2, "OBpp"}, {2, "OBgm"}, {2, "EDrl"}, {2, "EDrr"},
    {13, "EHcy"}, {13, "EHdf"}, {13, "EHsp"}, {14, "EPcy"}, {14, "EPdf"}, {14, "EPsh"},
    {3, "GPun"}, {3, "GPiv"}, {3, "GPpp"}, {3, "GPfn"}, {3, "GPob"},
    {4, "PLtl"}, {4, "PLco"}, {4, "PLcn"}, {4, "PLcs"}, {4, "PLdm"}, {4, "PLms"}, {4, "PLpp"},
    {4, "PLin"}, {4, "PLlb"}, {4, "PLht"},
    {5, "STun"}, {5, "STou"}, {5, "STlv"}, {5, "STdo"}, {5, "STdg"}, {5, "STbe"}, {5, "STdc"},
    {5, "STpa"},
    {6, "ARls"}, {6, "ARbl"}, {6, "ARts"}, {6, "ARdw"}, {6, "ARsr"}, {6, "ARed"}, {6, "ARdd"},
    {6, "ARdo"}, {6, "ARtn"}, {6, "ARal"}, {6, "ARas"}, {6, "ARae"}, {6, "ARun"},
    {7, "MCls"}, {7, "MCbl"}, {7, "MCts"}, {7, "MCsy"}, {7, "MCgt"}, {7, "MCcl"}, {7, "MCed"},
    {7, "MCdd"}, {7, "MCdo"}, {7, "MCtn"}, {7, "MCal"}, {7, "MCas"}, {7, "MCae"}, {7, "MCun"},
};
// The menus whose existence is checked and whose commands TearDown unregisters; 13 holds items
// reached through an entry of menu 2, as the submenu test shows.
const int kMenuIds[] = {1, 2, 3, 4, 5, 6, 7, 13, 14};

// Drains, without waiting (timeout 0), every queued app1 and high-level record in queue order.
// Calling it after each choice both checks the records and keeps them from leaking into the next
// check.
std::vector<EventRecord> take_queued() {
    std::vector<EventRecord> got;
    EventRecord r;
    while (wait_next_event(app1Mask | highLevelEventMask, &r, 0)) got.push_back(r);
    return got;
}

class Menus : public testing::Test {
protected:
    // The window gets fixed bounds before the bar loads, so a later test can see that loading
    // moved nothing. The flush discards events raised while building, so take_queued sees only
    // what a test causes.
    void SetUp() override {
        WindowSpec desc;
        desc.main = true;
        desc.visible = true;
        desc.bounds = Rect{80, 50, 380, 450};
        window_ = new_window(desc);
        ASSERT_TRUE(load_menu_bar((bundle_dir() / "ui" / "Menu" / "MenuBar.ui").string()));
        flush_events(everyEvent);
    }
    // The loop runs before clear_menu_bar, while the menus whose commands it lists are still
    // loaded.
    void TearDown() override {
        // Commands built stay built for the whole run: each test starts with none.
        for (int id : kMenuIds)
            for (std::uint32_t code : menu_commands(id)) unregister_command(code);
        clear_menu_bar();
        dispose_window(window_);
        flush_events(everyEvent);
    }
    // Finds the QAction whose dynamic "command" property is exactly four Latin-1 characters
    // packing to code; the first match wins. Returns nullptr when no bar hangs on the window's
    // layout or no action matches.
    QAction* action(std::uint32_t code) {
        // The bar is reached through the layout of the content widget's parent; qobject_cast
        // yields null for anything that is not a QMenuBar.
        QMenuBar* bar = qobject_cast<QMenuBar*>(content_widget(window_)->parentWidget()->layout()->menuBar());
        if (!bar) return nullptr;
        for (QAction* a : bar->findChildren<QAction*>()) {
            const QByteArray c = a->property("command").toString().toLatin1();
            // The size check keeps cc from reading past a shorter code string.
            if (c.size() == 4 && cc(c.constData()) == code) return a;
        }
        return nullptr;
    }
    Window* window_ = nullptr;
};

TEST_F(Menus, EveryMenuAndEveryCommandIsThereOnce) {
    std::vector<std::uint32_t> all;
    for (int id : kMenuIds) {
        EXPECT_TRUE(menu_exists(id)) << id;
        const auto codes = menu_commands(id);
        all.insert(all.end(), codes.begin(), codes.end());
    }
    for (const Entry& e : kCommands) {
        EXPECT_TRUE(menu_item_exists(e.menu, cc(e.code))) << e.menu << " " << e.code;
        // Counting over the gathered codes of all menus catches a code placed in two menus, which
        // a per-menu existence check alone would miss.
        EXPECT_EQ(std::count(all.begin(), all.end(), cc(e.code)), 1) << e.code;
    }
    // The table holds 15 File, 13 Edit, 6 submenu, 5 menu-3, 10 menu-4, 8 menu-5, 13 menu-6 and 14
    // menu-7 entries, 84 in all.
    EXPECT_EQ(std::size(kCommands), 84u);
    // No Window menu: nothing would serve its items.
    EXPECT_FALSE(menu_exists(8));
}

TEST_F(Menus, TheBarTakesItsPlaceWithoutMovingTheContent) {
    // The bounds read back unchanged from SetUp and the port keeps its width of 400 with the bar
    // in place.
    EXPECT_EQ(window_bounds(window_), (Rect{80, 50, 380, 450}));
    EXPECT_EQ(window_port(window_)->width(), 400);
}

TEST_F(Menus, AnItemWorksOnlyOnceItsCommandIsBuilt) {
    const std::uint32_t code = cc("GPiv");
    // Enabling before the command is built leaves the item reading disabled; choosing it fails and
    // queues nothing.
    MyEnableMenuItem(kMyGroupMenu, code);
    EXPECT_FALSE(menu_item_enabled(3, code));
    EXPECT_FALSE(choose_menu_item(3, code));
    EXPECT_TRUE(take_queued().empty());

    register_command(code);
    // After register_command the item reads enabled without a new enable call.
    EXPECT_TRUE(menu_item_enabled(3, code));
    MyDisableMenuItem(kMyGroupMenu, code);
    EXPECT_FALSE(menu_item_enabled(3, code));
    EXPECT_FALSE(choose_menu_item(3, code));
    MyEnableMenuItem(kMyGroupMenu, code);
    // Choosing works only once the command is built and the item is enabled again.
    EXPECT_TRUE(choose_menu_item(3, code));
    const auto got = take_queued();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].what, app1Evt);
    EXPECT_EQ(got[0].message, code);
    // The record carries menu id 3, which kMyGroupMenu addresses in the calls above.
    EXPECT_EQ(got[0].menu_id, 3);
}

TEST_F(Menus, ChoosingAnItemQueuesItsCodeAndMenu) {
    const Entry cases[] = {{1, "open"}, {2, "EDrl"}, {6, "ARun"}, {7, "MCgt"}};
    // Each round registers one item from a different menu and drains the queue, so every round
    // expects exactly its own single record with its own menu id.
    for (const Entry& e : cases) {
        const std::uint32_t code = cc(e.code);
        register_command(code);
        EXPECT_TRUE(choose_menu_item(e.menu, code)) << e.code;
        const auto got = take_queued();
        ASSERT_EQ(got.size(), 1u) << e.code;
        EXPECT_EQ(got[0].what, app1Evt);
        EXPECT_EQ(got[0].message, code);
        EXPECT_EQ(got[0].menu_id, e.menu) << e.code;
    }
}

TEST_F(Menus, QuitQueuesTheQuitEvent) {
    // quit is neither in kCommands nor registered, yet choosing it succeeds and queues a
    // high-level record whose message is ae_quit rather than an app1Evt.
    EXPECT_TRUE(choose_menu_item(1, cc("quit")));
    const auto got = take_queued();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].what, kHighLevelEvent);
    EXPECT_EQ(got[0].message, ae_quit);
}

TEST_F(Menus, AKeyEquivalentChoosesOnlyABuiltItem) {
    QWidget* top = content_widget(window_)->window();
    // The top-level window is activated and its events processed so the bar's shortcuts respond to
    // keys offered to it.
    top->activateWindow();
    QApplication::processEvents();
    const auto press = [&](int key, Qt::KeyboardModifiers mods) {
        // Offers the key to the shortcuts as a shortcut override event with timestamp 0, no text
        // and a repeat count of 1, then returns whatever records that queued.
        qt_sendShortcutOverrideEvent(top, 0, key, mods, QString(), false, 1);
        return take_queued();
    };
    EXPECT_TRUE(press(Qt::Key_S, Qt::ControlModifier).empty());  // Save not built yet
    register_command(cc("save"));
    register_command(cc("svas"));
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        std::uint32_t code;
    } keys[] = {{Qt::Key_S, Qt::ControlModifier, cc("save")},
                {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, cc("svas")}};
    for (const auto& k : keys) {
        const auto got = press(k.key, k.mods);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].message, k.code);
        EXPECT_EQ(got[0].menu_id, 1);
    }
}

TEST_F(Menus, AKeyFindsTheItemWhoseShortcutItIs) {
    const struct {
        std::uint8_t ch;
        std::uint16_t mods;
        int menu;
        const char* code;
    } found[] = {{'s', cmdKey, 1, "save"}, {'S', cmdKey, 1, "save"}, {'S', cmdKey | shiftKey, 1, "svas"},
                 {'q', cmdKey, 1, "quit"}, {'z', cmdKey, 2, "undo"}};
    for (const auto& f : found) {
        int menu = 0;
        std::uint32_t code = 0;
        // menu_key looks the item up from a character and modifier bits; both 's' and 'S' with
        // cmdKey find save, and only Shift picks svas.
        ASSERT_TRUE(menu_key(f.ch, f.mods, &menu, &code)) << f.code;
        EXPECT_EQ(menu, f.menu) << f.code;
        EXPECT_EQ(code, cc(f.code)) << f.code;
    }
    int menu = 0;
    std::uint32_t code = 0;
    // A letter alone, with Option, or a character or control code that is no shortcut finds
    // nothing and reports false.
    EXPECT_FALSE(menu_key('s', 0, &menu, &code));
    EXPECT_FALSE(menu_key('s', optionKey, &menu, &code));
    EXPECT_FALSE(menu_key('.', cmdKey, &menu, &code));
    EXPECT_FALSE(menu_key(27, cmdKey, &menu, &code));
}

TEST_F(Menus, ASubmenuEntryOpensOnceOneOfItsCommandsIsBuilt) {
    // The submenu entry OBhn in menu 2 starts disabled and is enabled by registering EHdf, an item
    // of menu 13.
    EXPECT_FALSE(menu_item_enabled(2, cc("OBhn")));
    register_command(cc("EHdf"));
    EXPECT_TRUE(menu_item_enabled(2, cc("OBhn")));
    // OBpv stays disabled: only EHdf was registered, and it is not reached through that entry.
    EXPECT_FALSE(menu_item_enabled(2, cc("OBpv")));
    // The entry is the way in: disabled, its items cannot be chosen.
    MyDisableMenuItem(kMyEditMenu, cc("OBhn"));
    EXPECT_FALSE(choose_menu_item(13, cc("EHdf")));
    MyEnableMenuItem(kMyEditMenu, cc("OBhn"));
    EXPECT_TRUE(choose_menu_item(13, cc("EHdf")));
    const auto got = take_queued();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, cc("EHdf"));
    EXPECT_EQ(got[0].menu_id, 13);
}

TEST_F(Menus, AWholeMenuIsDisabledAndHidden) {
    // Disabling a whole menu disables and blocks its built items; enabling it again restores GPun
    // but leaves unbuilt GPpp disabled.
    register_command(cc("GPun"));
    MyDisableMenu(kMyGroupMenu);
    EXPECT_FALSE(menu_enabled(3));
    EXPECT_FALSE(menu_item_enabled(3, cc("GPun")));
    EXPECT_FALSE(choose_menu_item(3, cc("GPun")));
    MyEnableMenu(kMyGroupMenu);
    EXPECT_TRUE(menu_item_enabled(3, cc("GPun")));
    EXPECT_FALSE(menu_item_enabled(3, cc("GPpp")));  // enabling the menu builds nothing

    register_command(cc("ARls"));
    // A hidden menu refuses choices even for a built item.
    show_menu(6, false);
    EXPECT_FALSE(menu_visible(6));
    EXPECT_FALSE(choose_menu_item(6, cc("ARls")));
    show_menu(6, true);
    // Hiding a single item reports true and blocks its choice too; the final drain proves that
    // none of the refused choices queued anything.
    EXPECT_TRUE(show_menu_item(6, cc("ARls"), false));
    EXPECT_FALSE(choose_menu_item(6, cc("ARls")));
    EXPECT_TRUE(take_queued().empty());
}

TEST_F(Menus, MarksAndTextsShowOnTheItem) {
    const std::uint32_t tools = cc("PLtl");
    register_command(tools);
    MyCheckMenuCommand(kMyPaletteMenu, tools);
    EXPECT_TRUE(action(tools)->isChecked());
    // Choosing leaves the mark to the program.
    EXPECT_TRUE(choose_menu_item(4, tools));
    EXPECT_TRUE(action(tools)->isChecked());
    MyUncheckMenuCommand(kMyPaletteMenu, tools);
    EXPECT_FALSE(action(tools)->isChecked());
    EXPECT_TRUE(choose_menu_item(4, tools));
    EXPECT_FALSE(action(tools)->isChecked());
    // Drains the two records the successful choices queued so they reach no later check.
    take_queued();

    // mark starts at 1 so the later read of an unknown code visibly writes 0.
    unsigned char mark = 1;
    MySetMenuCommandMark(kMyPaletteMenu, cc("PLht"), 0xA5);
    MyGetMenuCommandMark(kMyPaletteMenu, cc("PLht"), &mark);
    EXPECT_EQ(mark, 0xA5);
    // Any mark set through MySetMenuCommandMark shows as the action's checked state.
    EXPECT_TRUE(action(cc("PLht"))->isChecked());
    MyGetMenuCommandMark(kMyPaletteMenu, cc("none"), &mark);
    EXPECT_EQ(mark, 0);

    // Mac Roman in, UTF-8 on the item; '&' is not taken for a mnemonic.
    const unsigned char text[] = "\x15Undo Move & Caf\x8E Text";
    MySetMenuCommandText(kMyEditMenu, cc("undo"), text);
    EXPECT_EQ(menu_item_text(2, cc("undo")), "Undo Move & Café Text");
    // The action text doubles '&' so Qt shows a literal ampersand, while menu_item_text gives back
    // the single one.
    EXPECT_EQ(action(cc("undo"))->text(), QString::fromUtf8("Undo Move && Café Text"));
}

TEST_F(Menus, ItemNumbersCountSeparatorsAsTheModuleMenusDo) {
    const Entry cases[] = {{6, "ARun"}, {6, "ARtn"}, {6, "ARsr"}, {6, "ARal"}, {6, "ARdo"},
                           {7, "MCun"}, {7, "MCtn"}, {7, "MCgt"}, {7, "MCed"}, {7, "MCdo"}};
    const int numbers[] = {1, 7, 9, 11, 17, 1, 7, 9, 15, 18};
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(menu_item_number(cases[i].menu, cc(cases[i].code)), numbers[i]) << cases[i].code;
    // A code from another menu has no number in menu 6 and gives 0.
    EXPECT_EQ(menu_item_number(6, cc("MCtn")), 0);
}

TEST_F(Menus, ABadFileLeavesTheBarAlone) {
    const auto dir = drav::test::scratch_dir();
    const auto write = [&](const char* name, const std::string& body) {
        std::ofstream((dir / name).string()) << body;
        return (dir / name).string();
    };
    // A missing file, text that is not XML, and a layout whose top widget is not a QMenuBar each
    // fail to load.
    EXPECT_FALSE(load_menu_bar((dir / "missing.ui").string()));
    EXPECT_FALSE(load_menu_bar(write("garbage.ui", "not a layout")));
    EXPECT_FALSE(load_menu_bar(write("widget.ui",
                                     "<ui version=\"4.0\"><widget class=\"QWidget\" name=\"w\"/></ui>")));
    // After all three failures the bar loaded in SetUp still holds its items.
    EXPECT_TRUE(menu_item_exists(1, cc("save")));
}

TEST_F(Menus, CodesAndIdsOutOfShapeAreNotAddressable) {
    const auto path = drav::test::scratch_dir() / "odd.ui";
    std::ofstream(path.string()) << R"(<ui version="4.0"><widget class="QMenuBar" name="b">
  <widget class="QMenu" name="m1"><property name="menu_id" stdset="0"><number>1</number></property>
   <addaction name="a1"/><addaction name="a2"/><addaction name="a3"/></widget>
  <widget class="QMenu" name="m2"><property name="menu_id" stdset="0"><number>40000</number></property></widget>
  <addaction name="m1"/><addaction name="m2"/>
  <action name="a1"><property name="command" stdset="0"><string>abc</string></property></action>
  <action name="a2"><property name="command" stdset="0"><string>abcde</string></property></action>
  <action name="a3"><property name="command" stdset="0"><string>ok  </string></property></action>
 </widget></ui>)";
    // This layout loads and replaces the shipped bar, which the missing save item below confirms.
    ASSERT_TRUE(load_menu_bar(path.string()));
    // "abc" and "abcde" are dropped because they are not four characters; only "ok  ", trailing
    // spaces included, remains in menu 1.
    EXPECT_EQ(menu_commands(1), std::vector<std::uint32_t>{cc("ok  ")});
    // The menu with id 40000 cannot be addressed, and since m2 was its only other menu, there is
    // no menu 2 either.
    EXPECT_FALSE(menu_exists(40000));
    EXPECT_FALSE(menu_exists(2));
    EXPECT_FALSE(menu_item_exists(1, cc("save")));
}

// The menu of the bar with this id, opened as a person opens it.
QMenu* open_menu(int menu_id) {
    // Scans every widget for a QMenu carrying this menu_id; when several match, the last one seen
    // wins.
    QMenu* found = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->property("menu_id").toInt() == menu_id) found = m;
    if (!found) return nullptr;
    // Pops the menu up at a fixed point and processes events so it is shown before keys arrive;
    // returns nullptr when no menu matches.
    found->popup(QPoint(120, 90));
    QApplication::processEvents();
    return found;
}

// Keys typed into the open menu m as the keyboard sends them, each stamped
// 40 ms after the one before; `pause` ms before the first.
void type_into(QMenu* m, const QString& letters, quint64* clock, quint64 pause = 40) {
    // The shared clock keeps timestamps rising across calls, which the menu's type-ahead uses to
    // decide whether letters belong to one search.
    for (const QChar c : letters) {
        *clock += pause;
        pause = 40;
        // Qt's key codes for letters equal their upper-case code points, so a letter maps to its
        // upper case while the event text keeps the typed case; a space maps to Key_Space.
        const int key = c == QLatin1Char(' ') ? int(Qt::Key_Space) : int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        press.setTimestamp(*clock);
        QApplication::sendEvent(m, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        // Press and release share a timestamp; only the gap between presses matters.
        release.setTimestamp(*clock);
        QApplication::sendEvent(m, &release);
    }
}

void press_return(QMenu* m) {
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(m, &ret);
    // Processing events lets the choice reach the queue before the caller drains it.
    QApplication::processEvents();
}

TEST_F(Menus, LettersTypedIntoAnOpenMenuChooseTheItemTheyBegin) {
    // All File items except quit are built; quit needs no building.
    for (const char* c : {"new ", "open", "clos", "save", "svas", "FMrg", "LBnw", "LBop", "page", "prnt", "GIsv",
                          "GIcr", "abou", "pref", "ahlp"})
        register_command(cc(c));
    // Titles that share their first letters: the letters typed so far pick
    // the first that begins with them, or the one that is exactly them.
    const struct {
        const char* typed;
        quint64 pause;  // ms before the last letter
        const char* chosen;
    } cases[] = {
        {"Save", 40, "save"},        {"save a", 40, "svas"},     {"SAVE AS", 40, "svas"},
        {"P", 40, "page"},           {"Pr", 40, "prnt"},         {"Pre", 40, "pref"},
        {"Open", 40, "open"},        {"Open S", 40, "LBop"},     {"N", 40, "new "},
        {"New S", 40, "LBnw"},       {"W", 40, "GIcr"},          {"Dravelin", 40, "ahlp"},
        {"Sx", 40, "save"},          // a letter that names nothing leaves the item
        {"SQ", 40, "save"},          // typed at once: "SQ" names nothing
        {"SQ", 501, "quit"},         // after a pause the letters start over
        {"Qx", 500, "quit"},
    };
    // Letters more than 500 ms apart no longer extend the search, so the 501 ms case starts over
    // at "Q" and reaches quit.
    QGuiApplication::styleHints()->setKeyboardInputInterval(500);
    quint64 clock = 5000;
    for (const auto& c : cases) {
        QMenu* file = open_menu(1);
        ASSERT_NE(file, nullptr);
        const QString typed = QString::fromLatin1(c.typed);
        // Every letter but the last is typed with a 2000 ms pause before the first, well past the
        // 500 ms interval. The last letter then follows after the case's own pause.
        type_into(file, typed.left(typed.size() - 1), &clock, 2000);
        type_into(file, typed.right(1), &clock, c.pause);
        ASSERT_NE(file->activeAction(), nullptr) << c.typed;
        EXPECT_TRUE(file->isVisible()) << c.typed;
        press_return(file);
        const auto got = take_queued();
        ASSERT_EQ(got.size(), 1u) << c.typed;
        // quit is reported as ae_quit, as choosing it from the menu does.
        EXPECT_EQ(got[0].message, std::string_view(c.chosen) == "quit" ? ae_quit : cc(c.chosen)) << c.typed;
        // Return both chooses the item and closes the menu.
        EXPECT_FALSE(file->isVisible()) << c.typed;
    }
}

TEST_F(Menus, ATypedTitleOpensNoSubmenuAndNeverLandsBesideADisabledItem) {
    register_command(cc("EDrl"));
    register_command(cc("EDrr"));
    register_command(cc("cut "));
    register_command(cc("copy"));
    quint64 clock = 9000;
    // The submenu's entry is highlighted, not opened: the next letters stay here.
    QMenu* edit = open_menu(2);
    ASSERT_NE(edit, nullptr);
    // Typing the submenu entry's title only highlights it; the submenu stays closed until Return
    // opens it.
    type_into(edit, QStringLiteral("Rotate"), &clock, 2000);
    ASSERT_NE(edit->activeAction(), nullptr);
    QMenu* rotate = edit->activeAction()->menu();
    ASSERT_NE(rotate, nullptr);
    EXPECT_FALSE(rotate->isVisible());
    press_return(edit);
    ASSERT_TRUE(rotate->isVisible());
    // The long pause restarts the search in the submenu, where "Rotate R" picks the second rotate
    // item.
    type_into(rotate, QStringLiteral("Rotate R"), &clock, 2000);
    press_return(rotate);
    auto got = take_queued();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, cc("EDrr"));
    // Clear is not built: typed, it leaves nothing highlighted (not Cut, the
    // item a search for "C" alone finds), and Return chooses nothing.
    edit = open_menu(2);
    type_into(edit, QStringLiteral("C"), &clock, 2000);
    ASSERT_NE(edit->activeAction(), nullptr);
    EXPECT_EQ(edit->activeAction()->text(), QStringLiteral("Cut"));
    // "Cl" matches the unbuilt Clear, and the highlight is dropped rather than left on Cut.
    type_into(edit, QStringLiteral("l"), &clock);
    EXPECT_EQ(edit->activeAction(), nullptr);
    press_return(edit);
    EXPECT_TRUE(take_queued().empty());
    // Hides the menu that Return left open so no popup outlives the test.
    edit->hide();
}

// A menu tree as text: every entry in order with what a person sees and what
// the program reads from it.
std::string describe(const QWidget* w, int depth = 0) {
    std::string out;
    for (const QAction* a : w->actions()) {
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
        if (a->isSeparator()) {
            out += "---\n";
            continue;
        }
        out += a->text().toStdString() + " [" + a->shortcut().toString().toStdString() + "]";
        if (a->isCheckable()) out += a->isChecked() ? " checked" : " checkable";
        const QObject* source = a->menu() ? static_cast<const QObject*>(a->menu()) : a;
        for (const QByteArray& name : source->dynamicPropertyNames())
            out += " " + name.toStdString() + "=" + source->property(name.constData()).toString().toStdString() +
                   ":" + source->property(name.constData()).typeName();
        out += "\n";
        if (const QMenu* m = a->menu()) out += describe(m, depth + 1);
    }
    return out;
}

TEST_F(Menus, OurReaderBuildsTheShippedBarAsTheGenericLoaderDoes) {
    QFile file(QString::fromStdString((bundle_dir() / "ui" / "Menu" / "MenuBar.ui").string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::unique_ptr<QMenuBar> ours(read_menu_bar(&file));
    ASSERT_NE(ours, nullptr);
    // Rewinds the file, which read_menu_bar has already read.
    file.seek(0);
    // Without the designer's widget plugins, as the program loads layouts:
    // once mapped they stay in the process for every later test.
    const QStringList library_paths = QCoreApplication::libraryPaths();
    // The plugin paths are empty only while the loader is built and are restored at once.
    QCoreApplication::setLibraryPaths({});
    QUiLoader loader;
    QCoreApplication::setLibraryPaths(library_paths);
    const std::unique_ptr<QWidget> generic(loader.load(&file, nullptr));
    ASSERT_NE(generic, nullptr);
    const std::string expected = describe(generic.get());
    EXPECT_EQ(describe(ours.get()), expected);
    // These probes make sure the description really covers shortcuts, typed properties, submenu
    // indentation, separators and checkable items, so an empty or shallow match cannot pass.
    EXPECT_NE(expected.find("New [Ctrl+N] command=new :QString"), std::string::npos) << expected;
    EXPECT_NE(expected.find("  Rotate"), std::string::npos) << expected;  // a submenu
    EXPECT_NE(expected.find("---"), std::string::npos) << expected;
    EXPECT_NE(expected.find(" checkable"), std::string::npos) << expected;
}

TEST_F(Menus, ALayoutOurReaderDoesNotKnowLeavesTheBarAsItWas) {
    const auto before = menu_commands(1);
    const auto path = drav::test::scratch_dir() / "icon.ui";
    const std::string layout = R"(<ui version="4.0"><widget class="QMenuBar" name="b">
  <widget class="QMenu" name="m1"><property name="title"><string>One</string></property>
   <property name="menu_id" stdset="0"><number>1</number></property>
   <addaction name="a1"/></widget>
  <addaction name="m1"/>
  <action name="a1"><property name="toolTip"><string>tip</string></property>
   <property name="text"><string>First</string></property>
   <property name="command" stdset="0"><string>frst</string></property></action>
 </widget></ui>)";
    std::ofstream(path.string()) << layout;
    QFile file(QString::fromStdString(path.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The direct reader refuses the whole layout because of an element it does not handle and
    // returns null.
    EXPECT_EQ(std::unique_ptr<QMenuBar>(read_menu_bar(&file)), nullptr);  // toolTip is not its business
    EXPECT_FALSE(load_menu_bar(path.string()));
    // After the failed load, menu 1 lists the same commands as before.
    EXPECT_EQ(menu_commands(1), before);
}

}  // namespace
