// Windows show their texts whole: every label, button and tab of the
// layouts below is at least as wide as its text in its own font, also with
// the longest texts the program writes into them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QWidget>

#include <string>
#include <vector>

#include "dialogs/common/dialog_helpers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows_qt.h"
#include "store/coordinate_format.h"

namespace {

// A push button's frame and margins take a few pixels on either side.
constexpr int button_margin = 8, tab_margin = 8;

std::vector<std::string> clipped_texts(QWidget* top) {
    std::vector<std::string> out;
    auto note = [&](const QString& text, int need, int room) {
        if (need > room) out.push_back(text.toStdString() + " needs " + std::to_string(need) + " has " +
                                       std::to_string(room));
    };
    for (QLabel* l : top->findChildren<QLabel*>()) {
        if (l->wordWrap() || l->text().isEmpty()) continue;
        note(l->text(), l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width());
    }
    for (QAbstractButton* b : top->findChildren<QAbstractButton*>()) {
        if (b->text().isEmpty()) continue;
        if (qobject_cast<QPushButton*>(b))
            note(b->text(), b->fontMetrics().horizontalAdvance(b->text()) + button_margin, b->width());
        else
            note(b->text(), b->sizeHint().width(), b->width());
    }
    for (QTabBar* t : top->findChildren<QTabBar*>())
        for (int i = 0; i < t->count(); ++i)
            note(t->tabText(i), t->fontMetrics().horizontalAdvance(t->tabText(i)) + tab_margin, t->tabRect(i).width());
    return out;
}

void expect_whole(plat::Dialog* d, const char* what) {
    ASSERT_NE(d, nullptr) << what;
    for (const std::string& c : clipped_texts(plat::dialog_widget(d))) ADD_FAILURE() << what << ": " << c;
    plat::dispose_dialog(d);
}

TEST(LayoutFit, TabsButtonsAndCaptionsShowTheirTextsWhole) {
    std::string error;
    expect_whole(plat::new_nib_window("pemu", "Output Units", &error), "Output Units");
    expect_whole(plat::new_nib_window("drav", "Help", &error), "Help");
    expect_whole(plat::new_dialog(5200, &error), "Dual Dimensions");
    expect_whole(plat::new_dialog(603, &error), "Page Setup");
}

// A desktop font wider than the one the layouts were drawn with, as a
// locale's own font may be (he_IL's set "Working files" past a fixed tab):
// each tab of the two tabbed windows takes the room its title needs.
TEST(LayoutFit, TabsTakeTheRoomOfTheirTitlesInAWiderFont) {
    struct KeptFont {
        QFont font = QApplication::font();
        ~KeptFont() { QApplication::setFont(font); }
    } kept;
    QFont wider = kept.font;
    if (wider.pointSizeF() > 0)
        wider.setPointSizeF(wider.pointSizeF() * 1.5);
    else
        wider.setPixelSize(wider.pixelSize() * 3 / 2);
    QApplication::setFont(wider);
    for (const char* window : {"Preferences", "Output Units"}) {
        std::string error;
        plat::Dialog* d = plat::new_nib_window("pemu", window, &error);
        ASSERT_NE(d, nullptr) << window;
        int tabs = 0;
        for (QTabBar* t : plat::dialog_widget(d)->findChildren<QTabBar*>()) {
            for (int i = 0; i < t->count(); ++i, ++tabs) {
                const int need = t->fontMetrics().horizontalAdvance(t->tabText(i)) + tab_margin;
                EXPECT_GE(t->tabRect(i).width(), need) << window << ": " << t->tabText(i).toStdString();
            }
        }
        EXPECT_GE(tabs, 5) << window;
        plat::dispose_dialog(d);
    }
}

// The longest coordinate the palettes write: feet, inches and 64ths, signed.
TEST(LayoutFit, TheCoordinateFieldsHoldFeetInchesAndSixtyFourths) {
    char feet[32], inches[32];
    drav::conv_feet(feet, -1234 - 11.984375 / 12);
    drav::conv_inches(inches, -123456.984375);
    ASSERT_EQ(std::string(feet).size(), 19u) << feet;
    ASSERT_EQ(std::string(inches).size(), 16u) << inches;
    for (int id : {408, 421}) {
        std::string error;
        plat::Dialog* d = plat::new_dialog(id, &error);
        ASSERT_NE(d, nullptr) << id;
        drav::set_Palette_FontAndSize(d);
        plat::set_item_text(plat::dialog_item(d, 1), "mm");
        for (const char* text : {feet, inches}) {
            for (int item : {3, 5}) plat::set_item_text(plat::dialog_item(d, item), text);
            for (const std::string& c : clipped_texts(plat::dialog_widget(d))) ADD_FAILURE() << id << ": " << c;
        }
        plat::dispose_dialog(d);
    }
}

// The small palette's unit stands apart from the x after it: a unit
// written as wide as its room would read as one word with it ("mmx").
TEST(LayoutFit, TheCoordinateUnitStandsApartFromTheXLabel) {
    std::string error;
    plat::Dialog* d = plat::new_dialog(408, &error);
    ASSERT_NE(d, nullptr);
    drav::set_Palette_FontAndSize(d);
    const auto label = [d](int item) -> QLabel* {
        for (QLabel* l : plat::dialog_widget(d)->findChildren<QLabel*>())
            if (l->property("item").toInt() == item) return l;
        return nullptr;
    };
    for (const char* unit : {"mm", "ft", "in", "km"}) {
        plat::set_item_text(plat::dialog_item(d, 1), unit);
        const QLabel* u = label(1);
        const QLabel* x = label(2);
        ASSERT_TRUE(u && x);
        const int unit_ends = u->x() + u->contentsRect().left() + u->fontMetrics().horizontalAdvance(u->text());
        const int x_begins = x->x() + x->contentsRect().left();
        EXPECT_GE(x_begins - unit_ends, 4) << unit;
    }
    plat::dispose_dialog(d);
}

}  // namespace
