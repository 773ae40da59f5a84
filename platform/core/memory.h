// Raw allocation with a switch that lets tests make allocations fail, and
// memory brought in ahead of a write across it.
#pragma once

#include <cstddef>

namespace plat {

// Zeroed memory, or nullptr when the allocation fails (or is made to fail).
void* raw_alloc(std::size_t n);
void raw_free(void* p);
// The next `count` allocations fail, once `after` more have succeeded.
void fail_next_allocations(int count = 1, int after = 0);

// Makes the pages of the `bytes` at `p` resident and writable in one step,
// for memory about to be written across: it then takes no faults a page at
// a time. False where the system cannot; the pages then come in as written.
bool prefault_for_writing(const void* p, std::size_t bytes);

}  // namespace plat
