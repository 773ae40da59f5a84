// A run the harness ends as a killed process would (without the program's
// shut-down) gives nothing back: the system would take its memory. Under
// the leak checker, what such a run allocated and still holds is left out
// of the check, whatever the test; a run that ends through its shut-down is
// checked as any code is. Without the leak checker these do nothing.
#pragma once

#include <optional>

namespace drav::test {

// From here on, what is allocated is the run's.
void run_memory_begin();
// The run is over; `shut_down`: it ended through the program's shut-down.
void run_memory_end(bool shut_down);

// What run_memory_end was last told; nothing when the run that began last
// has not been ended.
std::optional<bool> run_memory_ended_shut_down();
// Whether the leak checker is built in.
bool leaks_checked();
// Whether the leak checker finds a leak now (what it would print is not
// shown); false without it.
bool leak_found_now();

}  // namespace drav::test
