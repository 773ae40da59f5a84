// Alt with a menu's underlined letter opens that menu whenever a person
// could open it with the mouse, from the drawing window or a palette's
// field; F10 is the key table's wherever it is typed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <string>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/menu_items.h"
#include "base/tool_options.h"
#include "commands/draw/draw_frame.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/settings/input_window.h"
#include "display/screen.h"
#include "platform/ui/data_browser_qt.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows_qt.h"
#include "shell/tool_palette.h"
#include "tests/support/session.h"
#include "tests/support/toolkit_keys.h"

using namespace drav;
using drav::test::post_key;
using drav::test::Session;
using drav::test::toolkit_key;

namespace {

QWidget* drawing() { return plat::content_widget(whichdrawWindow()); }
QWidget* input_field() { return plat::item_widget(GrabCRef(windInput, 0, 5)); }

QMenu* open_menu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
int open_menu_id() {
    QMenu* m = open_menu();
    return m ? m->property("menu_id").toInt() : 0;
}

void alt(QWidget* w, char letter) {
    EXPECT_FALSE(toolkit_key(w, Qt::Key_A + (letter - 'a'), Qt::AltModifier, QString(QChar(letter))))
        << "a shortcut took Alt+" << letter;
}

// Down through the open menu to the item titled `title`, then Return.
void choose_by_keys(const QString& title) {
    QMenu* m = open_menu();
    ASSERT_NE(m, nullptr);
    for (int i = 0; i < 30 && !(m->activeAction() && m->activeAction()->text() == title); ++i)
        toolkit_key(m, Qt::Key_Down);
    ASSERT_TRUE(m->activeAction() && m->activeAction()->text() == title) << title.toStdString();
    toolkit_key(m, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
}

}  // namespace

TEST(MenuKeys, AltAndTheUnderlinedLetterOpenTheMenuWhereverTheKeysAre) {
    Session s;
    s.then([] {
        ASSERT_EQ(open_menu(), nullptr);
        alt(drawing(), 'p');
    });
    s.then([] {});
    s.then([] {
        EXPECT_EQ(open_menu_id(), static_cast<int>(kMyPaletteMenu));
        choose_by_keys(QStringLiteral("Coordinate Input"));
    });
    s.then([] {});
    s.then([] {
        EXPECT_EQ(open_menu(), nullptr);
        ASSERT_NE(windInput, nullptr);
        EXPECT_EQ(inputWindVisible, 1);
        // From the input window's field: Settings.
        alt(input_field(), 's');
    });
    s.then([] {});
    s.then([] {
        EXPECT_EQ(open_menu_id(), static_cast<int>(kMySettingMenu));
        toolkit_key(open_menu(), Qt::Key_Escape);
    });
    s.then([] {});
    s.then([] {
        EXPECT_EQ(open_menu(), nullptr);
        // A letter no menu underlines opens nothing and types nothing.
        alt(input_field(), 'q');
    });
    s.then([] {});
    s.then([] {
        EXPECT_EQ(open_menu(), nullptr);
        EXPECT_EQ(plat::item_text(GrabCRef(windInput, 0, 5)).find('q'), std::string::npos);
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(MenuKeys, NoMenuOpensByItsLetterWhileACommandRuns) {
    Session s;
    s.menu(kMyPaletteMenu, "PLin");
    s.then([] {
        objopts->dblclick_mode = 1;
        plat::post_item_hit(addDPtr, tool_line);
    });
    s.then([] {});
    s.then([] {
        ASSERT_EQ(getidle(), 0);
        alt(drawing(), 'f');
    });
    s.then([] {});
    s.then([] {
        EXPECT_EQ(open_menu(), nullptr);
        ASSERT_NE(windInput, nullptr);
        alt(input_field(), 'e');
    });
    s.then([] {});
    s.then([] {
        EXPECT_EQ(open_menu(), nullptr);
        post_key(27);
    });
    s.then([] {});
    s.then([] { EXPECT_EQ(getidle(), 1); });
    EXPECT_EQ(s.run(), 0);
}

TEST(MenuKeys, F10InAPaletteIsTheKeyTablesTextToolNotTheMenus) {
    Session s;
    s.menu(kMyPaletteMenu, "PLin");
    s.then([] {
        ASSERT_NE(windInput, nullptr);
        EXPECT_FALSE(toolkit_key(input_field(), Qt::Key_F10)) << "a menu shortcut took F10";
    });
    s.then([] {});
    s.then([] {
        EXPECT_EQ(open_menu(), nullptr);
        EXPECT_EQ(addnum, tool_text);
        EXPECT_NE(plat::front_dialog(), nullptr);  // the text tool asks for its line
    });
    // OK with no text ends the tool.
    s.hit(1);
    s.then([] {});
    s.then([] { EXPECT_EQ(getidle(), 1); });
    EXPECT_EQ(s.run(), 0);
}
