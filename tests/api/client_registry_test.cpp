/*
 * Checks the registry of API clients through the probe module installed in all ten module slots,
 * with slot 7 as the commander. Start-up and quit broadcast codes 0 and 6 to every slot. Clients
 * are recorded by the address of a resource and one is made current by its table slot. Each client
 * keeps an event mask split over two 16-bit words and a memory value. Commands reach the commander
 * as a menu event (code 1), and its answers are read back from the probe.
 */
#include <gtest/gtest.h>

#include "api/client_registry.h"
#include "api/custom_event.h"
#include "platform/core/memory.h"
#include "base/command_loop.h"
#include "tests/api/probe_module.h"
#include "tests/support/harness.h"

using namespace drav;
using probe::Command;

namespace {

// Each test starts with every slot holding a probe entry, and TearDown clears the registry and
// `quit` so the next test starts empty.
class Registry : public testing::Test {
protected:
    void SetUp() override {
        probe::clear();
        for (int i = 0; i < module_count; ++i) module_table[i] = probe::entry(i);
        probe::commander() = 7;
    }
    void TearDown() override {
        for (ModuleEntry& m : module_table) m = nullptr;
        probe::clear();
        test_reset_registry();
        quit = 0;
    }
    // The commander runs `c` with `args` and records what it answers. The answers are cleared
    // first, so the returned vector holds only this command's results.
    static std::vector<double> run(Command c, std::vector<double> args) {
        probe::args() = std::move(args);
        probe::answers().clear();
        custom_event(1, probe::probe_menu, c, 0, "", nullptr);
        return probe::answers();
    }
    // Every slot heard `code` once, in slot order, from position `from`.
    static void all_ten_heard(std::int16_t code, std::size_t from = 0) {
        const auto& h = probe::heard();
        ASSERT_GE(h.size(), from + module_count);
        for (int i = 0; i < module_count; ++i) {
            EXPECT_EQ(h[from + i].slot, i);
            EXPECT_EQ(h[from + i].code, code);
        }
    }
};

// Only the addresses are used, as distinct client resources. The extra element is the one refused
// past `max_clients`.
int g_resource[max_clients + 1];

}  // namespace

TEST_F(Registry, StartUpAndQuitReachEveryModule) {
    setuphooks();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(num_clients, 0);
    all_ten_heard(0);
    probe::heard().clear();
    closehooks();
    all_ten_heard(6);
    EXPECT_EQ(client_table, nullptr);
    EXPECT_EQ(opened, 1);
}

TEST_F(Registry, WithoutACurrentClientNothingAnswersOrChanges) {
    setuphooks();
    ASSERT_EQ(test_record_client(&g_resource[0]), 1);
    const ClientRec before = client_table[0];
    // With no current client the probe answers 0, then -7 for the state.
    EXPECT_EQ(run(Command::event_calls, {2}), (std::vector<double>{0, -7}));
    EXPECT_EQ(run(Command::disable_event, {2}), (std::vector<double>{0}));
    EXPECT_EQ(run(Command::memory_calls, {77}), (std::vector<double>{-7}));
    api_enable_allevents();
    api_disable_allevents();
    api_set_allourMemory(5);
    EXPECT_EQ(client_table[0].mask[0], before.mask[0]);
    EXPECT_EQ(client_table[0].mask[1], before.mask[1]);
    EXPECT_EQ(client_table[0].memory, 0u);
}

TEST_F(Registry, TheCurrentClientsMaskAndMemory) {
    setuphooks();
    ASSERT_EQ(test_record_client(&g_resource[0]), 1);
    ASSERT_EQ(test_record_client(&g_resource[1]), 1);
    // Slot 1 becomes current, so only `client_table[1]` changes below.
    ASSERT_EQ(test_push_client(1), 1);
    struct Case {
        double code, result, on;
    } cases[] = {{2, 1, 1}, {18, 1, 0}, {11, 1, 0}, {16, 1, 1}, {19, 0, -7}, {-1, 0, -7}};
    for (const Case& c : cases)
        EXPECT_EQ(run(Command::event_calls, {c.code}), (std::vector<double>{c.result, c.on})) << c.code;
    EXPECT_EQ(run(Command::disable_event, {2}), (std::vector<double>{1}));
    EXPECT_EQ(run(Command::event_calls, {2}), (std::vector<double>{1, 0}));
    EXPECT_EQ(client_table[1].mask[0], 0xF7FB);
    EXPECT_EQ(client_table[0].mask[0], 0xF7FF);
    EXPECT_EQ(run(Command::memory_calls, {4242}), (std::vector<double>{4242}));
    EXPECT_EQ(client_table[0].memory, 0u);
    // Client 0 receives the memory value even though it is not current.
    api_set_allourMemory(9);
    EXPECT_EQ(client_table[0].memory, 9u);
    // The masks never filter the broadcast.
    EXPECT_EQ(api_disable_event(11), 1);
    probe::heard().clear();
    custom_event(11, 0, 0, 0, "", nullptr);
    all_ten_heard(11);
    api_disable_allevents();
    EXPECT_EQ(client_table[1].mask[1], 0);
    EXPECT_EQ(client_table[1].mask[0], 0);
    // Codes past 15 lie in the second word, at their place less 16.
    for (std::int16_t code : {18, 11, 16}) {
        EXPECT_EQ(api_enable_event(code), 1) << code;
        EXPECT_EQ(run(Command::event_calls, {static_cast<double>(code)}), (std::vector<double>{1, 1})) << code;
    }
    // Enabling from zero sets bit 11 (0x0800) in word 0. Codes 16 and 18 set bits 0 and 2 in word
    // 1, giving 0x0005.
    EXPECT_EQ(client_table[1].mask[0], 0x0800);
    EXPECT_EQ(client_table[1].mask[1], 0x0005);
    api_enable_allevents();
    EXPECT_EQ(client_table[1].mask[0], 0xFFFF);
    EXPECT_EQ(client_table[1].mask[1], 0xFFFF);
    EXPECT_EQ(client_table[0].mask[1], 0xFFFB);
}

TEST_F(Registry, ASlotNotYetRecordedIsNoCurrentClient) {
    setuphooks();
    ASSERT_EQ(test_record_client(&g_resource[0]), 1);
    ASSERT_EQ(test_push_client(1), 1);
    // Pushing slot 1 with only slot 0 recorded leaves no current client.
    EXPECT_EQ(run(Command::event_calls, {2}), (std::vector<double>{0, -7}));
    EXPECT_EQ(run(Command::memory_calls, {31}), (std::vector<double>{-7}));
    EXPECT_EQ(client_table[0].memory, 0u);
}

TEST_F(Registry, AFortyFirstClientIsNotRecorded) {
    setuphooks();
    for (int i = 0; i < max_clients; ++i) ASSERT_EQ(test_record_client(&g_resource[i]), 1) << i;
    EXPECT_EQ(test_record_client(&g_resource[max_clients]), 0);
    EXPECT_EQ(num_clients, max_clients);
}

// The client table is allocated first, the entry table second: either one
// missing leaves no registry.
TEST_F(Registry, WithoutEitherOfItsTablesEveryCallRefuses) {
    // A value of 0 fails the client table and 1 fails the entry table. Either way both are null,
    // the broadcast still reaches all ten slots and one out-of-memory message is shown.
    for (int allocated_first : {0, 1}) {
        drav::test::answers().expect("");  // out of memory
        plat::fail_next_allocations(1, allocated_first);
        probe::heard().clear();
        setuphooks();
        EXPECT_EQ(client_table, nullptr) << allocated_first;
        EXPECT_EQ(api_entries, nullptr) << allocated_first;
        all_ten_heard(0);
        EXPECT_EQ(test_record_client(&g_resource[0]), 0) << allocated_first;
        test_push_client(0);
        EXPECT_EQ(run(Command::event_calls, {2}), (std::vector<double>{0, -7})) << allocated_first;
        EXPECT_EQ(run(Command::memory_calls, {3}), (std::vector<double>{-7})) << allocated_first;
        closehooks();
        EXPECT_TRUE(drav::test::answers().done()) << allocated_first;
    }
}
