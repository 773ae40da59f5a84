// Memory brought in ahead of a write across it: every page the range
// touches is resident afterwards, no other page is, and nothing in it changes.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "platform/core/memory.h"

namespace {

std::size_t page_size() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

// One flag a page, from the system's own count of what is resident.
std::vector<bool> resident(void* mapping, std::size_t pages) {
    std::vector<unsigned char> in(pages);
    if (::mincore(mapping, pages * page_size(), in.data()) != 0) return {};
    std::vector<bool> r(pages);
    for (std::size_t i = 0; i < pages; ++i) r[i] = (in[i] & 1) != 0;
    return r;
}

// Whether this system brings pages in on request at all (Linux 5.14 on).
bool system_prefaults() {
#ifdef MADV_POPULATE_WRITE
    void* m = ::mmap(nullptr, page_size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return false;
    const bool ok = ::madvise(m, page_size(), MADV_POPULATE_WRITE) == 0;
    ::munmap(m, page_size());
    return ok;
#else
    return false;
#endif
}

struct Mapping {
    const char* name;
    int flags;
};

TEST(PrefaultForWriting, BringsInThePagesTheRangeTouchesAndNoOtherKeepingTheirBytes) {
    if (!system_prefaults()) GTEST_SKIP() << "this system brings pages in only as they are written";
    // Private memory, as a buffer of our own; shared, as the window system's is.
    const Mapping mappings[] = {{"private", MAP_PRIVATE | MAP_ANONYMOUS}, {"shared", MAP_SHARED | MAP_ANONYMOUS}};
    const std::size_t page = page_size();
    constexpr std::size_t pages = 64;
    for (const Mapping& m : mappings) {
        SCOPED_TRACE(m.name);
        void* mapping = ::mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, m.flags, -1, 0);
        ASSERT_NE(mapping, MAP_FAILED);
        auto* bytes = static_cast<unsigned char*>(mapping);
        // Written before: page 5 is in already and keeps what it holds.
        bytes[5 * page + 17] = 0xA5;
        // From 100 bytes into page 3 to 100 bytes into page 40: pages 3 to 40.
        ASSERT_TRUE(plat::prefault_for_writing(bytes + 3 * page + 100, 37 * page));
        const std::vector<bool> in = resident(mapping, pages);
        ASSERT_EQ(in.size(), pages);
        for (std::size_t i = 0; i < pages; ++i) EXPECT_EQ(in[i], i >= 3 && i <= 40) << "page " << i;
        EXPECT_EQ(bytes[5 * page + 17], 0xA5);
        EXPECT_EQ(bytes[3 * page + 100], 0);
        EXPECT_EQ(bytes[40 * page + 99], 0);
        ::munmap(mapping, pages * page);
    }
}

TEST(PrefaultForWriting, NothingToBringInIsRefused) {
    EXPECT_FALSE(plat::prefault_for_writing(nullptr, 4096));
    unsigned char one = 0;
    EXPECT_FALSE(plat::prefault_for_writing(&one, 0));
}

}  // namespace
