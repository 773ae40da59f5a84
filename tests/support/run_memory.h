// A run the harness ends as a killed process would (without the program's
// shut-down) gives nothing back: the system would take its memory. Under
// the leak checker, what such a run allocated and still holds is left out
// of the check, whatever the test; a run that ends through its shut-down is
// checked as any code is. Without the leak checker these do nothing.
#pragma once

namespace drav::test {

// From here on, what is allocated is the run's.
void run_memory_begin();
// The run is over; `shut_down`: it ended through the program's shut-down.
void run_memory_end(bool shut_down);

}  // namespace drav::test
