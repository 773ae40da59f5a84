// The hatch scratch file: its capacity from "HatchSize", where records lie
// in it, when the block buffer goes back to the file, and what a failing
// file does to the workspace.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/messages.h"
#include "base/paths.h"
#include "platform/core/files.h"
#include "store/files.h"
#include "tests/annotation/hatch_steps.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::hatch_test;
using drav::test::answers;
using drav::test::Session;

namespace {

// The scratch file sits in the user app-support folder, under the name that starts 2 *
// dfilename_size chars into the name table dfilenames.
std::filesystem::path scratch_path() { return UserAppSupportFSRef.path / (dfilenames + 2 * dfilename_size); }

// Reads the 8 bytes from `at` with the first byte most significant, then reinterprets those bits
// as a double; nothing checks that at + 8 fits in bytes.
double be_double_at(const std::vector<char>& bytes, std::size_t at) {
    std::uint64_t u = 0;
    for (std::size_t i = 0; i < 8; ++i) u = u << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return std::bit_cast<double>(u);
}

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty vector.
std::vector<char> file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Runs body, then refuse_saving, so the quit's save question is answered No, and expects the
// session to end with 0.
void run(const std::function<void()>& body) {
    Session s;
    s.then(body);
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

}  // namespace

// Capacity is whole 256-record pages of size + 1, capped at 30719: 1024 + 1 needs 5 pages, 1280;
// 30464 + 1 would need 120 pages, 30720, so the cap applies; a size of zero or below still gets
// one page.
TEST(HatchCapacity, WholePagesOfTheSizePlusOneWithinTheLimit) {
    const struct {
        int size, capacity;
    } cases[] = {{1024, 1280}, {32767, 30719}, {-256, 256}, {0, 256}, {255, 256}, {256, 512}, {30464, 30719}};
    for (const auto& c : cases) EXPECT_EQ(hatch_capacity(c.size), c.capacity) << c.size;
}

// Each record is four big-endian doubles, 32 bytes, at 32 * n in the file; a buffer holds 256
// records, 8192 bytes.
TEST(HatchScratch, RecordsLieAtThirtyTwoBytesEachAcrossTheBuffers) {
    run([] {
        ASSERT_EQ(open_hatch_file(), 1);
        EXPECT_EQ(users_defs.boundary_capacity, 1280);
        coors_info = CoorRec{1.5, -2.25, 3.125, 4};
        // Record 255 is the last of block 0, so the buffer stays on block 0.
        ASSERT_EQ(change_coors(255), 1);
        EXPECT_EQ(last_block, 0);
        coors_info = CoorRec{-7.75, 8.5, 0.0625, -1};
        // Record 256 is the first of block 1, so last_block moves to 1.
        ASSERT_EQ(change_coors(256), 1);
        EXPECT_EQ(last_block, 1);
        // Closing sends the changed buffer back, so the bytes below are on disk.
        close_hatch();
        const std::vector<char> bytes = file_bytes(scratch_path());
        // Record 256 ends at 32 * 257 = 8224 bytes.
        ASSERT_GE(bytes.size(), 32u * 257);
        EXPECT_EQ(be_double_at(bytes, 32 * 255), 1.5);
        // The record's fourth field is stored as a double.
        EXPECT_EQ(be_double_at(bytes, 32 * 255 + 24), 4.0);
        EXPECT_EQ(be_double_at(bytes, 32 * 256), -7.75);
        EXPECT_EQ(be_double_at(bytes, 32 * 256 + 16), 0.0625);
        // Open again, the records read back through a cold buffer.
        ASSERT_EQ(open_hatch_file(), 1);
        CoorRec c;
        // Reading 256 and then 255 crosses from block 1 to block 0, so each comes from the file.
        ASSERT_EQ(get_coors(256, &c), 1);
        EXPECT_EQ(c.y, 8.5);
        ASSERT_EQ(get_coors(255, &c), 1);
        EXPECT_EQ(c.y, -2.25);
    });
}

// Record 300 is in block 1 (300 / 256), so reading record 10 in block 0 first writes back block 1
// as one 8192-byte write, then reads block 0 once.
TEST(HatchScratch, AChangedBufferGoesBackBeforeAnotherIsRead) {
    run([] {
        ASSERT_EQ(open_hatch_file(), 1);
        coors_info = CoorRec{3, 0, 0, 3};
        ASSERT_EQ(change_coors(300), 1);
        plat::reset_io_stats();
        CoorRec c;
        ASSERT_EQ(get_coors(10, &c), 1);
        EXPECT_EQ(plat::io_stats().writes, 1u);
        EXPECT_EQ(plat::io_stats().bytes_written, 8192u);
        EXPECT_EQ(plat::io_stats().reads, 1u);
        EXPECT_EQ(coor_modified, 0);
        EXPECT_EQ(last_block, 0);
        // A second read of the same buffer touches no file.
        ASSERT_EQ(get_coors(11, &c), 1);
        EXPECT_EQ(plat::io_stats().reads, 1u);
        const std::vector<char> bytes = file_bytes(scratch_path());
        EXPECT_EQ(be_double_at(bytes, 32 * 300 + 24), 3.0);
    });
}

// The first open and close make the file, so only the writes that follow fail.
TEST(HatchScratch, AFailedWriteIsReportedOnceAndStopsTheWork) {
    run([] {
        ASSERT_EQ(open_hatch_file(), 1);
        close_hatch();
        plat::fail_writes_after(0);
        ASSERT_EQ(open_hatch_file(), 1);
        coors_info = CoorRec{1, 1, 1, 1};
        // Record 1 is in block 0, already in the buffer, so no write is needed yet and it
        // succeeds.
        ASSERT_EQ(change_coors(1), 1);
        aborted = 0;
        // Both flags are cleared so that the message expected next comes from this failure alone.
        hatch_io_failed = 0;
        answers().expect(GetMyLocalCFString(406, 79));
        // Record 600 is in block 2; sending back the changed block 0 fails, so message 406/79 is
        // shown and aborted is set.
        EXPECT_EQ(change_coors(600), 0);
        EXPECT_EQ(aborted, 1);
        // The next failure of the same work says nothing more.
        EXPECT_EQ(change_coors(900), 0);
        EXPECT_TRUE(answers().done());
        plat::fail_writes_after(-1);
        // With coor_modified cleared, the close has no changed buffer to send back.
        coor_modified = 0;
        close_hatch();
        aborted = 0;
    });
}

TEST(HatchScratch, AWorkspaceThatCannotBeMadeStaysClosed) {
    run([] {
        // The app-support folder refuses changes, so the scratch file cannot be made; message
        // 406/79 is shown, and no buffer is kept.
        plat::refuse_changes(UserAppSupportFSRef.path);
        answers().expect(GetMyLocalCFString(406, 79));
        EXPECT_EQ(open_hatch_file(), 0);
        EXPECT_EQ(hatch_open, 0);
        EXPECT_EQ(hbuff, nullptr);
        EXPECT_TRUE(answers().done());
        plat::allow_changes();
        aborted = 0;
        // The next attempt, with the folder writable again, opens it.
        EXPECT_EQ(open_hatch_file(), 1);
    });
}
