// The data browser: cells asked of the program, a person's edits, sorting
// and double clicks queued as notices and delivered by browser_event; and
// the focus and close-box reports of nib windows.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <map>
#include <string>

#include "platform/ui/data_browser.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/windows_qt.h"
#include "tests/support/layouts.h"

using namespace plat;

namespace {

// Used as the property ids of the two columns: item_data and compare branch on them, and the tests
// ask for cells and sorting by them.
constexpr std::uint32_t Name = 0x4E616D65, Done = 0x446F6E65;  // 'Name', 'Done'

// One window whose close box sends the command named in close_command, a browser with id 4 and two
// columns, and two fields with ids 5 and 6 for the focus test.
const char* browser_layout = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>W</class>
 <widget class="QWidget" name="W">
  <property name="geometry"><rect><x>0</x><y>0</y><width>300</width><height>260</height></rect></property>
  <property name="close_command" stdset="0"><string>Shut</string></property>
  <widget class="DravDataBrowser" name="list">
   <property name="geometry"><rect><x>0</x><y>0</y><width>300</width><height>200</height></rect></property>
   <property name="sig" stdset="0"><string>0</string></property>
   <property name="id" stdset="0"><number>4</number></property>
   <property name="columns" stdset="0"><string>Name:text:Name;Done:check:Done</string></property>
  </widget>
  <widget class="QLineEdit" name="a">
   <property name="geometry"><rect><x>0</x><y>210</y><width>100</width><height>24</height></rect></property>
   <property name="sig" stdset="0"><string>0</string></property>
   <property name="id" stdset="0"><number>5</number></property>
  </widget>
  <widget class="QLineEdit" name="b">
   <property name="geometry"><rect><x>120</x><y>210</y><width>100</width><height>24</height></rect></property>
   <property name="sig" stdset="0"><string>0</string></property>
   <property name="id" stdset="0"><number>6</number></property>
  </widget>
 </widget>
</ui>
)";

// The program's side: names and ticks by item, what it was told.
struct Model {
    // Two items share "apple", so sorting by name falls back to item number: the sorted order is
    // 4, 9, 27, 11.
    std::map<BrowserItem, std::string> names{{11, "pear"}, {4, "apple"}, {27, "fig"}, {9, "apple"}};
    // Item 4 starts unticked, which is what the check-box test ticks.
    std::map<BrowserItem, int> done{{11, 1}, {4, 0}, {27, 0}, {9, 1}};
    // Its cell is reported as not editable, and the tests expect the browser never to pass edits
    // of it to item_data.
    BrowserItem refused = 27;  // its box may not change
    // Each edit and notice the browser hands over, logged in order as "name 9", "done 4", "double
    // 11" or "selected 4".
    std::vector<std::string> told;
};

class DataBrowser : public testing::Test {
protected:
    // The layout must be written before new_nib_window reads it, and the callbacks must be set
    // before items are added, so the rows can ask them for their cells.
    void SetUp() override {
        drav::test::use_test_layouts();
        drav::test::write_layout("ui/test/Browser.ui", browser_layout);
        d_ = new_nib_window("test", "Browser", nullptr);
        ASSERT_NE(d_, nullptr);
        list_ = find_control(d_, 0, 4);
        ASSERT_TRUE(is_data_browser(list_));
        BrowserCallbacks c;
        // With set false the browser is fetching a cell. With set true it is delivering a person's
        // edit, which the program may change or ignore.
        c.item_data = [this](DItem*, BrowserItem item, std::uint32_t property, BrowserCell* cell, bool set) {
            if (set) {
                m_.told.push_back((property == Name ? "name " : "done ") + std::to_string(item));
                // Only the first four characters are kept, so "apricot" is stored and shown as
                // "apri".
                if (property == Name) m_.names[item] = cell->text.substr(0, 4);
                // A refused tick is logged but not stored, so the cell keeps its old value.
                if (property == Done && item != m_.refused) m_.done[item] = cell->check;
                return;
            }
            cell->text = m_.names[item];
            cell->check = m_.done[item];
            cell->editable = item != m_.refused;
        };
        // Returns whether a sorts before b, with ties broken by item number.
        c.compare = [this](DItem*, BrowserItem a, BrowserItem b, std::uint32_t property) {
            if (property == Name && m_.names[a] != m_.names[b]) return m_.names[a] < m_.names[b];
            return a < b;
        };
        c.notify = [this](DItem*, BrowserItem item, BrowserNotice n) {
            m_.told.push_back((n == BrowserNotice::double_click ? "double " : "selected ") + std::to_string(item));
        };
        set_browser_callbacks(list_, c);
        set_browser_column_editable(list_, Name, true);
        set_browser_column_editable(list_, Done, true);
        // Rows appear in the order given here, not sorted, as the first checks of the tests
        // expect.
        add_browser_items(list_, {11, 4, 27, 9});
        flush_events(everyEvent);
        // The browser's toolkit table, so the tests can click and type into it as a person would.
        table_ = qobject_cast<QTableWidget*>(dialog_widget(d_)->findChild<QWidget*>("list"));
        ASSERT_NE(table_, nullptr);
    }
    void TearDown() override {
        dispose_dialog(d_);
        drav::test::drop_test_layouts();
    }
    // Delivers every queued notice; the other records, in order.
    std::vector<EventRecord> deliver() {
        // A wait of 0 returns at once when the queue is empty, which ends the loop. browser_event
        // returning true means it took the record as a browser notice.
        std::vector<EventRecord> rest;
        EventRecord e;
        while (wait_next_event(everyEvent, &e, 0))
            if (!browser_event(e)) rest.push_back(e);
        return rest;
    }
    Dialog* d_ = nullptr;
    DItem* list_ = nullptr;
    QTableWidget* table_ = nullptr;
    Model m_;
};

}  // namespace

TEST_F(DataBrowser, ACheckBoxClickIsTheProgramsToTakeOrRefuse) {
    EXPECT_EQ(browser_rows(list_), (std::vector<BrowserItem>{11, 4, 27, 9}));
    // Row 2 is item 4, unticked: a person ticks it.
    table_->item(1, 1)->setCheckState(Qt::Checked);
    // Until the program has taken it the box shows what it holds.
    EXPECT_EQ(table_->item(1, 1)->checkState(), Qt::Unchecked);
    // An empty result shows that the edit was taken as a browser notice.
    EXPECT_TRUE(deliver().empty());
    EXPECT_EQ(m_.done[4], 1);
    EXPECT_EQ(browser_cell(list_, 4, Done).check, 1);
    // Item 27's box is not the person's to change.
    EXPECT_FALSE(browser_cell(list_, 27, Done).editable);
    // These go to the refused item, so the log stays at the single entry from item 4.
    post_browser_check(list_, 27, Done, 1);
    post_browser_text(list_, 27, Name, "date");
    deliver();
    EXPECT_EQ(m_.told, (std::vector<std::string>{"done 4"}));
    // A name the program cuts is shown cut.
    post_browser_text(list_, 9, Name, "apricot");
    deliver();
    EXPECT_EQ(browser_cell(list_, 9, Name).text, "apri");
}

TEST_F(DataBrowser, HeaderClicksSortByTheProgramsOrderAndDoubleClicksNameTheRowsItem) {
    // A header click is queued like an edit, so sorting waits for deliver.
    emit table_->horizontalHeader()->sectionClicked(0);
    // Nothing happens before the notice is delivered.
    EXPECT_EQ(browser_rows(list_), (std::vector<BrowserItem>{11, 4, 27, 9}));
    deliver();
    EXPECT_EQ(browser_rows(list_), (std::vector<BrowserItem>{4, 9, 27, 11}));
    EXPECT_EQ(browser_sort_property(list_), Name);
    EXPECT_EQ(table_->item(2, 0)->text().toStdString(), "fig");
    // After sorting, row 3 holds item 11.
    emit table_->cellDoubleClicked(3, 0);
    deliver();
    EXPECT_EQ(m_.told, (std::vector<std::string>{"double 11"}));
    set_browser_multiple(list_, true);
    // Items are posted out of order, but browser_selection reports them in row order.
    post_browser_select(list_, {27, 4});
    deliver();
    EXPECT_EQ(browser_selection(list_), (std::vector<BrowserItem>{4, 27}));
    EXPECT_EQ(m_.told.back(), "selected 4");
    // A removed row keeps the others' order and choice.
    remove_browser_item(list_, 9);
    EXPECT_EQ(browser_rows(list_), (std::vector<BrowserItem>{4, 27, 11}));
    EXPECT_EQ(browser_selection(list_), (std::vector<BrowserItem>{4, 27}));
}

TEST_F(DataBrowser, ANoticeOfAWindowThatWentIsDropped) {
    // The notice is queued for the first window. Once that window is disposed, deliver drops the
    // notice instead of reaching the new window's browser, which has no callbacks.
    post_browser_text(list_, 11, Name, "plum");
    dispose_dialog(d_);
    d_ = new_nib_window("test", "Browser", nullptr);
    EXPECT_TRUE(deliver().empty());
    EXPECT_TRUE(m_.told.empty());
}

TEST_F(DataBrowser, FieldsThatAskReportLosingTheFocusAndTheCloseBoxSendsItsCommand) {
    // Only field 5 asked to report losing the focus, so one focus record comes back.
    report_focus_loss(find_control(d_, 0, 5));
    post_focus_loss(find_control(d_, 0, 6));  // this one did not ask
    post_focus_loss(find_control(d_, 0, 5));
    QCloseEvent close;
    // Closing only queues the window's close command; the window stays alive.
    QCoreApplication::sendEvent(dialog_widget(d_), &close);
    const std::vector<EventRecord> rest = deliver();
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0].message, focus_lost_command);
    EXPECT_EQ(rest[0].dialog, d_);
    EXPECT_EQ(rest[1].message, 0x53687574u);  // 'Shut'
    EXPECT_TRUE(dialog_alive(d_));
}

TEST_F(DataBrowser, KeysInTheListAreTheListsOwnAndATickedBoxIsAnEdit) {
    table_->setCurrentCell(1, 1);  // item 4's box
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    // Space toggles the current cell's box. This first selects item 4, then sends an edit, and no
    // key record reaches the program.
    QCoreApplication::sendEvent(table_, &space);
    // No key record for the program: only the edit's notice.
    EXPECT_TRUE(deliver().empty());
    EXPECT_EQ(m_.told, (std::vector<std::string>{"selected 4", "done 4"}));
    EXPECT_EQ(m_.done[4], 1);
}
