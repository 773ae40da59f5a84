// Nib controls that report by themselves: pop-ups and drawn controls send
// their commands, radio groups give the chosen button's value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QWidget>

#include "platform/core/process.h"
#include "platform/ui/data_browser_qt.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/windows_qt.h"
#include "tests/support/toolkit_keys.h"

using namespace plat;

namespace {

// The check boxes with a control id a layout file holds, read from its
// text: each QCheckBox element, up to its end, that gives an "id".
int boxes_in_layout(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string xml = text.str();
    int n = 0;
    for (std::size_t at = xml.find("<widget class=\"QCheckBox\""); at != std::string::npos;
         at = xml.find("<widget class=\"QCheckBox\"", at + 1)) {
        const std::size_t end = xml.find("</widget>", at);
        if (xml.substr(at, end - at).find("<property name=\"id\"") != std::string::npos) ++n;
    }
    return n;
}

// The next queued record: a command of `d`, or 0.
std::uint32_t next_command(Dialog* d) {
    EventRecord e;
    if (!wait_next_event(everyEvent, &e, 0)) return 0;
    return e.what == app1Evt && e.dialog == d ? e.message : 0;
}

void press(QWidget* w) {
    const QPointF at(3, 3);
    QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The next queued record when it is a control hit of `d`: its control.
DItem* next_control_hit(Dialog* d) {
    EventRecord e;
    if (!wait_next_event(everyEvent, &e, 0)) return nullptr;
    return e.what == app1Evt && e.dialog == d && e.message == control_hit_command ? e.control : nullptr;
}

}  // namespace

TEST(NibControls, ATabClickIsAControlHitAfterTheTabBecameTheValue) {
    Dialog* d = new_nib_window("pemu", "Output Units", nullptr);
    ASSERT_NE(d, nullptr);
    flush_events(everyEvent);
    DItem* tabs = find_control(d, 0x74616263, 100);  // 'tabc'
    ASSERT_EQ(item_kind(tabs), ItemKind::tab_control);
    EXPECT_EQ(entry_count(tabs), 6);
    EXPECT_EQ(entry_text(tabs, 3), "Dimensions");
    EXPECT_EQ(item_value(tabs), 1);
    auto* bar = static_cast<QTabBar*>(dialog_widget(d)->findChild<QTabBar*>("tabs"));
    ASSERT_NE(bar, nullptr);
    // A click on the fourth tab, and one on the tab already shown.
    for (int tab : {4, 4}) {
        const QPoint at = bar->tabRect(tab - 1).center();
        QMouseEvent e(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &e);
        EXPECT_EQ(next_control_hit(d), tabs);
        EXPECT_EQ(item_value(tabs), 4);
    }
    // The program's own setting reports nothing.
    set_item_value(tabs, 2);
    EXPECT_EQ(item_value(tabs), 2);
    EXPECT_EQ(next_control_hit(d), nullptr);
    dispose_dialog(d);
}

TEST(NibControls, APushButtonWithoutACommandReportsAControlHit) {
    Dialog* d = new_nib_window("pemu", "Preferences", nullptr);
    ASSERT_NE(d, nullptr);
    flush_events(everyEvent);
    DItem* chooser = find_control(d, 0x50696374, 10);  // 'Pict'
    ASSERT_EQ(item_kind(chooser), ItemKind::button);
    static_cast<QPushButton*>(dialog_widget(d)->findChild<QPushButton*>("choose3"))->click();
    EXPECT_EQ(next_control_hit(d), chooser);
    // One that sends a command still sends it.
    static_cast<QPushButton*>(dialog_widget(d)->findChild<QPushButton*>("saveplaces"))->click();
    EXPECT_EQ(next_command(d), 0x50577363u);  // 'PWsc'
    dispose_dialog(d);
}

TEST(NibControls, APopupEntryCanBeGreyedAndEnabledAgain) {
    Dialog* d = new_nib_window("pemu", "Units", nullptr);
    ASSERT_NE(d, nullptr);
    DItem* units = find_control(d, 0, 6);
    ASSERT_EQ(entry_count(units), 12);
    EXPECT_TRUE(entry_enabled(units, 9));
    set_entry_enabled(units, 9, false);
    EXPECT_FALSE(entry_enabled(units, 9));
    EXPECT_TRUE(entry_enabled(units, 8));
    set_entry_enabled(units, 9, true);
    EXPECT_TRUE(entry_enabled(units, 9));
    EXPECT_FALSE(entry_enabled(units, 13));
    dispose_dialog(d);
}

TEST(NibControls, APopupSendsItsCommandWhenAnEntryIsChosen) {
    Dialog* d = new_nib_window("pemu", "Circle setup", nullptr);
    ASSERT_NE(d, nullptr);
    flush_events(everyEvent);
    auto* combo = dialog_widget(d)->findChild<QComboBox*>("mode");
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    EXPECT_EQ(next_command(d), 0x43547267u);  // 'CTrg'
    EXPECT_EQ(item_value(find_control(d, 0, 3)), 3);
    // A pop-up without a command reports nothing.
    Dialog* arc = new_nib_window("pemu", "Arc setup", nullptr);
    auto* direction = dialog_widget(arc)->findChild<QComboBox*>("dir");
    emit direction->activated(1);
    EXPECT_EQ(next_command(arc), 0u);
    dispose_dialog(arc);
    dispose_dialog(d);
}

TEST(NibControls, ADrawnControlOrLabelWithACommandSendsItWhenClicked) {
    Dialog* d = new_nib_window("drav", "Tangent TS", nullptr);
    ASSERT_NE(d, nullptr);
    show_dialog(d);
    flush_events(everyEvent);
    press(dialog_widget(d)->findChild<QWidget*>("mode3"));
    EXPECT_EQ(next_command(d), 0x54616E36u);  // 'Tan6'
    press(dialog_widget(d)->findChild<QLabel*>("label2"));
    EXPECT_EQ(next_command(d), 0x54616E35u);  // 'Tan5'
    set_item_hilite(find_control(d, 0, 4), 255);  // inactive: no command
    press(dialog_widget(d)->findChild<QWidget*>("mode1"));
    EXPECT_EQ(next_command(d), 0u);
    dispose_dialog(d);
}

TEST(NibControls, ARadioGroupIsValuedByItsChosenButton) {
    const struct {
        const char* nib;
        const char* name;
        const char* second;
        int first_value;
    } groups[] = {{"drav", "Intersection TS", "two", 1}, {"pemu", "Find setup", "long", 0}};
    for (const auto& g : groups) {
        Dialog* d = new_nib_window(g.nib, g.name, nullptr);
        ASSERT_NE(d, nullptr);
        DItem* group = find_control(d, 0, 3);
        EXPECT_EQ(item_kind(group), ItemKind::radio_group);
        EXPECT_EQ(item_value(group), g.first_value - 1);  // none chosen
        set_item_value(group, g.first_value);
        EXPECT_EQ(item_value(group), g.first_value);
        dialog_widget(d)->findChild<QRadioButton*>(g.second)->click();  // a person's click
        EXPECT_EQ(item_value(group), g.first_value + 1);
        set_item_value(group, g.first_value + 5);  // no such button: none
        EXPECT_EQ(item_value(group), g.first_value - 1);
        dispose_dialog(d);
    }
}

// Every check box of every nib window, clicked twice with the mouse: the box
// changes each time and the value the program reads follows it, numbered or
// not.
TEST(NibControls, EveryCheckBoxChangesAtAClickAndTheProgramReadsWhatItShows) {
    int boxes = 0, in_layouts = 0;
    for (const char* nib : {"drav", "pemu", "Menu", "construct"}) {
        for (const auto& entry : std::filesystem::directory_iterator(plat::bundle_dir() / "ui" / nib)) {
            if (entry.path().extension() != ".ui" || entry.path().stem() == "MenuBar") continue;
            const std::string name = entry.path().stem().string();
            SCOPED_TRACE(std::string(nib) + "/" + name);
            in_layouts += boxes_in_layout(entry.path());
            Dialog* d = new_nib_window(nib, name, nullptr);
            ASSERT_NE(d, nullptr);
            show_dialog(d);
            for (QCheckBox* box : dialog_widget(d)->findChildren<QCheckBox*>()) {
                const QVariant id = box->property("id");
                if (!id.isValid()) continue;  // a label's part, no control
                const QByteArray sig = box->property("sig").toString().toLatin1();
                std::uint32_t code = 0;
                if (sig.size() == 4)
                    for (char c : sig) code = code << 8 | static_cast<unsigned char>(c);
                DItem* it = find_control(d, code, id.toInt());
                ASSERT_NE(it, nullptr) << box->objectName().toStdString();
                ASSERT_EQ(item_widget(it), box);
                set_item_hilite(it, 0);
                box->setEnabled(true);
                // Twice round: a box that can be mixed goes on to mixed, as
                // one for a group of objects does.
                for (int n = 0; n < 2; ++n) {
                    const Qt::CheckState was = box->checkState();
                    const Qt::CheckState want = box->isTristate()    ? static_cast<Qt::CheckState>((was + 1) % 3)
                                                : was == Qt::Checked ? Qt::Unchecked
                                                                     : Qt::Checked;
                    drav::test::click_check_box(box);
                    EXPECT_EQ(box->checkState(), want) << box->objectName().toStdString();
                    EXPECT_EQ(item_value(it), want == Qt::Checked     ? 1
                                              : want == Qt::Unchecked ? 0
                                                                      : 2)
                        << box->objectName().toStdString();
                }
                ++boxes;
            }
            dispose_dialog(d);
            flush_events(everyEvent);
        }
    }
    // Every box the layouts give was clicked, and there are some.
    EXPECT_EQ(boxes, in_layouts);
    EXPECT_GT(boxes, 0);
}
