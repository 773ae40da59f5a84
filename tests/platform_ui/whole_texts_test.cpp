// Every text of the shipped windows shows whole at the default font: each
// label, check box, radio button, push button and pop-up entry of every
// layout placed by its own geometry (not by a layout, nested or not), measured
// against the room its geometry gives, and every message the tool modules
// and the program show, in the item that shows it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/process.h"
#include "platform/core/string_table.h"
#include "platform/ui/layout_reader_qt.h"

namespace {

QWidget* plain_widget(const QString& cls, QWidget* parent) {
    if (!cls.startsWith(QLatin1String("Drav"))) return nullptr;
    return new QWidget(parent);
}

std::unique_ptr<QWidget> load(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    QString why;
    return std::unique_ptr<QWidget>(plat::read_layout(&file, plain_widget, &why));
}

// Placed by a layout: the layout gives it the room its text asks for.
bool laid_out(const QWidget* w) {
    const QWidget* p = w->parentWidget();
    if (!p) return false;
    // In the parent's layout or in one nested in it.
    for (const QLayout* l : p->findChildren<QLayout*>())
        if (l->indexOf(const_cast<QWidget*>(w)) >= 0) return true;
    return false;
}

// Why `text` does not show whole in a label of this size and font; empty when it does.
std::string label_fault(const QLabel* label, const QString& text) {
    const QFontMetrics fm(label->font());
    const int w = label->width(), h = label->height();
    if (label->wordWrap()) {
        const QRect need = fm.boundingRect(QRect(0, 0, w, 100000), Qt::TextWordWrap, text);
        if (need.width() > w || need.height() > h)
            return "needs " + std::to_string(need.width()) + " x " + std::to_string(need.height()) + ", has " +
                   std::to_string(w) + " x " + std::to_string(h);
        return {};
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
    const int tall = static_cast<int>(lines.size()) * fm.height();
    if (widest > w || tall > h)
        return "needs " + std::to_string(widest) + " x " + std::to_string(tall) + ", has " + std::to_string(w) + " x " +
               std::to_string(h);
    return {};
}

// The room a button's text needs beside its indicator or inside its frame.
int button_need(const QAbstractButton* b) {
    const QFontMetrics fm(b->font());
    const int text = fm.horizontalAdvance(b->text().remove(QLatin1Char('&')));
    const QStyle* st = b->style();
    if (qobject_cast<const QCheckBox*>(b))
        return st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
               st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b) + text;
    if (qobject_cast<const QRadioButton*>(b))
        return st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
               st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b) + text;
    return text + 2 * st->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
}

std::vector<std::string> faults_of(const QWidget* top, const std::string& file) {
    std::vector<std::string> faults;
    for (const QWidget* w : top->findChildren<QWidget*>()) {
        if (laid_out(w) || w->isHidden()) continue;
        const std::string where = file + " " + w->objectName().toStdString() + ": ";
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            const QString text = label->text();
            // A place holder filled when the window opens is measured with what fills it.
            if (text.isEmpty() || text.contains(QLatin1String("^0")) || Qt::mightBeRichText(text)) continue;
            if (const std::string f = label_fault(label, text); !f.empty())
                faults.push_back(where + "\"" + text.toStdString() + "\" " + f);
        } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            if (b->text().isEmpty()) continue;
            if (button_need(b) > b->width())
                faults.push_back(where + "\"" + b->text().toStdString() + "\" needs " + std::to_string(button_need(b)) +
                                 ", has " + std::to_string(b->width()));
        } else if (const auto* c = qobject_cast<const QComboBox*>(w)) {
            // Each entry as the closed box shows it, beside its arrow.
            for (int i = 0; i < c->count(); ++i) {
                const QString text = c->itemText(i);
                if (text.isEmpty() || text.contains(QLatin1String("^0"))) continue;
                QStyleOptionComboBox opt;
                opt.initFrom(c);
                const QSize content(QFontMetrics(c->font()).horizontalAdvance(text), QFontMetrics(c->font()).height());
                const int need = c->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, content, c).width();
                if (need > c->width())
                    faults.push_back(where + "\"" + text.toStdString() + "\" needs " + std::to_string(need) +
                                     ", has " + std::to_string(c->width()));
            }
        } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
            const int need = QFontMetrics(g->font()).horizontalAdvance(g->title()) + 16;
            if (!g->title().isEmpty() && need > g->width())
                faults.push_back(where + "\"" + g->title().toStdString() + "\" needs " + std::to_string(need));
        }
    }
    return faults;
}

QLabel* item_label(QWidget* top, int item) {
    for (QLabel* l : top->findChildren<QLabel*>())
        if (l->property("item").toInt() == item) return l;
    return nullptr;
}

}  // namespace

TEST(WholeTexts, EveryTextOfEveryShippedLayoutShowsWholeAtTheDefaultFont) {
    int read = 0;
    std::vector<std::string> faults;
    for (const auto& e : std::filesystem::recursive_directory_iterator(plat::bundle_dir() / "ui")) {
        if (e.path().extension() != ".ui" || e.path().filename() == "MenuBar.ui") continue;
        const std::unique_ptr<QWidget> top = load(e.path());
        ASSERT_NE(top, nullptr) << e.path();
        const std::vector<std::string> f =
            faults_of(top.get(), e.path().parent_path().filename().string() + "/" + e.path().filename().string());
        faults.insert(faults.end(), f.begin(), f.end());
        ++read;
    }
    EXPECT_GE(read, 100);
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " texts are cut:\n" << all;
}

// Each message of a table in the window that shows it: the standard alert
// (506, item 2) for the program's alerts and errors, the modules' message
// window (850, item 2) for theirs.
TEST(WholeTexts, EveryMessageShowsWholeInItsWindow) {
    struct Case {
        const char* layout;
        int item;
        std::vector<int> tables;
    };
    const Case cases[] = {{"dlog/506.ui", 2, {405, 406}}, {"dlog/850.ui", 2, {5002, 5101, 5302, 5402, 5512}}};
    std::string all;
    for (const Case& c : cases) {
        const std::unique_ptr<QWidget> top = load(plat::bundle_dir() / "ui" / c.layout);
        ASSERT_NE(top, nullptr) << c.layout;
        QLabel* label = item_label(top.get(), c.item);
        ASSERT_NE(label, nullptr) << c.layout;
        int measured = 0;
        for (const auto& [key, text] : plat::strings().entries()) {
            if (std::find(c.tables.begin(), c.tables.end(), key.first) == c.tables.end() || text.empty()) continue;
            ++measured;
            if (const std::string f = label_fault(label, QString::fromStdString(text)); !f.empty())
                all += std::string(c.layout) + " " + std::to_string(key.first) + "," + std::to_string(key.second) +
                       " \"" + text + "\" " + f + "\n";
        }
        EXPECT_GT(measured, 5) << c.layout;
    }
    EXPECT_TRUE(all.empty()) << all;
}

// The coordinate palettes' fields hold the longest text each unit writes
// there: a negative length in feet and inches to 1/64, in inches to 1/64,
// and in decimals, each filling its field's template.
TEST(WholeTexts, TheCoordinateFieldsHoldTheirLongestTexts) {
    const char* const samples[] = {"-9999999'-11.63/64\"", "-99999999.63/64\"", "-99999999.9999"};
    const struct {
        const char* layout;
        std::vector<const char*> fields;
    } cases[] = {
        {"dlog/408.ui", {"first", "second"}},
        {"dlog/421.ui", {"cursor_x", "cursor_y", "reference_x", "reference_y", "offset_x", "offset_y", "length"}}};
    std::string all;
    for (const auto& c : cases) {
        const std::unique_ptr<QWidget> top = load(plat::bundle_dir() / "ui" / c.layout);
        ASSERT_NE(top, nullptr) << c.layout;
        for (const char* name : c.fields) {
            const QLabel* field = top->findChild<QLabel*>(QString::fromLatin1(name));
            ASSERT_NE(field, nullptr) << c.layout << " " << name;
            for (const char* text : samples)
                if (const std::string f = label_fault(field, QString::fromLatin1(text)); !f.empty())
                    all += std::string(c.layout) + " " + name + " \"" + text + "\" " + f + "\n";
        }
    }
    EXPECT_TRUE(all.empty()) << all;
}
