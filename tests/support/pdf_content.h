// Reading back a one-page PDF of our own writer.
#pragma once

#include <filesystem>
#include <string>

namespace drav::test {

// The file's bytes; empty when it cannot be read.
std::string read_all(const std::filesystem::path& file);

// The page's content stream, inflated when it is deflated; empty when the
// file holds no whole stream.
std::string content_of(const std::string& pdf);

}  // namespace drav::test
