/*
 * Shows a table widget as a data browser whose items and cell values belong to the program, which
 * is asked for them through callbacks, and keeps the rows in the order of the sort column.
 * connect_data_browser must run first: it reads the column description from the widget's "columns"
 * property and connects the table's signals, and until then every other call finds no browser and
 * does nothing. A person's checks, edits, selections, double clicks and header clicks are not
 * handed over at once: each is stored as a notice under a number, and the number is given to the
 * queue function. browser_event later takes the notice out, calls the program's callbacks and
 * shows again what the program kept. Changes the program makes itself block the table's signals,
 * so they raise no notices.
 */
#include "platform/ui/data_browser.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>
#include <map>

#include "platform/ui/data_browser_qt.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows_qt.h"

namespace plat {

namespace {

// One column of the "columns" description: property is the four-character code the callbacks know
// it by, check makes it a box column instead of text, and editable is the program's switch, which
// ask combines with each item's own answer.
struct Column {
    std::uint32_t property = 0;
    bool check = false;
    bool editable = false;
};

// items holds each item once, in the order added; shown is items put in order, and table row r
// always shows shown[r]. table is a QPointer, so once the widget is destroyed browser_of treats
// the browser as gone.
struct Browser {
    QPointer<QTableWidget> table;
    std::vector<Column> columns;
    std::vector<BrowserItem> items;  // in the order added
    std::vector<BrowserItem> shown;  // in the order shown
    std::uint32_t sort_property = 0;
    BrowserCallbacks callbacks;
    std::function<void(std::uint32_t)> queue;
};

enum class NoticeKind { check, text, selection, double_click, sort };

// A notice keeps the table it came from as well as the item, so that browser_event drops it when
// that table has been destroyed or replaced by a later connect_data_browser before delivery.
struct Notice {
    DItem* browser = nullptr;
    QPointer<QTableWidget> table;
    NoticeKind kind = NoticeKind::selection;
    BrowserItem item = 0;
    std::uint32_t property = 0;
    int value = 0;
    std::string text;
};

// Keyed by the dialog item's address; an entry is erased when its table is destroyed.
std::map<const DItem*, Browser>& browsers() {
    static std::map<const DItem*, Browser> b;
    return b;
}

std::map<std::uint32_t, Notice>& notices() {
    static std::map<std::uint32_t, Notice> n;
    return n;
}
// Ids start at 1 and only grow, and the map is ordered by id, so take_open_cells delivers edits in
// the order they were posted.
std::uint32_t g_next_notice = 1;

// Null both for an item never connected and for one whose table is gone; each public call relies
// on this to do nothing.
Browser* browser_of(const DItem* it) {
    auto found = browsers().find(it);
    if (found == browsers().end() || !found->second.table) return nullptr;
    return &found->second;
}

// Linear search; -1 when the property names no column, the first match when two columns share it.
int column_of(const Browser& b, std::uint32_t property) {
    for (std::size_t i = 0; i < b.columns.size(); ++i)
        if (b.columns[i].property == property) return static_cast<int>(i);
    return -1;
}

// The row is the item's position in shown; -1 for an item not shown.
int row_of(const Browser& b, BrowserItem item) {
    const auto found = std::find(b.shown.begin(), b.shown.end(), item);
    return found == b.shown.end() ? -1 : static_cast<int>(found - b.shown.begin());
}

// Packs four Latin-1 characters with the first in the top byte: "abcd" gives 0x61626364. Any other
// length gives 0, which connect_data_browser takes as no column.
std::uint32_t four_cc_of(const QString& s) {
    const QByteArray a = s.toLatin1();
    if (a.size() != 4) return 0;
    return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(a[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(a[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(a[2])) << 8) | static_cast<std::uint8_t>(a[3]);
}

// Without a queue the notice is dropped before it takes an id. It is stored before the queue is
// called, so a queue that delivers at once still finds it.
void post(Browser& b, Notice n, DItem* it) {
    if (!b.queue) return;
    n.browser = it;
    n.table = b.table;
    const std::uint32_t id = g_next_notice++;
    notices()[id] = std::move(n);
    b.queue(id);
}

// Reads the program's value with the last argument false; the cell stays editable only when the
// program's answer and the column's switch both allow it. Without an item_data callback the cell
// keeps BrowserCell's defaults.
BrowserCell ask(DItem* it, Browser& b, BrowserItem item, std::uint32_t property) {
    BrowserCell cell;
    if (b.callbacks.item_data) b.callbacks.item_data(it, item, property, &cell, false);
    const int c = column_of(b, property);
    if (c < 0 || !b.columns[static_cast<std::size_t>(c)].editable) cell.editable = false;
    return cell;
}

// The table's item is reused when present, and its flags are rebuilt each time, so a cell that is
// no longer editable loses its editable or checkable flag.
void fill_cell(DItem* it, Browser& b, int row, int col) {
    const Column& c = b.columns[static_cast<std::size_t>(col)];
    const BrowserItem item = b.shown[static_cast<std::size_t>(row)];
    const BrowserCell cell = ask(it, b, item, c.property);
    QTableWidgetItem* w = b.table->item(row, col);
    if (!w) {
        w = new QTableWidgetItem;
        b.table->setItem(row, col, w);
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (c.check) {
        w->setCheckState(cell.check ? Qt::Checked : Qt::Unchecked);
        if (cell.editable) flags |= Qt::ItemIsUserCheckable;
    } else {
        w->setText(QString::fromStdString(cell.text));
        if (cell.editable) flags |= Qt::ItemIsEditable;
    }
    w->setFlags(flags);
}

// Rows put in order and every cell (or one column's) asked again; the
// selection stays with its items.
void refill(DItem* it, Browser& b, std::uint32_t only_property) {
    // Read before the rows change, since browser_selection maps selected rows through shown.
    const std::vector<BrowserItem> selected = browser_selection(it);
    // 0 means every column; a change to the sort column can move rows, so it too refills
    // everything. Example: update_browser with the sort property reorders all rows, with another
    // property refills only that column.
    const bool reorder = only_property == 0 || only_property == b.sort_property;
    if (reorder) {
        b.shown = b.items;
        // stable_sort keeps the order added among items compare ranks equal; with no sort property
        // or no compare the rows stay in the order added.
        if (b.sort_property && b.callbacks.compare)
            std::stable_sort(b.shown.begin(), b.shown.end(), [&](BrowserItem x, BrowserItem y) {
                return b.callbacks.compare(it, x, y, b.sort_property);
            });
    }
    // Both blockers last to the end of the function, so filling cells and restoring the selection
    // post no notices.
    const QSignalBlocker block(b.table);
    QSignalBlocker block_selection(b.table->selectionModel());
    b.table->setRowCount(static_cast<int>(b.shown.size()));
    // A property that names no column gives -1, so without reordering no cell is filled and only
    // the repaint happens.
    const int only = only_property ? column_of(b, only_property) : -1;
    for (int row = 0; row < static_cast<int>(b.shown.size()); ++row)
        for (int col = 0; col < static_cast<int>(b.columns.size()); ++col)
            if (reorder || col == only) fill_cell(it, b, row, col);
    if (reorder) {
        // The selection is put back by item, so a selected item that moved stays selected at its
        // new row, and one removed drops out.
        b.table->clearSelection();
        for (BrowserItem s : selected)
            if (const int row = row_of(b, s); row >= 0)
                b.table->selectionModel()->select(b.table->model()->index(row, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    b.table->viewport()->update();
}

// A cell being typed in keeps its text and caret while another window is
// the active one, as a field does; the toolkit's own would take the text
// and close the cell. Its window hidden, the text is taken.
class CellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // An editor hidden while its window is not visible commits its text and closes. While the
    // window is visible, a focus loss caused by another window becoming active is kept from the
    // base filter, which would otherwise commit and close.
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && !w->window()->isVisible() && e->type() == QEvent::Hide) {
            emit commitData(w);
            emit closeEditor(w, NoHint);
            return false;
        }
        if (w && w->window()->isVisible() && e->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason)
            return false;
        return QStyledItemDelegate::eventFilter(o, e);
    }
};

// The editor widget open on the cell, null when none is open.
QWidget* open_editor(const Browser& b, int row, int col) {
    return b.table->indexWidget(b.table->model()->index(row, col));
}

// The cell's editor opens again holding the text the program refused.
void edit_again(Browser& b, int row, int col, const std::string& text) {
    QTableWidgetItem* w = b.table->item(row, col);
    if (!w) return;
    // The text is set after the editor opens, so it holds the refused text rather than the cell's;
    // it is selected whole for typing over. An editor that is not a QLineEdit stays as opened.
    b.table->editItem(w);
    if (auto* field = qobject_cast<QLineEdit*>(open_editor(b, row, col))) {
        field->setText(QString::fromStdString(text));
        field->selectAll();
    }
}

}  // namespace

// The table starts with no columns; connect_data_browser gives them. One row at a time may be
// selected until set_browser_multiple says otherwise.
QWidget* make_data_browser(QWidget* parent) {
    auto* t = new QTableWidget(parent);
    t->setItemDelegate(new CellDelegate(t));
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::SelectedClicked);
    t->verticalHeader()->setVisible(false);
    // Fixed row and header heights: rows lie where a person (and a script) expects them.
    t->verticalHeader()->setDefaultSectionSize(22);
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->horizontalHeader()->setFixedHeight(24);
    // The last column takes up the width left over.
    t->horizontalHeader()->setStretchLastSection(true);
    t->horizontalHeader()->setSectionsClickable(true);
    return t;
}

void connect_data_browser(DItem* it, std::function<void(std::uint32_t)> queue) {
    auto* t = qobject_cast<QTableWidget*>(item_widget(it));
    if (!t) return;
    // Any earlier state for the item is replaced: a second call starts over with no items,
    // callbacks or sort.
    Browser& b = browsers()[it];
    b = Browser{};
    b.table = t;
    b.queue = std::move(queue);
    QStringList titles;
    QList<int> widths;
    // Entries are separated by ';', each "code:kind[:title[:width]]"; one with fewer than two
    // parts or a code not of four characters is skipped. Kind "check" makes a box column, anything
    // else text; a missing title is empty, and a width of 0 keeps the default. Example:
    // "name:text:Name:120".
    for (const QString& entry : t->property("columns").toString().split(';', Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(':');
        if (parts.size() < 2) continue;
        Column c;
        c.property = four_cc_of(parts[0].trimmed());
        if (!c.property) continue;
        c.check = parts[1].trimmed() == QLatin1String("check");
        b.columns.push_back(c);
        titles << (parts.size() > 2 ? parts[2] : QString());
        widths << (parts.size() > 3 ? parts[3].toInt() : 0);
    }
    t->setColumnCount(static_cast<int>(b.columns.size()));
    t->setHorizontalHeaderLabels(titles);
    for (int i = 0; i < widths.size(); ++i)
        if (widths[i] > 0) t->setColumnWidth(i, widths[i]);
    QObject::connect(t, &QObject::destroyed, [it] { browsers().erase(it); });
    // Fired by a person's check or edit; fill_cell runs under a signal blocker, so the program's
    // own fills never reach here.
    QObject::connect(t, &QTableWidget::itemChanged, t, [it](QTableWidgetItem* w) {
        Browser* b = browser_of(it);
        if (!b || !w) return;
        const int row = w->row(), col = w->column();
        if (row < 0 || row >= static_cast<int>(b->shown.size()) || col < 0 ||
            col >= static_cast<int>(b->columns.size()))
            return;
        const Column& c = b->columns[static_cast<std::size_t>(col)];
        Notice n;
        n.item = b->shown[static_cast<std::size_t>(row)];
        n.property = c.property;
        if (c.check) {
            n.kind = NoticeKind::check;
            n.value = w->checkState() == Qt::Checked ? 1 : 0;
        } else {
            n.kind = NoticeKind::text;
            n.text = w->text().toStdString();
        }
        {
            // The cell shows what the program holds until it has taken the change.
            const QSignalBlocker block(b->table);
            // A box goes back to its held state while the notice carries the new value; text is
            // left as typed until delivery fills the cell again.
            if (c.check)
                w->setCheckState(n.value ? Qt::Unchecked : Qt::Checked);
        }
        post(*b, std::move(n), it);
    });
    // The notice carries no item: the selection is read when it is delivered.
    QObject::connect(t, &QTableWidget::itemSelectionChanged, t, [it] {
        if (Browser* b = browser_of(it)) {
            Notice n;
            n.kind = NoticeKind::selection;
            post(*b, std::move(n), it);
        }
    });
    QObject::connect(t, &QTableWidget::cellDoubleClicked, t, [it](int row, int) {
        Browser* b = browser_of(it);
        if (!b || row < 0 || row >= static_cast<int>(b->shown.size())) return;
        Notice n;
        n.kind = NoticeKind::double_click;
        n.item = b->shown[static_cast<std::size_t>(row)];
        post(*b, std::move(n), it);
    });
    // A header click asks to sort by that column; set_browser_sort applies it at delivery.
    // Clicking the same column again sorts the same way.
    QObject::connect(t->horizontalHeader(), &QHeaderView::sectionClicked, t, [it](int col) {
        Browser* b = browser_of(it);
        if (!b || col < 0 || col >= static_cast<int>(b->columns.size())) return;
        Notice n;
        n.kind = NoticeKind::sort;
        n.property = b->columns[static_cast<std::size_t>(col)].property;
        post(*b, std::move(n), it);
    });
}

// True only once connected and while the table lives.
bool is_data_browser(const DItem* it) { return browser_of(it) != nullptr; }

// Replaces every callback at once; cells already shown keep their values until the next refill.
void set_browser_callbacks(DItem* it, BrowserCallbacks callbacks) {
    if (Browser* b = browser_of(it)) b->callbacks = std::move(callbacks);
}

void set_browser_multiple(DItem* it, bool multiple) {
    if (Browser* b = browser_of(it))
        b->table->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// Takes effect when the column's cells are next filled; cells shown keep their flags until then.
void set_browser_column_editable(DItem* it, std::uint32_t property, bool editable) {
    Browser* b = browser_of(it);
    if (!b) return;
    if (const int c = column_of(*b, property); c >= 0) b->columns[static_cast<std::size_t>(c)].editable = editable;
}

// An item already present, or given twice, is added once; the whole table is then refilled and
// reordered.
void add_browser_items(DItem* it, const std::vector<BrowserItem>& items) {
    Browser* b = browser_of(it);
    if (!b) return;
    for (BrowserItem i : items)
        if (std::find(b->items.begin(), b->items.end(), i) == b->items.end()) b->items.push_back(i);
    refill(it, *b, 0);
}

// Removing an item that is not present still refills the table.
void remove_browser_item(DItem* it, BrowserItem item) {
    Browser* b = browser_of(it);
    if (!b) return;
    b->items.erase(std::remove(b->items.begin(), b->items.end(), item), b->items.end());
    refill(it, *b, 0);
}

void remove_all_browser_items(DItem* it) {
    Browser* b = browser_of(it);
    if (!b) return;
    b->items.clear();
    refill(it, *b, 0);
}

// In row order, that is, sorted.
std::vector<BrowserItem> browser_rows(const DItem* it) {
    const Browser* b = browser_of(it);
    return b ? b->shown : std::vector<BrowserItem>{};
}

// Property 0 refills every cell and reorders the rows.
void update_browser(DItem* it, std::uint32_t property) {
    if (Browser* b = browser_of(it)) refill(it, *b, property);
}

// Property 0 turns sorting off and the rows return to the order added.
void set_browser_sort(DItem* it, std::uint32_t property) {
    Browser* b = browser_of(it);
    if (!b) return;
    b->sort_property = property;
    refill(it, *b, 0);
}

std::uint32_t browser_sort_property(const DItem* it) {
    const Browser* b = browser_of(it);
    return b ? b->sort_property : 0;
}

// Reads the table's selection row by row, so items come in row order.
std::vector<BrowserItem> browser_selection(const DItem* it) {
    std::vector<BrowserItem> out;
    const Browser* b = browser_of(it);
    if (!b || !b->table->selectionModel()) return out;
    for (int row = 0; row < static_cast<int>(b->shown.size()); ++row)
        if (b->table->selectionModel()->isRowSelected(row, QModelIndex())) out.push_back(b->shown[static_cast<std::size_t>(row)]);
    return out;
}

// Signals are blocked, so no selection notice is posted; items not shown are skipped.
void set_browser_selection(DItem* it, const std::vector<BrowserItem>& items) {
    Browser* b = browser_of(it);
    if (!b) return;
    const QSignalBlocker block(b->table);
    QSignalBlocker block_selection(b->table->selectionModel());
    b->table->clearSelection();
    for (BrowserItem s : items)
        if (const int row = row_of(*b, s); row >= 0)
            b->table->selectionModel()->select(b->table->model()->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    b->table->viewport()->update();
}

// middle centres the row, otherwise the table scrolls only as far as needed; an item not shown is
// ignored.
void reveal_browser_item(DItem* it, BrowserItem item, bool middle) {
    Browser* b = browser_of(it);
    if (!b) return;
    if (const int row = row_of(*b, item); row >= 0)
        b->table->scrollToItem(b->table->item(row, 0),
                               middle ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
}

void scroll_browser_to_top(DItem* it) {
    if (Browser* b = browser_of(it)) b->table->scrollToTop();
}

// rowAt gives -1 when no row lies at the top, and max turns that into the first row. 0 is returned
// when there is no browser or no row.
BrowserItem browser_top_row(const DItem* it) {
    const Browser* b = browser_of(it);
    if (!b || b->shown.empty()) return 0;
    const int row = std::max(0, b->table->rowAt(0));
    return row < static_cast<int>(b->shown.size()) ? b->shown[static_cast<std::size_t>(row)] : 0;
}

// Reads back what the table shows, without asking the program; a default cell when the item or
// property is unknown.
BrowserCell browser_cell(const DItem* it, BrowserItem item, std::uint32_t property) {
    BrowserCell cell;
    const Browser* b = browser_of(it);
    if (!b) return cell;
    const int row = row_of(*b, item), col = column_of(*b, property);
    if (row < 0 || col < 0) return cell;
    const QTableWidgetItem* w = b->table->item(row, col);
    if (!w) return cell;
    if (b->columns[static_cast<std::size_t>(col)].check) {
        cell.check = w->checkState() == Qt::Checked ? 1 : 0;
        cell.editable = (w->flags() & Qt::ItemIsUserCheckable) != 0;
    } else {
        cell.text = w->text().toStdString();
        cell.editable = (w->flags() & Qt::ItemIsEditable) != 0;
    }
    return cell;
}

// The text in the cell's open editor, nullopt when none is open or it is not a QLineEdit.
std::optional<std::string> browser_edit_text(const DItem* it, BrowserItem item, std::uint32_t property) {
    const Browser* b = browser_of(it);
    if (!b) return std::nullopt;
    const int row = row_of(*b, item), col = column_of(*b, property);
    if (row < 0 || col < 0) return std::nullopt;
    const auto* field = qobject_cast<QLineEdit*>(open_editor(*b, row, col));
    if (!field) return std::nullopt;
    return field->text().toStdString();
}

// Every browser notice event counts as handled, also one dropped because its id is unknown or its
// table is gone or replaced; other events return false.
bool browser_event(const EventRecord& e) {
    if (e.what != app1Evt || e.message != browser_notice_command) return false;
    auto found = notices().find(e.notice);
    if (found == notices().end()) return true;
    // Taken out of the map before any callback, so a callback that delivers notices cannot reach
    // it again.
    Notice n = std::move(found->second);
    notices().erase(found);
    if (!n.table) return true;
    Browser* b = browser_of(n.browser);
    if (!b || b->table != n.table) return true;
    DItem* it = n.browser;
    switch (n.kind) {
    case NoticeKind::check:
    case NoticeKind::text: {
        // An item removed since the notice was posted gets no change.
        if (row_of(*b, n.item) < 0) break;
        BrowserCell cell;
        cell.check = n.value;
        cell.text = n.text;
        // The last argument true hands over the new value; the program may change the cell's
        // fields and set refused.
        if (b->callbacks.item_data) b->callbacks.item_data(it, n.item, n.property, &cell, true);
        // The cell shows what the program kept (a name cut short, a box it refused).
        if (Browser* again = browser_of(it); again && row_of(*again, n.item) >= 0) {
            const int row = row_of(*again, n.item), col = column_of(*again, n.property);
            {
                const QSignalBlocker block(again->table);
                fill_cell(it, *again, row, col);
            }
            // Only a refused text cell reopens its editor with what was typed; a box column just
            // shows the value kept.
            if (cell.refused && !again->columns[static_cast<std::size_t>(col)].check) edit_again(*again, row, col, n.text);
        }
        break;
    }
    case NoticeKind::selection:
        if (b->callbacks.notify) {
            const std::vector<BrowserItem> s = browser_selection(it);
            // The first selected item in row order, or 0 when none is selected.
            b->callbacks.notify(it, s.empty() ? 0 : s.front(), BrowserNotice::selection_changed);
        }
        break;
    case NoticeKind::double_click:
        if (b->callbacks.notify && row_of(*b, n.item) >= 0) b->callbacks.notify(it, n.item, BrowserNotice::double_click);
        break;
    case NoticeKind::sort:
        set_browser_sort(it, n.property);
        break;
    }
    return true;
}

// Committing each open text editor sets its cell's text, which raises itemChanged and so posts a
// text notice.
void take_open_cells() {
    for (auto& [it, b] : browsers()) {
        if (!b.table) continue;
        for (int row = 0; row < static_cast<int>(b.shown.size()); ++row)
            for (int col = 0; col < static_cast<int>(b.columns.size()); ++col) {
                // Box columns have no text editor to take.
                QWidget* field = b.columns[static_cast<std::size_t>(col)].check ? nullptr : open_editor(b, row, col);
                if (!field) continue;
                QAbstractItemDelegate* delegate = b.table->itemDelegate();
                emit delegate->commitData(field);
                emit delegate->closeEditor(field, QAbstractItemDelegate::NoHint);
            }
    }
    // The edits' notices are delivered now, not when the queue reaches them.
    std::vector<std::uint32_t> edits;
    // Ids are gathered first because browser_event erases from the map while delivering; selection
    // and other notices stay queued.
    for (const auto& [id, n] : notices())
        if (n.kind == NoticeKind::text || n.kind == NoticeKind::check) edits.push_back(id);
    for (const std::uint32_t id : edits) {
        EventRecord e;
        e.what = app1Evt;
        e.message = browser_notice_command;
        e.notice = id;
        // When the queue later brings these ids, they find no notice and are ignored.
        browser_event(e);
    }
}

// Does what a person's click does, only when the cell shows as editable; the value becomes 0 or 1,
// and the table changes only when the notice is delivered.
void post_browser_check(DItem* it, BrowserItem item, std::uint32_t property, int value) {
    Browser* b = browser_of(it);
    if (!b || !browser_cell(it, item, property).editable) return;
    Notice n;
    n.kind = NoticeKind::check;
    n.item = item;
    n.property = property;
    n.value = value ? 1 : 0;
    post(*b, std::move(n), it);
}

// As post_browser_check, for a text cell: only an editable cell gets a notice.
void post_browser_text(DItem* it, BrowserItem item, std::uint32_t property, const std::string& utf8) {
    Browser* b = browser_of(it);
    if (!b || !browser_cell(it, item, property).editable) return;
    Notice n;
    n.kind = NoticeKind::text;
    n.item = item;
    n.property = property;
    n.text = utf8;
    post(*b, std::move(n), it);
}

// The selection is set at once and its notice posted after, as a person's selection would be.
void post_browser_select(DItem* it, const std::vector<BrowserItem>& items) {
    Browser* b = browser_of(it);
    if (!b) return;
    set_browser_selection(it, items);
    Notice n;
    n.kind = NoticeKind::selection;
    post(*b, std::move(n), it);
}

// Selects the row and posts its selection notice before the double click, the order a person's
// double click gives; an item not shown gets nothing.
void post_browser_double_click(DItem* it, BrowserItem item) {
    Browser* b = browser_of(it);
    if (!b || row_of(*b, item) < 0) return;
    set_browser_selection(it, {item});
    Notice sel;
    sel.kind = NoticeKind::selection;
    post(*b, std::move(sel), it);
    Notice n;
    n.kind = NoticeKind::double_click;
    n.item = item;
    post(*b, std::move(n), it);
}

// Only a property that names a column is posted; the sort itself happens at delivery.
void post_browser_sort(DItem* it, std::uint32_t property) {
    Browser* b = browser_of(it);
    if (!b || column_of(*b, property) < 0) return;
    Notice n;
    n.kind = NoticeKind::sort;
    n.property = property;
    post(*b, std::move(n), it);
}

}  // namespace plat
