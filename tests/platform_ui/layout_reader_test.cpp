// Our window layout reader against the generic loader: every shipped layout
// builds the same widgets, and what it does not know is refused.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMetaProperty>
#include <QUiLoader>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/process.h"
#include "platform/ui/layout_reader_qt.h"

using namespace plat;

namespace {

// Classes starting with "Drav" are built as a plain QWidget whose drav_kind property records the
// class. Any other class returns nullptr so the caller builds it. Both loaders share this, so
// program classes cannot differ between them.
QWidget* program_widget(const QString& cls, QWidget* parent) {
    if (!cls.startsWith(QLatin1String("Drav"))) return nullptr;
    auto* w = new QWidget(parent);
    w->setProperty("drav_kind", cls);
    return w;
}

// A QUiLoader that asks program_widget first and falls back to its own widget set, giving the
// generic result to compare against.
class Generic final : public QUiLoader {
public:
    QWidget* createWidget(const QString& cls, QWidget* parent, const QString& name) override {
        if (QWidget* w = program_widget(cls, parent)) {
            w->setObjectName(name);
            return w;
        }
        return QUiLoader::createWidget(cls, parent, name);
    }
};

// QDebug prints the type with the value, for example QVariant(int, 2), so a type mismatch shows as
// a difference too.
std::string text_of(const QVariant& v) {
    QString s;
    QDebug(&s).nospace() << v;
    return s.toStdString();
}

// Every property a widget has, its own and dynamic, its layout, and its
// children in order.
std::string describe(const QObject* o, int depth = 0) {
    // The result is compared as one string between the two loaders, so any readable property or
    // order difference fails the test.
    const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
    std::string out = pad + o->metaObject()->className() + " " + o->objectName().toStdString() + "\n";
    const QMetaObject* m = o->metaObject();
    for (int i = 0; i < m->propertyCount(); ++i) {
        const QMetaProperty p = m->property(i);
        // objectName is already on the header line.
        if (!p.isReadable() || std::string(p.name()) == "objectName") continue;
        out += pad + "  ." + p.name() + "=" + text_of(p.read(o)) + "\n";
    }
    for (const QByteArray& name : o->dynamicPropertyNames())
        out += pad + "  :" + name.toStdString() + "=" + text_of(o->property(name.constData())) + "\n";
    if (const auto* label = qobject_cast<const QLabel*>(o); label && label->buddy())
        out += pad + "  buddy " + label->buddy()->objectName().toStdString() + "\n";
    if (const auto* w = qobject_cast<const QWidget*>(o); w && w->layout()) {
        const QLayout* l = w->layout();
        // Layout class, margins and spacing, then the widget items in order; other layout items
        // are left out.
        out += pad + "  layout " + l->metaObject()->className() + " " + text_of(QVariant::fromValue(l->contentsMargins())) + " " +
               std::to_string(l->spacing()) + "\n";
        for (int i = 0; i < l->count(); ++i)
            if (const QWidget* item = l->itemAt(i)->widget()) out += pad + "   item " + item->objectName().toStdString() + "\n";
    }
    // Only widget children are recursed into; layouts appear through the layout line above.
    for (const QObject* c : o->children())
        if (c->isWidgetType()) out += describe(c, depth + 1);
    return out;
}

std::unique_ptr<QWidget> generic_load(QIODevice* file) {
    // Without the designer's widget plugins, as the program loaded layouts.
    const QStringList library_paths = QCoreApplication::libraryPaths();
    // The paths are empty only while the loader is built and are restored before loading.
    QCoreApplication::setLibraryPaths({});
    Generic loader;
    QCoreApplication::setLibraryPaths(library_paths);
    // The caller owns the returned widget tree, or gets nullptr if loading failed.
    return std::unique_ptr<QWidget>(loader.load(file, nullptr));
}

TEST(LayoutReader, EveryShippedLayoutBuildsAsTheGenericLoaderBuildsIt) {
    int read = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(bundle_dir() / "ui")) {
        // MenuBar.ui is the only .ui file skipped.
        if (e.path().extension() != ".ui" || e.path().filename() == "MenuBar.ui") continue;
        SCOPED_TRACE(e.path().string());
        QFile file(QString::fromStdString(e.path().string()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString why;
        const std::unique_ptr<QWidget> ours(read_layout(&file, program_widget, &why));
        ASSERT_NE(ours, nullptr) << why.toStdString();
        // The reader has consumed the file, so it is rewound for the generic loader.
        file.seek(0);
        const std::unique_ptr<QWidget> generic = generic_load(&file);
        ASSERT_NE(generic, nullptr);
        EXPECT_EQ(describe(ours.get()), describe(generic.get()));
        ++read;
    }
    // Guards against the test passing with a wrong or nearly empty layout directory.
    EXPECT_GE(read, 100);
}

// What only the tests' layouts hold: a scroll bar turned by an enum, a list
// and a combo box with its items.
TEST(LayoutReader, AScrollBarAListAndAComboBoxBuildAsTheGenericLoaderBuildsThem) {
    QByteArray bytes(R"(<ui version="4.0"><widget class="QWidget" name="t">
  <property name="geometry"><rect><x>3</x><y>5</y><width>301</width><height>151</height></rect></property>
  <widget class="QScrollBar" name="bar">
   <property name="geometry"><rect><x>285</x><y>0</y><width>16</width><height>150</height></rect></property>
   <property name="orientation"><enum>Qt::Vertical</enum></property>
   <property name="maximum"><number>100</number></property>
   <property name="value"><number>40</number></property>
   <property name="item" stdset="0"><number>13</number></property>
  </widget>
  <widget class="QListWidget" name="list"/>
  <widget class="QComboBox" name="combo">
   <item><property name="text"><string>One</string></property></item>
   <item><property name="text"><string>Two</string></property></item>
  </widget>
 </widget></ui>)");
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QString why;
    const std::unique_ptr<QWidget> ours(read_layout(&buffer, program_widget, &why));
    ASSERT_NE(ours, nullptr) << why.toStdString();
    buffer.seek(0);
    const std::unique_ptr<QWidget> generic = generic_load(&buffer);
    ASSERT_NE(generic, nullptr);
    const std::string expected = describe(generic.get());
    EXPECT_EQ(describe(ours.get()), expected);
    // These two checks show that describe really records the enum and the combo's item count, so
    // the equality above is not vacuous.
    EXPECT_NE(expected.find(".orientation=QVariant(Qt::Orientation, Qt::Vertical)"), std::string::npos) << expected;
    EXPECT_NE(expected.find(".count=QVariant(int, 2)"), std::string::npos) << expected;
}

// A widget, a layout, a property or a value it does not know, and broken
// text: refused with a reason, never half built.
TEST(LayoutReader, WhatItDoesNotKnowIsRefusedWithAReason) {
    const struct {
        const char* layout;
        const char* reason;
    } cases[] = {
        {R"(<ui version="4.0"><widget class="QWidget" name="t"><widget class="QSlider" name="s"/></widget></ui>)",
         "class QSlider"},
        {R"(<ui version="4.0"><widget class="QWidget" name="t"><layout class="QGridLayout" name="g"/></widget></ui>)",
         "class QGridLayout"},
        {R"(<ui version="4.0"><widget class="QWidget" name="t"><property name="noSuch"><bool>true</bool></property></widget></ui>)",
         "noSuch"},
        {R"(<ui version="4.0"><widget class="QWidget" name="t"><property name="geometry"><size><width>1</width></size></property></widget></ui>)",
         "<size>"},
        {R"(<ui version="4.0"><widget class="QLabel" name="t"><property name="item" stdset="0"><number>x</number></property></widget></ui>)",
         "<number>"},
        {R"(<ui version="4.0"><widget class="QWidget" name="t"><widget class="QLabel" name="l">)", ""},
        {R"(<ui version="4.0"><widget class="QLabel" name="t"><property name="buddy"><cstring>gone</cstring></property></widget></ui>)",
         "gone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        QByteArray bytes(c.layout);
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        QString why;
        // A refusal returns nullptr rather than a partly built tree.
        EXPECT_EQ(std::unique_ptr<QWidget>(read_layout(&buffer, program_widget, &why)), nullptr);
        EXPECT_FALSE(why.isEmpty());
        EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << why.toStdString();
    }
}

}  // namespace
