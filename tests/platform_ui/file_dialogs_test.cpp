// The option areas of the open, merge, save and library dialogs, placed in
// the toolkit's file dialog as a person sees them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QLayout>

#include <ostream>
#include <string>

#include "platform/ui/dialogs.h"
#include "platform/ui/file_dialogs_qt.h"
#include "platform/ui/windows_qt.h"

namespace {

// Names a nib in "Menu" together with the number of controls its option area must hold.
struct Area {
    const char* name;
    int buttons;  // check boxes and radio buttons
    int popups;
};

// gtest prints the parameter by its nib name in failure messages.
void PrintTo(const Area& a, std::ostream* os) { *os << a.name; }

class OptionAreas : public testing::TestWithParam<Area> {};

TEST_P(OptionAreas, AreLaidOutTallEnoughAndEveryControlShowsInsideTheDialog) {
    const Area a = GetParam();
    std::string error;
    plat::Dialog* nib = plat::new_nib_window("Menu", a.name, &error);
    ASSERT_NE(nib, nullptr) << error;
    QWidget* area = plat::dialog_widget(nib);
    ASSERT_NE(area, nullptr);
    {
        QFileDialog dialog(nullptr, "Options");
        // The non-native dialog is a Qt widget tree, so the placed area's geometry can be
        // measured.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        ASSERT_TRUE(plat::place_option_area(dialog, area));
        dialog.resize(640, 480);
        dialog.show();
        // The layout is activated so that sizes and positions are set before they are checked.
        dialog.layout()->activate();

        ASSERT_NE(area->layout(), nullptr);
        EXPECT_GT(area->sizeHint().height(), 0);
        EXPECT_GE(area->height(), area->sizeHint().height());
        const QRect in_dialog(area->mapTo(&dialog, QPoint(0, 0)), area->size());
        EXPECT_TRUE(dialog.rect().contains(in_dialog)) << a.name;
        const auto buttons = area->findChildren<QAbstractButton*>();
        const auto popups = area->findChildren<QComboBox*>();
        EXPECT_EQ(buttons.size(), a.buttons);
        EXPECT_EQ(popups.size(), a.popups);
        QList<QWidget*> controls;
        for (auto* b : buttons) controls.push_back(b);
        for (auto* p : popups) controls.push_back(p);
        for (QWidget* c : controls) {
            EXPECT_TRUE(c->isVisible()) << c->objectName().toStdString();
            EXPECT_GT(c->height(), 0) << c->objectName().toStdString();
            // No control may be squeezed below its minimum height, and each must sit within the
            // area's own rectangle.
            EXPECT_GE(c->height(), c->minimumSizeHint().height()) << c->objectName().toStdString();
            const QRect r(c->mapTo(area, QPoint(0, 0)), c->size());
            EXPECT_TRUE(area->rect().contains(r)) << c->objectName().toStdString();
        }
        dialog.hide();
        // The area is detached before the dialog leaves scope, because a destroyed QWidget deletes
        // its children. This leaves dispose_dialog to free the area with the nib.
        area->setParent(nullptr);
    }
    plat::dispose_dialog(nib);
}

INSTANTIATE_TEST_SUITE_P(FileDialogs, OptionAreas,
                         testing::Values(Area{"CustomizeSave", 2, 1}, Area{"CustomizeMerge", 2, 0},
                                         Area{"LibraryOpen", 1, 0}),
                         [](const testing::TestParamInfo<Area>& i) { return std::string(i.param.name); });

}  // namespace
