// What one test leaves in the process and the next must not find: the
// files, buffers and loaded tables a test set up and never let go. Each is
// given back through the program's own closing calls.
#pragma once

namespace drav::test {

// Called before every test, before its folders are emptied.
void release_earlier_test();

}  // namespace drav::test
