// The toolkit side of data browsers, for the dialog loader.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

namespace plat {

class DItem;

QWidget* make_data_browser(QWidget* parent);
// Connects the browser's widget: each input makes a notice, which `queue`
// posts for the dialog.
void connect_data_browser(DItem* it, std::function<void(std::uint32_t notice)> queue);
QWidget* item_widget(const DItem* it);

}  // namespace plat
