/*
 * Every allocation goes through raw_alloc, which fail_next_allocations can make fail; the two
 * counters are shared by all callers and each call uses them up. prefault_for_writing asks the
 * kernel to populate a range's pages for writing in one madvise call.
 */
#include "platform/core/memory.h"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

namespace plat {

namespace {
int g_fail_count = 0;
int g_fail_after = 0;
}

// Example: count 2, after 1: the first call succeeds (after drops to 0), the next two return
// nullptr, and later calls succeed again.
void* raw_alloc(std::size_t n) {
    if (g_fail_count > 0) {
        if (g_fail_after == 0) {
            --g_fail_count;
            return nullptr;
        }
        --g_fail_after;
    }
    return std::calloc(n ? n : 1, 1);
}

void raw_free(void* p) { std::free(p); }

void fail_next_allocations(int count, int after) {
    g_fail_count = count < 0 ? 0 : count;
    g_fail_after = after < 0 ? 0 : after;
}

bool prefault_for_writing(const void* p, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    if (!p || bytes == 0) return false;
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0) return false;
    const auto first = reinterpret_cast<std::uintptr_t>(p);
    // madvise needs a page-aligned start, so the start is rounded down and the length runs from
    // there to the last byte.
    const std::uintptr_t start = first - first % static_cast<std::uintptr_t>(page);
    return ::madvise(reinterpret_cast<void*>(start), first + bytes - start, MADV_POPULATE_WRITE) == 0;
#else
    (void)p;
    (void)bytes;
    return false;
#endif
}

}  // namespace plat
