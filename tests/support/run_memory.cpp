/*
 * Tracks the heap blocks a run allocates and still holds, so that a run ended without its
 * shut-down can have them left out of the leak check. Under AddressSanitizer, the sanitizer's
 * malloc and free hooks add and remove each block's address in one fixed open-addressed table that
 * is mapped outside the heap. run_memory_begin empties the table and starts tracking.
 * run_memory_end stops tracking, then either marks every remaining block with __lsan_ignore_object
 * or just forgets them. Without the sanitizer the functions only record what the end was told.
 */
#include "tests/support/run_memory.h"

#if defined(__SANITIZE_ADDRESS__)
#define DRAV_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRAV_LEAK_CHECKED 1
#endif
#endif

namespace drav::test {
namespace {
// Reset by run_memory_begin and set by run_memory_end, so it is empty while a begun run is
// unended.
std::optional<bool> g_ended_shut_down;
}  // namespace

std::optional<bool> run_memory_ended_shut_down() { return g_ended_shut_down; }
}  // namespace drav::test

#ifdef DRAV_LEAK_CHECKED

#include <fcntl.h>
#include <sanitizer/lsan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                        void (*free_hook)(const volatile void*));

namespace drav::test {

namespace {

// The run's live blocks, an open-addressed set of addresses. The hooks run
// inside the allocator: nothing here allocates.
constexpr int table_bits = 22;
// 2^22 = 4,194,304 slots. Being a power of two lets next() wrap with a mask.
constexpr std::size_t table_slots = std::size_t{1} << table_bits;
// The table stops at 3,145,728 live entries, three quarters full, so each probe is sure to meet an
// empty slot.
constexpr std::size_t most_live = table_slots / 4 * 3;

// Stays null until ready() maps it. A zero slot is empty; no address is stored as zero because the
// hooks skip null pointers.
std::uintptr_t* g_table = nullptr;
std::size_t g_live = 0;
// Set when a block was not recorded because the table was full; such a block cannot be ignored
// later.
bool g_overflowed = false;
// Read before taking the lock and again inside it, so a hook racing end_run writes nothing once
// tracking has stopped.
std::atomic<bool> g_tracking{false};
std::atomic_flag g_busy = ATOMIC_FLAG_INIT;

// A spin lock on g_busy that serializes every thread's hooks and end_run on the table without
// allocating.
struct Hold {
    Hold() {
        while (g_busy.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Hold() { g_busy.clear(std::memory_order_release); }
};

std::size_t home(std::uintptr_t p) {
    // Drops the low four address bits, multiplies by an odd 64-bit constant and keeps the top
    // table_bits bits. The result is a slot in 0..table_slots-1.
    return static_cast<std::size_t>(((p >> 4) * 0x9E3779B97F4A7C15ull) >> (64 - table_bits));
}
std::size_t next(std::size_t i) { return (i + 1) & (table_slots - 1); }

void allocated(const volatile void* p, std::size_t) {
    if (!p || !g_tracking.load(std::memory_order_relaxed)) return;
    const auto key = reinterpret_cast<std::uintptr_t>(p);
    Hold hold;
    if (!g_tracking.load(std::memory_order_relaxed)) return;
    if (g_live >= most_live) {
        g_overflowed = true;
        return;
    }
    std::size_t i = home(key);
    while (g_table[i] != 0 && g_table[i] != key) i = next(i);
    // An address already present, for example one reused after a free the table never saw, is not
    // counted twice.
    if (g_table[i] == 0) ++g_live;
    g_table[i] = key;
}

void freed(const volatile void* p) {
    if (!p || !g_tracking.load(std::memory_order_relaxed)) return;
    const auto key = reinterpret_cast<std::uintptr_t>(p);
    Hold hold;
    std::size_t i = home(key);
    while (g_table[i] != key) {
        // An empty slot reached first means the block was never recorded: freed before tracking
        // began, or skipped on overflow.
        if (g_table[i] == 0) return;
        i = next(i);
    }
    // Removed by shifting back those that probed past it: no tombstones.
    g_table[i] = 0;
    --g_live;
    for (std::size_t j = next(i); g_table[j] != 0; j = next(j)) {
        const std::size_t k = home(g_table[j]);
        // An entry stays where it is when its home k lies cyclically in (i, j], because its probe
        // never passed i. For example, with i=5 and j=7, k=6 stays, while k=4 moves back to slot
        // 5.
        const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (stays) continue;
        g_table[i] = g_table[j];
        g_table[j] = 0;
        i = j;
    }
}

bool ready() {
    static const bool installed = [] {
        // About 32 MiB of address space, reserved lazily. The fresh pages read as zero, so every
        // slot starts empty, and the table itself is never a heap block.
        void* m = ::mmap(nullptr, table_slots * sizeof(std::uintptr_t), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (m == MAP_FAILED) return false;
        g_table = static_cast<std::uintptr_t*>(m);
        // The hooks are installed only after g_table exists. A zero result means they are not
        // installed, and ready() then stays false for the process.
        return __sanitizer_install_malloc_and_free_hooks(allocated, freed) != 0;
    }();
    return installed;
}

void end_run(bool shut_down) {
    if (!g_table) return;
    // Tracking stops before taking the lock, so no hook can add an entry while the table is being
    // emptied.
    g_tracking.store(false);
    Hold hold;
    if (!shut_down && g_overflowed)
        std::fprintf(stderr, "run_memory: more blocks than the set holds; some of a killed run's may be named\n");
    // The scan stops as soon as all g_live entries have been seen.
    for (std::size_t i = 0, left = g_live; left > 0 && i < table_slots; ++i) {
        if (g_table[i] == 0) continue;
        --left;
        if (!shut_down) __lsan_ignore_object(reinterpret_cast<const void*>(g_table[i]));
        g_table[i] = 0;
    }
    g_live = 0;
    g_overflowed = false;
}

}  // namespace

void run_memory_begin() {
    g_ended_shut_down.reset();
    if (!ready()) return;
    // A run before that never came to its end is taken as shut down.
    end_run(true);
    g_tracking.store(true);
}

void run_memory_end(bool shut_down) {
    g_ended_shut_down = shut_down;
    end_run(shut_down);
}

bool leaks_checked() { return true; }

bool leak_found_now() {
    // The report goes where nobody reads it: a leak found here is the caller's to judge.
    std::fflush(stderr);
    const int kept = ::dup(2), none = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // fd 2 is pointed at /dev/null only when both descriptors opened; otherwise the report is
    // printed as usual.
    if (kept >= 0 && none >= 0) ::dup2(none, 2);
    const bool found = __lsan_do_recoverable_leak_check() != 0;
    if (kept >= 0 && none >= 0) ::dup2(kept, 2);
    if (kept >= 0) ::close(kept);
    if (none >= 0) ::close(none);
    return found;
}

}  // namespace drav::test

#else

namespace drav::test {
// These only track what run_memory_end was told.
void run_memory_begin() { g_ended_shut_down.reset(); }
void run_memory_end(bool shut_down) { g_ended_shut_down = shut_down; }
bool leaks_checked() { return false; }
bool leak_found_now() { return false; }
}  // namespace drav::test

#endif
