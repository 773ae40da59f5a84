// Window layouts written by Designer, read by our own reader: the generic
// loader would bring the designer's libraries (and the OpenGL ones behind
// them) into every start for widgets our layouts never use.
#pragma once

#include <QIODevice>
#include <QString>
#include <QWidget>
#include <functional>

namespace plat {

// Makes a widget of a class the reader does not know, or returns nullptr.
using LayoutWidgetMaker = std::function<QWidget*(const QString& cls, QWidget* parent)>;

// The top widget of the layout with its children, box layouts, geometry,
// texts, fonts, alignments, orientations, shortcuts, combo box items,
// buddies and dynamic properties; nullptr with `why` for anything malformed or not known.
QWidget* read_layout(QIODevice* file, const LayoutWidgetMaker& custom, QString* why);

}  // namespace plat
