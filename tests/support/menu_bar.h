// The menu bar as its layout file holds it, for the tests that hold the
// menu handler to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace drav::test {

// The four characters of a command code.
std::string code_text(std::uint32_t code);
// The command codes of the menu bar's layout file, read from the data file
// itself, in the file's order.
std::vector<std::string> layout_codes();

}  // namespace drav::test
