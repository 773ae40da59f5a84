// The toolkit side of the file dialogs, for the layer's own code and tests.
#pragma once

#include <QFileDialog>
#include <QWidget>

namespace plat {

// Puts a nib window's top widget beneath the dialog's file list, as tall as
// its layout asks; false when the dialog has no place for it.
bool place_option_area(QFileDialog& dialog, QWidget* area);

}  // namespace plat
