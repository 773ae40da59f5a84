// A file whose first bytes are kept in memory: reads served from the copy,
// writes and resizes going to the file and into the copy, every transfer counted.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/core/files.h"
#include "tests/support/harness.h"

namespace {

std::string bytes(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

std::string read_str(std::int16_t ref, std::int64_t at, int n, std::int16_t* err = nullptr) {
    std::string s(static_cast<std::size_t>(n), '\0');
    std::int64_t got = 0;
    const std::int16_t e = plat::read_at(ref, at, s.data(), n, &got);
    if (err) *err = e;
    s.resize(static_cast<std::size_t>(got));
    return s;
}

TEST(FileInMemory, ReadsComeFromTheCopyWritesReachBothAndEveryTransferIsCounted) {
    const auto path = drav::test::scratch_dir() / "kept";
    std::ofstream(path, std::ios::binary) << bytes('a', 1024) << bytes('b', 1024);
    std::int16_t ref = 0;
    ASSERT_EQ(plat::open_file({path}, plat::Perm::read_write, &ref), plat::noErr);
    ASSERT_EQ(plat::keep_in_memory(ref, 1024), plat::noErr);
    EXPECT_EQ(read_str(ref, 0, 2), "aa");
    // Changed behind the program's back: the kept part still reads as it was
    // loaded, the part beyond the limit comes from the file.
    {
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(10);
        f << "ZZ";
        f.seekp(1500);
        f << "YY";
    }
    plat::reset_io_stats();
    EXPECT_EQ(read_str(ref, 8, 4), "aaaa");
    EXPECT_EQ(read_str(ref, 1498, 4), "bbYY");
    EXPECT_EQ(read_str(ref, 1020, 8), "aaaabbbb");  // across the limit: from the file
    EXPECT_EQ(plat::io_stats().reads, 3u);
    EXPECT_EQ(plat::io_stats().bytes_read, 16u);

    std::int64_t done = 0;
    ASSERT_EQ(plat::write_at(ref, 100, "hello", 5, &done), plat::noErr);
    EXPECT_EQ(plat::io_stats().writes, 1u);
    EXPECT_EQ(read_str(ref, 99, 7), "ahelloa");
    std::ifstream in(path, std::ios::binary);
    std::string disk((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(disk.substr(100, 5), "hello");

    // A shorter file: what lay beyond its end is gone from the copy too.
    ASSERT_EQ(plat::set_eof(ref, 50), plat::noErr);
    std::int16_t err = 0;
    EXPECT_EQ(read_str(ref, 40, 20, &err), bytes('a', 10));
    EXPECT_EQ(err, plat::eofErr);
    ASSERT_EQ(plat::set_eof(ref, 200), plat::noErr);
    EXPECT_EQ(read_str(ref, 48, 4), std::string("aa\0\0", 4));
    plat::close_file(ref);
}

// A large file mostly never read: the copy holds only the parts that were.
TEST(FileInMemory, OnlyThePartsReadAreHeld) {
    const auto path = drav::test::scratch_dir() / "large";
    constexpr int mib = 1 << 20;
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes('x', 4 * mib);
        out.seekp(3 * mib + 100);
        out << "far";
    }
    std::int16_t ref = 0;
    ASSERT_EQ(plat::open_file({path}, plat::Perm::read_write, &ref), plat::noErr);
    ASSERT_EQ(plat::keep_in_memory(ref, 4 * mib), plat::noErr);
    EXPECT_EQ(plat::bytes_in_memory(ref), 0);

    EXPECT_EQ(read_str(ref, 3 * mib + 99, 5), "xfarx");
    const std::int64_t one = plat::bytes_in_memory(ref);
    EXPECT_GT(one, 0);
    EXPECT_LE(one, 128 * 1024);

    // A write to a part not yet read reaches it when it is read.
    std::int64_t done = 0;
    ASSERT_EQ(plat::write_at(ref, mib, "near", 4, &done), plat::noErr);
    EXPECT_EQ(plat::bytes_in_memory(ref), one);
    EXPECT_EQ(read_str(ref, mib - 1, 6), "xnearx");
    // Across two parts, both the same as the file.
    ASSERT_EQ(plat::write_at(ref, 2 * mib - 2, "edge", 4, &done), plat::noErr);
    EXPECT_EQ(read_str(ref, 2 * mib - 3, 6), "xedgex");
    EXPECT_LE(plat::bytes_in_memory(ref), 4 * 128 * 1024);
    plat::close_file(ref);
}

}  // namespace

namespace {

// A file's change number moves with every write and resize, through its own
// refnum or another open on the same file, and with every open; reads and
// writes refused leave it.
TEST(FileChanges, EveryWriteResizeAndOpenGivesANewNumberAndReadsNone) {
    const auto path = drav::test::scratch_dir() / "changes";
    std::ofstream(path, std::ios::binary) << bytes('c', 300);
    std::int16_t a = 0, b = 0, other = 0;
    ASSERT_EQ(plat::open_file({path}, plat::Perm::read_write, &a), plat::noErr);
    const std::uint64_t opened = plat::file_changes(a);
    EXPECT_NE(opened, 0u);
    EXPECT_EQ(read_str(a, 5, 3), "ccc");
    EXPECT_EQ(plat::file_changes(a), opened);

    std::int64_t done = 0;
    ASSERT_EQ(plat::write_at(a, 7, "w", 1, &done), plat::noErr);
    const std::uint64_t written = plat::file_changes(a);
    EXPECT_NE(written, opened);

    // A second refnum on the file, and one on another file: writing through
    // the second changes both of this file's numbers, not the other file's.
    ASSERT_EQ(plat::open_file({path}, plat::Perm::read_write, &b), plat::noErr);
    const auto other_path = drav::test::scratch_dir() / "unchanged";
    std::ofstream(other_path, std::ios::binary) << "x";
    ASSERT_EQ(plat::open_file({other_path}, plat::Perm::read, &other), plat::noErr);
    const std::uint64_t other_opened = plat::file_changes(other);
    EXPECT_NE(plat::file_changes(b), written);
    ASSERT_EQ(plat::write_at(b, 0, "z", 1, &done), plat::noErr);
    EXPECT_NE(plat::file_changes(a), written);
    EXPECT_EQ(plat::file_changes(a), plat::file_changes(b));
    EXPECT_EQ(plat::file_changes(other), other_opened);

    const std::uint64_t before_resize = plat::file_changes(a);
    ASSERT_EQ(plat::set_eof(a, 120), plat::noErr);
    EXPECT_NE(plat::file_changes(a), before_resize);
    EXPECT_NE(plat::file_changes(b), before_resize);

    // A write refused changes nothing.
    const std::uint64_t kept = plat::file_changes(other);
    EXPECT_EQ(plat::write_at(other, 0, "q", 1, &done), plat::wPrErr);
    EXPECT_EQ(plat::file_changes(other), kept);

    plat::close_file(a);
    plat::close_file(b);
    plat::close_file(other);
    EXPECT_EQ(plat::file_changes(a), 0u);
}

}  // namespace
