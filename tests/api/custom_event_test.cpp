/*
 * Tests how a custom event record is broadcast to the entries of module_table. Each test fills the
 * table with recording callbacks, calls custom_event, and checks what each callback logged in the
 * shared seen() list. SetUp refills the table and clears the log. TearDown nulls every slot and
 * sets allow_events back to 1, so tests that disable broadcasts or swap entries leave nothing
 * behind; the last test checks that resting state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/custom_event.h"

using namespace drav;

namespace {

// One log entry: which slot's callback ran, and a copy of the record it got, so later checks see
// the record as it was at call time.
struct Seen {
    int module;
    CustomEventRec rec;
};
// A function-local static, so the log exists before any callback runs and lasts for the whole
// test; SetUp clears it.
std::vector<Seen>& seen() {
    static std::vector<Seen> s;
    return s;
}

// One recorder per slot, with M as that slot's index, so the log shows which slots were called and
// in what order.
template <int M>
void module(CustomEventRec* e) {
    seen().push_back({M, *e});
}

// Module 3 answers event 2 with a broadcast of its own, as a module that adds
// objects would.
void nesting_module(CustomEventRec* e) {
    seen().push_back({3, *e});
    // Only event 2 starts an inner broadcast, and the inner event's code 4 does not, so nesting
    // stops after one level.
    if (e->code == 2) custom_event(4, 99, 0, 0, "inner", nullptr);
    EXPECT_EQ(e->a, e->code == 2 ? 7 : 99);  // the outer record is intact afterwards
}

class Broadcast : public testing::Test {
protected:
    void SetUp() override {
        ModuleEntry all[module_count] = {module<0>, module<1>, module<2>, module<3>, module<4>,
                                         module<5>, module<6>, module<7>, module<8>, module<9>};
        // Overwrites the whole table at once, so each test starts with every listed slot
        // recording.
        std::memcpy(module_table, all, sizeof all);
        seen().clear();
    }
    void TearDown() override {
        for (ModuleEntry& m : module_table) m = nullptr;
        // Restores broadcasting after a test that called disable_custom_events; StartsEmpty
        // expects allow_events to be 1.
        allow_events = 1;
    }
};

}  // namespace

TEST_F(Broadcast, EveryModuleGetsTheRecordOnceInTheFixedOrder) {
    ModuleEventFields ev{1, 0x12345678, 600, -3, 4, 0x0900};
    // Set to 1 so the test can see custom_event reset it to 0.
    api_changed_levels = 1;
    custom_event(5, 40, 1, 0x0100, "a file", &ev);
    EXPECT_EQ(api_changed_levels, 0);
    ASSERT_EQ(seen().size(), static_cast<std::size_t>(module_count));
    for (int i = 0; i < module_count; ++i) {
        const CustomEventRec& r = seen()[static_cast<std::size_t>(i)].rec;
        EXPECT_EQ(seen()[static_cast<std::size_t>(i)].module, i);
        // Reads the record's first three 16-bit words directly. This checks the layout: code, a
        // and the third argument are expected at the start, in call order (5, 40, 1).
        const auto* words = reinterpret_cast<const std::int16_t*>(&r);
        EXPECT_EQ(words[0], 5);
        EXPECT_EQ(words[1], 40);
        EXPECT_EQ(words[2], 1);
        EXPECT_EQ(r.c, 0x0100);
        // The record is packed: its 32-bit fields are read by value, never
        // bound to a reference at an odd address.
        EXPECT_EQ(std::uint32_t{r.reserved1}, 0u);
        EXPECT_STREQ(r.text, "a file");
        EXPECT_EQ(std::uint32_t{r.event.message}, 0x12345678u);
        EXPECT_EQ(r.event.where_v, -3);
        EXPECT_EQ(r.event.modifiers, 0x0900);
    }
}

TEST_F(Broadcast, TextIsCutAndAMissingEventIsZeros) {
    const std::string longtext(300, 'x');
    // A 300-character text is expected cut to 255 characters. A null event pointer is expected to
    // give an all-zero event, and a null text an empty string.
    custom_event(9, 0, 1, 0, longtext.c_str(), nullptr);
    custom_event(2, 1, 0, 0, nullptr, nullptr);
    const CustomEventRec& r = seen().front().rec;
    EXPECT_EQ(std::strlen(r.text), 255u);
    EXPECT_EQ(r.event.what, 0);
    EXPECT_EQ(std::uint32_t{r.event.when}, 0u);
    EXPECT_STREQ(seen().back().rec.text, "");
}

TEST_F(Broadcast, ADisabledBroadcastIsDroppedNotQueued) {
    // Even a broadcast that is dropped is expected to clear api_changed_levels.
    api_changed_levels = 1;
    disable_custom_events();
    custom_event(3, 40, 0, 0, "", nullptr);
    EXPECT_TRUE(seen().empty());
    EXPECT_EQ(api_changed_levels, 0);
    enable_custom_events();
    custom_event(3, 41, 0, 0, "", nullptr);
    ASSERT_EQ(seen().size(), static_cast<std::size_t>(module_count));
    // Only the second call's record (a = 41) arrives; the dropped one is not delivered when events
    // are enabled again.
    EXPECT_EQ(seen().front().rec.a, 41);
}

TEST_F(Broadcast, NestedBroadcastsHaveTheirOwnRecords) {
    // Only slots 3 and 4 stay filled, so the log shows just the nesting order.
    for (ModuleEntry& m : module_table) m = nullptr;
    module_table[3] = nesting_module;
    module_table[4] = module<4>;
    custom_event(2, 7, 0, 0, "", nullptr);
    // Module 3 gets event 2, its own event 4 reaches 3 and 4, then 4 gets event 2.
    ASSERT_EQ(seen().size(), 4u);
    const int order[][2] = {{3, 2}, {3, 4}, {4, 4}, {4, 2}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(seen()[i].module, order[i][0]) << i;
        EXPECT_EQ(seen()[i].rec.code, order[i][1]) << i;
    }
}

// Runs without the fixture, so it sees the table as it was at process start or as a fixture's
// TearDown left it.
TEST(BroadcastTable, StartsEmpty) {
    for (ModuleEntry m : module_table) EXPECT_EQ(m, nullptr);
    EXPECT_EQ(allow_events, 1);
    custom_event(0, 0, 0, 0, "", nullptr);  // reaches nobody, harmlessly
}
